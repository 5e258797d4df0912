// The sign-in jobs against the real credential store and the fake platform (inside
// tests/harness/qenv.py): what each sends, what it leaves stored, the lock and the log line.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "keyring_case.h"
#include "shared_signin/record.h"
#include "shared_signin/signout_stamp.h"
#include "shared_signin/vault.h"
#include "src/signin/signin_jobs.h"
#include "stderr_capture.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using namespace quvel::signin;
using nlohmann::json;
using signin_session_test::StderrCapture;
using signin_test::fake_requests;
using signin_test::fake_requests_to;
using signin_test::fake_route;
using signin_test::header_of;
using signin_test::path_exists;
using std::chrono::milliseconds;

// The tests script answers for these routes and later count what arrived on them, so a constant
// must match the path the job sends or both sides of a test fail.
constexpr const char* kTicketPath = "/api/sso/ticket";
constexpr const char* kSessionPath = "/api/sso/client-session";
constexpr const char* kLogoutPath = "/api/auth/logout";

// The stored and the new values differ in both user and token, so reading the record after a job
// tells which of the two is kept.
const std::string kStoredUser = "user_stored";
const std::string kStoredToken = "stored-refresh-token-0123456789";
const std::string kTicket = "tk_0123456789abcdef";
const std::string kNewUser = "user_9-new";
const std::string kNewToken = "new.refresh/token+ABCDEFGHIJ==";
// The outer object describes the answer to the fake server; its "body" is JSON already dumped to
// text, hence the inner dump().
const json kTicketAnswer = {{"body", json{{"ticket", kTicket}}.dump()}};
const json kSessionAnswer = {
    {"body", json{{"user", {{"id", kNewUser}}}, {"token", "access-2"}, {"refreshToken", kNewToken}}.dump()}};

// Tests compare the whole captured text with this, newline included, so an extra line on standard
// error fails them too.
std::string log_line(const std::string& text) { return "[quvel-signin] " + text + "\n"; }

struct JobRun {
  std::string word;  // "true", "false" or the failure's word
  std::string log;
  // Found by polling: true proves that the lock file existed, while false may only mean that the
  // job ended between two looks.
  bool lock_seen = false;
};

class SigninJobsEnv : public signin_test::KeyringCase {
 protected:
  // Runs a job, watching for the lock file while it runs.
  template <class Job>
  JobRun run(Job job) {
    // Both flags are shared with the watcher thread, which holds them by reference; it must be
    // joined before this function returns.
    std::atomic<bool> done{false};
    std::atomic<bool> lock_seen{false};
    std::thread watch([&] {
      while (!done) {
        if (path_exists(dir_ + "/device.lock")) lock_seen = true;
        std::this_thread::sleep_for(milliseconds(10));
      }
    });
    // The capture covers the job alone and is finished before the first expectation, so test
    // messages cannot end up in the compared log.
    StderrCapture capture;
    JobResult outcome = job();
    JobRun out;
    out.log = capture.finish();
    // The order matters: the loop ends only once done is set, and lock_seen is final only after
    // the join.
    done = true;
    watch.join();
    // Folds three outcomes into one word: a value of true or false gives that word, a failure
    // gives its own, such as "refused". A forget that finds no record is thus "false", not a
    // failure.
    out.word = outcome.ok() ? (outcome.value() ? "true" : "false") : std::string(outcome.error().word());
    out.lock_seen = lock_seen;
    EXPECT_FALSE(path_exists(dir_ + "/device.lock")) << "the lock is released";
    return out;
  }
};

TEST_F(SigninJobsEnv, MintSendsTheAccessTextAsGivenAndStoresTheRedeemedRecord) {
  // An older record is present, so the checks at the end prove that mint replaces it rather than
  // only filling an empty store.
  store(kStoredUser, kStoredToken);
  json slow_ticket = kTicketAnswer;
  // Holding the ticket answer back keeps the job busy long enough for a watcher that looks every
  // 10 ms to meet the lock file.
  slow_ticket["delay"] = 0.3;
  fake_route(kTicketPath, slow_ticket);
  fake_route(kSessionPath, kSessionAnswer);
  // updated_at must lie between this reading and one taken after the job, which checks the time
  // without a fixed clock.
  const std::int64_t before = now_ms();

  const JobRun r = run([&] { return mint_job(dir_, "  access-token-42 "); });
  EXPECT_EQ(r.word, "true");
  EXPECT_EQ(r.log, log_line("mint: shared record written"));
  EXPECT_TRUE(r.lock_seen) << "the lock is held across the exchanges";

  const json requests = fake_requests();
  // Fatal on a wrong count, since the lines below index both requests; the indexes also fix the
  // order, ticket first, then session.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], kTicketPath);
  EXPECT_EQ(requests[0]["body"], R"({"panel":"ulvo-desktop"})");
  const auto authorization = header_of(requests[0], "Authorization").value_or("");
  // rfind(..., 0) == 0 is a prefix test. One blank after "Bearer" and the two given make three;
  // the blank at the end of the input is not compared.
  EXPECT_EQ(authorization.rfind("Bearer   access-token-42", 0), 0u) << "not trimmed: " << authorization;
  EXPECT_EQ(header_of(requests[0], "User-Agent"), "QuvelDesktop-Signin/0.1.0");
  EXPECT_EQ(requests[1]["path"], kSessionPath);
  // The ticket from the first answer must be what the second request carries. The extra
  // parentheses keep the macro from splitting its argument at the comma within the braces.
  EXPECT_EQ(requests[1]["body"], (json{{"ticket", kTicket}}.dump()));

  auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->user_id, kNewUser);
  EXPECT_EQ(record->refresh_token, kNewToken);
  EXPECT_GE(record->updated_at, before);
  EXPECT_LE(record->updated_at, now_ms());
  EXPECT_FALSE(path_exists(dir_ + "/signed-out-at"));
  for (const std::string& secret : {std::string("access-token-42"), kTicket, kNewToken, std::string("access-2")}) {
    EXPECT_EQ(r.log.find(secret), std::string::npos) << secret;
  }
}

