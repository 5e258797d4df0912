#include "shared_signin/record.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "ascii_text.h"

namespace shared_signin {
namespace {

bool is_token_byte(unsigned char c) {
  switch (c) {
    case '+':
    case '-':
    case '.':
    case '/':
    case '=':
    case '_':
    case '~': return true;
    default: return is_ascii_alnum(c);
  }
}

// A JSON string with the standard escapes.
std::string json_string(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::int64_t now_ms() {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return duration_cast<milliseconds>(since_epoch).count();
}

bool has_non_token_byte(std::string_view text) {
  for (char c : text) {
    if (!is_token_byte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool is_valid_user_id(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    if (!is_ascii_alnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

bool is_valid_refresh_token(std::string_view text) {
  return text.size() >= 16 && text.size() <= 4096 && !has_non_token_byte(text);
}

std::optional<SharedRecord> new_shared_record(std::string_view user_id, std::string_view refresh_token) {
  if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) return std::nullopt;
  return SharedRecord{1, std::string(user_id), std::string(refresh_token), now_ms()};
}

std::string record_to_json(const SharedRecord& record) {
  // Built by hand so that the member order is fixed; dump() gives the standard string escapes.
  std::string out = "{\"v\":";
  out += std::to_string(record.v);
  out += ",\"user_id\":";
  out += json_string(record.user_id);
  out += ",\"refresh_token\":";
  out += json_string(record.refresh_token);
  out += ",\"updated_at\":";
  out += std::to_string(record.updated_at);
  out += '}';
  return out;
}

}  // namespace shared_signin
