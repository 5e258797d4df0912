// "quvel_window_ctl": sizes, frames, maximizes, fullscreens, raises or closes the calling window.
#include "src/windows/window_commands.h"
#include "src/windows/window_limits.h"
#include "src/windows/window_op.h"

namespace quvel {
namespace {

using windows::WindowOp;

// "size": leave fullscreen and unmaximize (results not looked at), set the inner size, then
// center (result not looked at) only when the size was set.
pello::Result<pello::Ok> resize_and_center(const pello::WebviewWindow& window, pello::LogicalSize inner) {
  static_cast<void>(pello::set_window_fullscreen(window, false));
  static_cast<void>(pello::unmaximize_window(window));
  auto sized = pello::set_window_size(window, inner);
  if (!sized.ok()) return sized;
  static_cast<void>(pello::center_window(window));
  return pello::Ok{};
}

pello::Result<pello::Ok> run_op(const pello::WebviewWindow& window, WindowOp op, pello::LogicalSize inner) {
  switch (op) {
    case WindowOp::size: return resize_and_center(window, inner);
    case WindowOp::close: return pello::close_window(window);
    case WindowOp::front: static_cast<void>(pello::show_window(window)); return pello::focus_window(window);
    case WindowOp::framed: return pello::set_window_decorations(window, true);
    case WindowOp::frameless: return pello::set_window_decorations(window, false);
    case WindowOp::maximize: return pello::maximize_window(window);
    case WindowOp::fullscreen: return pello::set_window_fullscreen(window, true);
  }
  return pello::Ok{};
}

}  // namespace

void quvel_window_ctl_command(pello::Invoke& invoke) {
  auto window = pello::calling_window(invoke);
  if (pello::reject_if_failed(invoke, window)) return;
  auto op_name = pello::arg_required_string(invoke, "op");
  if (pello::reject_if_failed(invoke, op_name)) return;
  auto width = pello::arg_optional_number(invoke, "width");
  if (pello::reject_if_failed(invoke, width)) return;
  auto height = pello::arg_optional_number(invoke, "height");
  if (pello::reject_if_failed(invoke, height)) return;

  const std::optional<WindowOp> op = windows::window_op_named(*op_name);
  if (!op) {
    pello::reject_command(invoke, std::string(windows::unknown_op_text));
    return;
  }
  auto done = run_op(*window, *op, windows::window_size(*width, *height, windows::ctl_size_limits));
  if (pello::reject_if_failed(invoke, done)) return;
  pello::resolve_command(invoke, nullptr);
}

}  // namespace quvel
