// The async run time: worker threads for command bodies and a separate pool for blocking jobs,
// both made on first use.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace pello {

// Starts `task` on a worker thread. Nothing waits for it and nothing cancels it.
void spawn_async(std::function<void()> task);

// Runs `job` on the blocking pool. Internal form of spawn_blocking.
void spawn_blocking_job(std::function<void()> job);

// Runs `job` on the blocking pool; the future gives its result. A job that throws, or that the
// pool drops unrun, makes `get()` throw: the caller treats that as a failed join.
template <class F>
auto spawn_blocking(F&& job) -> std::future<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
  auto future = task->get_future();
  spawn_blocking_job([task] { (*task)(); });
  return future;
}

}  // namespace pello
