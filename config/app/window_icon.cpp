#include "config/app/window_icon.h"

#include <cstdint>
#include <string_view>

namespace quvel::embedded {
std::string_view window_icon_rgba();
}

namespace quvel::config {

pello::WindowIcon default_window_icon() {
  const std::string_view bytes = embedded::window_icon_rgba();
  return pello::WindowIcon{{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 32, 32};
}

}  // namespace quvel::config
