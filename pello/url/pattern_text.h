// Text helpers of the URL pattern code: code points in and out of UTF-8, and the two escapes
// (for regular expressions and for pattern strings).
#pragma once

#include <string>
#include <string_view>

namespace pello::url {

// Ill-formed UTF-8 becomes U+FFFD, one per maximal ill-formed run, as a browser would read it.
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t code_point);

// Backslash before every character a regular expression treats as syntax.
std::string escape_regexp_string(std::string_view input);
// Backslash before every character a pattern string treats as syntax.
std::string escape_pattern_string(std::string_view input);

// Whether a code point may start (first) or continue a group name: the identifier
// characters of JavaScript.
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace pello::url
