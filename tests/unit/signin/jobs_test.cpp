// The sign-in jobs where they need neither the network nor the credential store: the words, the
// blank tests before the lock, a lock kept by another holder, and waiting for a job on the pool.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shared_signin/http_client.h"
#include "shared_signin/signin_context.h"
#include "src/signin/job_await.h"
#include "src/signin/signin_jobs.h"
#include "stderr_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quvel::signin;
using shared_signin::NetError;
using shared_signin::SigninError;
using signin_session_test::StderrCapture;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A newline at the end adds no empty line: "a\nb\n" gives two entries.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SigninWords, EveryFailureHasItsWord) {
  struct Case {
    SigninError error;
    SigninError::Kind kind;
    const char* word;
  };
  // Four of these errors share the kind other, so the word is the only thing that separates an
  // unreachable server from a bad token. That is why both are checked.
  const Case cases[] = {
      {SigninError::from(NetError{NetError::Kind::refused}), SigninError::Kind::refused, "refused"},
      {SigninError::from(NetError{NetError::Kind::unavailable}), SigninError::Kind::other, "unavailable"},
      {SigninError::from(NetError{NetError::Kind::bad_reply}), SigninError::Kind::other, "bad-reply"},
      {SigninError::busy(), SigninError::Kind::busy, "busy"},
      {SigninError::no_vault(), SigninError::Kind::no_vault, "no-vault"},
      {SigninError::bad_token(), SigninError::Kind::other, "bad-token"},
      {SigninError::bad_ticket(), SigninError::Kind::other, "bad-ticket"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.word(), c.word);
    EXPECT_EQ(c.error.kind(), c.kind) << c.word;
  }
  EXPECT_STREQ(job_not_joined_word, "worker");
}

TEST(SigninWords, BlankMeansEmptyOrUnicodeWhiteSpace) {
  // Blank texts include white space beyond ASCII, written as UTF-8 bytes, alone and mixed with
  // ordinary spaces.
  for (const char* blank : {"", " ", "\t\r\n", "\xC2\xA0", "\xE3\x80\x80 \xE2\x80\x83"}) {
    EXPECT_TRUE(is_blank(blank)) << "\"" << blank << "\"";
  }
  // One character that is not white space is enough, wherever it stands, and a byte that is not
  // valid UTF-8 counts as text.
  for (const char* text : {"a", "  a  ", "\xE2\x80\x8B", "\xFF", "\t.\t"}) {  // zero-width space is no white space
    EXPECT_FALSE(is_blank(text)) << "\"" << text << "\"";
  }
}

class SigninJobs : public ::testing::Test {
 protected:
  quvel_test::TempDir root_{"signin-jobs-"};
  // Only a path at first: the temporary root exists, the directory below it does not. The blank
  // tests use that to see whether a job went as far as the lock. It is built from root_, so root_
  // must stay declared before it.
  std::string dir_ = root_.str() + "/signin";
};

TEST_F(SigninJobs, BlankTextsFailBeforeTheLock) {
  struct Case {
    // mint_job and adopt_job have the same signature, so one table can drive both.
    JobResult (*job)(const std::string&, const std::string&);
    const char* text;
    const char* word;
    const char* log;
  };
  const Case cases[] = {
      {mint_job, "", "bad-token", "[quvel-signin] mint: bad-token\n"},
      {mint_job, " \t\xC2\xA0\n", "bad-token", "[quvel-signin] mint: bad-token\n"},
      {adopt_job, "", "bad-ticket", "[quvel-signin] adopt: bad-ticket\n"},
      {adopt_job, "\xE2\x80\x83 ", "bad-ticket", "[quvel-signin] adopt: bad-ticket\n"},
  };
  for (const Case& c : cases) {
    StderrCapture capture;
    JobResult outcome = c.job(dir_, c.text);
    const std::string log = capture.finish();
    ASSERT_FALSE(outcome.ok()) << c.word;
    EXPECT_EQ(outcome.error().word(), c.word);
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(std::filesystem::exists(dir_)) << "no lock was tried (it would make the directory)";
  }
}

TEST_F(SigninJobs, LockKeptByAnotherHolderIsBusyAfterThreeSeconds) {
  std::filesystem::create_directory(dir_);
  // The directory must be private to this user. Otherwise the jobs refuse it, which also reads
  // "busy", and the lower limit on the waiting time would no longer be testing the lock.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  const std::string lock = dir_ + "/device.lock";
  // The lock is the presence of the file, not an open descriptor: it is closed straight away and
  // still keeps the three jobs out. O_EXCL makes sure that this test created it.
  const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);

  StderrCapture capture;
  const auto start = Clock::now();
  // The jobs run side by side, so their waits overlap and the test takes about three seconds and
  // not nine. The upper limit of 4500 ms below depends on that.
  auto mint = std::async(std::launch::async, [&] { return mint_job(dir_, "access-token"); });
  auto adopt = std::async(std::launch::async, [&] { return adopt_job(dir_, "ticket-0123456789abcdef"); });
  auto forget = std::async(std::launch::async, [&] { return forget_job(dir_); });
  std::vector<std::string> words;
  for (auto* job : {&mint, &adopt, &forget}) {
    JobResult outcome = job->get();
    // get() is called in a fixed order, so the words line up with the jobs however the threads
    // finish.
    words.push_back(outcome.ok() ? "true" : std::string(outcome.error().word()));
  }
  const auto waited = Clock::now() - start;
  std::vector<std::string> log = lines_of(capture.finish());
  // The three threads may write their lines in any order, so the lines are sorted before they are
  // compared.
  std::sort(log.begin(), log.end());

  EXPECT_EQ(words, (std::vector<std::string>{"busy", "busy", "busy"}));
  EXPECT_GE(waited, milliseconds(3000));
  EXPECT_LT(waited, milliseconds(4500));
  EXPECT_EQ(log, (std::vector<std::string>{"[quvel-signin] adopt: busy", "[quvel-signin] forget: busy",
                                           "[quvel-signin] mint: busy"}));
  EXPECT_TRUE(std::filesystem::exists(lock)) << "the other holder's file stays";
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/signed-out-at")) << "a busy forget writes no stamp";
}

TEST(AwaitJob, GivesTheBooleanTheWordOrWorker) {
  auto yes = await_job([] { return JobResult(true); });
  ASSERT_TRUE(yes.ok());
  EXPECT_TRUE(*yes);

  // A job that answers false has still succeeded: ok() holds and the boolean is carried inside.
  auto no = await_job([] { return JobResult(false); });
  ASSERT_TRUE(no.ok());
  EXPECT_FALSE(*no);

  // The error of a job comes out as its plain word, no longer as a SigninError.
  auto refused = await_job([] { return JobResult(shared_signin::Failure{SigninError::refused()}); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "refused");

  // The return type is spelled out because a body that only throws would be deduced as void. The
  // exception does not reach the caller; it turns into the word in job_not_joined_word.
  auto thrown = await_job([]() -> JobResult { throw std::runtime_error("job failed"); });
  ASSERT_FALSE(thrown.ok());
  EXPECT_EQ(thrown.error(), "worker");
}

TEST(AwaitJob, RunsOffTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  auto outcome = await_job([&] {
    ran_on = std::this_thread::get_id();
    return JobResult(true);
  });
  // Needed before the comparison: if the job never ran, ran_on would still be an empty id, which
  // differs from the caller's as well.
  ASSERT_TRUE(outcome.ok());
  EXPECT_NE(ran_on, caller);
}

}  // namespace
