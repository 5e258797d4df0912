// The window and gate page commands. "quvel_window_ctl" and "quvel_open_window" run on a worker
// thread of the run time; the others on the event loop.
#pragma once

#include <string_view>

#include "pello/ipc/command.h"

namespace quvel {

void quvel_window_ctl_command(pello::Invoke& invoke);
void quvel_open_window_command(pello::Invoke& invoke);
void quvel_open_app_window_command(pello::Invoke& invoke);
void quvel_gate_open_command(pello::Invoke& invoke);
void quvel_gate_show_command(pello::Invoke& invoke);
void quvel_app_ready_command(pello::Invoke& invoke);

namespace windows {
inline constexpr std::string_view gate_refused_text = "gate: not the application's own page";
inline constexpr std::string_view ready_refused_text = "ready: not the application's own page";
}  // namespace windows

}  // namespace quvel
