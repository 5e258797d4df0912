#include "shared_signin/device_lock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_util.h"
#include "shared_signin/signin_dir.h"

namespace shared_signin {
namespace {

enum class Age { abandoned, fresh_or_unknown };

Age lock_file_age(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Age::fresh_or_unknown;
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return Age::fresh_or_unknown;
  const struct timespec m = st.st_mtim;
  if (m.tv_sec > now.tv_sec || (m.tv_sec == now.tv_sec && m.tv_nsec > now.tv_nsec)) return Age::fresh_or_unknown;
  long long sec = static_cast<long long>(now.tv_sec) - static_cast<long long>(m.tv_sec);
  long nsec = now.tv_nsec - m.tv_nsec;
  if (nsec < 0) {
    --sec;
    nsec += 1000000000L;
  }
  const long long limit = abandoned_lock_age.count();
  const bool older = sec > limit || (sec == limit && nsec > 0);
  return older ? Age::abandoned : Age::fresh_or_unknown;
}

void write_pid(int fd) {
  const std::string text = std::to_string(::getpid()) + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release_device_lock();
    path_ = std::move(other.path_);
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void DeviceLock::release_device_lock() {
  if (!held_) return;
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
    if (fd >= 0) {
      write_pid(fd);
      ::close(fd);
      return DeviceLock(path);
    }
    const int err = errno;
    if (err != EEXIST) return Failure{LockError{LockError::Kind::io, std::strerror(err)}};
    if (lock_file_age(path) == Age::abandoned) {
      // Try again at once; a removal that fails falls through to the time-out, so it cannot spin forever.
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
    }
    if (std::chrono::steady_clock::now() - start >= timeout) return Failure{LockError{LockError::Kind::busy, {}}};
    std::this_thread::sleep_for(lock_retry_pause);
  }
}

}  // namespace shared_signin
