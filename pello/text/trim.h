// Trimming of Unicode white space (the White_Space property) at both ends of a UTF-8 text.
#pragma once

#include <string_view>

namespace pello::text {

// True when `code_point` has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

// The part of `text` left after removing White_Space characters at both ends. The result views
// `text`. An ill-formed byte sequence is not white space, so trimming stops at it.
std::string_view trim(std::string_view text);

}  // namespace pello::text
