/*
 * Handles the page commands that read or write the shared record. The state command reads the
 * store directly, while mint and share differ only in their argument key and job and go through
 * one common path. All three refuse pages other than the own main page before they touch the
 * store.
 */
#include <string>
#include <string_view>
#include <utility>

#include "shared_signin/signin_context.h"
#include "shared_signin/signin_dir.h"
#include "shared_signin/vault.h"
#include "src/signin/job_await.h"
#include "src/signin/own_page.h"
#include "src/signin/signin_commands.h"
#include "src/signin/signin_jobs.h"
#include "src/signin/signin_switch.h"

namespace quvel {
namespace {

using pello::Invoke;
using RecordJob = signin::JobResult (*)(const std::string& signin_dir, const std::string& text);

bool stored_record_exists() {
  if (!signin::shared_signin_enabled()) return false;
  const shared_signin::SigninContext context = shared_signin::new_signin_context();
  auto record = shared_signin::read_shared_record(context.vault);
  // A failed read and an empty store both give false, so the page cannot tell them apart.
  return record.ok() && record.value().has_value();
}

// Mint and share: the calling window, the one text argument, the own-page test, the switch, then
// the job on the blocking pool.
void run_record_command(Invoke& invoke, std::string_view key, RecordJob job) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  // The argument is read before the page test, so a call without it is rejected with the shell's
  // text, even from a foreign page.
  auto text = pello::arg_required_string(invoke, key);
  if (pello::reject_if_failed(invoke, text)) return;
  if (!signin::is_own_main_page(*window)) {
    pello::reject_command(invoke, "no");
    return;
  }
  // Off is an answer, not an error: the command resolves with false and no job starts.
  if (!signin::shared_signin_enabled()) {
    pello::resolve_command(invoke, false);
    return;
  }
  // The closure owns its copies of the directory and the text, because the job runs on another
  // thread. The directory is looked up here, before the job is queued.
  auto outcome =
      signin::await_job([job, dir = shared_signin::signin_dir(), text = std::move(*text)] { return job(dir, text); });
  if (pello::reject_if_failed(invoke, outcome)) return;
  pello::resolve_command(invoke, *outcome);
}

}  // namespace

void quvel_signin_state_command(Invoke& invoke) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  if (!signin::is_own_main_page(*window)) {
    pello::reject_command(invoke, "no");
    return;
  }
  pello::resolve_command_json_text(invoke, stored_record_exists() ? R"({"signed_in":true})" : R"({"signed_in":false})");
}

void quvel_signin_mint_command(Invoke& invoke) { run_record_command(invoke, "access", signin::mint_job); }

void quvel_signin_share_command(Invoke& invoke) { run_record_command(invoke, "ticket", signin::adopt_job); }

}  // namespace quvel
