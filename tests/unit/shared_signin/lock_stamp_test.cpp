/*
 * Runs the sign-out stamp and the device lock against real files in a temporary directory made for
 * each test. Both live in one directory: signed-out-at holds a decimal number and device.lock the
 * holder's process id. Taking the lock creates that directory or narrows it to mode 0700, while
 * the stamp functions ignore one that is open to others. Tests that plant their own files
 * therefore take and drop the lock once first, then write the content and set the age by hand.
 */
#include <chrono>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared_signin/device_lock.h"
#include "shared_signin/record.h"
#include "shared_signin/signout_stamp.h"

namespace shared_signin {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// dir_ is only a name at first. Nothing creates it here, so the first lock also has to make its
// parents "a" and "b".
class SigninFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/signin-unit-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    dir_ = root_ + "/a/b/signin";
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  static bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link counts as existing even if its target is gone.
    return ::lstat(path.c_str(), &st) == 0;
  }
  // A file that cannot be opened reads as empty text, so a comparison with expected content fails
  // by itself.
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call looks at it.
  static void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Sets the file's modification time to now + offset.
  static void set_mtime(const std::string& path, std::chrono::seconds offset) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // utimensat takes the access time first and the modification time second; only the second is
    // moved.
    struct timespec times[2] = {now, now};
    times[1].tv_sec += offset.count();
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  void make_private_dir() {
    // The returned lock is a temporary and is released when the statement ends: the private
    // directory stays, device.lock does not.
    ASSERT_TRUE(acquire_device_lock(dir_, milliseconds(0)).ok());  // creates and protects it
  }

  std::string root_;
  std::string dir_;
};

