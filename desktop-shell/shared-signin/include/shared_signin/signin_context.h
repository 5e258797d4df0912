// What every sign-in operation is given (SigninContext), how it fails (SigninError), and the shared
// sign-out that ends the sign-in for every sibling application.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "shared_signin/http_client.h"
#include "shared_signin/result.h"
#include "shared_signin/vault.h"

namespace shared_signin {

struct SigninContext {
  VaultTarget vault;
  std::string signin_dir;
  std::chrono::milliseconds lock_timeout{3000};
  SigninHttpClient http;
};

// vault_target(), signin_dir() as of now, 3 s lock time-out, a fresh signin_http_client().
SigninContext new_signin_context();

class SigninError {
 public:
  enum class Kind { busy, refused, no_vault, other };

  static SigninError busy() { return SigninError(Kind::busy, "busy"); }
  static SigninError refused() { return SigninError(Kind::refused, "refused"); }
  static SigninError no_vault() { return SigninError(Kind::no_vault, "no-vault"); }
  static SigninError unavailable() { return SigninError(Kind::other, "unavailable"); }
  static SigninError bad_reply() { return SigninError(Kind::other, "bad-reply"); }
  static SigninError bad_token() { return SigninError(Kind::other, "bad-token"); }
  static SigninError bad_ticket() { return SigninError(Kind::other, "bad-ticket"); }
  static SigninError from(NetError error);

  Kind kind() const { return kind_; }
  // "busy", "refused", "no-vault" or the carried word.
  std::string_view word() const { return word_; }

 private:
  SigninError(Kind kind, std::string_view word) : kind_(kind), word_(word) {}
  Kind kind_;
  std::string_view word_;  // always one of the fixed literals above
};

// Under the device lock: logout at the platform when a valid record is stored, delete the entry
// (valid or not), write a new sign-out stamp. Gives true when a valid record was stored; fails with
// busy (lock not taken) or no-vault (credential store failed).
Result<bool, SigninError> shared_sign_out(const SigninContext& context);

}  // namespace shared_signin
