#include "scripts/desktop_bridge_script.h"

namespace quvel_embedded {
std::string_view desktop_bridge_js();
}

namespace quvel {

std::string_view desktop_bridge_script() { return quvel_embedded::desktop_bridge_js(); }

}  // namespace quvel
