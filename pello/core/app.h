// The running application: the handle that command bodies, plugins and the setup step are given.
//
// pello::build_app (pello/app/build_app.h) makes the one App of a process; it lives until the
// process ends, so `App&` and `App*` are valid handles on every thread.
#pragma once

#include <atomic>
#include <functional>

#include "pello/core/state.h"

namespace pello {

class App {
 public:
  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Managed state by type (manage_state / state).
  template <class T>
  bool manage_state(T value) {
    return states_.manage<T>(std::move(value));
  }
  template <class T>
  T* try_state() const {
    return states_.get<T>();
  }
  template <class T>
  T& state() const {
    return *states_.get<T>();
  }

  // The code the event loop ends with (set by request_exit; 0 by default).
  int exit_code() const { return exit_code_.load(); }
  void set_exit_code(int code) { exit_code_.store(code); }

  // Ends the running loop; set by the build, called on the main thread only.
  std::function<void()> quit_loop;

 private:
  StateStore states_;
  std::atomic<int> exit_code_{0};
};

template <class T>
bool manage_state(App& app, T value) {
  return app.manage_state<T>(std::move(value));
}

}  // namespace pello
