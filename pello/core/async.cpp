#include "pello/core/async.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pello {
namespace {

// A fixed set of threads taking closures from one queue. Its threads live until the process ends.
class Pool {
 public:
  explicit Pool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) std::thread([this] { work(); }).detach();
  }

  void push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      try {
        job();
      } catch (...) {
        // A task's failure stays inside the task; the worker goes on.
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
};

unsigned worker_count() { return std::max(2u, std::thread::hardware_concurrency()); }

Pool& workers() {
  static auto* pool = new Pool(worker_count());  // never destroyed: its threads outlive main()
  return *pool;
}

Pool& blocking_pool() {
  static auto* pool = new Pool(std::max(8u, worker_count()));
  return *pool;
}

}  // namespace

void spawn_async(std::function<void()> task) { workers().push(std::move(task)); }

void spawn_blocking_job(std::function<void()> job) { blocking_pool().push(std::move(job)); }

}  // namespace pello
