// The application's page commands: the one list from which the access rules and the dispatcher's
// table both follow.
//
// Each entry is X(name, runs). `runs` says where the dispatcher runs the body:
//   main_thread  there and then, on the event loop
//   run_time     on a worker thread of the async run time
//   no_case      nowhere: the access rules grant the name, the shell answers "Command {} not found"
// A body is the function `void <name>_command(pello::Invoke&)` in namespace quvel, declared in a
// header that src/main/command_dispatcher.cpp includes. Adding a command: a line here and its body.
#pragma once

#define QUVEL_PAGE_COMMANDS(X)          \
  X(tts_stop, main_thread)              \
  X(tts_speak, main_thread)             \
  X(tts_available, main_thread)         \
  X(quvel_gate_open, main_thread)       \
  X(quvel_gate_show, main_thread)       \
  X(quvel_app_ready, main_thread)       \
  X(quvel_window_ctl, run_time)         \
  X(quvel_open_window, run_time)        \
  X(quvel_open_app_window, main_thread) \
  X(quvel_update_begin, main_thread)    \
  X(quvel_update_chunk, main_thread)    \
  X(quvel_update_install, main_thread)  \
  X(quvel_signin_state, main_thread)    \
  X(quvel_signin_mint, run_time)        \
  X(quvel_signin_share, run_time)       \
  X(quvel_signin_forget, run_time)      \
  X(quvel_signin_forget_here, run_time) \
  X(ulvo_devtools, no_case)             \
  X(ulvo_private_window, no_case)       \
  X(ulvo_set_options, no_case)

#include <algorithm>
#include <array>
#include <string_view>

namespace quvel::config {

// Every page command's name, in byte order.
inline constexpr auto page_command_names = [] {
#define QUVEL_PAGE_COMMAND_NAME(name, runs) std::string_view(#name),
  std::array names{QUVEL_PAGE_COMMANDS(QUVEL_PAGE_COMMAND_NAME)};
#undef QUVEL_PAGE_COMMAND_NAME
  std::sort(names.begin(), names.end());
  return names;
}();

static_assert(std::adjacent_find(page_command_names.begin(), page_command_names.end()) == page_command_names.end(),
              "a page command is listed twice");

}  // namespace quvel::config
