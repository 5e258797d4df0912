#include "src/windows/window_limits.h"

#include <algorithm>

namespace quvel::windows {

double held_within(double value, double low, double high) { return std::min(std::max(value, low), high); }

pello::LogicalSize window_size(std::optional<double> width, std::optional<double> height, const SizeLimits& limits) {
  return {held_within(width.value_or(1280), limits.min_width, limits.max_width),
          held_within(height.value_or(800), limits.min_height, limits.max_height)};
}

}  // namespace quvel::windows
