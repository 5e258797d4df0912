/*
 * Obtains a shared sign-in record and stores it, as blocking jobs. Minting first exchanges an
 * access text for a ticket, adopting starts from a given ticket, and both end in the same
 * redeem-and-store step. The network exchanges and the vault write run under one device lock, so
 * other holders of that lock cannot act between them. The outcome is logged after the inner
 * function has returned, when lock and context are gone.
 */
#include <string>
#include <utility>

#include "pello/text/trim.h"
#include "shared_signin/device_lock.h"
#include "shared_signin/exchanges.h"
#include "shared_signin/record.h"
#include "shared_signin/vault.h"
#include "src/signin/signin_dir_check.h"
#include "src/signin/signin_jobs.h"
#include "src/signin/signin_log.h"

namespace quvel::signin {
namespace {

using namespace shared_signin;

// Redeems the ticket and stores the record it gives, replacing any stored one.
JobResult redeem_and_store(const SigninContext& context, std::string_view ticket) {
  // The vault is written last, after the exchange has succeeded and the record has been built, so
  // an earlier failure leaves the stored record as it was.
  auto session = redeem_ticket(context.http, ticket);
  if (!session.ok()) return Failure{SigninError::from(session.error())};
  auto record = new_shared_record(session.value().user_id, session.value().refresh_token);
  // A session from which no record can be built is reported with the same word as a failed write.
  if (!record) return Failure{SigninError::no_vault()};
  if (!vault_write(context.vault, record_to_json(*record)).ok()) return Failure{SigninError::no_vault()};
  return true;
}

// Runs `under_lock` while the device lock is held: "busy" when it cannot be taken. The lock is
// released on every way out, before the caller drops the context.
template <class F>
JobResult locked(const SigninContext& context, F&& under_lock) {
  auto lock = acquire_device_lock(context.signin_dir, context.lock_timeout);
  if (!lock.ok()) {
    // A refused directory also makes the lock fail, so the warning is tried here before the plain
    // "busy" is returned.
    warn_if_signin_dir_refused(context.signin_dir);
    return Failure{SigninError::busy()};
  }
  // The guard must be a named object: it holds the lock until under_lock has returned, or thrown.
  const DeviceLock guard = std::move(lock).value();
  return under_lock();
}

JobResult run_mint(const std::string& dir, const std::string& access) {
  const SigninContext context = job_context(dir);
  // Blank input is turned away before the lock and the network, so it neither waits for another
  // job nor sends a request.
  if (is_blank(access)) return Failure{SigninError::bad_token()};
  return locked(context, [&]() -> JobResult {
    // The return type is spelled out because the branches return different types, Failure and
    // JobResult.
    auto ticket = request_ticket(context.http, access);
    if (!ticket.ok()) return Failure{SigninError::from(ticket.error())};
    return redeem_and_store(context, ticket.value());
  });
}

JobResult run_adopt(const std::string& dir, const std::string& ticket) {
  const SigninContext context = job_context(dir);
  if (is_blank(ticket)) return Failure{SigninError::bad_ticket()};
  return locked(context, [&] { return redeem_and_store(context, ticket); });
}

JobResult logged(std::string_view job, JobResult outcome) {
  // Just the failure's word reaches the log, not the access text or ticket.
  const std::string what = outcome.ok() ? std::string("shared record written") : std::string(outcome.error().word());
  write_signin_log(std::string(job) + ": " + what);
  return outcome;
}

}  // namespace

bool is_blank(std::string_view text) { return pello::text::trim(text).empty(); }

SigninContext job_context(const std::string& signin_dir) {
  // The lock time-out is not assigned here and keeps the context's default.
  SigninContext context;
  context.vault = vault_target();
  context.signin_dir = signin_dir;
  context.http = signin_http_client();
  return context;
}

JobResult mint_job(const std::string& signin_dir, const std::string& access) {
  return logged("mint", run_mint(signin_dir, access));
}

JobResult adopt_job(const std::string& signin_dir, const std::string& ticket) {
  return logged("adopt", run_adopt(signin_dir, ticket));
}

}  // namespace quvel::signin
