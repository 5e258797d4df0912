#include "lock_takeover.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shared_signin/device_lock.h"

namespace shared_signin {
namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Under the take-over lock: path is looked at again, and removed only when it is still the file judged.
TakeOver remove_if_still_abandoned(const std::string& path, const struct stat& judged) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0) return errno == ENOENT ? TakeOver::retry_now : TakeOver::wait;
  if (!same_file(now, judged) || !is_abandoned(now)) return TakeOver::retry_now;  // another waiter came first
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return TakeOver::retry_now;
  return TakeOver::wait;
}

}  // namespace

bool is_abandoned(const struct stat& file) {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const struct timespec m = file.st_mtim;
  if (m.tv_sec > now.tv_sec || (m.tv_sec == now.tv_sec && m.tv_nsec > now.tv_nsec)) return false;
  long long sec = static_cast<long long>(now.tv_sec) - static_cast<long long>(m.tv_sec);
  long nsec = now.tv_nsec - m.tv_nsec;
  if (nsec < 0) {
    --sec;
    nsec += 1000000000L;
  }
  const long long limit = abandoned_lock_age.count();
  return sec > limit || (sec == limit && nsec > 0);
}

TakeOver take_over_abandoned(const std::string& dir, const std::string& path, const struct stat& judged) {
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return TakeOver::wait;
  int locked = -1;
  do {
    locked = ::flock(dir_fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  const TakeOver result = locked == 0 ? remove_if_still_abandoned(path, judged) : TakeOver::wait;
  ::close(dir_fd);  // ends the flock
  return result;
}

}  // namespace shared_signin
