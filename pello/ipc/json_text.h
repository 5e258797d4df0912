// Reading JSON text of page calls into nlohmann::json values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pello {

// The value of `text`, or none when it is not JSON. Accepts and builds exactly what
// nlohmann::json::parse(text, nullptr, false) does (duplicate keys: the last wins; a leading
// byte-order mark is skipped; a NUL byte ends the input), only faster on long strings.
std::optional<nlohmann::json> parse_json_text(std::string_view text);

// The same, for a text that is no longer needed: a long string value that makes up most of it
// may take over its buffer instead of being copied.
std::optional<nlohmann::json> take_json_text(std::string&& text);

// The quick reader behind parse_json_text. It takes plain JSON only and gives up (none) on
// anything else: a syntax error, a byte-order mark, a NUL byte outside a string escape,
// nesting deeper than kQuickJsonDepth. What it does give equals nlohmann's value and types.
inline constexpr int kQuickJsonDepth = 128;
std::optional<nlohmann::json> quick_json_value(std::string_view text);

}  // namespace pello
