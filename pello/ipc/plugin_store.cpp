/*
 * Keeps the process-wide list of plugins and answers look-ups by plugin and command name. One
 * mutex guards the list, and code that belongs to a plugin is copied out under it and called after
 * it is released. Registration comes first, then init_plugins.
 */
#include "pello/ipc/plugin_store.h"

#include <mutex>

namespace pello {
namespace {

std::mutex g_mutex;
std::vector<Plugin>& plugins() {
  // Allocated once and never freed, so no destructor at exit can pull the list from under a thread
  // that still uses it.
  static auto* p = new std::vector<Plugin>();
  return *p;
}

}  // namespace

Result<Ok> Plugin::add(std::string command, PluginCommand body) {
  // emplace leaves an existing entry alone, so after a duplicate the first body stays in place.
  if (!commands.emplace(command, std::move(body)).second)
    return Err{"plugin " + name + " has command " + command + " twice"};
  return Ok{};
}

Result<Ok> register_plugin(Plugin plugin) {
  std::lock_guard lock(g_mutex);
  for (const auto& p : plugins())
    if (p.name == plugin.name) return Err{"plugin " + plugin.name + " is already registered"};
  plugins().push_back(std::move(plugin));
  return Ok{};
}

Result<Ok> init_plugins() {
  // The inits run from copies without the lock: std::mutex is not recursive, so an init that calls
  // back into this store would otherwise deadlock. The first failure leaves the later inits unrun.
  std::vector<std::function<Result<Ok>()>> inits;
  std::vector<std::string> names;
  {
    std::lock_guard lock(g_mutex);
    for (const auto& p : plugins())
      if (p.init) {
        inits.push_back(p.init);
        names.push_back(p.name);
      }
  }
  for (std::size_t i = 0; i < inits.size(); ++i) {
    auto r = inits[i]();
    if (!r) return Err{"failed to initialize plugin `" + names[i] + "`: " + r.error()};
  }
  return Ok{};
}

std::vector<std::string> plugin_scripts() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  for (const auto& p : plugins())
    for (const auto& s : p.scripts) out.push_back(s);
  return out;
}

PluginLookup find_plugin_command(std::string_view group, std::string_view command, PluginCommand& out) {
  std::lock_guard lock(g_mutex);
  for (const auto& p : plugins()) {
    if (p.name != group) continue;
    auto it = p.commands.find(command);
    if (it == p.commands.end()) return PluginLookup::no_command;
    // A copy, so the caller can run the body after the lock is gone.
    out = it->second;
    return PluginLookup::found;
  }
  return PluginLookup::no_plugin;
}

std::vector<std::string> plugin_names() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  for (const auto& p : plugins()) out.push_back(p.name);
  return out;
}

}  // namespace pello
