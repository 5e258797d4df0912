#include "src/signin/start_step.h"

#include <variant>

#include "config/settings.h"
#include "shared_signin/device_lock.h"
#include "shared_signin/exchanges.h"
#include "shared_signin/handoff.h"
#include "shared_signin/record.h"
#include "shared_signin/settings.h"
#include "shared_signin/signin_context.h"
#include "shared_signin/signout_stamp.h"
#include "shared_signin/vault.h"
#include "src/signin/signin_log.h"
#include "src/signin/signin_switch.h"
#include "src/signin/watermark.h"

// The sign-in library keeps its own copy of the sign-in origin; it must be the program's.
static_assert(shared_signin::signin_origin == quvel::config::signin_origin);

namespace quvel::signin {
namespace {

using namespace shared_signin;

// The hand-off address, or why there is none.
using StartOutcome = std::variant<std::string, StartReason>;

// Everything done under the device lock: read, refresh, rotate, ticket. The lock is released by
// the caller's guard on every way out.
StartOutcome exchange_record_for_ticket(const SigninContext& context, std::string_view start_url) {
  auto stored = read_shared_record(context.vault);
  if (!stored.ok()) return StartReason::no_vault;
  if (!stored.value().has_value()) return StartReason::no_record;
  const SharedRecord& record = *stored.value();

  auto refreshed = request_refresh(context.http, record.refresh_token);
  if (!refreshed.ok()) {
    if (refreshed.error().kind != NetError::Kind::refused) return StartReason::offline;
    (void)vault_delete(context.vault);
    return StartReason::refused;
  }
  const RefreshedTokens& tokens = refreshed.value();

  auto rotated = new_shared_record(record.user_id, tokens.refresh_token);
  if (!rotated) return StartReason::no_vault;
  if (!vault_write(context.vault, record_to_json(*rotated)).ok()) return StartReason::no_vault;

  auto ticket = request_ticket(context.http, tokens.token);
  if (!ticket.ok()) {
    if (ticket.error().kind != NetError::Kind::refused) return StartReason::offline;
    (void)vault_delete(context.vault);
    return StartReason::refused;
  }
  return handoff_url(ticket.value(), path_of(start_url));
}

StartOutcome run_start(std::string_view start_url) {
  const SigninContext context = new_signin_context();
  signed_out_watermark.exchange(read_signed_out_at(context.signin_dir));

  auto lock = acquire_device_lock(context.signin_dir, context.lock_timeout);
  if (!lock.ok()) return StartReason::busy;
  const DeviceLock guard = std::move(lock).value();
  return exchange_record_for_ticket(context, start_url);
}

}  // namespace

std::string_view start_reason_word(StartReason reason) {
  switch (reason) {
    case StartReason::no_record: return "no-record";
    case StartReason::refused: return "refused";
    case StartReason::offline: return "offline";
    case StartReason::busy: return "busy";
    case StartReason::no_vault: return "no-vault";
  }
  return "no-record";
}

std::string start_shared_session(std::string_view start_url) {
  if (!shared_signin_enabled()) {
    write_signin_log("start: off");
    return std::string(start_url);
  }
  // The lock is released inside run_start, before the line is written.
  StartOutcome outcome = run_start(start_url);
  if (auto* address = std::get_if<std::string>(&outcome)) {
    write_signin_log("start: shared session \u2192 ticket hand-off");
    return std::move(*address);
  }
  write_signin_log("start: own sign-in (" + std::string(start_reason_word(std::get<StartReason>(outcome))) + ")");
  return std::string(start_url);
}

}  // namespace quvel::signin
