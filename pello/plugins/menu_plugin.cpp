// The "menu" plugin.
#include "pello/plugins/builtin.h"

namespace pello {

// Takes no commands yet: every granted command answers "Command {} not found".
Plugin menu_plugin(App&) {
  Plugin p;
  p.name = "menu";
  return p;
}

}  // namespace pello
