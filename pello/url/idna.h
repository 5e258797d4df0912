// UTS #46 ToASCII through ICU, in time linear in the name's length.
#pragma once

#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::url {

// Non-transitional processing with CheckBidi and CheckJoiners; strict adds the STD3 rules and
// the hyphen and DNS length checks. Fails with a short reason on any other error.
[[nodiscard]] pello::Result<std::string> idna_to_ascii(std::string_view domain, bool strict);

// The same in one ICU call over the whole name, which takes time quadratic in the number of
// labels; for tests that compare the two.
[[nodiscard]] pello::Result<std::string> idna_to_ascii_at_once(std::string_view domain, bool strict);

}  // namespace pello::url
