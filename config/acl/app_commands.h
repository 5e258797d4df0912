// The application's own page commands, in byte order.
#pragma once

#include <array>
#include <string_view>

namespace quvel::config {

// A constant table of command names in byte order, where a name comes before its own extension, as
// quvel_signin_forget before quvel_signin_forget_here. The size is written out: raise it with each
// new entry, since spare places would become empty names.
inline constexpr std::array<std::string_view, 20> app_commands = {
    "quvel_app_ready",      "quvel_gate_open",          "quvel_gate_show",
    "quvel_open_app_window", "quvel_open_window",       "quvel_signin_forget",
    "quvel_signin_forget_here", "quvel_signin_mint",    "quvel_signin_share",
    "quvel_signin_state",   "quvel_update_begin",       "quvel_update_chunk",
    "quvel_update_install", "quvel_window_ctl",         "tts_available",
    "tts_speak",            "tts_stop",                 "ulvo_devtools",
    "ulvo_private_window",  "ulvo_set_options",
};

}  // namespace quvel::config
