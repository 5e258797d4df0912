// The "path" plugin.
#include "pello/plugins/builtin.h"

namespace pello {

// Takes no commands yet: every granted command answers "Command {} not found".
Plugin path_plugin(const AppFacts&) {
  Plugin p;
  p.name = "path";
  return p;
}

}  // namespace pello
