#include "src/windows/opened_window.h"

#include "src/windows/opened_window_script.h"

namespace quvel::windows {

pello::WindowSettings opened_window_settings(std::string label, std::string address,
                                             const std::optional<std::string>& title, pello::LogicalSize inner) {
  pello::WindowSettings settings;
  settings.label = std::move(label);
  settings.url = std::move(address);
  settings.title = title ? *title : std::string(default_window_title);
  settings.inner_size = inner;
  settings.min_inner_size = std::nullopt;
  settings.focused = true;
  settings.add_initialization_script(opened_window_script(), true);
  return settings;
}

}  // namespace quvel::windows
