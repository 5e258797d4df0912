// The parser's fast path: one pass over the common absolute address, no state machine.
#pragma once

#include <string_view>

#include "pello/common/result.h"
#include "pello/url/url.h"

namespace pello::url {

// Parses input when it is the common case: a special scheme other than "file" followed by "//",
// an ASCII host that needs no mapping (letters, digits, '-', '.', '_'; not an IPv4 address), an
// optional port, and path, query and fragment bytes that need no encoding and no dot segments.
// Returns false, leaving url untouched, at the first byte it does not handle; the full parser
// then gives the answer. A base changes nothing for such input, so none is taken.
bool parse_common_address(std::string_view input, Url& url);

// The basic URL parser without the fast path, so tests can compare the two.
[[nodiscard]] pello::Result<Url, ParseError> parse_with_state_machine(std::string_view input,
                                                                      const Url* base = nullptr);

}  // namespace pello::url
