// The settings of a window that "quvel_open_window" creates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pello/webview/window.h"

namespace quvel::windows {

// The platform's name in Persian script: the title of an opened window when the page gives none.
inline constexpr std::string_view default_window_title = "\xDA\xA9\xD9\x88\xD9\x88\xD9\x84";

// A focused window and webview of `label` at `address` (an absolute address), titled `title` (the
// empty text kept) or default_window_title, of inner size `inner`, without a minimum size, with the
// opened-window page init script for the main frame; every other setting the shell's default.
pello::WindowSettings opened_window_settings(std::string label, std::string address,
                                             const std::optional<std::string>& title, pello::LogicalSize inner);

}  // namespace quvel::windows
