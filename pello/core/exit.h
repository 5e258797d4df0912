// Ending the application.
#pragma once

#include <functional>

#include "pello/common/result.h"

namespace pello {

class App;

// Asks the event loop, from any thread, to end the application; the process then ends with
// `code`. Fails when the loop can no longer be reached (it has ended or never ran).
Result<Ok> request_exit(App& app, int code);

// The shell's clean-up of its windows and webviews (closes and destroys them when run on the main
// thread with the loop still alive; elsewhere there is nothing safe to touch and it does nothing).
void cleanup_before_exit(App& app);

// Ends the process at once with `code`: standard streams are flushed, nothing else runs.
[[noreturn]] void exit_process(int code);

// Registers a step of cleanup_before_exit (the window layer adds the closing of its windows).
void add_cleanup_step(std::function<void()> step);

}  // namespace pello
