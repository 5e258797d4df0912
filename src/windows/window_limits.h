// The sizes the window commands work with: the page's width and height, defaulted and held within
// limits.
#pragma once

#include <optional>

#include "pello/webview/window.h"

namespace quvel::windows {

struct SizeLimits {
  double min_width, max_width;
  double min_height, max_height;
};

// "quvel_window_ctl" with "size".
inline constexpr SizeLimits ctl_size_limits{320, 7680, 240, 4320};
// The inner size of a window that "quvel_open_window" creates.
inline constexpr SizeLimits opened_window_limits{480, 7680, 360, 4320};

// `value` raised to `low`, then lowered to `high`; fractions are kept.
double held_within(double value, double low, double high);

// Width and height as given, else 1280 by 800, each held within `limits`.
pello::LogicalSize window_size(std::optional<double> width, std::optional<double> height, const SizeLimits& limits);

}  // namespace quvel::windows
