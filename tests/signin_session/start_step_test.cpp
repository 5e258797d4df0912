// The start step in a real process against the real credential store and the fake platform.
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "keyring_case.h"
#include "shared_signin/record.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using nlohmann::json;
using signin_test::fake_requests;
using signin_test::fake_requests_to;
using signin_test::fake_route;
using signin_test::path_exists;
using std::chrono::milliseconds;

// Carries a query on purpose: the hand-off address must bring the user back to the path together
// with its parameters.
const std::string kStartUrl = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14";
const std::string kUser = "user_42-x";
const std::string kOldToken = "old-refresh-token-0123456789";
const std::string kNewToken = "new.refresh/token+0123456789==";
// The refresh answer names no user, so the record written after it has to keep the user id it had.
const std::string kRefreshed = json{{"token", "access-new"}, {"refreshToken", kNewToken}}.dump();
constexpr const char* kRefreshPath = "/api/auth/refresh";
constexpr const char* kTicketPath = "/api/sso/ticket";

std::string log_line(const std::string& text) { return "[quvel-signin] " + text + "\n"; }

struct StartRun {
  std::string first;
  // -1 remains when the driver printed no watermark line, which keeps that case apart from a
  // printed 0.
  long long watermark = -1;
  std::string log;
  milliseconds elapsed{0};
};

