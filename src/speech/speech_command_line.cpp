#include "src/speech/speech_command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quvel {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code point that starts at `at`; invalid input gives U+FFFD for one byte.
char32_t decode_at(std::string_view text, std::size_t& at) {
  auto byte = static_cast<unsigned char>(text[at]);
  std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return U'\uFFFD';
  }
  auto cp = static_cast<char32_t>(length == 1 ? byte : (byte & (0x7F >> length)));
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(next)) {
      ++at;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += length;
  return cp;
}

// The Unicode White_Space property.
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string_view first_code_points(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

bool is_blank_text(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_white_space(decode_at(text, at))) return false;
  }
  return true;
}

std::string speech_rate_text(float rate) {
  float held = std::clamp(rate, 0.1f, 2.0f);
  float scaled = std::round((held - 1.0f) * 100.0f);
  std::int32_t value = 0;
  if (scaled >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    value = std::numeric_limits<std::int32_t>::max();
  } else if (scaled <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
    value = std::numeric_limits<std::int32_t>::min();
  } else if (!std::isnan(scaled)) {
    value = static_cast<std::int32_t>(scaled);
  }
  return std::to_string(std::clamp<std::int32_t>(value, -100, 100));
}

std::string speech_language_code(std::string_view lang) {
  return std::string(lang.substr(0, lang.find_first_of("-_")));
}

namespace {

// An argument ends at its first NUL byte on the way to the child: without them, all of it arrives.
std::string without_nul(std::string_view text) {
  std::string out(text);
  std::erase(out, '\0');
  return out;
}

}  // namespace

std::vector<std::string> speak_command(std::string_view engine, std::string_view rate_text,
                                       const std::optional<std::string>& language_code, std::string_view text) {
  std::vector<std::string> argv{std::string(engine), "-r", std::string(rate_text)};
  if (language_code) {
    argv.emplace_back("-l");
    argv.push_back(without_nul(*language_code));
  }
  argv.emplace_back("--");
  argv.push_back(without_nul(text));
  return argv;
}

}  // namespace quvel
