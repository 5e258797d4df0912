#include "shared_signin/device_lock.h"
#include "shared_signin/exchanges.h"
#include "shared_signin/signin_context.h"
#include "shared_signin/signin_dir.h"
#include "shared_signin/signout_stamp.h"

namespace shared_signin {

SigninContext new_signin_context() {
  return SigninContext{vault_target(), signin_dir(), std::chrono::milliseconds(3000), signin_http_client()};
}

SigninError SigninError::from(NetError error) {
  switch (error.kind) {
    case NetError::Kind::refused: return refused();
    case NetError::Kind::bad_reply: return bad_reply();
    case NetError::Kind::unavailable: break;
  }
  return unavailable();
}

Result<bool, SigninError> shared_sign_out(const SigninContext& context) {
  auto lock = acquire_device_lock(context.signin_dir, context.lock_timeout);
  if (!lock.ok()) return Failure{SigninError::busy()};

  auto record = read_shared_record(context.vault);
  if (!record.ok()) return Failure{SigninError::no_vault()};
  const bool had_record = record.value().has_value();
  if (had_record) request_logout(context.http, record.value()->refresh_token);

  if (!vault_delete(context.vault).ok()) return Failure{SigninError::no_vault()};
  write_signed_out_at(context.signin_dir);
  return had_record;
}

}  // namespace shared_signin
