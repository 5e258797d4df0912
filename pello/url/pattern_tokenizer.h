// Splits a pattern text into tokens: fixed characters, escapes, "{", "}", named groups,
// regular-expression groups, modifiers and the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"

namespace pello::url {

enum class TokenType {
  Open,           // "{"
  Close,          // "}"
  Regexp,         // "(...)", value without the parentheses
  Name,           // ":name", value without the colon
  Char,           // a character without meaning of its own
  EscapedChar,    // "\x", value without the backslash
  OtherModifier,  // "?" or "+"
  Asterisk,       // "*"
  End,
  InvalidChar,  // only under the lenient policy
};

struct Token {
  TokenType type = TokenType::InvalidChar;
  std::size_t index = 0;  // position of the first code point in the input
  std::string value;      // UTF-8
};

// Strict: malformed syntax is an error. Lenient: it becomes InvalidChar tokens.
enum class TokenizePolicy { Strict, Lenient };

// The list always ends with one End token.
Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace pello::url
