// The "image" plugin.
#include "pello/plugins/builtin.h"

namespace pello {

// Takes no commands yet: every granted command answers "Command {} not found".
Plugin image_plugin() {
  Plugin p;
  p.name = "image";
  return p;
}

}  // namespace pello
