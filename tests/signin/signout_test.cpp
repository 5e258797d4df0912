// shared_sign_out against the real Secret Service and the fake platform.
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/device_lock.h"
#include "shared_signin/record.h"
#include "shared_signin/signin_context.h"
#include "shared_signin/signout_stamp.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;
using signin_test::fake_requests_to;
using signin_test::path_exists;

// Holds no character that JSON would escape, so the logout test can splice it unchanged into the
// exact body it expects.
const std::string kToken = "0123456789abcdef-refresh";

class Signout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signin_test::in_private_env() && signin_test::env_has_secrets());
    signin_test::fake_reset();
    context_ = new_signin_context();
    // Each test gets a fresh directory that does not exist yet, so no stamp or lock file carries
    // over from another test.
    context_.signin_dir = signin_test::make_temp_dir() + "/shared";
    // The store, unlike the directory, is shared between tests. An entry left by an aborted run is
    // removed here; deleting a missing entry also succeeds.
    ASSERT_TRUE(vault_delete(context_.vault).ok());
  }
  void TearDown() override { (void)vault_delete(context_.vault); }

  void store_valid() {
    auto r = new_shared_record("user_9", kToken);
    ASSERT_TRUE(vault_write(context_.vault, record_to_json(*r)).ok());
  }
  // Looks at the raw secret and not at the parsed record. read_shared_record reports an invalid
  // entry as absent, so it could not tell a deleted entry from one that is merely invalid. A
  // failed read gives false as well.
  bool entry_exists() {
    auto s = vault_read_secret(context_.vault);
    return s.ok() && s.value().has_value();
  }
  std::string lock_file() const { return context_.signin_dir + "/device.lock"; }

  SigninContext context_;
};

TEST_F(Signout, NoRecordSendsNothingAndStillStamps) {
  // Taken before the call, so that a stamp written during it cannot be smaller.
  const auto before = now_ms();
  auto result = shared_sign_out(context_);
  ASSERT_TRUE(result.ok());
  // The result's value tells whether a valid record was found and its logout attempted. Success
  // with false means that there was nothing to log out.
  EXPECT_FALSE(result.value());
  EXPECT_TRUE(signin_test::fake_requests().empty());
  EXPECT_GE(read_signed_out_at(context_.signin_dir), before);
  EXPECT_FALSE(path_exists(lock_file()));
}

TEST_F(Signout, InvalidEntryIsDeletedWithoutRequest) {
  // The version 2 makes this entry invalid although its other fields are well formed. Its token
  // must not reach the platform, but the entry still has to go.
  ASSERT_TRUE(vault_write(context_.vault, R"({"v":2,"user_id":"u","refresh_token":"0123456789abcdef"})").ok());
  auto result = shared_sign_out(context_);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.value());
  EXPECT_FALSE(entry_exists());
  EXPECT_TRUE(signin_test::fake_requests().empty());
  EXPECT_GT(read_signed_out_at(context_.signin_dir), 0);
  EXPECT_FALSE(path_exists(lock_file()));
}

TEST_F(Signout, ValidRecordIsLoggedOutEverywhereWhateverTheAnswer) {
  for (int status : {200, 401, 500}) {
    // Each pass starts with an empty request log; otherwise the second pass would count two
    // logouts instead of one.
    signin_test::fake_reset();
    signin_test::fake_route("/api/auth/logout", {{"status", status}, {"body", "{}"}});
    store_valid();
    auto result = shared_sign_out(context_);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value()) << status;
    auto logouts = fake_requests_to("/api/auth/logout");
    ASSERT_EQ(logouts.size(), 1u);
    // Compares the body as text, so key order and spacing count too, not just the JSON values.
    EXPECT_EQ(logouts[0].at("body"), R"({"everywhere":true,"refreshToken":")" + kToken + R"("})");
    EXPECT_FALSE(entry_exists());
    EXPECT_FALSE(path_exists(lock_file()));
  }
}

TEST_F(Signout, TwoInARowGiveGrowingStamps) {
  store_valid();
  auto first = shared_sign_out(context_);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.value());
  const auto stamp1 = read_signed_out_at(context_.signin_dir);
  auto second = shared_sign_out(context_);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.value());
  // Both calls can fall into the same millisecond, so the clock alone does not guarantee growth.
  // If the first stamp is 1000, the second must be at least 1001.
  EXPECT_GE(read_signed_out_at(context_.signin_dir), stamp1 + 1);
}

TEST_F(Signout, BusyChangesNothing) {
  store_valid();
  // A limit of zero is enough because nobody else holds the lock. The result stays in scope to the
  // end of the test, so the lock is held during the sign-out below.
  auto held = acquire_device_lock(context_.signin_dir, std::chrono::milliseconds(0));
  ASSERT_TRUE(held.ok());
  // Shortens the default wait of 3000 ms, which this test would otherwise sit through in full.
  context_.lock_timeout = std::chrono::milliseconds(200);
  auto result = shared_sign_out(context_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind(), SigninError::Kind::busy);
  EXPECT_EQ(result.error().word(), "busy");
  EXPECT_TRUE(entry_exists());
  // Zero is what reading gives when no stamp has been written; the directory is new, so a busy
  // sign-out has left none.
  EXPECT_EQ(read_signed_out_at(context_.signin_dir), 0);
  EXPECT_TRUE(signin_test::fake_requests().empty());
  EXPECT_TRUE(path_exists(lock_file())) << "the other holder's file stays";
}

TEST_F(Signout, UncreatableDirectoryIsBusy) {
  const std::string file = signin_test::make_temp_dir() + "/file";
  // With a regular file in the parent's place, no directory can be created below it, whatever the
  // permissions. The lock can then not be taken, which is reported with the same word as a lock
  // held by someone else.
  ASSERT_EQ(std::system(("touch '" + file + "'").c_str()), 0);
  context_.signin_dir = file + "/sub";
  store_valid();
  auto result = shared_sign_out(context_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().word(), "busy");
  EXPECT_TRUE(entry_exists());
}

// Uses no fixture, since it neither contacts the store nor the fake platform. Network errors pass
// through from(), which has to keep their kinds apart; a refusal gives the same word whether it is
// built directly or from a NetError.
TEST(SigninErrorWords, EveryKindHasItsWord) {
  EXPECT_EQ(SigninError::busy().word(), "busy");
  EXPECT_EQ(SigninError::refused().word(), "refused");
  EXPECT_EQ(SigninError::no_vault().word(), "no-vault");
  EXPECT_EQ(SigninError::from(NetError{NetError::Kind::refused}).word(), "refused");
  EXPECT_EQ(SigninError::from(NetError{NetError::Kind::unavailable}).word(), "unavailable");
  EXPECT_EQ(SigninError::from(NetError{NetError::Kind::bad_reply}).word(), "bad-reply");
  EXPECT_EQ(SigninError::bad_token().word(), "bad-token");
  EXPECT_EQ(SigninError::bad_ticket().word(), "bad-ticket");
  const SigninContext c = new_signin_context();
  EXPECT_EQ(c.lock_timeout, std::chrono::milliseconds(3000));
  EXPECT_EQ(c.vault.service, "quvel.desktop.signin");
}

}  // namespace