// Each start runs the driver as a process of its own, so the watermark, a global of the program,
// cannot carry over from one run to the next.
class StartStep : public signin_test::KeyringCase {
 protected:
  // The switch is optional so that "not given" stays distinct from an empty value, which
  // OtherSwitchValuesLeaveItOn passes explicitly.
  StartRun start(const std::string& start_url = kStartUrl, std::optional<std::string> switch_value = std::nullopt) {
    auto r = signin_test::run_process({START_STEP_DRIVER, start_url},
                                      {{"QUVEL_SIGNIN_DIR", dir_}, {"QUVEL_SHARED_SIGNIN", switch_value}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    StartRun run;
    run.log = r.err;
    run.elapsed = r.elapsed;
    // Splits the driver's two lines. Without a newline, substr takes the whole text as the first
    // line and the watermark is not parsed.
    const auto nl = r.out.find('\n');
    const std::string first_line = r.out.substr(0, nl);
    if (first_line.rfind("first ", 0) == 0) run.first = first_line.substr(6);
    if (nl != std::string::npos) {
      const std::string rest = r.out.substr(nl + 1);
      // "watermark " is 10 characters long, and stoll stops at the newline: "watermark 777\n"
      // gives 777.
      if (rest.rfind("watermark ", 0) == 0) run.watermark = std::stoll(rest.substr(10));
    }
    return run;
  }

  void write_stamp(const std::string& text) {
    ::mkdir(dir_.c_str(), 0700);
    // The directory is made first because the fixture leaves it unmade; if it exists, mkdir fails
    // and that is ignored. The temporary stream closes at the end of the statement, so the text is
    // on disk before a driver starts.
    std::ofstream(dir_ + "/signed-out-at") << text;
  }
};

// Record, stamp and refresh route are all in place, so a step that ignored the switch would leave
// a trace in at least one check.
TEST_F(StartStep, SwitchOffOnlyLogs) {
  store(kUser, kOldToken);
  write_stamp("999\n");
  // Any mode other than 0700 would do: taking the lock resets the directory's mode, so an
  // unchanged 0750 shows that it was not taken.
  ASSERT_EQ(::chmod(dir_.c_str(), 0750), 0);
  fake_route(kRefreshPath, {{"body", kRefreshed}});

  // The blanks around the 0 show that the value is trimmed before it is compared.
  const StartRun run = start(kStartUrl, " 0 ");
  EXPECT_EQ(run.log, log_line("start: off"));
  EXPECT_EQ(run.first, kStartUrl);
  EXPECT_EQ(run.watermark, 0) << "the stamp is not read";
  EXPECT_TRUE(fake_requests().empty());
  EXPECT_EQ(stored()->refresh_token, kOldToken);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission and special bits.
  EXPECT_EQ(st.st_mode & 07777, 0750u) << "no lock was taken (it would set the directory to 0700)";
  EXPECT_FALSE(path_exists(dir_ + "/device.lock"));
}

TEST_F(StartStep, OtherSwitchValuesLeaveItOn) {
  // Near misses of "0". The "no-record" reason in the log proves that the step went on past the
  // switch to look for a record.
  for (const char* value : {"00", "false", ""}) {
    const StartRun run = start(kStartUrl, value);
    EXPECT_EQ(run.log, log_line("start: own sign-in (no-record)")) << "\"" << value << "\"";
  }
}

TEST_F(StartStep, NoRecordSeedsTheWatermarkAndSendsNothing) {
  // Leading blanks and the final newline are tolerated; the number read is 777.
  write_stamp("  777\n");
  const StartRun run = start();
  EXPECT_EQ(run.log, log_line("start: own sign-in (no-record)"));
  EXPECT_EQ(run.first, kStartUrl);
  EXPECT_EQ(run.watermark, 777);
  EXPECT_FALSE(path_exists(dir_ + "/device.lock"));
  EXPECT_TRUE(fake_requests().empty());
}

TEST_F(StartStep, InvalidEntryIsNoRecordAndStays) {
  const std::string text = R"({"v":2,"user_id":"u","refresh_token":"old-refresh-token-0123456789"})";
  // Written straight to the store, because store() builds its text from a new valid record and
  // could not produce this entry.
  ASSERT_TRUE(vault_write(vault_target(), text).ok());
  const StartRun run = start();
  EXPECT_EQ(run.log, log_line("start: own sign-in (no-record)"));
  EXPECT_TRUE(fake_requests().empty());
  // Reads the raw text, not the parsed record: an entry that does not count as a record must still
  // be there, byte for byte.
  auto secret = vault_read_secret(vault_target());
  ASSERT_TRUE(secret.ok());
  EXPECT_EQ(secret.value(), text);
}

TEST_F(StartStep, FreshForeignLockIsBusyAfterThreeSeconds) {
  store(kUser, kOldToken);
  write_stamp("4242\n");
  // O_EXCL makes the call fail if the file exists, so the lock is certain to be the test's own.
  // write_stamp has already made the directory.
  const int fd = ::open((dir_ + "/device.lock").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);

  const StartRun run = start();
  EXPECT_EQ(run.log, log_line("start: own sign-in (busy)"));
  EXPECT_EQ(run.first, kStartUrl);
  EXPECT_EQ(run.watermark, 4242) << "the stamp is read before the lock is tried";
  // The lower bound proves that the step waits for the lock before giving up; the upper one leaves
  // 2 s for starting the process and other delays.
  EXPECT_GE(run.elapsed, milliseconds(3000));
  EXPECT_LT(run.elapsed, milliseconds(5000));
  EXPECT_TRUE(path_exists(dir_ + "/device.lock")) << "the other holder's file stays";
  EXPECT_TRUE(fake_requests().empty());
  EXPECT_EQ(stored()->refresh_token, kOldToken);
}

TEST_F(StartStep, UncreatableDirectoryIsBusy) {
  // A regular file stands where the parent directory should be, so making the directory fails
  // whatever rights the test runs with.
  const std::string parent = signin_test::make_temp_dir() + "/file";
  std::ofstream(parent) << "x";
  dir_ = parent + "/signin";
  store(kUser, kOldToken);
  const StartRun run = start();
  EXPECT_EQ(run.log, log_line("start: own sign-in (busy)"));
  // The limit lies below the 3 s lock wait, which tells an immediate failure from a wait that ran
  // out, since both log "busy".
  EXPECT_LT(run.elapsed, milliseconds(2500)) << "no wait when the directory cannot be made";
  EXPECT_TRUE(fake_requests().empty());
}

TEST_F(StartStep, SuccessHandsOffWithTheStartAddressPath) {
  store(kUser, kOldToken);
  fake_route(kRefreshPath, {{"body", kRefreshed}});
  // The ticket holds +, / and =, which would change meaning in a query if left as they are. The
  // delay gives the watcher, which looks every 20 ms, time to see the lock.
  fake_route(kTicketPath, {{"body", R"({"ticket":"tk+/=0123456789abcdef"})"}, {"delay", 0.5}});
  const std::string start_url = "https://app.quvel.io/play/k%C3%BC/room?lang=fa&x=1#top";

  std::atomic<bool> done{false};
  std::atomic<bool> lock_seen{false};
  std::thread watch([&] {
    while (!done) {
      if (path_exists(dir_ + "/device.lock")) lock_seen = true;
      std::this_thread::sleep_for(milliseconds(20));
    }
  });
  const StartRun run = start(start_url);
  done = true;
  watch.join();

  EXPECT_EQ(run.log, log_line("start: shared session \u2192 ticket hand-off"));
  // The ticket's +, / and = become %2B, %2F and %3D. "next" is the start address without its
  // origin, encoded once as a whole: the existing %C3 turns into %25C3, so a single decoding
  // restores the path, query and fragment exactly.
  EXPECT_EQ(run.first,
            "https://app.quvel.io/api/sso/session?ticket=tk%2B%2F%3D0123456789abcdef"
            "&next=%2Fplay%2Fk%25C3%25BC%2Froom%3Flang%3Dfa%26x%3D1%23top");
  EXPECT_EQ(run.watermark, 0);
  EXPECT_TRUE(lock_seen) << "the lock is held across the exchanges";
  EXPECT_FALSE(path_exists(dir_ + "/device.lock"));

  const json requests = fake_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], kRefreshPath);
  EXPECT_EQ(requests[0]["body"], R"({"refreshToken":"old-refresh-token-0123456789"})");
  EXPECT_EQ(requests[1]["path"], kTicketPath);
  // This token comes from the refresh answer, so the ticket request depends on the refresh having
  // finished.
  EXPECT_EQ(signin_test::header_of(requests[1], "Authorization"), "Bearer access-new");
  EXPECT_EQ(requests[1]["body"], R"({"panel":"ulvo-desktop"})");

  auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->user_id, kUser);
  EXPECT_EQ(record->refresh_token, kNewToken);
  EXPECT_GT(record->updated_at, 0);
}

TEST_F(StartStep, NextStartUsesTheRotatedTokenAfterAnOfflineTicket) {
  store(kUser, kOldToken);
  fake_route(kRefreshPath, {{"body", kRefreshed}});
  fake_route(kTicketPath, {{"status", 503}});
  EXPECT_EQ(start().log, log_line("start: own sign-in (offline)"));
  // The rotated token must be stored before the ticket is asked for; otherwise this failure would
  // leave only the token already spent.
  EXPECT_EQ(stored()->refresh_token, kNewToken);

  signin_test::fake_reset();
  fake_route(kRefreshPath, {{"body", json{{"token", "a2"}, {"refreshToken", kOldToken + "-3"}}.dump()}});
  // 16 characters are accepted here, while the failure table below has 15 turned down.
  fake_route(kTicketPath, {{"body", R"({"ticket":"0123456789abcdef"})"}});
  const StartRun second = start();
  EXPECT_EQ(second.log, log_line("start: shared session \u2192 ticket hand-off"));
  EXPECT_EQ(second.first,
            "https://app.quvel.io/api/sso/"
            "session?ticket=0123456789abcdef&next=%2Fapp%2Fostrel%3Fstandalone%3D1%26sv%3D2.0.0.14");
  auto refresh = fake_requests_to(kRefreshPath);
  ASSERT_EQ(refresh.size(), 1u);
  // The second start must send what the first one stored, although the first ended in its own
  // sign-in.
  EXPECT_EQ(refresh[0]["body"], (json{{"refreshToken", kNewToken}}.dump()));
}

// Failures after the record was read: what the log says and what is left stored.
enum class Left { unchanged, rotated, deleted };

struct FailureCase {
  const char* name;
  json refresh;
  json ticket;  // null: no route (the ticket must not be asked for)
  const char* word;
  // unchanged: no new token was stored. rotated: the refresh succeeded and its token was stored
  // before the ticket failed. deleted: the platform refused the sign-in, so the record is of no
  // more use.
  Left left;
};

class StartStepFailures : public StartStep, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartStepFailures, ReasonAndStoredRecord) {
  const FailureCase& c = GetParam();
  store(kUser, kOldToken);
  fake_route(kRefreshPath, c.refresh);
  if (!c.ticket.is_null()) fake_route(kTicketPath, c.ticket);

  const StartRun run = start();
  EXPECT_EQ(run.log, log_line(std::string("start: own sign-in (") + c.word + ")"));
  EXPECT_EQ(run.first, kStartUrl);
  EXPECT_EQ(fake_requests_to(kRefreshPath).size(), 1u);
  // A case without a ticket answer also states that a failed refresh ends the step before the
  // ticket request.
  EXPECT_EQ(fake_requests_to(kTicketPath).size(), c.ticket.is_null() ? 0u : 1u);
  EXPECT_FALSE(path_exists(dir_ + "/device.lock"));
  EXPECT_FALSE(path_exists(dir_ + "/signed-out-at")) << "the start step never writes a stamp";

