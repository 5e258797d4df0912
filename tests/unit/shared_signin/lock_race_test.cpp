// Many waiters, threads or processes, that all find the same abandoned lock file at once.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared_signin/device_lock.h"

namespace shared_signin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWaiters = 8;
constexpr int kRounds = 200;
constexpr auto kRoundLimit = 10s;

// Lives in memory shared by every waiter, so that processes can use it as well as threads.
struct RaceBoard {
  std::atomic<int> round{0};     // the last round the waiters may start
  std::atomic<int> finished{0};  // waiter-rounds done
  std::atomic<int> holders{0};   // holders right now
  std::atomic<int> most{0};      // the most holders seen at one time
  std::atomic<int> takes{0};
};
static_assert(std::atomic<int>::is_always_lock_free, "the board is shared between processes");

bool wait_for(const std::function<bool()>& done, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Each round: wait for the start, make one attempt, and while holding count the holders.
void run_waiter(RaceBoard& board, const std::string& dir) {
  for (int r = 1; r <= kRounds; ++r) {
    if (!wait_for([&] { return board.round.load() >= r; }, kRoundLimit)) return;
    auto lock = acquire_device_lock(dir, 0ms);
    if (lock.ok()) {
      const int now = board.holders.fetch_add(1) + 1;
      int seen = board.most.load();
      while (now > seen && !board.most.compare_exchange_weak(seen, now)) {}
      board.takes.fetch_add(1);
      std::this_thread::sleep_for(2ms);
      board.holders.fetch_sub(1);
      lock.value().release_device_lock();
    }
    board.finished.fetch_add(1);
  }
}

class LockRace : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/signin-race-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    dir_ = root_ + "/signin";
    ASSERT_TRUE(acquire_device_lock(dir_, 0ms).ok());  // creates and protects the directory
    void* shared = ::mmap(nullptr, sizeof(RaceBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    board_ = new (shared) RaceBoard;
  }
  void TearDown() override {
    if (board_ != nullptr) ::munmap(board_, sizeof(RaceBoard));
    std::system(("rm -rf '" + root_ + "'").c_str());
  }

  // A lock file left by a holder that died 30 seconds ago.
  void plant_abandoned_file() {
    const std::string file = dir_ + "/device.lock";
    std::ofstream(file) << "1\n";
    struct timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[1] = times[0];
    times[1].tv_sec -= 30;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }

  // Runs the rounds with the waiters started; gives the number of rounds in which the file was taken.
  int drive_rounds() {
    int taken_rounds = 0;
    for (int r = 1; r <= kRounds; ++r) {
      plant_abandoned_file();
      const int takes_before = board_->takes.load();
      board_->round.store(r);
      if (!wait_for([&] { return board_->finished.load() >= r * kWaiters; }, kRoundLimit)) {
        ADD_FAILURE() << "waiters did not finish round " << r;
        break;
      }
      if (board_->takes.load() > takes_before) ++taken_rounds;
    }
    return taken_rounds;
  }

  std::string root_;
  std::string dir_;
  RaceBoard* board_ = nullptr;
};

TEST_F(LockRace, ThreadsNeverHoldTogether) {
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) waiters.emplace_back([&] { run_waiter(*board_, dir_); });
  const int taken_rounds = drive_rounds();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(board_->most.load(), 1) << "holders at one time";
  EXPECT_EQ(taken_rounds, kRounds) << "every abandoned file is taken over";
}

TEST_F(LockRace, ProcessesNeverHoldTogether) {
  std::vector<pid_t> children;
  for (int i = 0; i < kWaiters; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      run_waiter(*board_, dir_);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  const int taken_rounds = drive_rounds();
  const bool stuck = HasFailure();
  for (pid_t pid : children) {
    if (stuck) ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (!stuck) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  EXPECT_EQ(board_->most.load(), 1) << "holders at one time";
  EXPECT_EQ(taken_rounds, kRounds) << "every abandoned file is taken over";
}

}  // namespace
}  // namespace shared_signin
