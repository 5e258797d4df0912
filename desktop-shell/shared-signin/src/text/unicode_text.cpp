/*
 * Reads UTF-8 one scalar value at a time through decode_at, on which both the validity check and
 * the trimming rest. A decoded length of 0 marks malformed bytes, so both loops test it before
 * they move on. Trimming returns a view into the caller's buffer and copies nothing.
 */
#include "unicode_text.h"

#include <cstddef>
#include <cstdint>

namespace shared_signin {
namespace {

// Decodes one scalar value at text[i]; length 0 when the bytes there are not valid UTF-8.
struct Decoded {
  std::uint32_t cp = 0;
  std::size_t length = 0;
};

Decoded decode_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  std::size_t n = 0;
  std::uint32_t cp = 0;
  // Smallest code point that needs n bytes; it refuses overlong forms such as E0 80 80, which
  // would decode to 0.
  std::uint32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else
    return {};
  if (i + n > text.size()) return {};
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, n};
}

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Start of the scalar value that ends just before position end (valid UTF-8 assumed).
std::size_t previous_start(std::string_view text, std::size_t end) {
  std::size_t i = end - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_at(text, i);
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode_at(text, begin);
    if (d.length == 0 || !is_white_space(d.cp)) break;
    begin += d.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    const Decoded d = decode_at(text, start);
    // The decoded value must end exactly at end. After a stray continuation byte, the step back
    // can land on a lead whose sequence ends earlier, and trimming stops there.
    if (d.length == 0 || start + d.length != end || !is_white_space(d.cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace shared_signin
