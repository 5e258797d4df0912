// Time limits of the exchanges. Each case runs as a CTest entry of its own, so they run side by side.
#include <chrono>

#include <gtest/gtest.h>

#include "shared_signin/exchanges.h"
#include "shared_signin/record.h"
#include "shared_signin/signin_context.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Slow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env()) << "run inside tests/harness/qenv.py";
    signin_test::fake_reset();
  }
};

TEST_F(Slow, ServerThatNeverAnswersIsUnavailableAfterEightSeconds) {
  signin_test::fake_route("/api/auth/refresh", {{"stall", "answer"}});
  const auto start = Clock::now();
  auto r = request_refresh(signin_http_client(), "tok");
  const auto took = Clock::now() - start;
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, NetError::Kind::unavailable);
  EXPECT_GE(took, milliseconds(7900));
  EXPECT_LT(took, milliseconds(10500));
  EXPECT_EQ(signin_test::fake_requests_to("/api/auth/refresh").size(), 1u);
}

// The connection, TLS included, has 4 s of its own.
TEST_F(Slow, HandshakeThatNeverEndsIsUnavailableAfterFourSeconds) {
  signin_test::fake_stall_handshake(true);
  const auto start = Clock::now();
  auto r = redeem_ticket(signin_http_client(), "ticket");
  const auto took = Clock::now() - start;
  signin_test::fake_stall_handshake(false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, NetError::Kind::unavailable);
  EXPECT_GE(took, milliseconds(3900));
  EXPECT_LT(took, milliseconds(6000));
}

// The status comes after 5 s and the body never ends: the body gets a fresh 8 s of its own.
TEST_F(Slow, BodyThatStallsIsABadReplyEightSecondsAfterTheStatus) {
  signin_test::fake_route(
      "/api/sso/ticket",
      {{"delay", 5}, {"stall", "body"}, {"body", R"({"ticket":"0123456789abcdef"})"}, {"stall_bytes", 5}});
  const auto start = Clock::now();
  auto r = request_ticket(signin_http_client(), "acc");
  const auto took = Clock::now() - start;
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, NetError::Kind::bad_reply);
  EXPECT_GE(took, milliseconds(12900));
  EXPECT_LT(took, milliseconds(15500));
}

// Sign-out with a valid record while the platform does not answer: local sign-out still happens.
TEST_F(Slow, SignOutGoesOnWhenTheLogoutIsNotAnswered) {
  ASSERT_TRUE(signin_test::env_has_secrets());
  const std::string dir = signin_test::make_temp_dir() + "/signin";
  SigninContext context = new_signin_context();
  context.signin_dir = dir;
  auto record = new_shared_record("user", "0123456789abcdefXYZ");
  ASSERT_TRUE(vault_write(context.vault, record_to_json(*record)).ok());
  signin_test::fake_route("/api/auth/logout", {{"stall", "answer"}});
  const auto start = Clock::now();
  auto result = shared_sign_out(context);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value());
  EXPECT_GE(took, milliseconds(7900));
  EXPECT_LT(took, milliseconds(10500));
  auto after = read_shared_record(context.vault);
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after.value().has_value());
  EXPECT_TRUE(signin_test::path_exists(dir + "/signed-out-at"));
  EXPECT_FALSE(signin_test::path_exists(dir + "/device.lock"));
}

}  // namespace
