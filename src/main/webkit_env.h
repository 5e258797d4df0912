// Environment defaults that WebKit reads when it starts.
#pragma once

#include <array>
#include <string_view>

#include "pello/common/result.h"

namespace quvel {

// Set to "1" when absent, in this order.
inline constexpr std::array<std::string_view, 2> webkit_default_vars = {
    "WEBKIT_DISABLE_DMABUF_RENDERER",
    "WEBKIT_DISABLE_COMPOSITING_MODE",
};

// Sets each of webkit_default_vars to "1" where the environment lacks it; a variable that is
// present keeps its value, whatever it is. Must run while the process has a single thread.
pello::Result<pello::Ok> apply_webkit_defaults();

}  // namespace quvel
