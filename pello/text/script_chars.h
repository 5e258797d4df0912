// Character classes for writing a value as a double-quoted script string literal.
#pragma once

#include <optional>

namespace pello::text {

// The letter after the backslash for the characters that have a short escape in a double-quoted
// literal: '"' -> '"', '\\' -> '\\', tab -> 't', carriage return -> 'r', line feed -> 'n',
// NUL -> '0'; nullopt for every other code point.
// Beware: "\0" directly followed by a decimal digit reads as a legacy octal escape (and is an error
// in strict code), so a NUL that precedes a digit should take the code-point form instead.
std::optional<char> short_escape_letter(char32_t code_point);

// True when `code_point` is not printable and so is written as "\u{hex}" unless it has a short
// escape: the ASCII controls U+0000-U+001F, DEL, and non-ASCII code points whose general category
// is a control (Cc), format (Cf), surrogate (Cs), private use (Co), unassigned (Cn), separator
// (Zs, Zl, Zp) or combining mark (Mn, Mc, Me). Values above U+10FFFF are unprintable too.
// The ASCII space and every other printable character give false.
bool is_unprintable(char32_t code_point);

}  // namespace pello::text
