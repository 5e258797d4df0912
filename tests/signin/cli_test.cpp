// The one-shot modes as processes: the test driver of the two mode functions and, when it is built,
// the real program.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared_signin/record.h"
#include "shared_signin/signout_stamp.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using signin_test::EnvChanges;
using signin_test::ProcessResult;
using signin_test::run_process;

// Starts the sign-in modes as child processes and judges them by exit code, exact output lines,
// the vault entry, files in the sign-in directory and requests seen by the fake server. Both
// suites take a program path from programs() as their parameter, so one set of expectations holds
// for the driver and the real program. Cli needs a private environment with a secrets provider,
// while CliNoProvider asserts that there is none, so one environment cannot satisfy both. The
// vault entry and the fake server's request list outlive a single child process, which lets a test
// run several modes in a row and check their combined effect.
const std::string kToken = "cli-refresh-token-0123456789";

const char* const kStateLineIn = "shared sign-in: signed in\n";
const char* const kStateLineOut = "shared sign-in: signed out\n";
const char* const kRemoved = "shared sign-in: signed out (record removed)\n";
const char* const kNoRecord = "shared sign-in: signed out (no record)\n";

// With an empty QUVEL_BINARY the list holds the driver alone, so the suites still have one
// instance to run.
std::vector<std::string> programs() {
  std::vector<std::string> out{SIGNIN_CLI_DRIVER};
  if (std::string(QUVEL_BINARY).size() > 0) out.emplace_back(QUVEL_BINARY);
  return out;
}

