/*
 * Picks the target window of a command from its optional "label". Only an absent label means the
 * calling window; an unknown one is an error and does not fall back to the caller. The two
 * functions differ in whether the label is matched against windows or webviews.
 */
#include "pello/plugins/window_target.h"

#include "pello/webview/hooks.h"

namespace pello {
namespace {

std::string not_open_text(const std::string& label) { return "window `" + label + "` not found"; }

}  // namespace

Result<WebviewWindow> window_arg(const Invoke& invoke) {
  auto label = arg_optional_string(invoke, "label");
  if (!label) return Err{label.take_error()};
  if (!*label) return calling_window(invoke);
  if (!invoke.app) return Err{std::string(kNotAWebviewWindow)};
  auto window = get_webview_window(*invoke.app, **label);
  if (!window) return Err{not_open_text(**label)};
  return *window;
}

Result<WebviewWindow> webview_arg(const Invoke& invoke) {
  auto label = arg_optional_string(invoke, "label");
  if (!label) return Err{label.take_error()};
  if (!*label) return calling_window(invoke);
  if (!invoke.app) return Err{std::string(kNotAWebviewWindow)};
  // The result carries the label of the holding window, which may differ from the webview label
  // asked for.
  for (const auto& [window_label, webview_label] : open_webview_labels())
    if (webview_label == **label) return WebviewWindow{invoke.app, window_label};
  return Err{not_open_text(**label)};
}

}  // namespace pello