// After trimming, the whole text must be one number that fits 64 bits. Anything else gives 0, the
// same answer as for a missing stamp.
TEST(SignoutStampText, ParsesTrimmedSignedDecimal) {
  // Some literals are split after a hex escape because the escape would otherwise take in the
  // digits of "42" that follow it.
  const std::pair<std::string, std::int64_t> cases[] = {
      {"42", 42},
      {"  42  \n", 42},
      {"\t\xC2\xA0"
       "42\xE3\x80\x80",
       42},  // Unicode white space
      {"-5\n", -5},
      {"+7", 7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"4 2", 0},
      {"42abc", 0},
      {"-", 0},
      {"+", 0},
      {"", 0},
      {"1.5", 0},
      {"--1", 0},
      {"0x10", 0},
      {"\xFF"
       "42",
       0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parse_signed_out_at(text), value) << text;
}

TEST_F(SigninFiles, StampIsWrittenGreaterEachTime) {
  EXPECT_EQ(read_signed_out_at(dir_), 0);  // nothing yet, and nothing created
  EXPECT_FALSE(exists(dir_));
  make_private_dir();
  const auto before = now_ms();
  write_signed_out_at(dir_);
  const std::string text = slurp(dir_ + "/signed-out-at");
  const std::int64_t first = read_signed_out_at(dir_);
  EXPECT_EQ(text, std::to_string(first) + "\n");
  EXPECT_GE(first, before);
  write_signed_out_at(dir_);
  write_signed_out_at(dir_);
  // A write stores at least the old stamp plus one, so two more writes within the same millisecond
  // still add 2.
  EXPECT_GE(read_signed_out_at(dir_), first + 2);

  // A stamp from the future is still exceeded by one.
  spit(dir_ + "/signed-out-at", " 99999999999999 \n");
  write_signed_out_at(dir_);
  EXPECT_EQ(slurp(dir_ + "/signed-out-at"), "100000000000000\n");

  // The largest stamp plus one wraps, so the clock wins.
  spit(dir_ + "/signed-out-at", "9223372036854775807");
  write_signed_out_at(dir_);
  const std::int64_t after_wrap = read_signed_out_at(dir_);
  EXPECT_GE(after_wrap, before);
  EXPECT_LE(after_wrap, now_ms());
}

// Mode 0755 is already too open, although others cannot write there. The refusal is silent:
// reading gives 0 and writing leaves the old text.
TEST_F(SigninFiles, StampIgnoresDirectoriesThatAreNotPrivate) {
  // mkdir's mode is reduced by the umask, so the chmod after it sets the exact bits.
  ASSERT_EQ(::mkdir((root_ + "/open").c_str(), 0755), 0);
  ::chmod((root_ + "/open").c_str(), 0755);
  spit(root_ + "/open/signed-out-at", "77\n");
  EXPECT_EQ(read_signed_out_at(root_ + "/open"), 0);
  write_signed_out_at(root_ + "/open");
  EXPECT_EQ(slurp(root_ + "/open/signed-out-at"), "77\n");

  // A link in place of the directory.
  make_private_dir();
  spit(dir_ + "/signed-out-at", "88\n");
  // The target is private and holds a valid stamp, so the link itself is the only ground for
  // refusing.
  ASSERT_EQ(::symlink(dir_.c_str(), (root_ + "/link").c_str()), 0);
  EXPECT_EQ(read_signed_out_at(root_ + "/link"), 0);
  write_signed_out_at(root_ + "/link");
  EXPECT_EQ(slurp(dir_ + "/signed-out-at"), "88\n");
  EXPECT_FALSE(acquire_device_lock(root_ + "/link", milliseconds(0)).ok());
  EXPECT_FALSE(exists(dir_ + "/device.lock"));
}

// An open directory is normally narrowed to 0700, but not through a link: the target keeps 0755
// and gets no lock file. The error is io, not busy.
TEST_F(SigninFiles, LinkedDirectoryIsRefusedAndItsTargetLeftAlone) {
  const std::string target = root_ + "/target";
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  ::chmod(target.c_str(), 0755);
  ASSERT_EQ(::symlink(target.c_str(), (root_ + "/planted").c_str()), 0);
  auto lock = acquire_device_lock(root_ + "/planted", milliseconds(0));
  ASSERT_FALSE(lock.ok());
  EXPECT_EQ(lock.error().kind, LockError::Kind::io);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_FALSE(exists(target + "/device.lock"));
}

// Here the directory is private, so the refusal rests on the stamp file alone.
TEST_F(SigninFiles, StampFileThatIsALinkIsNotWrittenThrough) {
  make_private_dir();
  spit(root_ + "/victim", "keep");
  ASSERT_EQ(::symlink((root_ + "/victim").c_str(), (dir_ + "/signed-out-at").c_str()), 0);
  write_signed_out_at(dir_);
  EXPECT_EQ(slurp(root_ + "/victim"), "keep");
}

TEST_F(SigninFiles, LockCreatesPrivateDirAndFileWithPid) {
  ::umask(022);
  {
    auto lock = acquire_device_lock(dir_, milliseconds(3000));
    ASSERT_TRUE(lock.ok());
    struct stat st {};
    ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(slurp(dir_ + "/device.lock"), std::to_string(::getpid()) + "\n");
    ASSERT_EQ(::stat((dir_ + "/device.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // 0666 less the umask

    // The move hands the held file to moved. At the end of the block moved is destroyed first and
    // the emptied lock after it, and the file must then be gone.
    DeviceLock moved = std::move(lock.value());
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(exists(dir_ + "/device.lock"));
  }
  EXPECT_FALSE(exists(dir_ + "/device.lock"));
}

TEST_F(SigninFiles, OpenDirectoryIsMadePrivateBeforeLocking) {
  // mkdtemp has already made root_, so EEXIST is the usual outcome here.
  ASSERT_EQ(::mkdir(root_.c_str(), 0755) == 0 || errno == EEXIST, true);
  const std::string dir = root_ + "/wide";
  ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  ::chmod(dir.c_str(), 0777);
  EXPECT_TRUE(acquire_device_lock(dir, milliseconds(0)).ok());
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The lock is not re-entrant: a second attempt from the same process is refused too, and only
// after the full 300 ms.
TEST_F(SigninFiles, HeldLockMakesOthersBusyUntilTimeout) {
  auto first = acquire_device_lock(dir_, milliseconds(0));
  ASSERT_TRUE(first.ok());
  const auto start = Clock::now();
  auto second = acquire_device_lock(dir_, milliseconds(300));
  const auto waited = Clock::now() - start;
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().kind, LockError::Kind::busy);
  EXPECT_GE(waited, milliseconds(300));
  EXPECT_LT(waited, milliseconds(1000));
  // A zero time-out still makes one attempt.
  first.value().release_device_lock();
  EXPECT_TRUE(acquire_device_lock(dir_, milliseconds(0)).ok());
}

// Age alone decides. Process 1, named in the file, is running, yet a file 21 seconds old is taken
// over, and the single attempt of a zero time-out is enough.
TEST_F(SigninFiles, AbandonedLockIsTakenOverAtOnce) {
  make_private_dir();
  const std::string file = dir_ + "/device.lock";
  spit(file, "1\n");
  set_mtime(file, std::chrono::seconds(-21));
  const auto start = Clock::now();
  auto lock = acquire_device_lock(dir_, milliseconds(0));
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  ASSERT_TRUE(lock.ok());
  EXPECT_EQ(slurp(file), std::to_string(::getpid()) + "\n");
}

// Together with the 21 seconds above, the -19 row puts the limit between the two; waiting 100 ms
// ages that file only to about 19.1 seconds. A time in the future counts as fresh, and the other
// holder's text must stay untouched.
TEST_F(SigninFiles, FreshOrFutureLockFileIsNotAbandoned) {
  make_private_dir();
  const std::string file = dir_ + "/device.lock";
  for (auto offset : {std::chrono::seconds(-5), std::chrono::seconds(-19), std::chrono::seconds(3600)}) {
    spit(file, "1\n");
    set_mtime(file, offset);
    auto lock = acquire_device_lock(dir_, milliseconds(100));
    ASSERT_FALSE(lock.ok()) << offset.count();
    EXPECT_EQ(lock.error().kind, LockError::Kind::busy);
    EXPECT_EQ(slurp(file), "1\n");
  }
}

// A plain file stands where a directory is needed, first as the parent and then as the directory
// itself. Both are io errors.
TEST_F(SigninFiles, UncreatableDirectoryIsIo) {
  spit(root_ + "/plain-file", "x");
  auto lock = acquire_device_lock(root_ + "/plain-file/sub", milliseconds(0));
  ASSERT_FALSE(lock.ok());
  EXPECT_EQ(lock.error().kind, LockError::Kind::io);
  EXPECT_FALSE(lock.error().text.empty());
  auto over_file = acquire_device_lock(root_ + "/plain-file", milliseconds(0));
  ASSERT_FALSE(over_file.ok());
  EXPECT_EQ(over_file.error().kind, LockError::Kind::io);
  write_signed_out_at(root_ + "/plain-file/sub");  // ignored, no crash
  EXPECT_EQ(read_signed_out_at(root_ + "/plain-file/sub"), 0);
}

// The working directory belongs to the whole process, so the test puts it back at the end for the
// tests that follow.
TEST_F(SigninFiles, RelativeDirectoryIsUnderTheCurrentDirectory) {
  char old_cwd[4096];
  ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  {
    // The block releases the lock before the directory changes back, so even a path kept relative
    // still leads to the file.
    auto lock = acquire_device_lock("rel/signin", milliseconds(0));
    ASSERT_TRUE(lock.ok());
    EXPECT_TRUE(exists(root_ + "/rel/signin/device.lock"));
    write_signed_out_at("rel/signin");
    EXPECT_GT(read_signed_out_at("rel/signin"), 0);
  }
  EXPECT_FALSE(exists(root_ + "/rel/signin/device.lock"));
  ASSERT_EQ(::chdir(old_cwd), 0);
}

}  // namespace
}  // namespace shared_signin
