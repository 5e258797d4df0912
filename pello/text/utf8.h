// UTF-8 validation and decoding one code point at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pello::text {

// True when `bytes` is well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Decodes the code point that starts at `offset` and moves `offset` past it. On an ill-formed
// sequence gives nullopt and moves `offset` past the bytes that cannot start a valid sequence
// (at least one), so a loop over a whole text always ends. `offset` must be < bytes.size().
std::optional<char32_t> next_code_point(std::string_view bytes, std::size_t& offset);

// True when every byte is below 0x80.
bool is_ascii(std::string_view bytes);

// `bytes` with each maximal ill-formed subsequence replaced by U+FFFD (as the Encoding Standard's
// UTF-8 decoder does); valid input comes back unchanged.
std::string to_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of `code_point`; a surrogate or a value above U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace pello::text
