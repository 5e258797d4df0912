// Child processes started by the page commands: always an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

#include "pello/common/result.h"

namespace quvel {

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
pello::Result<int> run_process_wait(const std::vector<std::string>& argv, ChildStreams streams);

// Starts argv[0] and keeps no handle on it; a detached thread reaps the child when it ends.
// Gives the system's error text when the program cannot be started.
pello::Result<pello::Ok> spawn_process(const std::vector<std::string>& argv, ChildStreams streams);

}  // namespace quvel