TEST_F(SigninJobsEnv, ShareRedeemsThePageTicketUnchanged) {
  fake_route(kSessionPath, kSessionAnswer);
  // Blanks at the start, in the middle and at the end would expose trimming or clean-up on the way
  // to the request body.
  const std::string ticket = " tk 0123456789abcdef\t";
  const JobRun r = run([&] { return adopt_job(dir_, ticket); });
  EXPECT_EQ(r.word, "true");
  EXPECT_EQ(r.log, log_line("adopt: shared record written"));
  // The page already brings a ticket, so adopt goes straight to the session exchange.
  EXPECT_TRUE(fake_requests_to(kTicketPath).empty());
  const auto sessions = fake_requests_to(kSessionPath);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["body"], (json{{"ticket", ticket}}.dump()));
  auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->refresh_token, kNewToken);
}

// A failing exchange or record: the word, the log line, and the stored record untouched.
struct FailureCase {
  // Ends the generated test name, so it must be unique in the table and use only characters that
  // GoogleTest accepts there.
  const char* name;
  bool mint;     // else adopt
  json ticket;   // null: no route
  json session;  // null: no route
  // Expected twice: as the job's failure word and, after "mint: " or "adopt: ", as the whole log
  // line.
  const char* word;
  // 0 when the ticket exchange already failed, 1 when the session exchange was reached; this shows
  // that a job stops at its first failure.
  std::size_t session_requests;
};

class SigninJobFailures : public SigninJobsEnv, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SigninJobFailures, LeaveTheStoredRecord) {
  const FailureCase& c = GetParam();
  store(kStoredUser, kStoredToken);
  if (!c.ticket.is_null()) fake_route(kTicketPath, c.ticket);
  if (!c.session.is_null()) fake_route(kSessionPath, c.session);

  const JobRun r = run([&] { return c.mint ? mint_job(dir_, "access-token-42") : adopt_job(dir_, kTicket); });
  EXPECT_EQ(r.word, c.word);
  EXPECT_EQ(r.log, log_line(std::string(c.mint ? "mint: " : "adopt: ") + c.word));
  // Exactly one request even for a 503, so a job does not retry; adopt must not ask for a ticket
  // at all.
  EXPECT_EQ(fake_requests_to(kTicketPath).size(), c.mint ? 1u : 0u);
  EXPECT_EQ(fake_requests_to(kSessionPath).size(), c.session_requests);
  auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->user_id, kStoredUser);
  EXPECT_EQ(record->refresh_token, kStoredToken);
}

json session_body(const json& value) { return {{"body", value.dump()}}; }

