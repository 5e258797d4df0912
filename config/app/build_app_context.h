// Building the application context from the program's constants, on its own start-up thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "pello/app/app_context.h"
#include "pello/common/result.h"

namespace quvel::config {

// The start-up thread's name; Linux keeps the first 15 bytes of it ("generated pello").
inline constexpr std::string_view context_thread_name = "generated pello context creation";
inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;

// The whole record; fails, naming the step, only if a constant text does not parse.
pello::Result<pello::AppContext> try_build_app_context(pello::AssetTable assets);

// As above; on a failure writes the report to standard error and ends the process abnormally.
pello::AppContext build_app_context(pello::AssetTable assets);

// Runs `body` on a new thread named context_thread_name (truncated) with an 8 MiB stack and
// waits for it. When the thread cannot be made, reports
// "unable to create thread with 8MiB stack: <error>" and aborts.
void run_on_context_thread(const std::function<void()>& body);

// Runs build_app_context on context_thread (8 MiB stack) and waits for it. When the thread
// cannot be made, reports "unable to create thread with 8MiB stack: <error>" and aborts.
pello::AppContext build_app_context_on_context_thread(pello::AssetTable assets);

}  // namespace quvel::config
