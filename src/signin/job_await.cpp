#include "src/signin/job_await.h"

#include <string>
#include <utility>

#include "pello/core/async.h"

namespace quvel::signin {

pello::Result<bool> await_job(std::function<JobResult()> job) {
  try {
    JobResult outcome = pello::spawn_blocking(std::move(job)).get();
    if (!outcome.ok()) return pello::Err{std::string(outcome.error().word())};
    return outcome.value();
  } catch (...) {
    // The future's broken promise, the job's own exception, or a pool that cannot take it.
    return pello::Err{std::string(job_not_joined_word)};
  }
}

}  // namespace quvel::signin
