// Child processes: always started from an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "pello/common/result.h"

namespace pello {

// Where a child's standard stream goes.
enum class ChildStream { inherit, discard };

struct ChildStreams {
  ChildStream in = ChildStream::inherit;
  ChildStream out = ChildStream::inherit;
  ChildStream err = ChildStream::inherit;
};

// The system's text for an errno value: "<description> (os error <number>)".
std::string os_error_text(int error_number);

// Starts argv[0] (looked up on PATH when it holds no "/") and waits for it. Gives the raw wait
// status, or the system's error text when the program cannot be started.
Result<int> run_process_wait(const std::vector<std::string>& argv, ChildStreams streams);

// Starts argv[0] and keeps no handle on it; a detached thread reaps the child when it ends.
// Gives the system's error text when the program cannot be started.
Result<Ok> spawn_process(const std::vector<std::string>& argv, ChildStreams streams);

}  // namespace pello