class Cli : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env() && signin_test::env_has_secrets());
    signin_test::fake_reset();
    // The entry is usually gone already, through TearDown, so this relies on deleting a missing
    // entry being reported as ok.
    ASSERT_TRUE(vault_delete(vault_target()).ok());
    // Only the parent directory is made here. The signin part must not exist yet, or a test could
    // not tell whether a mode created it.
    dir_ = signin_test::make_temp_dir() + "/signin";
  }
  void TearDown() override { (void)vault_delete(vault_target()); }

  // The environment changes are taken by value because the defaults are added to them. A test that
  // calls run() twice with one map therefore passes the same changes both times.
  ProcessResult run(const std::vector<std::string>& args, EnvChanges env = {}) {
    std::vector<std::string> argv{GetParam()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The key is counted, not its value: a case that lists QUVEL_SIGNIN_DIR as unset or as empty
    // keeps that choice, and only a case that does not mention it gets dir_.
    if (env.count("QUVEL_SIGNIN_DIR") == 0) env["QUVEL_SIGNIN_DIR"] = dir_;
    env["DISPLAY"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    ProcessResult r = run_process(argv, env, std::chrono::seconds(40));
    EXPECT_EQ(r.signal, 0) << "ended by a signal";
    // Both streams are searched after each run, so every test that goes through run() also checks
    // that the stored token is not printed.
    EXPECT_EQ((r.out + r.err).find(kToken), std::string::npos) << "a token reached the output";
    return r;
  }
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on without a
  // stored record.
  void store_valid() {
    ASSERT_TRUE(vault_write(vault_target(), record_to_json(*new_shared_record("cli_user", kToken))).ok());
  }
  bool entry_exists() {
    // A read that fails gives false, just like an entry that is not there.
    auto s = vault_read_secret(vault_target());
    return s.ok() && s.value().has_value();
  }
  bool is_real_program() const { return GetParam() != SIGNIN_CLI_DRIVER; }

  std::string dir_;
};

TEST_P(Cli, StateLineReadsWithoutChangingAnything) {
  auto r = run({"--quvel-signin-state"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kStateLineOut);
  EXPECT_EQ(r.err, "");

  store_valid();
  // QUVEL_SHARED_SIGNIN set to 0 must not alter the answer: the mode still reports the stored
  // record.
  r = run({"--quvel-signin-state"}, {{"QUVEL_SHARED_SIGNIN", "0"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kStateLineIn);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(entry_exists());

  // A record with v 2 has to read as signed out, yet stay in the vault untouched.
  ASSERT_TRUE(vault_write(vault_target(), R"({"v":2,"user_id":"u","refresh_token":"0123456789abcdef"})").ok());
  r = run({"--quvel-signin-state"});
  EXPECT_EQ(r.out, kStateLineOut);
  EXPECT_TRUE(entry_exists()) << "reading never deletes";

  // Requests are cleared only in SetUp, so this covers all three runs above.
  EXPECT_TRUE(signin_test::fake_requests().empty()) << "no network request";
  EXPECT_FALSE(signin_test::path_exists(dir_)) << "no lock taken, no directory made";
}

TEST_P(Cli, SignOutLines) {
  store_valid();
  signin_test::fake_route("/api/auth/logout", {{"status", 204}});
  auto r = run({"--quvel-signout"}, {{"QUVEL_SHARED_SIGNIN", "0"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kRemoved);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(entry_exists());
  auto logouts = signin_test::fake_requests_to("/api/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  // The whole body is compared as text, so member order and spacing count too.
  EXPECT_EQ(logouts[0].at("body"), R"({"everywhere":true,"refreshToken":")" + kToken + R"("})");
  // Kept for the second sign-out, whose stamp has to be strictly greater.
  const auto stamp = read_signed_out_at(dir_);
  EXPECT_GT(stamp, 0);
  EXPECT_FALSE(signin_test::path_exists(dir_ + "/device.lock"));

  r = run({"--quvel-signout"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kNoRecord);
  EXPECT_EQ(r.err, "");
  EXPECT_GT(read_signed_out_at(dir_), stamp) << "the stamp is written even without a record";
  // The count is still the one from the first run: without a record there is no token to send, so
  // no second logout request is made.
  EXPECT_EQ(signin_test::fake_requests_to("/api/auth/logout").size(), 1u);
  EXPECT_FALSE(signin_test::path_exists(dir_ + "/device.lock"));
}

// The vault stays empty throughout, so a sign-out that gets its lock prints the no-record line.
// Where busy is true, the directory cannot be used and the sign-out must end with code 2 and the
// busy line, while the state mode answers normally in every case.
TEST_P(Cli, OddEnvironmentGivesTheModesOutcomes) {
  const std::string tmp = signin_test::make_temp_dir();
  // A plain file to stand where a directory is expected; three of the cases point at it or below
  // it.
  ASSERT_EQ(std::system(("touch '" + tmp + "/file'").c_str()), 0);
  struct Case {
    const char* name;
    EnvChanges env;
    bool busy;
  };
  // A typed empty optional, so that the table can mix variables to remove with variables to set.
  const std::optional<std::string> unset;
  const Case cases[] = {
      {"HOME unset", {{"HOME", unset}, {"QUVEL_SIGNIN_DIR", unset}, {"XDG_RUNTIME_DIR", unset}}, false},
      {"HOME not UTF-8", {{"HOME", "/home/\xFF\xFE"}, {"QUVEL_SIGNIN_DIR", ""}}, false},
      {"HOME long", {{"HOME", std::string(20000, 'h')}, {"QUVEL_SIGNIN_DIR", unset}}, false},
      {"HOME empty", {{"HOME", ""}, {"QUVEL_SIGNIN_DIR", unset}, {"XDG_RUNTIME_DIR", ""}}, false},
      {"dir under a file", {{"QUVEL_SIGNIN_DIR", tmp + "/file/sub"}}, true},
      {"dir is a file", {{"QUVEL_SIGNIN_DIR", tmp + "/file"}}, true},
      {"dir too long", {{"QUVEL_SIGNIN_DIR", tmp + "/" + std::string(5000, 'd')}}, true},
      {"dir with odd bytes", {{"QUVEL_SIGNIN_DIR", tmp + "/new\nline \xFF dir"}}, false},
      {"dir in /proc", {{"QUVEL_SIGNIN_DIR", "/proc/self/no-such"}}, true},
      {"runtime dir is a file", {{"QUVEL_SIGNIN_DIR", unset}, {"XDG_RUNTIME_DIR", tmp + "/file"}}, true},
      {"runtime dir missing", {{"QUVEL_SIGNIN_DIR", unset}, {"XDG_RUNTIME_DIR", tmp + "/a/b/c"}}, false},
      {"runtime dir not UTF-8", {{"QUVEL_SIGNIN_DIR", unset}, {"XDG_RUNTIME_DIR", tmp + "/\xC3("}}, false},
  };
  for (const Case& c : cases) {
    auto state = run({"--quvel-signin-state"}, c.env);
    EXPECT_EQ(state.exit_code, 0) << c.name;
    EXPECT_EQ(state.out, kStateLineOut) << c.name;
    auto out = run({"--quvel-signout"}, c.env);
    if (c.busy) {
      EXPECT_EQ(out.exit_code, 2) << c.name;
      EXPECT_EQ(out.out, "") << c.name;
      EXPECT_EQ(out.err, "shared sign-in: sign-out failed (busy)\n") << c.name;
    } else {
      EXPECT_EQ(out.exit_code, 0) << c.name;
      EXPECT_EQ(out.out, kNoRecord) << c.name;
      EXPECT_EQ(out.err, "") << c.name;
    }
  }
}

TEST_P(Cli, NeitherModeChangesTheEnvironmentOrStartsGtk) {
#ifdef SIGNIN_SANITIZED
  GTEST_SKIP() << "a preloaded probe does not mix with the sanitizer runtime";
#endif
  const std::string log = signin_test::make_temp_dir() + "/probe.log";
  const EnvChanges probe{{"LD_PRELOAD", SIGNIN_ENV_PROBE}, {"QUVEL_PROBE_LOG", log}};
  // The probe itself sees a program that does set a variable.
  auto check = run_process({"/usr/bin/env", "PROBE_SELF_TEST=1", "/bin/true"}, probe);
  ASSERT_EQ(check.exit_code, 0);
  ASSERT_NE(signin_test::read_file(log).find("PROBE_SELF_TEST"), std::string::npos) << "the probe works";
  // The self-test has written to the log. Without this removal the final comparison with an empty
  // text would fail even if the modes changed nothing.
  std::remove(log.c_str());

  store_valid();
  EnvChanges env = probe;
  auto state = run({"--quvel-signin-state"}, env);
  EXPECT_EQ(state.out, kStateLineIn);
  auto out = run({"--quvel-signout"}, env);
  EXPECT_EQ(out.out, kRemoved);
  EXPECT_EQ(signin_test::read_file(log), "") << "no variable set and no GTK started";
}

TEST_P(Cli, BothFlagsRunTheStateModeOnly) {
  if (!is_real_program()) GTEST_SKIP() << "the choice between the flags belongs to the program's start-up";
  store_valid();
  // Both orders are tried, since the state mode must win wherever it stands. The record survives
  // both rounds and is then there for the sign-out below.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--quvel-signout", "--quvel-signin-state"},
                                               std::vector<std::string>{"--quvel-signin-state", "--quvel-signout"}}) {
    auto r = run(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kStateLineIn);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(entry_exists());
  }
  // An address in front of the flag must not keep the sign-out from running.
  auto r = run({"https://app.quvel.io/app/ostrel", "--quvel-signout"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kRemoved);
}

INSTANTIATE_TEST_SUITE_P(Programs, Cli, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) {
                           // Test names may hold only letters, digits and underscores, so a path
                           // cannot serve as the suffix.
                           return param_info.param == SIGNIN_CLI_DRIVER ? std::string("driver") : std::string("program");
                         });

// No clean-up of the vault here: without a provider there is no entry to delete.
class CliNoProvider : public ::testing::TestWithParam<std::string> {};

TEST_P(CliNoProvider, StateIsSignedOutAndSignOutIsNoVault) {
  ASSERT_TRUE(signin_test::in_private_env() && !signin_test::env_has_secrets());
  signin_test::fake_reset();
  const std::string dir = signin_test::make_temp_dir() + "/signin";
  const EnvChanges env{{"QUVEL_SIGNIN_DIR", dir}, {"DISPLAY", std::nullopt}};
  auto state = run_process({GetParam(), "--quvel-signin-state"}, env);
  EXPECT_EQ(state.exit_code, 0);
  EXPECT_EQ(state.out, kStateLineOut);
  EXPECT_EQ(state.err, "");
  auto out = run_process({GetParam(), "--quvel-signout"}, env);
  EXPECT_EQ(out.exit_code, 2);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "shared sign-in: sign-out failed (no-vault)\n");
  // A sign-out that cannot reach the vault must leave neither a stamp nor a lock file behind.
  EXPECT_FALSE(signin_test::path_exists(dir + "/signed-out-at"));
  EXPECT_FALSE(signin_test::path_exists(dir + "/device.lock"));
  EXPECT_TRUE(signin_test::fake_requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, CliNoProvider, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) {
                           return param_info.param == SIGNIN_CLI_DRIVER ? std::string("driver") : std::string("program");
                         });

}  // namespace
