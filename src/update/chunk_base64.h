// The decoder for installer chunks: standard base64, lenient about layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvel {

// Tab, line feed, carriage return and space are skipped; the first "=" ends the input, whatever
// follows it; any other byte outside the standard alphabet gives none. Symbol count and padding
// are not checked, and leftover bits (fewer than 8) are dropped.
std::optional<std::string> decode_update_base64(std::string_view data);

}  // namespace quvel
