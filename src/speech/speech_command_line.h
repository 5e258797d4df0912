// The pieces of a speech client command line, and the text checks before speaking.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvel {

// The longest text spoken, in Unicode code points.
inline constexpr std::size_t kMaxSpokenCodePoints = 400;

// The first `count` code points of UTF-8 `text` (all of it when it is shorter).
std::string_view first_code_points(std::string_view text, std::size_t count);

// True when `text` holds nothing but Unicode white space (or nothing at all).
bool is_blank_text(std::string_view text);

// The client's "-r" value: the rate held to 0.1..2.0, mapped to -90..100, in decimal.
std::string speech_rate_text(float rate);

// The client's "-l" value: `lang` up to its first "-" or "_".
std::string speech_language_code(std::string_view lang);

// The speaking command: engine "-r" rate ["-l" code] "--" text. NUL bytes of the code and the text
// are left out.
std::vector<std::string> speak_command(std::string_view engine, std::string_view rate_text,
                                       const std::optional<std::string>& language_code, std::string_view text);

}  // namespace quvel