// 401 and 403 give "refused", 500 and 503 "unavailable", and a body without usable fields
// "bad-reply". A 15-character ticket is a bad reply, while the 19 characters of kTicket pass. If
// the reply can be read but its user id or refresh token breaks the record's rules, as with "user
// 9" or "short", the word is "no-vault". The empty first argument leaves the test names without a
// prefix.
INSTANTIATE_TEST_SUITE_P(
    , SigninJobFailures,
    ::testing::Values(
        FailureCase{"ticket401", true, {{"status", 401}}, nullptr, "refused", 0},
        FailureCase{"ticket403", true, {{"status", 403}}, nullptr, "refused", 0},
        FailureCase{"ticket503", true, {{"status", 503}}, nullptr, "unavailable", 0},
        FailureCase{"ticket404", true, nullptr, nullptr, "unavailable", 0},
        FailureCase{"ticketConnectionClosed", true, {{"raw_b64", ""}}, nullptr, "unavailable", 0},
        FailureCase{"ticketHtml", true, {{"body", "<html>hi</html>"}}, nullptr, "bad-reply", 0},
        FailureCase{"ticketTooShort", true, {{"body", R"({"ticket":"0123456789abcde"})"}}, nullptr, "bad-reply", 0},
        FailureCase{"session401", true, kTicketAnswer, {{"status", 401}}, "refused", 1},
        FailureCase{"sessionIdNumber", true, kTicketAnswer,
                    session_body({{"user", {{"id", 9}}}, {"token", "a"}, {"refreshToken", kNewToken}}), "bad-reply", 1},
        FailureCase{"sessionNoRefreshToken", true, kTicketAnswer,
                    session_body({{"user", {{"id", kNewUser}}}, {"token", "a"}}), "bad-reply", 1},
        FailureCase{"sessionShortRefreshToken", true, kTicketAnswer,
                    session_body({{"user", {{"id", kNewUser}}}, {"token", "a"}, {"refreshToken", "short"}}), "no-vault",
                    1},
        FailureCase{"sessionBadUserId", true, kTicketAnswer,
                    session_body({{"user", {{"id", "user 9"}}}, {"token", "a"}, {"refreshToken", kNewToken}}),
                    "no-vault", 1},
        FailureCase{"adopt403", false, nullptr, {{"status", 403}}, "refused", 1},
        FailureCase{"adopt500", false, nullptr, {{"status", 500}}, "unavailable", 1},
        FailureCase{"adoptEmptyObject", false, nullptr, {{"body", "{}"}}, "bad-reply", 1},
        FailureCase{"adoptTokenWithBlank", false, nullptr,
                    session_body({{"user", {{"id", kNewUser}}}, {"token", "a"}, {"refreshToken", kNewToken + " x"}}),
                    "no-vault", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(SigninJobsEnv, ForgetSignsOutTheStoredRecordAndWritesTheStamp) {
  store(kStoredUser, kStoredToken);
  const JobRun r = run([&] { return forget_job(dir_); });
  EXPECT_EQ(r.word, "true");
  EXPECT_EQ(r.log, log_line("forget: record removed"));
  const auto logouts = fake_requests_to(kLogoutPath);
  ASSERT_EQ(logouts.size(), 1u);
  // The JSON library sorts object keys, so the dumped text does not depend on the order written
  // here.
  EXPECT_EQ(logouts[0]["body"], json({{"everywhere", true}, {"refreshToken", kStoredToken}}).dump());
  EXPECT_FALSE(stored().has_value());
  const std::int64_t first_stamp = read_signed_out_at(dir_);
  EXPECT_GT(first_stamp, 0);

  // Clears the first logout from the server's list, so that the check for no requests speaks of
  // the second forget alone.
  signin_test::fake_reset();
  const JobRun again = run([&] { return forget_job(dir_); });
  EXPECT_EQ(again.word, "false");
  EXPECT_EQ(again.log, log_line("forget: no record"));
  EXPECT_TRUE(fake_requests().empty()) << "no logout without a record";
  // The stamp must grow, not merely exist: a watcher leaves its window alone when it sees the same
  // stamp again.
  EXPECT_GT(read_signed_out_at(dir_), first_stamp) << "the stamp is written all the same";
  EXPECT_EQ(r.log.find(kStoredToken), std::string::npos);
}

// A session bus on which nothing offers the Secret Service.
class SigninJobsNoStore : public ::testing::Test {
 protected:
  // Stands apart from KeyringCase, whose SetUp demands the very Secret Service that must be absent
  // here.
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env() && !signin_test::env_has_secrets()) << "run with qenv.py --no-secrets";
    signin_test::fake_reset();
    dir_ = signin_test::make_temp_dir() + "/signin";
  }
  std::string dir_;
};

TEST_F(SigninJobsNoStore, StoreFailureIsNoVault) {
  fake_route(kTicketPath, kTicketAnswer);
  fake_route(kSessionPath, kSessionAnswer);
  // One capture spans both jobs, so the comparison also fixes the order of their two lines.
  StderrCapture capture;
  JobResult minted = mint_job(dir_, "access-token-42");
  JobResult forgot = forget_job(dir_);
  EXPECT_EQ(capture.finish(), log_line("mint: no-vault") + log_line("forget: no-vault"));
  ASSERT_FALSE(minted.ok());
  EXPECT_EQ(minted.error().word(), "no-vault");
  ASSERT_FALSE(forgot.ok());
  EXPECT_EQ(forgot.error().word(), "no-vault");
  // The store is written last, so the ticket has been redeemed by the time the failure shows, and
  // nothing is kept of the session.
  EXPECT_EQ(fake_requests_to(kSessionPath).size(), 1u) << "the exchanges ran; the write failed";
  // The refresh token for a logout comes from the store; when that cannot be read there is nothing
  // to send.
  EXPECT_TRUE(fake_requests_to(kLogoutPath).empty());
  EXPECT_FALSE(path_exists(dir_ + "/signed-out-at")) << "a failed forget writes no stamp";
  EXPECT_FALSE(path_exists(dir_ + "/device.lock"));
}

}  // namespace
