#include "pello/ipc/command.h"

namespace pello {
namespace {

// The value under `key`, or null when the arguments are not an object or lack the key.
const nlohmann::json* find_arg(const nlohmann::json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

std::string type_name(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::string: return "string " + v.dump();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

std::string mismatch(const nlohmann::json& v, std::string_view expected) {
  return "invalid type: " + type_name(v) + ", expected " + std::string(expected);
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view inner) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(inner);
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " expected a value for key " + std::string(key) +
         " but the IPC call used a bytes payload";
}

bool resolve_command(Invoke& invoke, const nlohmann::json& value) {
  return invoke.answerer.resolve_json_text(value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

bool resolve_command_json_text(Invoke& invoke, std::string json_text) {
  return invoke.answerer.resolve_json_text(std::move(json_text));
}

bool resolve_command_bytes(Invoke& invoke, std::vector<std::uint8_t> bytes) {
  return invoke.answerer.resolve_bytes(std::move(bytes));
}

bool reject_command(Invoke& invoke, std::string error) { return invoke.answerer.reject(std::move(error)); }

Result<const nlohmann::json*> arg_value(const Invoke& invoke, std::string_view key) {
  if (std::holds_alternative<std::vector<std::uint8_t>>(invoke.args))
    return Err{invalid_args_text(key, invoke.name, bytes_payload_text(invoke.name, key))};
  return find_arg(std::get<nlohmann::json>(invoke.args), key);
}

std::string arg_type_mismatch_text(const Invoke& invoke, std::string_view key, const nlohmann::json& value,
                                   std::string_view expected) {
  return invalid_args_text(key, invoke.name, mismatch(value, expected));
}

Result<std::string> arg_required_string(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.error()};
  const nlohmann::json* v = *found;
  if (!v) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  if (!v->is_string()) return Err{invalid_args_text(key, invoke.name, mismatch(*v, "a string"))};
  return v->get<std::string>();
}

Result<std::optional<std::string>> arg_optional_string(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.error()};
  const nlohmann::json* v = *found;
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return Err{invalid_args_text(key, invoke.name, mismatch(*v, "a string"))};
  return std::optional<std::string>(v->get<std::string>());
}

Result<std::optional<double>> arg_optional_number(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.error()};
  const nlohmann::json* v = *found;
  if (!v || v->is_null()) return std::optional<double>();
  if (!v->is_number()) return Err{invalid_args_text(key, invoke.name, mismatch(*v, "f64"))};
  return std::optional<double>(v->get<double>());
}

Result<std::optional<std::uint64_t>> arg_optional_u64(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.error()};
  const nlohmann::json* v = *found;
  if (!v || v->is_null()) return std::optional<std::uint64_t>();
  if (v->is_number_unsigned()) return std::optional<std::uint64_t>(v->get<std::uint64_t>());
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0)
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(v->get<std::int64_t>()));
  return Err{invalid_args_text(key, invoke.name, mismatch(*v, "u64"))};
}

Result<WebviewWindow> calling_window(const Invoke& invoke) {
  if (invoke.window_label.empty() || !invoke.app) return Err{std::string(kNotAWebviewWindow)};
  return WebviewWindow{invoke.app, invoke.window_label};
}

}  // namespace pello
