// A page command as the shell hands it to a handler, the parameter readers, and the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/acl/authority.h"
#include "pello/common/result.h"
#include "pello/core/app.h"
#include "pello/ipc/answer.h"
#include "pello/webview/window.h"

namespace pello {

// The arguments: a JSON value (normally an object of named arguments) or raw bytes.
using InvokeBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct Invoke {
  std::string name;  // exactly as the page sent it
  InvokeBody args;
  std::string window_label;   // the calling window
  std::string webview_label;  // the calling webview
  std::string webview_url;    // the calling webview's address when the call arrived
  App* app = nullptr;
  Answerer answerer;
  // The access grants that fit the caller (into the application's access tables, which live as
  // long as the application), for commands that read scopes.
  std::vector<const acl::CommandGrant*> grants;
};

// The application's command handler: gives true when it took the command (and will answer it
// exactly once), false when no case takes the name (the shell then answers "Command {} not found").
using CommandHandler = std::function<bool(Invoke&)>;

// Answers (exactly once; a second answer is ignored and gives false).
bool resolve_command(Invoke& invoke, const nlohmann::json& value);
bool resolve_command_json_text(Invoke& invoke, std::string json_text);
bool resolve_command_bytes(Invoke& invoke, std::vector<std::uint8_t> bytes);
bool reject_command(Invoke& invoke, std::string error);

// Rejects the command with the error of a failed reader or step; gives whether it did.
template <class T>
bool reject_if_failed(Invoke& invoke, Result<T>& result) {
  if (result.ok()) return false;
  reject_command(invoke, result.take_error());
  return true;
}

// The texts of argument failures.
// "invalid args `{key}` for command `{command}`: {inner}"
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view inner);
// "command {command} missing required key {key}"
std::string missing_key_text(std::string_view command, std::string_view key);
// "command {command} expected a value for key {key} but the IPC call used a bytes payload"
std::string bytes_payload_text(std::string_view command, std::string_view key);
inline constexpr std::string_view kNotAWebviewWindow = "current webview is not a WebviewWindow";

// Parameter readers: the value, or the full rejection text. Arguments that are JSON but not an
// object count as an object without keys; raw bytes fail every reader with the bytes-payload text.
Result<std::string> arg_required_string(const Invoke& invoke, std::string_view key);
Result<std::optional<std::string>> arg_optional_string(const Invoke& invoke, std::string_view key);
Result<std::optional<double>> arg_optional_number(const Invoke& invoke, std::string_view key);
// A JSON number written as an integer from 0 to 2^64-1.
Result<std::optional<std::uint64_t>> arg_optional_u64(const Invoke& invoke, std::string_view key);
// For readers of the application's own: the value under `key` (null when the key is absent), or
// the bytes-payload rejection text; and the rejection text of a value of the wrong type, `expected`
// naming what the reader takes.
Result<const nlohmann::json*> arg_value(const Invoke& invoke, std::string_view key);
std::string arg_type_mismatch_text(const Invoke& invoke, std::string_view key, const nlohmann::json& value,
                                   std::string_view expected);
// The window of the calling webview.
Result<WebviewWindow> calling_window(const Invoke& invoke);
// The application handle.
inline App& app_handle_arg(const Invoke& invoke) { return *invoke.app; }

}  // namespace pello
