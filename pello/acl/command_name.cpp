/*
 * Splits a command name into its routing parts without copying, so the result is valid only while
 * the caller's text is.
 */
#include "pello/acl/command_name.h"

namespace pello::acl {

// "plugin:window|close|x" gives group "window" and command "close".
CommandName split_command_name(std::string_view full) {
  if (!full.starts_with(kPluginPrefix)) return {false, {}, full};
  std::string_view rest = full.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, rest, {}};
  std::string_view command = rest.substr(bar + 1);
  command = command.substr(0, command.find('|'));  // further pieces are ignored
  return {true, rest.substr(0, bar), command};
}

}  // namespace pello::acl
