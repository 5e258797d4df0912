// The blocking jobs behind the page's sign-in commands. Each runs on the blocking pool, builds its
// own SigninContext (store names, the given sign-in directory, 3 s lock time-out, a fresh HTTP
// client), drops it before it returns, and writes exactly one "[quvel-signin] " line.
#pragma once

#include <string>
#include <string_view>

#include "shared_signin/result.h"
#include "shared_signin/signin_context.h"

namespace quvel::signin {

// true, or the failure whose word the command rejects with.
using JobResult = shared_signin::Result<bool, shared_signin::SigninError>;

// Empty, or Unicode white space only.
bool is_blank(std::string_view text);

// The context of one job: vault_target(), `signin_dir`, the 3 s lock time-out, a fresh
// signin_http_client().
shared_signin::SigninContext job_context(const std::string& signin_dir);

// A blank access text is "bad-token" (no lock is taken). Under the device lock: the ticket for the
// access text exactly as given (not trimmed), its redemption, and the new record written over any
// stored one. No failure changes the stored record. Logs "mint: shared record written" or
// "mint: <word>".
JobResult mint_job(const std::string& signin_dir, const std::string& access);

// As mint_job for a ticket the page already holds: a blank one is "bad-ticket"; under the lock it is
// redeemed unchanged and the record written. Logs "adopt: shared record written" or "adopt: <word>".
JobResult adopt_job(const std::string& signin_dir, const std::string& ticket);

// shared_sign_out: gives whether a record was stored ("busy" or "no-vault" otherwise). Logs
// "forget: record removed", "forget: no record" or "forget: <word>".
JobResult forget_job(const std::string& signin_dir);

}  // namespace quvel::signin
