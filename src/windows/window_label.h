// The label of a window that the page opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvel::windows {

inline constexpr std::string_view default_window_label = "quvel-game";

// The page's label reduced to its ASCII letters, digits, "_" and "-", in order, at most 48 of them;
// "quvel-game" when none is left or no label is given.
std::string clean_window_label(const std::optional<std::string>& label);

}  // namespace quvel::windows
