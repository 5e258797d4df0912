#include "src/windows/window_op.h"

#include <array>
#include <utility>

namespace quvel::windows {

std::optional<WindowOp> window_op_named(std::string_view op) {
  static constexpr std::array<std::pair<std::string_view, WindowOp>, 7> kOps{{
      {"size", WindowOp::size},
      {"close", WindowOp::close},
      {"front", WindowOp::front},
      {"framed", WindowOp::framed},
      {"frameless", WindowOp::frameless},
      {"maximize", WindowOp::maximize},
      {"fullscreen", WindowOp::fullscreen},
  }};
  for (const auto& [name, value] : kOps) {
    if (name == op) return value;
  }
  return std::nullopt;
}

}  // namespace quvel::windows