  const auto record = stored();
  switch (c.left) {
    case Left::deleted: EXPECT_FALSE(record.has_value()); break;
    case Left::unchanged:
      ASSERT_TRUE(record.has_value());
      EXPECT_EQ(record->refresh_token, kOldToken);
      break;
    case Left::rotated:
      ASSERT_TRUE(record.has_value());
      EXPECT_EQ(record->user_id, kUser);
      EXPECT_EQ(record->refresh_token, kNewToken);
      break;
  }
}

// Must stay below kRefreshed and above the table, since constants at this level are initialised in
// the order they are written.
const json kOk = {{"body", kRefreshed}};

// A 401 or 403 from either request deletes the record, while a 503 or an unusable body counts as
// "offline" and keeps it. A 15-character ticket is therefore "offline" here, where the jobs say
// "bad-reply". A new token that breaks the record's rules gives "no-vault" and leaves the old one
// stored.
INSTANTIATE_TEST_SUITE_P(
    , StartStepFailures,
    ::testing::Values(
        FailureCase{"refresh401", {{"status", 401}}, nullptr, "refused", Left::deleted},
        FailureCase{"refresh403", {{"status", 403}}, nullptr, "refused", Left::deleted},
        FailureCase{"refresh503", {{"status", 503}}, nullptr, "offline", Left::unchanged},
        FailureCase{"refreshHtml", {{"body", "<html>hi</html>"}}, nullptr, "offline", Left::unchanged},
        FailureCase{"refreshNoNewToken", {{"body", R"({"token":"a"})"}}, nullptr, "offline", Left::unchanged},
        FailureCase{"refreshTokenNotString",
                    {{"body", R"({"token":5,"refreshToken":"new.refresh/token+0123456789=="})"}},
                    nullptr,
                    "offline",
                    Left::unchanged},
        FailureCase{"refreshNoConnection", {{"raw_b64", ""}}, nullptr, "offline", Left::unchanged},
        FailureCase{"newTokenBreaksRules",
                    {{"body", R"({"token":"a","refreshToken":"short"})"}},
                    nullptr,
                    "no-vault",
                    Left::unchanged},
        FailureCase{"ticket503", kOk, {{"status", 503}}, "offline", Left::rotated},
        FailureCase{"ticket401", kOk, {{"status", 401}}, "refused", Left::deleted},
        FailureCase{"ticket403", kOk, {{"status", 403}}, "refused", Left::deleted},
        FailureCase{"ticketTooShort", kOk, {{"body", R"({"ticket":"0123456789abcde"})"}}, "offline", Left::rotated}),
    [](const ::testing::TestParamInfo<FailureCase>& param_info) { return std::string(param_info.param.name); });

// A session bus on which nothing offers the Secret Service.
class StartStepNoStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal, because with a working store the test would meet an ordinary missing record instead
    // of a failing store.
    ASSERT_TRUE(signin_test::in_private_env() && !signin_test::env_has_secrets()) << "run with qenv.py --no-secrets";
    signin_test::fake_reset();
  }
};

TEST_F(StartStepNoStore, StoreFailureIsNoVault) {
  const std::string dir = signin_test::make_temp_dir() + "/signin";
  ::mkdir(dir.c_str(), 0700);
  std::ofstream(dir + "/signed-out-at") << "31\n";
  // Calls the driver directly, since start() belongs to a fixture that needs the Secret Service.
  auto r = signin_test::run_process({START_STEP_DRIVER, kStartUrl},
                                    {{"QUVEL_SIGNIN_DIR", dir}, {"QUVEL_SHARED_SIGNIN", std::nullopt}});
  EXPECT_EQ(r.err, log_line("start: own sign-in (no-vault)"));
  // The watermark is 31 although the store failed: the stamp is taken over regardless, and the
  // start address comes back unchanged.
  EXPECT_EQ(r.out, "first " + kStartUrl + "\nwatermark 31\n");
  EXPECT_FALSE(path_exists(dir + "/device.lock"));
  EXPECT_TRUE(fake_requests().empty());
}

}  // namespace
