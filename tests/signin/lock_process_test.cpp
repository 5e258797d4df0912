// The device lock between two real processes.
#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "shared_signin/device_lock.h"
#include "shared_signin/record.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Lets a separate holder process take the device lock and watches what other contenders see, first
// while the holder lives and then after it was killed. The tests wait for the holder's "held" line
// before they compete, otherwise they could win the lock themselves. All contenders meet at the
// device.lock file in dir_.
class LockProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env() && signin_test::env_has_secrets());
    signin_test::fake_reset();
    dir_ = signin_test::make_temp_dir() + "/signin";
  }
  std::string dir_;
};

TEST_F(LockProcesses, HolderMakesTheOthersBusyAfterThreeSeconds) {
  auto record = new_shared_record("held_user", "0123456789abcdef0123");
  ASSERT_TRUE(vault_write(vault_target(), record_to_json(*record)).ok());

  // Seven seconds outlast both three-second waits, so neither contender can get the lock by the
  // holder ending early.
  signin_test::Background holder({SIGNIN_LOCK_HOLDER, dir_, "7000"});
  ASSERT_EQ(holder.read_line(milliseconds(5000)), "held");

  // This process and a sign-out mode process wait side by side.
  Clock::duration in_process_wait{};
  bool in_process_busy = false;
  std::thread waiter([&] {
    const auto start = Clock::now();
    auto lock = acquire_device_lock(dir_, milliseconds(3000));
    in_process_wait = Clock::now() - start;
    in_process_busy = !lock.ok() && lock.error().kind == LockError::Kind::busy;
  });
  auto cli = signin_test::run_process({SIGNIN_CLI_DRIVER, "--quvel-signout"}, {{"QUVEL_SIGNIN_DIR", dir_}});
  // The thread writes the two results without a lock, so they may be read only after the join.
  waiter.join();

  EXPECT_TRUE(in_process_busy);
  EXPECT_GE(in_process_wait, milliseconds(3000));
  EXPECT_LT(in_process_wait, milliseconds(4500));
  EXPECT_EQ(cli.exit_code, 2);
  EXPECT_EQ(cli.out, "");
  EXPECT_EQ(cli.err, "shared sign-in: sign-out failed (busy)\n");
  // Shows that the mode really waited and did not give up at once.
  EXPECT_GE(cli.elapsed, milliseconds(3000));
  auto still = read_shared_record(vault_target());
  ASSERT_TRUE(still.ok());
  EXPECT_TRUE(still.value().has_value()) << "the record is untouched";
  EXPECT_TRUE(signin_test::fake_requests().empty());

  EXPECT_EQ(holder.wait(), 0);
  EXPECT_FALSE(signin_test::path_exists(dir_ + "/device.lock")) << "the holder removed its file";
  ASSERT_TRUE(vault_delete(vault_target()).ok());
}

TEST_F(LockProcesses, FileOfADeadHolderIsTakenOverOnceOlderThanTwentySeconds) {
  signin_test::Background holder({SIGNIN_LOCK_HOLDER, dir_, "60000"});
  ASSERT_EQ(holder.read_line(milliseconds(5000)), "held");
  // Killing the process skips its normal release, so the lock file stays behind.
  holder.kill_now();
  holder.wait();
  const std::string file = dir_ + "/device.lock";
  ASSERT_TRUE(signin_test::path_exists(file));
  EXPECT_FALSE(acquire_device_lock(dir_, milliseconds(0)).ok()) << "a fresh file of a dead holder still counts";

  struct timespec times[2] = {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  // The first time is the access time, the second the modification time. Only the latter is moved
  // back, by 21 seconds, just past the limit of twenty.
  times[1] = times[0];
  times[1].tv_sec -= 21;
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const auto start = Clock::now();
  {
    // With no waiting time allowed, success means that the old file was taken over on the spot.
    auto lock = acquire_device_lock(dir_, milliseconds(0));
    ASSERT_TRUE(lock.ok());
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
  }
  // The inner block has ended, so the lock object is gone and its file with it.
  EXPECT_FALSE(signin_test::path_exists(file));
}

}  // namespace
