// The page's sign-in commands. "quvel_signin_state" runs on the event loop; the other four run on
// the async run time's workers and hand their blocking work to the jobs of signin_jobs.h.
//
// Rejection words: "no" (not the own main page, see own_page.h), "worker" (the job could not be
// joined) and the jobs' words ("bad-token", "bad-ticket", "busy", "refused", "unavailable",
// "bad-reply", "no-vault"); before them the shell's texts for the calling window and the arguments.
#pragma once

#include "pello/common/result.h"
#include "pello/ipc/command.h"

namespace quvel {

// {"signed_in":true|false}: a valid record is stored (false when the shared sign-in is off or the
// store fails). Reads without the lock.
void quvel_signin_state_command(pello::Invoke& invoke);

// "access": the page's access token, turned into a ticket and redeemed; true once the record is
// stored, false when the shared sign-in is off.
void quvel_signin_mint_command(pello::Invoke& invoke);

// "ticket": a hand-off ticket, redeemed; true once the record is stored, false when off.
void quvel_signin_share_command(pello::Invoke& invoke);

// The shared sign-out for every sibling, from any window: whether a record was stored.
void quvel_signin_forget_command(pello::Invoke& invoke);

// The shared sign-out from the own main page, then this application's own: the watermark takes the
// new stamp (so this application's watcher stays quiet), the window's website data is cleared and,
// once that has finished, panel_url is loaded; then the boolean answers. A failure word changes
// nothing.
void quvel_signin_forget_here_command(pello::Invoke& invoke);

namespace signin {

// false at once when the shared sign-in is off; else forget_job in the current sign-in directory on
// the blocking pool: its boolean, its word, or "worker".
pello::Result<bool> signin_forget_async();

}  // namespace signin
}  // namespace quvel
