// The "app" plugin: the application's name, version and identifier, and its listeners.
#include <map>
#include <mutex>

#include "pello/core/async.h"
#include "pello/ipc/command.h"
#include "pello/plugins/app_bundle.h"
#include "pello/plugins/builtin.h"

namespace pello {
namespace {

struct AppListeners {
  std::mutex mutex;
  std::map<std::string, std::vector<std::uint64_t>> handlers;  // event -> page callback ids
};

AppListeners& app_listeners() {
  static auto* l = new AppListeners();
  return *l;
}

void register_listener(Invoke& invoke) {
  auto event = arg_required_string(invoke, "event");
  if (!event) return (void)reject_command(invoke, event.error());
  auto handler = arg_optional_u64(invoke, "handler");
  if (!handler) return (void)reject_command(invoke, handler.error());
  if (!*handler)
    return (void)reject_command(invoke,
                                invalid_args_text("handler", invoke.name, missing_key_text(invoke.name, "handler")));
  auto& l = app_listeners();
  std::lock_guard lock(l.mutex);
  l.handlers[*event].push_back(**handler);
  resolve_command(invoke, nullptr);
}

void remove_listener(Invoke& invoke) {
  auto event = arg_required_string(invoke, "event");
  if (!event) return (void)reject_command(invoke, event.error());
  auto handler = arg_optional_u64(invoke, "handler");
  if (!handler) return (void)reject_command(invoke, handler.error());
  auto& l = app_listeners();
  std::lock_guard lock(l.mutex);
  auto it = l.handlers.find(*event);
  if (it != l.handlers.end() && *handler) std::erase(it->second, **handler);
  resolve_command(invoke, nullptr);
}

// The first call may read every dpkg file list: it runs on the blocking pool.
void bundle_type(Invoke& invoke) {
  spawn_blocking_job([invoke]() mutable {
    auto name = app_bundle::bundle_type_name(app_bundle::process_bundle_type());
    resolve_command(invoke, name ? nlohmann::json(*name) : nlohmann::json(nullptr));
  });
}

}  // namespace

Plugin app_plugin(AppFacts facts) {
  Plugin p;
  p.name = "app";
  (void)p.add("name", [name = facts.name](Invoke& i) { resolve_command(i, name); });
  (void)p.add("version", [version = facts.version](Invoke& i) { resolve_command(i, version); });
  (void)p.add("identifier", [identifier = facts.identifier](Invoke& i) { resolve_command(i, identifier); });
  (void)p.add("pello_version", [](Invoke& i) { resolve_command(i, kShellVersion); });
  (void)p.add("bundle_type", bundle_type);
  (void)p.add("supports_multiple_windows", [](Invoke& i) { resolve_command(i, true); });
  (void)p.add("register_listener", register_listener);
  (void)p.add("remove_listener", remove_listener);
  return p;
}

}  // namespace pello
