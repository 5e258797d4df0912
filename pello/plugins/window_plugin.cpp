// The "window" plugin.
#include "pello/plugins/builtin.h"

namespace pello {

// Takes no commands yet: every granted command answers "Command {} not found".
Plugin window_plugin(App&) {
  Plugin p;
  p.name = "window";
  return p;
}

}  // namespace pello
