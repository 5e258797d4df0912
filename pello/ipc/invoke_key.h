// The invoke key: a per-run secret that every page command must carry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello {

// The length of an invoke key: 16 random bytes in Z85.
inline constexpr std::size_t kInvokeKeyLength = 20;

// Makes a fresh key from the system's random source; the source's error text on failure.
Result<std::string> make_invoke_key();

// Compares a call's key with the run's key in constant time (for keys of the run's length).
bool invoke_key_matches(std::string_view run_key, std::string_view call_key);

}  // namespace pello
