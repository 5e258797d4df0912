// ASCII character classes of the library's text rules (private to the library).
#pragma once

namespace shared_signin {

// An ASCII letter or digit; every byte of 128 or more is neither.
constexpr bool is_ascii_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace shared_signin
