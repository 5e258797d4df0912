// The fixture of the tests that run against the real keyring and the fake platform: each case
// starts with no stored record, a reset fake server and a fresh sign-in directory.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shared_signin/record.h"
#include "shared_signin/vault.h"
#include "test_support.h"

namespace signin_test {

class KeyringCase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(in_private_env() && env_has_secrets()) << "run inside tests/harness/qenv.py (with a Secret Service)";
    fake_reset();
    ASSERT_TRUE(shared_signin::vault_delete(shared_signin::vault_target()).ok());
    dir_ = make_temp_dir() + "/signin";
  }
  void TearDown() override { (void)shared_signin::vault_delete(shared_signin::vault_target()); }

  void store(const std::string& user, const std::string& token) {
    auto record = shared_signin::new_shared_record(user, token);
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(shared_signin::vault_write(shared_signin::vault_target(), shared_signin::record_to_json(*record)).ok());
  }
  std::optional<shared_signin::SharedRecord> stored() {
    auto r = shared_signin::read_shared_record(shared_signin::vault_target());
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::nullopt;
  }

  std::string dir_;  // the sign-in directory of the case (not made yet)
};

}  // namespace signin_test
