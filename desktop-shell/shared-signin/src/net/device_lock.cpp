#include "shared_signin/device_lock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_util.h"
#include "lock_refresher.h"
#include "lock_takeover.h"
#include "shared_signin/signin_dir.h"

namespace shared_signin {
namespace {

// The lock file was just created as fd: write the pid line and keep the file fresh from now on.
Result<DeviceLock, LockError> hold_new_file(const std::string& path, int fd) {
  (void)write_all(fd, std::to_string(::getpid()) + "\n");
  auto refresher = start_lock_refresher(fd);
  if (!refresher) {
    ::unlink(path.c_str());
    return Failure{LockError{LockError::Kind::io, "cannot keep the lock file fresh"}};
  }
  return DeviceLock(path, std::move(refresher));
}

}  // namespace

DeviceLock::DeviceLock(std::string path, std::unique_ptr<LockRefresher, LockRefresherStop> refresher)
    : path_(std::move(path)), refresher_(std::move(refresher)), held_(true) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)),
      refresher_(std::move(other.refresher_)),
      held_(std::exchange(other.held_, false)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release_device_lock();
    path_ = std::move(other.path_);
    refresher_ = std::move(other.refresher_);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void DeviceLock::release_device_lock() {
  if (!held_) return;
  refresher_.reset();
  ::unlink(path_.c_str());
  held_ = false;
}

Result<DeviceLock, LockError> acquire_device_lock(const std::string& dir, std::chrono::milliseconds timeout) {
  if (auto made = create_dir_all(dir, 0777); !made.ok()) {
    return Failure{LockError{LockError::Kind::io, made.error()}};
  }
  if (!make_dir_private(dir)) {
    return Failure{LockError{LockError::Kind::io, "sign-in directory is not a private directory of this user"}};
  }
  const std::string path = path_join(dir, "device.lock");
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return hold_new_file(path, fd);
    const int err = errno;
    if (err != EEXIST) return Failure{LockError{LockError::Kind::io, std::strerror(err)}};
    struct stat judged {};
    if (::lstat(path.c_str(), &judged) == 0 && is_abandoned(judged)) {
      // Try again at once; a file that cannot be removed falls through to the time-out, so this cannot spin forever.
      if (take_over_abandoned(dir, path, judged) == TakeOver::retry_now) continue;
    }
    if (std::chrono::steady_clock::now() - start >= timeout) return Failure{LockError{LockError::Kind::busy, {}}};
    std::this_thread::sleep_for(lock_retry_pause);
  }
}

}  // namespace shared_signin
