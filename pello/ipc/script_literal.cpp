/*
 * Writes text as a JavaScript string literal in pure ASCII, escaping whatever could end the
 * literal or form a tag.
 */
#include "pello/ipc/script_literal.h"

#include <cstdint>

#include "pello/text/utf8.h"

namespace pello {
namespace {

void append_u16(std::string& out, unsigned unit) {
  static const char* hex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

}  // namespace

std::string script_string_literal(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '<' && b != '>') {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Each maximal ill-formed sequence becomes U+FFFD, as the text helpers decode it.
    std::uint32_t cp = text::next_code_point(text, i).value_or(U'\uFFFD');
    if (cp >= 0x10000) {
      cp -= 0x10000;
      append_u16(out, 0xD800 + (cp >> 10));
      append_u16(out, 0xDC00 + (cp & 0x3FF));
    } else {
      append_u16(out, cp);
    }
  }
  out += '"';
  return out;
}

std::string script_json_value(std::string_view json_text) {
  return "JSON.parse(" + script_string_literal(json_text) + ")";
}

}  // namespace pello
