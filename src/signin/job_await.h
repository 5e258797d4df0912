// Waiting on the blocking pool for a sign-in job, from an asynchronous command body.
#pragma once

#include <functional>

#include "pello/common/result.h"
#include "src/signin/signin_jobs.h"

namespace quvel::signin {

inline constexpr const char* job_not_joined_word = "worker";

// Runs `job` on the blocking pool and waits for it: its boolean, its failure's word, or "worker"
// when the job cannot be started or joined (it threw, or the pool dropped it).
pello::Result<bool> await_job(std::function<JobResult()> job);

}  // namespace quvel::signin
