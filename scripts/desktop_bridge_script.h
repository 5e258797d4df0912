// The desktop page script: the speech bridge and the scope guard, as one constant text.
#pragma once

#include <string_view>

namespace quvel {

// The text of scripts/desktop_bridge.js, embedded at build time; the same in every window.
std::string_view desktop_bridge_script();

}  // namespace quvel
