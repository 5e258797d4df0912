// The command line: arguments as text, the one-shot sign-in flags, and the start address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvel {

inline constexpr std::string_view signin_state_flag = "--quvel-signin-state";
inline constexpr std::string_view signout_flag = "--quvel-signout";

// The process's arguments in order, the program's name first. An argument that is not valid UTF-8
// is nullopt: it keeps its position but matches nothing.
using ProgramArgs = std::vector<std::optional<std::string>>;

ProgramArgs program_args(int argc, char** argv);

enum class OneShotMode { none, signin_state, signout };

// Which one-shot mode the arguments ask for. Only exact whole arguments count, in any position;
// the state mode wins when both flags occur.
OneShotMode scan_one_shot_flags(const ProgramArgs& args);

// The address the main window is made for: the second argument, unchanged, when it is an https
// address whose host is the panel host; otherwise the built-in panel address.
std::string choose_start_url(const ProgramArgs& args);

}  // namespace quvel
