// Small UTF-8 helpers shared by the library's sources (private to the library).
#pragma once

#include <string_view>

namespace shared_signin {

bool is_valid_utf8(std::string_view text);

// Drops Unicode White_Space characters from both ends of valid UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace shared_signin
