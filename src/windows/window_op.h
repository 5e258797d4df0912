// The operations of "quvel_window_ctl", chosen by the page's "op".
#pragma once

#include <optional>
#include <string_view>

namespace quvel::windows {

enum class WindowOp { size, close, front, framed, frameless, maximize, fullscreen };

// The operation named exactly `op` (case-sensitive, nothing trimmed), or nothing.
std::optional<WindowOp> window_op_named(std::string_view op);

inline constexpr std::string_view unknown_op_text = "quvel_window_ctl: unknown op";

}  // namespace quvel::windows
