// The record that the sibling applications of one user account share: user id and refresh token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shared_signin {

struct SharedRecord {
  std::uint8_t v = 1;
  std::string user_id;          // 1..64 bytes of [A-Za-z0-9_-]
  std::string refresh_token;    // 16..4096 bytes of the token set
  std::int64_t updated_at = 0;  // Unix milliseconds
};

// Wall clock in Unix milliseconds; 0 before 1970.
std::int64_t now_ms();

// True when a byte lies outside [A-Za-z0-9] and "+-./=_~".
bool has_non_token_byte(std::string_view text);

bool is_valid_user_id(std::string_view text);
bool is_valid_refresh_token(std::string_view text);

// A record stamped now, or none when either text breaks its rule.
std::optional<SharedRecord> new_shared_record(std::string_view user_id, std::string_view refresh_token);

// Compact JSON: {"v":1,"user_id":...,"refresh_token":...,"updated_at":...}.
std::string record_to_json(const SharedRecord& record);

// The stored text back as a record. Accepts the object form (any key order, unknown keys skipped,
// "updated_at" optional, no key of the four twice) and the array form of three or four elements,
// with JSON white space around the value. None when the text does not parse or a value breaks a rule.
std::optional<SharedRecord> record_from_json(std::string_view text);

}  // namespace shared_signin
