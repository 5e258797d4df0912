// A sign-in directory that is not private: the library refuses it (every locked operation says
// "busy", the stamp reads 0), and the application says so once per process. Each test here runs in
// a process of its own (see CMakeLists.txt), so each sees the first warning of its process.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "src/signin/signin_jobs.h"
#include "src/signin/signout_watch.h"
#include "src/signin/watermark.h"
#include "stderr_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quvel::signin;
using signin_session_test::StderrCapture;

// A real private directory with a stamp in it, reached through a symbolic link: the link is the
// sign-in directory, so the library must refuse it.
struct LinkedSigninDir {
  quvel_test::TempDir root{"signin-dir-warning-"};
  std::string target = root.str() + "/real";
  std::string link = root.str() + "/signin";
  LinkedSigninDir() {
    std::filesystem::create_directory(target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    signin_session_test::write_text(target + "/signed-out-at", "1735600000000\n");
    std::filesystem::create_directory_symlink(target, link);
  }
};

std::string warning_for(const std::string& dir) {
  return "[quvel-signin] the sign-in directory is not a private directory of this user, so the shared "
         "sign-in cannot use it: " +
         dir + "\n";
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

WatchedWindow quiet_window() {
  return WatchedWindow{[] { return true; }, [](std::function<void()>) { return true; },
                       [](const std::string&) { return true; }};
}

TEST(SigninDirWarning, WatcherSaysOnceThatTheDirectoryIsRefused) {
  LinkedSigninDir dir;
  ::setenv("QUVEL_SIGNIN_DIR", dir.link.c_str(), 1);
  signed_out_watermark.exchange(0);

  StderrCapture first;
  EXPECT_TRUE(poll_signed_out_elsewhere(quiet_window(), "https://app.quvel.io/"));
  EXPECT_EQ(first.finish(), warning_for(dir.link));
  EXPECT_EQ(signed_out_watermark.load(), 0) << "the stamp behind the link is not read";

  StderrCapture second;
  EXPECT_TRUE(poll_signed_out_elsewhere(quiet_window(), "https://app.quvel.io/"));
  EXPECT_EQ(second.finish(), "") << "once per process";
  ::unsetenv("QUVEL_SIGNIN_DIR");
}

TEST(SigninDirWarning, JobsSayBusyAndWarnOnce) {
  LinkedSigninDir dir;
  StderrCapture first;
  JobResult minted = mint_job(dir.link, "access-token");
  EXPECT_EQ(first.finish(), warning_for(dir.link) + "[quvel-signin] mint: busy\n");
  ASSERT_FALSE(minted.ok());
  EXPECT_EQ(minted.error().word(), "busy");

  StderrCapture second;
  JobResult forgot = forget_job(dir.link);
  EXPECT_EQ(second.finish(), "[quvel-signin] forget: busy\n") << "once per process";
  ASSERT_FALSE(forgot.ok());
  EXPECT_EQ(forgot.error().word(), "busy");

  EXPECT_FALSE(std::filesystem::exists(dir.target + "/device.lock"));
  EXPECT_EQ(read_text(dir.target + "/signed-out-at"), "1735600000000\n") << "nothing was written behind the link";
}

}  // namespace
