// A session bus on which nothing offers the Secret Service.
#include <gtest/gtest.h>

#include "shared_signin/record.h"
#include "shared_signin/signin_context.h"
#include "shared_signin/signout_stamp.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace {

using namespace shared_signin;

class NoProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body. The check comes before fake_reset,
    // which throws when the control address is not in the environment.
    ASSERT_TRUE(signin_test::in_private_env() && !signin_test::env_has_secrets())
        << "needs the private environment without a Secret Service (qenv.py --no-secrets)";
    signin_test::fake_reset();
  }
};

TEST_F(NoProvider, StoreOperationsFailInsteadOfFindingNothing) {
  auto read = read_shared_record(vault_target());
  // A broken store must not look like an empty one: absence would be an ok result holding an empty
  // optional, and a caller could take that for "nobody is signed in".
  ASSERT_FALSE(read.ok()) << "an error, not absent";
  EXPECT_FALSE(read.error().empty());
  EXPECT_FALSE(vault_write(vault_target(), "{}").ok());
  EXPECT_FALSE(vault_delete(vault_target()).ok());
}

TEST_F(NoProvider, SignOutIsNoVaultAndLeavesNoTrace) {
  SigninContext context = new_signin_context();
  // make_temp_dir creates the parent alone. The signin directory does not exist yet, so finding it
  // at the end shows that sign-out created it before it failed on the store.
  context.signin_dir = signin_test::make_temp_dir() + "/signin";
  auto result = shared_sign_out(context);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind(), SigninError::Kind::no_vault);
  EXPECT_EQ(result.error().word(), "no-vault");
  EXPECT_TRUE(signin_test::fake_requests().empty());
  EXPECT_FALSE(signin_test::path_exists(context.signin_dir + "/signed-out-at"));
  EXPECT_FALSE(signin_test::path_exists(context.signin_dir + "/device.lock"));
  EXPECT_TRUE(signin_test::path_exists(context.signin_dir));
}

}  // namespace
