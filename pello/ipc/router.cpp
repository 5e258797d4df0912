#include "pello/ipc/router.h"

#include <cstdio>
#include <exception>

#include "pello/acl/access_check.h"
#include "pello/acl/origin.h"
#include "pello/ipc/invoke_key.h"
#include "pello/ipc/json_text.h"
#include "pello/ipc/plugin_store.h"

namespace pello {
namespace {

// Reads the arguments as the content type says (taking the body over); the failure text for a
// body that cannot be read.
Result<InvokeBody> read_body(IncomingCall& call) {
  if (call.body_is_json_value || call.content_type.empty() || call.content_type.rfind("application/json", 0) == 0) {
    if (call.body.empty()) return InvokeBody{nlohmann::json()};
    auto parsed = take_json_text(std::move(call.body));
    if (!parsed) return Err{std::string("the arguments of the call are not valid JSON")};
    return InvokeBody{std::move(*parsed)};
  }
  if (call.content_type.rfind("application/octet-stream", 0) == 0) {
    if (call.body.empty()) return InvokeBody{std::move(call.raw_body)};
    return InvokeBody{std::vector<std::uint8_t>(call.body.begin(), call.body.end())};
  }
  return Err{"unsupported content type of the call: " + call.content_type};
}

// The command's name for a log line: at most 200 bytes, control characters shown as "?", so a
// page cannot break the line.
std::string printable_name(std::string_view name) {
  std::string out(name.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (name.size() > 200) out += "...";
  return out;
}

void run_guarded(const std::string& name, Invoke& invoke, const std::function<void(Invoke&)>& body) {
  try {
    body(invoke);
  } catch (...) {
    reject_command(invoke, "command " + name + " failed");
  }
}

}  // namespace

std::string plugin_not_found_text(std::string_view group) { return "plugin " + std::string(group) + " not found"; }
std::string command_not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

Delivery deliver_page_command(App& app, CommandBridge& bridge, IncomingCall call) {
  acl::LocalPages pages;
  pages.base_url = bridge.local_base_url;
  acl::Origin origin = acl::classify_origin(call.origin_address, pages);

  if (!invoke_key_matches(bridge.invoke_key, call.invoke_key)) {
    std::fprintf(stderr, "page command `%s` dropped: its invoke key does not match this run's key\n",
                 printable_name(call.name).c_str());
    return Delivery::dropped;
  }

  Answerer answerer(std::move(call.sink));
  acl::AccessVerdict verdict;
  {
    std::lock_guard lock(bridge.access_lock);
    verdict =
        acl::decide_command_access(*bridge.access_authority, call.name, call.window_label, call.webview_label, origin);
  }
  if (!verdict.allowed) {
    answerer.reject(verdict.refusal);
    return Delivery::taken;
  }

  auto body = read_body(call);
  if (!body) {
    answerer.reject(body.error());
    return Delivery::taken;
  }

  Invoke invoke;
  invoke.name = std::move(call.name);
  invoke.args = std::move(body).value();
  invoke.window_label = std::move(call.window_label);
  invoke.webview_label = std::move(call.webview_label);
  invoke.webview_url = std::move(call.webview_url);
  invoke.app = &app;
  invoke.answerer = answerer;
  invoke.grants = std::move(verdict.grants);

  if (verdict.builtin) {
    PluginCommand command;
    switch (find_plugin_command(verdict.group, verdict.command, command)) {
      case PluginLookup::no_plugin: answerer.reject(plugin_not_found_text(verdict.group)); break;
      case PluginLookup::no_command: answerer.reject(command_not_found_text(verdict.command)); break;
      case PluginLookup::found: run_guarded(invoke.name, invoke, command); break;
    }
    return Delivery::taken;
  }

  const CommandHandler& handler = bridge.command_handler;
  bool taken = false;
  if (handler) {
    try {
      taken = handler(invoke);
    } catch (...) {
      answerer.reject("command " + invoke.name + " failed");
      return Delivery::taken;
    }
  }
  if (!taken) answerer.reject(command_not_found_text(invoke.name));
  return Delivery::taken;
}

}  // namespace pello
