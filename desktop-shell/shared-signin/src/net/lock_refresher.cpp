#include "lock_refresher.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace shared_signin {

struct LockRefresher {
  int fd = -1;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

namespace {

void touch_until_stopped(LockRefresher* refresher) {
  std::unique_lock<std::mutex> hold(refresher->mutex);
  while (!refresher->wake.wait_for(hold, lock_refresh_period, [refresher] { return refresher->stopping; })) {
    (void)::futimens(refresher->fd, nullptr);
  }
}

}  // namespace

void LockRefresherStop::operator()(LockRefresher* refresher) const {
  {
    std::lock_guard<std::mutex> hold(refresher->mutex);
    refresher->stopping = true;
  }
  refresher->wake.notify_all();
  if (refresher->thread.joinable()) refresher->thread.join();
  ::close(refresher->fd);
  delete refresher;
}

std::unique_ptr<LockRefresher, LockRefresherStop> start_lock_refresher(int fd) {
  std::unique_ptr<LockRefresher, LockRefresherStop> refresher(new LockRefresher);
  refresher->fd = fd;
  try {
    refresher->thread = std::thread(touch_until_stopped, refresher.get());
  } catch (const std::system_error&) {
    return nullptr;  // the deleter closes fd
  }
  return refresher;
}

}  // namespace shared_signin
