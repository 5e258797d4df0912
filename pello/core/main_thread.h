// The main loop: posting closures to it from any thread, and waiting for their results.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <type_traits>
#include <utility>

namespace pello {

// Records the calling thread as the main thread (done once by the application build).
void mark_main_thread();
bool on_main_thread();

// Queues `fn` on the main loop (GLib's default context). Gives false, dropping `fn`, once the
// event loop has ended and will run nothing more.
bool post_to_main(std::function<void()> fn);

// Tells posting that the loop has ended: later posts are refused.
void mark_main_loop_ended();
bool main_loop_ended();

// Runs `fn` on the main thread and gives its result. On the main thread it runs inline (never
// deadlocks); from another thread it blocks until the loop has run it. Gives nothing when the loop
// can no longer be reached.
template <class F>
auto run_on_main_and_wait(F&& fn)
    -> std::optional<std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, bool, std::invoke_result_t<F>>> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) {
    if constexpr (std::is_void_v<R>) {
      fn();
      return true;
    } else {
      return fn();
    }
  }
  using Out = std::conditional_t<std::is_void_v<R>, bool, R>;
  auto promise = std::make_shared<std::promise<Out>>();
  auto future = promise->get_future();
  bool posted = post_to_main([promise, f = std::forward<F>(fn)]() mutable {
    if constexpr (std::is_void_v<R>) {
      f();
      promise->set_value(true);
    } else {
      promise->set_value(f());
    }
  });
  if (!posted) return std::nullopt;
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the queued closure was dropped unrun
  }
}

}  // namespace pello
