// An image that a page holds as a resource (kind kImageResource): RGBA, one byte a channel, rows
// top to bottom, width * height * 4 bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pello {

inline constexpr std::string_view kImageResource = "image";

struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace pello
