// The application builder and the running application.
//
// run_app creates a Builder (which makes the run's invoke key), hands it the command handler and
// the setup step, and has pello::build_app (pello/plugins/app_build.h) build the App from it and
// the AppContext. The App lives until the process ends; `App&` and `App*` are valid handles on
// every thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "pello/common/result.h"
#include "pello/core/state.h"

namespace pello {

struct AppContext;  // pello/assets/app_context.h
struct Invoke;      // pello/ipc/command.h
class App;

// The application's command handler: gives true when it took the command (and will answer it
// exactly once), false when no case takes the name (the shell then answers "Command {} not found").
using CommandHandler = std::function<bool(Invoke&)>;

// The setup step: run once on the main thread when the event loop is ready. An error ends the
// process with "Failed to setup app: {}".
using SetupStep = std::function<Result<Ok>(App&)>;

// The length of an invoke key: 16 random bytes in Z85.
inline constexpr std::size_t kInvokeKeyLength = 20;

class Builder {
 public:
  // Makes the run's invoke key from the system's random source; aborts with the platform's report
  // when the source fails.
  Builder();

  Builder& command_handler(CommandHandler handler);
  Builder& setup(SetupStep step);

  const std::string& invoke_key() const { return invoke_key_; }

  // Read by the build.
  CommandHandler take_command_handler() { return std::move(handler_); }
  SetupStep take_setup() { return std::move(setup_); }

 private:
  std::string invoke_key_;
  CommandHandler handler_;
  SetupStep setup_;
};

// Makes a fresh invoke key (16 bytes of getrandom in Z85); the error text of the random source.
Result<std::string> make_invoke_key();

class App {
 public:
  App(std::string invoke_key, std::shared_ptr<const AppContext> context, CommandHandler handler);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& invoke_key() const { return invoke_key_; }
  const AppContext& context() const { return *context_; }
  // The lock over the access tables (taken for the look-up of each page command only).
  std::mutex& access_lock() const { return access_lock_; }
  const CommandHandler& command_handler() const { return handler_; }

  // Managed state by type (manage_state / state).
  template <class T>
  bool manage_state(T value) { return states_.manage<T>(std::move(value)); }
  template <class T>
  T* try_state() const { return states_.get<T>(); }
  template <class T>
  T& state() const { return *states_.get<T>(); }

  // The code the event loop ends with (set by request_exit; 0 by default).
  int exit_code() const { return exit_code_.load(); }
  void set_exit_code(int code) { exit_code_.store(code); }

  // Ends the running loop; set by the build, called on the main thread only.
  std::function<void()> quit_loop;

 private:
  std::string invoke_key_;
  std::shared_ptr<const AppContext> context_;
  CommandHandler handler_;
  mutable std::mutex access_lock_;
  StateStore states_;
  std::atomic<int> exit_code_{0};
};

template <class T>
bool manage_state(App& app, T value) { return app.manage_state<T>(std::move(value)); }

}  // namespace pello
