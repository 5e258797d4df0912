// "quvel_open_window": opens a further panel window of this process, or raises the open window of
// the same label.
#include "src/windows/opened_window.h"
#include "src/windows/target_address.h"
#include "src/windows/window_commands.h"
#include "src/windows/window_label.h"
#include "src/windows/window_limits.h"

namespace quvel {
namespace {

// Shows and focuses the open window of `label` (results ignored); false when none is open.
bool raise_open_window(pello::App& app, const std::string& label) {
  auto open = pello::get_webview_window(app, label);
  if (!open) return false;
  static_cast<void>(pello::show_window(*open));
  static_cast<void>(pello::focus_window(*open));
  return true;
}

}  // namespace

void quvel_open_window_command(pello::Invoke& invoke) {
  pello::App& app = pello::app_handle_arg(invoke);
  auto url = pello::arg_required_string(invoke, "url");
  if (pello::reject_if_failed(invoke, url)) return;
  auto width = pello::arg_optional_number(invoke, "width");
  if (pello::reject_if_failed(invoke, width)) return;
  auto height = pello::arg_optional_number(invoke, "height");
  if (pello::reject_if_failed(invoke, height)) return;
  auto label = pello::arg_optional_string(invoke, "label");
  if (pello::reject_if_failed(invoke, label)) return;
  auto title = pello::arg_optional_string(invoke, "title");
  if (pello::reject_if_failed(invoke, title)) return;

  auto address = windows::panel_target(*url, windows::open_window_texts);
  if (pello::reject_if_failed(invoke, address)) return;
  std::string window_label = windows::clean_window_label(*label);

  if (raise_open_window(app, window_label)) {
    pello::resolve_command(invoke, nullptr);
    return;
  }

  auto created = pello::create_webview_window(
      app, windows::opened_window_settings(window_label, std::move(address).value(), *title,
                                           windows::window_size(*width, *height, windows::opened_window_limits)));
  // Another call of the same label, on another worker, may have created it since the look-up.
  if (!created.ok() && raise_open_window(app, window_label)) {
    pello::resolve_command(invoke, nullptr);
    return;
  }
  if (pello::reject_if_failed(invoke, created)) return;
  static_cast<void>(pello::focus_window(*created));
  pello::resolve_command(invoke, nullptr);
}

}  // namespace quvel
