/*
 * Converts between UTF-8 and code points, escapes text for two syntaxes, and tests the characters
 * of group names. Decoding and encoding both put U+FFFD in place of what cannot be represented, so
 * neither direction reports an error. The functions keep no state.
 */
#include "pello/url/pattern_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace pello::url {

std::u32string to_code_points(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT sets c negative on an ill-formed sequence and still moves i forward, so the loop
    // ends.
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form. The branches below put six bits in
  // each continuation byte: U+20AC gives E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

std::string escape_regexp_string(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  // Going byte by byte is enough: the bytes of multi-byte UTF-8 sequences are 0x80 or higher and
  // match no case.
  for (char c : input) {
    switch (c) {
      case '.':
      case '+':
      case '*':
      case '?':
      case '^':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case '|':
      case '/':
      case '\\': out.push_back('\\'); break;
      default: break;
    }
    out.push_back(c);
  }
  return out;
}

// Here "." and "/" pass unchanged while ":" is escaped, so "a:b.c" becomes "a\:b.c".
std::string escape_pattern_string(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    switch (c) {
      case '+':
      case '*':
      case '?':
      case ':':
      case '{':
      case '}':
      case '(':
      case ')':
      case '\\': out.push_back('\\'); break;
      default: break;
    }
    out.push_back(c);
  }
  return out;
}

bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == U'$' || cp == U'_') return true;
  const auto c = static_cast<UChar32>(cp);
  if (first) return u_hasBinaryProperty(c, UCHAR_ID_START) != 0;
  // Joiners may continue a name but not start one: the first-character case has already returned.
  if (cp == 0x200C || cp == 0x200D) return true;  // ZWNJ, ZWJ
  return u_hasBinaryProperty(c, UCHAR_ID_CONTINUE) != 0;
}

}  // namespace pello::url
