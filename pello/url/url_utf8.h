// UTF-8 checks the URL parser needs: its input and decoded hosts are scalar value strings.
#pragma once

#include <string>
#include <string_view>

namespace pello::url {

bool is_ascii(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// UTF-8 decode with replacement: each ill-formed subsequence becomes U+FFFD, as a decoder
// following the Encoding Standard would do it (one U+FFFD per maximal invalid subpart).
std::string to_valid_utf8(std::string_view bytes);

}  // namespace pello::url
