// The "event" plugin: page listeners by webview and the delivery of events to them.
#include <map>
#include <string>
#include <vector>

#include "pello/core/events.h"
#include "pello/core/main_thread.h"
#include "pello/ipc/command.h"
#include "pello/ipc/script_literal.h"
#include "pello/plugins/builtin.h"
#include "pello/webview/hooks.h"

namespace pello {
namespace {

struct PageListener {
  EventId id = 0;
  std::string event;
  std::uint64_t handler = 0;  // the page's callback id
};

// Main thread only.
std::map<std::string, std::vector<PageListener>>& listeners_by_webview() {
  static auto* m = new std::map<std::string, std::vector<PageListener>>();
  return *m;
}

EventId g_next_id = 1;

Result<std::string> event_name_arg(const Invoke& invoke) {
  auto name = arg_required_string(invoke, "event");
  if (!name) return name;
  if (!is_valid_event_name(*name)) return Err{invalid_event_name_text(*name)};
  return name;
}

nlohmann::json payload_arg(const Invoke& invoke) {
  if (!std::holds_alternative<nlohmann::json>(invoke.args)) return nullptr;
  const auto& args = std::get<nlohmann::json>(invoke.args);
  if (!args.is_object()) return nullptr;
  auto it = args.find("payload");
  return it == args.end() ? nlohmann::json() : *it;
}

void listen(Invoke& invoke) {
  auto name = event_name_arg(invoke);
  if (!name) return (void)reject_command(invoke, name.error());
  auto handler = arg_optional_u64(invoke, "handler");
  if (!handler) return (void)reject_command(invoke, handler.error());
  if (!*handler)
    return (void)reject_command(invoke,
                                invalid_args_text("handler", invoke.name, missing_key_text(invoke.name, "handler")));
  EventId id = g_next_id++;
  listeners_by_webview()[invoke.webview_label].push_back({id, *name, **handler});
  resolve_command(invoke, id);
}

void unlisten(Invoke& invoke) {
  auto name = event_name_arg(invoke);
  if (!name) return (void)reject_command(invoke, name.error());
  auto id = arg_optional_u64(invoke, "eventId");
  if (!id) return (void)reject_command(invoke, id.error());
  auto it = listeners_by_webview().find(invoke.webview_label);
  if (it != listeners_by_webview().end() && *id) {
    std::erase_if(it->second, [&](const PageListener& l) { return l.id == **id && l.event == *name; });
  }
  resolve_command(invoke, nullptr);
}

void emit(Invoke& invoke) {
  auto name = event_name_arg(invoke);
  if (!name) return (void)reject_command(invoke, name.error());
  auto sent =
      emit_event(*invoke.app, *name, payload_arg(invoke).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
  if (!sent) return (void)reject_command(invoke, sent.error());
  resolve_command(invoke, nullptr);
}

void emit_to(Invoke& invoke) {
  auto target = arg_required_string(invoke, "target");
  if (!target) return (void)reject_command(invoke, target.error());
  auto name = event_name_arg(invoke);
  if (!name) return (void)reject_command(invoke, name.error());
  auto sent = emit_event_to(*invoke.app, *target, *name,
                            payload_arg(invoke).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
  if (!sent) return (void)reject_command(invoke, sent.error());
  resolve_command(invoke, nullptr);
}

// Hands the event to every webview whose page listens for it (main thread).
void deliver(const std::string& target, const std::string& name, const std::string& payload_json) {
  auto labels = open_webview_labels();
  for (auto& [label, list] : listeners_by_webview()) {
    std::string window_label;
    bool open = false;
    for (auto& [w, v] : labels)
      if (v == label) {
        open = true;
        window_label = w;
      }
    if (!open) continue;
    if (!target.empty() && target != label && target != window_label) continue;
    std::string calls;
    for (const auto& l : list) {
      if (l.event != name) continue;
      calls += "I.runCallback(" + std::to_string(l.handler) + ",{event:n,id:" + std::to_string(l.id) + ",payload:p});";
    }
    if (calls.empty()) continue;
    std::string script =
        "(function(){var I=window.__PELLO_INTERNALS__;if(!I)return;var n=" + script_string_literal(name) +
        ";var p=" + script_json_value(payload_json) + ";" + calls + "})()";
    eval_in_webview(label, script);
  }
}

}  // namespace

void drop_page_listeners(const std::string& webview_label) { listeners_by_webview().erase(webview_label); }

std::size_t page_listener_count(const std::string& webview_label) {
  auto it = listeners_by_webview().find(webview_label);
  return it == listeners_by_webview().end() ? 0 : it->second.size();
}

Plugin event_plugin(App& app) {
  Plugin p;
  p.name = "event";
  (void)p.add("listen", listen);
  (void)p.add("unlisten", unlisten);
  (void)p.add("emit", emit);
  (void)p.add("emit_to", emit_to);
  App* handle = &app;
  p.init = [handle]() -> Result<Ok> {
    set_page_event_sink(*handle, [](std::string target, std::string name, std::string payload) {
      if (on_main_thread()) {
        deliver(target, name, payload);
        return;
      }
      post_to_main([target = std::move(target), name = std::move(name), payload = std::move(payload)] {
        deliver(target, name, payload);
      });
    });
    return Ok{};
  };
  return p;
}

}  // namespace pello
