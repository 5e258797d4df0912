// The "webview" plugin.
#include "pello/plugins/builtin.h"

namespace pello {

// Takes no commands yet: every granted command answers "Command {} not found".
Plugin webview_plugin(App&) {
  Plugin p;
  p.name = "webview";
  return p;
}

}  // namespace pello
