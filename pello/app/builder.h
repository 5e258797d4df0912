// The application builder: what the application hands the shell before it is built.
#pragma once

#include <functional>
#include <string>

#include "pello/common/result.h"
#include "pello/core/app.h"
#include "pello/ipc/command.h"

namespace pello {

// The setup step: run once on the main thread when the event loop is ready. An error ends the
// process with "Failed to setup app: {}".
using SetupStep = std::function<Result<Ok>(App&)>;

class Builder {
 public:
  // Makes the run's invoke key from the system's random source; aborts with the source's report
  // when it fails.
  Builder();

  Builder& command_handler(CommandHandler handler);
  Builder& setup(SetupStep step);
  // The text that leads the report when the build fails ("<text>: <description>").
  Builder& run_error_text(std::string text);

  const std::string& invoke_key() const { return invoke_key_; }

  // Read by the build.
  CommandHandler take_command_handler() { return std::move(handler_); }
  SetupStep take_setup() { return std::move(setup_); }
  const std::string& run_error() const { return run_error_; }

 private:
  std::string invoke_key_;
  CommandHandler handler_;
  SetupStep setup_;
  std::string run_error_ = "error while running the application";
};

}  // namespace pello
