/*
 * Carries out the page's two sign-out commands. Both run the same blocking job through
 * signin_forget_async and reject with its word if it fails. The plain command then answers at
 * once, while the "here" command goes on to sign this application out too: it updates the shared
 * watermark, clears the website data and answers only after that.
 */
#include <optional>
#include <string>

#include "config/settings.h"
#include "pello/url/url.h"
#include "pello/webview/window.h"
#include "shared_signin/signin_dir.h"
#include "shared_signin/signout_stamp.h"
#include "src/signin/job_await.h"
#include "src/signin/own_page.h"
#include "src/signin/signin_commands.h"
#include "src/signin/signin_dir_check.h"
#include "src/signin/signin_jobs.h"
#include "src/signin/signin_log.h"
#include "src/signin/signin_switch.h"
#include "src/signin/watermark.h"

namespace quvel {
namespace {

using pello::Invoke;

// Clears the window's website data; once that has finished (on the event loop) loads panel_url and
// answers `removed`. When the clearing cannot reach the window, answers at once.
void clear_then_show_panel(const pello::WebviewWindow& window, const Invoke& invoke, bool removed) {
  auto panel = pello::url::parse(config::panel_url);
  std::optional<std::string> address;
  if (panel.ok()) address = panel->href();
  auto then = [window, address, answer = invoke, removed]() mutable {
    if (address) (void)pello::navigate_webview(window, *address);
    pello::resolve_command(answer, removed);
  };
  // The callback is handed over as a copy, so it can still be called here when the request fails.
  // A failed request never runs its copy, so the command is answered once.
  if (!pello::clear_browsing_data(window, then).ok()) then();
}

}  // namespace

namespace signin {

pello::Result<bool> signin_forget_async() {
  if (!shared_signin_enabled()) return false;
  return await_job([dir = shared_signin::signin_dir()] { return forget_job(dir); });
}

}  // namespace signin

void quvel_signin_forget_command(Invoke& invoke) {
  auto removed = signin::signin_forget_async();
  if (pello::reject_if_failed(invoke, removed)) return;
  pello::resolve_command(invoke, *removed);
}

void quvel_signin_forget_here_command(Invoke& invoke) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  // Tested before the job starts, so a foreign page cannot cause a sign-out through this command.
  if (!signin::is_own_main_page(*window)) {
    pello::reject_command(invoke, "no");
    return;
  }
  auto removed = signin::signin_forget_async();
  if (pello::reject_if_failed(invoke, removed)) return;

  const std::string dir = shared_signin::signin_dir();
  signin::warn_if_signin_dir_refused(dir);
  // Must come before the clearing: the sign-out has just written a newer stamp. With the watermark
  // at 100 and the stamp at 200, the next poll would take it for a sibling's sign-out and clear
  // again; once raised, 200 > 200 is false.
  signin::signed_out_watermark.exchange(shared_signin::read_signed_out_at(dir));
  signin::write_signin_log("forget: this app clears its cookies now");
  clear_then_show_panel(*window, invoke, *removed);
}

}  // namespace quvel
