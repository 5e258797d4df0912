// Lower-casing: ASCII only, or full Unicode case mapping.
#pragma once

#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::text {

// Turns A-Z into a-z; every other byte, non-ASCII ones included, stays as it is.
std::string ascii_lowercase(std::string_view text);

// Full Unicode lower-casing (locale-independent, so one code point may become several).
// Fails when `text` is not valid UTF-8.
pello::Result<std::string> unicode_lowercase(std::string_view text);

}  // namespace pello::text
