// Command names as pages send them: bare application names and "plugin:<group>|<command>".
#pragma once

#include <string_view>

namespace pello::acl {

// The shell's fetch of a large stored answer; it passes the check without a grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__PELLO_CHANNEL__|fetch";
inline constexpr std::string_view kPluginPrefix = "plugin:";

struct CommandName {
  bool builtin = false;      // the name begins with "plugin:"
  std::string_view group;    // builtin: the text up to the first "|"; else empty
  std::string_view command;  // builtin: the text between the first and second "|" (empty
                             // without "|"); else the whole name
};

// Views into `full`.
CommandName split_command_name(std::string_view full);

}  // namespace pello::acl
