// The "webview" plugin: the webviews, their place in their windows, and the developer tools
// toggle. The developer tools are on in a debug build (no NDEBUG) and off in a release build;
// PELLO_DEVTOOLS=1 or PELLO_DEVTOOLS=0 at the program's start decides instead.
#include <cstdlib>
#include <string_view>

#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/window_shapes.h"
#include "pello/plugins/window_target.h"
#include "pello/webview/hooks.h"

namespace pello {
namespace {

constexpr std::string_view kDevtoolsOff = "the developer tools are off (start the program with PELLO_DEVTOOLS=1)";

#ifdef NDEBUG
constexpr bool kDevtoolsByDefault = false;
#else
constexpr bool kDevtoolsByDefault = true;
#endif

bool devtools_enabled() {
  const char* setting = std::getenv("PELLO_DEVTOOLS");
  std::string_view value = setting ? setting : "";
  if (value == "1") return true;
  if (value == "0") return false;
  return kDevtoolsByDefault;
}

void get_all_webviews(Invoke& invoke) { resolve_command(invoke, webview_list_json(open_webview_labels())); }

template <class F>
void bounds_query(Invoke& invoke, F to_json) {
  auto window = webview_arg(invoke);
  if (reject_if_failed(invoke, window)) return;
  auto bounds = webview_bounds(*window);
  if (reject_if_failed(invoke, bounds)) return;
  resolve_command(invoke, to_json(*bounds));
}

PluginCommand toggle_devtools(bool enabled) {
  return [enabled](Invoke& invoke) {
    auto window = webview_arg(invoke);
    if (reject_if_failed(invoke, window)) return;
    if (!enabled) return (void)reject_command(invoke, std::string(kDevtoolsOff));
    auto toggled = toggle_webview_inspector(*window);
    if (reject_if_failed(invoke, toggled)) return;
    resolve_command(invoke, nullptr);
  };
}

}  // namespace

Plugin webview_plugin(App&) {
  Plugin p;
  p.name = "webview";
  (void)p.add("get_all_webviews", get_all_webviews);
  (void)p.add("webview_position",
              [](Invoke& i) { bounds_query(i, [](const WebviewBounds& b) { return position_json(b.position); }); });
  (void)p.add("webview_size",
              [](Invoke& i) { bounds_query(i, [](const WebviewBounds& b) { return size_json(b.size); }); });
  (void)p.add("internal_toggle_devtools", toggle_devtools(devtools_enabled()));
  return p;
}

}  // namespace pello
