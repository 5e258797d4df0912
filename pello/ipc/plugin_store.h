// The built-in plugins: each a name and a table of commands.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"

namespace pello {

struct Invoke;

// A plugin command body: answers the command exactly once (now or later, from any thread).
using PluginCommand = std::function<void(Invoke&)>;

struct Plugin {
  std::string name;
  std::map<std::string, PluginCommand, std::less<>> commands;
  // Scripts the plugin adds to every webview at document start (top frame), after the shell's own.
  std::vector<std::string> scripts;
  // Run once after every plugin is registered; an error ends the start.
  std::function<Result<Ok>()> init;

  // Adds a command; a duplicate name is an error.
  Result<Ok> add(std::string command, PluginCommand body);
};

// Registers a plugin; a second plugin of the same name is an error.
Result<Ok> register_plugin(Plugin plugin);
// Runs every plugin's init in registration order.
Result<Ok> init_plugins();
// The document-start scripts of every plugin, in registration order.
std::vector<std::string> plugin_scripts();

enum class PluginLookup { found, no_plugin, no_command };
// Finds the body of `command` in plugin `group` (under the plugin-store lock).
PluginLookup find_plugin_command(std::string_view group, std::string_view command, PluginCommand& out);
std::vector<std::string> plugin_names();

}  // namespace pello
