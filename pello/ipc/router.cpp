/*
 * Takes a page command from arrival to its handler in two steps. admit_page_command judges the
 * call without touching its body and gives an Admission; finish_page_command uses that to refuse
 * the call or to parse the arguments, build an Invoke and hand it to a plugin command or the
 * application's handler. The access verdict made in the first step also picks the route and
 * supplies the grants in the second, so both steps must be given the same call.
 */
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

// A missing content type counts as JSON. Only the start is compared, so "application/json;
// charset=utf-8" passes too; the comparison is case-sensitive.
bool is_json_type(std::string_view type) { return type.empty() || type.rfind("application/json", 0) == 0; }
bool is_bytes_type(std::string_view type) { return type.rfind("application/octet-stream", 0) == 0; }
bool readable_content_type(std::string_view type) { return is_json_type(type) || is_bytes_type(type); }

// Reads the arguments as the content type says (taking the body over); the failure text for a
// body that cannot be read.
Result<InvokeBody> read_body(IncomingCall& call) {
  if (call.body_is_json_value || is_json_type(call.content_type)) {
    // Empty text is not valid JSON, so a call without arguments becomes null here, which the
    // parameter readers treat as an object without keys.
    if (call.body.empty()) return InvokeBody{nlohmann::json()};
    auto parsed = take_json_text(std::move(call.body));
    if (!parsed) return Err{std::string("the arguments of the call are not valid JSON")};
    return InvokeBody{std::move(*parsed)};
  }
  // Bytes arrive either in `raw_body`, which is moved, or in `body`, which is copied; when both
  // are empty the arguments are an empty byte vector.
  if (call.body.empty()) return InvokeBody{std::move(call.raw_body)};
  return InvokeBody{std::vector<std::uint8_t>(call.body.begin(), call.body.end())};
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

// Turns an exception from a plugin body into a rejection, so it does not reach the caller. If the
// body had answered before it threw, that answer stands, since a second one is ignored. Only
// throws during the call itself are caught, not those of work the body left to another thread.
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

Admission admit_page_command(CommandBridge& bridge, const IncomingCall& call) {
  Admission admission;
  // The key comes before note_call, so a call with a wrong key is never entered under its number.
  if (!invoke_key_matches(bridge.invoke_key, call.invoke_key)) {
    std::fprintf(stderr, "page command `%s` dropped: its invoke key does not match this run's key\n",
                 printable_name(call.name).c_str());
    return admission;
  }
  // A call without a number skips this check.
  if (call.call_id && note_call(call.webview_label, call.document, *call.call_id) != Arrival::first) return admission;

  acl::LocalPages pages;
  pages.base_url = bridge.local_base_url;
  const acl::Origin origin = acl::classify_origin(call.origin_address, pages);
  {
    // Held just for the decision; the verdict is kept in `admission`, and no handler runs under
    // this lock.
    std::lock_guard lock(bridge.access_lock);
    admission.verdict =
        acl::decide_command_access(*bridge.access_authority, call.name, call.window_label, call.webview_label, origin);
  }
  if (!admission.verdict.allowed) {
    admission.kind = Admission::Kind::refused;
    admission.refusal = admission.verdict.refusal;
    return admission;
  }
  // Message-road calls carry JSON text whatever their content type says, so the type is checked
  // only for the others.
  if (!call.body_is_json_value && !readable_content_type(call.content_type)) {
    admission.kind = Admission::Kind::refused;
    admission.refusal = "unsupported content type of the call: " + call.content_type;
    return admission;
  }
  admission.kind = Admission::Kind::admitted;
  return admission;
}

void finish_page_command(App& app, CommandBridge& bridge, IncomingCall call, Admission admission) {
  if (admission.kind == Admission::Kind::dropped) return;
  Answerer answerer(std::move(call.sink));
  if (admission.kind == Admission::Kind::refused) {
    answerer.reject(std::move(admission.refusal));
    return;
  }
  acl::AccessVerdict& verdict = admission.verdict;

  // Must come before the fields of `call` are moved out below; bad JSON is answered here and
  // reaches no handler.
  auto body = read_body(call);
  if (!body) {
    answerer.reject(body.error());
    return;
  }

  // Lives only until this function returns, so a command that answers later has to take what it
  // needs out of it.
  Invoke invoke;
  invoke.name = std::move(call.name);
  invoke.args = std::move(body).value();
  invoke.window_label = std::move(call.window_label);
  invoke.webview_label = std::move(call.webview_label);
  invoke.webview_url = std::move(call.webview_url);
  invoke.app = &app;
  // The local `answerer` is kept as well, for the rejections below.
  invoke.answerer = answerer;
  invoke.grants = std::move(verdict.grants);

  // For "plugin:window|close" the look-up uses the group and command from the verdict, while
  // `invoke.name` keeps the full name.
  if (verdict.builtin) {
    PluginCommand command;
    switch (find_plugin_command(verdict.group, verdict.command, command)) {
      case PluginLookup::no_plugin: answerer.reject(plugin_not_found_text(verdict.group)); break;
      case PluginLookup::no_command: answerer.reject(command_not_found_text(verdict.command)); break;
      case PluginLookup::found: run_guarded(invoke.name, invoke, command); break;
    }
    return;
  }

  const CommandHandler& handler = bridge.command_handler;
  bool taken = false;
  if (handler) {
    try {
      taken = handler(invoke);
    } catch (...) {
      answerer.reject("command " + invoke.name + " failed");
      return;
    }
  }
  // Reached with false when no handler is set or when the handler declines the name.
  if (!taken) answerer.reject(command_not_found_text(invoke.name));
}

// Admission only reads the call, so the call can still be moved whole into the second step.
Delivery deliver_page_command(App& app, CommandBridge& bridge, IncomingCall call) {
  Admission admission = admit_page_command(bridge, call);
  if (admission.kind == Admission::Kind::dropped) return Delivery::dropped;
  finish_page_command(app, bridge, std::move(call), std::move(admission));
  return Delivery::taken;
}

}  // namespace pello
