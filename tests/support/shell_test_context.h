// The application context of the shell's own tests: a small access table of their own (a few test
// commands, the shell's "core:default"), granted to windows "main" and "peer-*" on the local pages
// and on two test origins.
#pragma once

#include <array>
#include <string_view>

#include "pello/app/app_context.h"
#include "pello/assets/asset_table.h"

namespace pello_test {

// The test application's own commands. What each does is up to the program that handles it.
inline constexpr std::array<std::string_view, 17> kTestCommands = {
    "call_count", "clear_data",     "close_me",       "echo",        "echo_count", "emit_native", "exit_with",
    "late_answer",    "listener_count", "long_answer", "not_taken",  "open_peer",   "report",
    "resource_count", "reverse_bytes",  "throws",      "window_ops"};

inline constexpr std::string_view kTestOrigin = "https://app.example.test";
inline constexpr std::string_view kTestWildcardOrigin = "https://*.example.test";

inline constexpr std::string_view kTestAppName = "Pello-test";
inline constexpr std::string_view kTestAppVersion = "1.2.3";
inline constexpr std::string_view kTestAppIdentifier = "dev.pello.shelltest";

// Aborts with the error when the table does not resolve.
pello::AppContext shell_test_context(pello::AssetTable pages);

}  // namespace pello_test
