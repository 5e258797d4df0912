// "signed-out-at": the time of the last shared sign-out, Unix milliseconds in decimal and a line feed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shared_signin {

// The stamp, or 0 when the file is missing, unreadable, not UTF-8 or not a number.
std::int64_t read_signed_out_at(const std::string& dir);

// Writes max(now_ms, previous + 1); every failure is ignored.
void write_signed_out_at(const std::string& dir);

// The stamp's text rule: trimmed of Unicode white space, an optional sign and decimal digits that
// fit a signed 64-bit integer; anything else gives 0.
std::int64_t parse_signed_out_at(std::string_view text);

}  // namespace shared_signin
