#include "scripts/desktop_bridge_script.h"

namespace quvel {
namespace embedded {
std::string_view desktop_bridge_js();
}

std::string_view desktop_bridge_script() { return embedded::desktop_bridge_js(); }

}  // namespace quvel
