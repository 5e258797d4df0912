#include "src/windows/opened_window_script.h"

#include "config/settings.h"
#include "pello/ipc/script_literal.h"
#include "scripts/desktop_bridge_script.h"

namespace quvel::windows {

std::string opened_window_script() {
  std::string script = "window.__QV_PANEL_URL=" + pello::script_string_literal(config::panel_url) + ";\n";
  script += desktop_bridge_script();
  return script;
}

}  // namespace quvel::windows
