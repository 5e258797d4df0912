// A holder that keeps the device lock longer than the abandonment age. Runs about 30 seconds, as a
// CTest entry of its own so that it runs beside the other tests.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared_signin/device_lock.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::chrono::nanoseconds age_of(const struct stat& st) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::chrono::seconds(now.tv_sec - st.st_mtim.tv_sec) +
         std::chrono::nanoseconds(now.tv_nsec - st.st_mtim.tv_nsec);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The waiter, in another process, waits 30 s for the lock; the holder's file must stay fresh all
// that time, so neither it nor a sibling that only looks at the file's age takes it over.
TEST(HeldDeviceLock, LiveHolderIsNeverTakenOver) {
  char pattern[] = "/tmp/signin-hold-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string dir = root + "/signin";
  const std::string file = dir + "/device.lock";

  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t waiter = ::fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    ::close(go[1]);
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(3);
    auto lock = acquire_device_lock(dir, 30s);
    ::_exit(lock.ok() ? 1 : lock.error().kind == LockError::Kind::busy ? 0 : 2);
  }
  ::close(go[0]);

  auto lock = acquire_device_lock(dir, 0ms);
  const bool taken = lock.ok();
  struct stat first {};
  const bool stated = taken && ::lstat(file.c_str(), &first) == 0;
  const auto start = Clock::now();
  if (stated) {
    EXPECT_EQ(::write(go[1], "x", 1), 1);
  }
  ::close(go[1]);

  std::chrono::nanoseconds oldest{0};
  int status = 0;
  bool ended = false;
  while (stated && Clock::now() - start < 45s) {
    if (::waitpid(waiter, &status, WNOHANG) == waiter) {
      ended = true;
      break;
    }
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
      ADD_FAILURE() << "the lock file vanished";
      break;
    }
    EXPECT_EQ(st.st_ino, first.st_ino) << "the lock file was replaced";
    oldest = std::max(oldest, age_of(st));
    std::this_thread::sleep_for(250ms);
  }
  if (!ended) {
    ::kill(waiter, SIGKILL);
    ::waitpid(waiter, &status, 0);
  }
  ASSERT_TRUE(stated) << "the lock was not taken";
  ASSERT_TRUE(ended) << "the waiter did not end within 45 s";
  EXPECT_GE(Clock::now() - start, 30s);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the waiter took the lock; 2: io; 3: never started";
  EXPECT_LT(oldest, std::chrono::nanoseconds(abandoned_lock_age) / 2) << "the holder's file grew old";
  EXPECT_EQ(slurp(file), std::to_string(::getpid()) + "\n");

  // Releasing stops the refresher at once and removes the file.
  const auto release_start = Clock::now();
  lock.value().release_device_lock();
  EXPECT_LT(Clock::now() - release_start, 500ms);
  struct stat gone {};
  EXPECT_NE(::lstat(file.c_str(), &gone), 0);
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
}  // namespace shared_signin
