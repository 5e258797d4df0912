/*
 * Performs the shared sign-out as a blocking job, logs its outcome in one line and passes the
 * result on unchanged, so the waiting command can answer with it.
 */
#include <string>

#include "shared_signin/signin_context.h"
#include "src/signin/signin_dir_check.h"
#include "src/signin/signin_jobs.h"
#include "src/signin/signin_log.h"

namespace quvel::signin {
namespace {

using namespace shared_signin;

// The sign-out with a context of its own, dropped before the caller logs.
JobResult run_forget(const std::string& dir) {
  const SigninContext context = job_context(dir);
  auto removed = shared_sign_out(context);
  if (!removed.ok()) return Failure{removed.error()};
  return removed.value();
}

}  // namespace

JobResult forget_job(const std::string& signin_dir) {
  JobResult outcome = run_forget(signin_dir);
  if (!outcome.ok()) {
    // Only "busy" can stem from a refused directory, because the lock cannot be taken there; the
    // extra warning tells that case from real contention.
    if (outcome.error().kind() == SigninError::Kind::busy) warn_if_signin_dir_refused(signin_dir);
    write_signin_log("forget: " + std::string(outcome.error().word()));
  } else {
    write_signin_log(outcome.value() ? "forget: record removed" : "forget: no record");
  }
  return outcome;
}

}  // namespace quvel::signin
