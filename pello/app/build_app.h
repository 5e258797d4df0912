// Building the application (GTK, the event loop, the built-in plugins, the command bridge) and
// running it.
#pragma once

#include "pello/app/app_context.h"
#include "pello/app/builder.h"
#include "pello/core/app.h"

namespace pello {

// Builds the application on the main thread: initialises GTK (aborting after "Failed to initialize
// gtk backend!: ..." when it cannot), creates the GTK application without an application id,
// registers the built-in plugins "path", "event", "window", "webview", "app", "resources",
// "image", "menu" and "__PELLO_CHANNEL__" in that order, initialises them and registers the
// "ipc" and "pello" schemes. A plugin failure aborts after the builder's run error text, ": " and
// the failure's description.
App& build_app(Builder builder, AppContext context);

// Runs the event loop: the setup step runs once when the loop is ready ("Failed to setup app: {}"
// and an abnormal end when it fails). The loop ends when the last window has closed or on
// request_exit; the process then ends with the loop's exit code.
[[noreturn]] void run_event_loop(App& app);

}  // namespace pello
