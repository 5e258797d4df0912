// Keyboard accelerators of menu items, written the platform-neutral way ("CmdOrCtrl+Shift+K",
// "Alt+F4", "Ctrl+Plus"), and their form in GTK's accelerator syntax. No GTK.
#pragma once

#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello {

struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;  // the key's X name as GTK knows it: "k", "F5", "Page_Up", "plus", ...
};

// Modifiers, then one key, joined by "+", case-insensitive. "CmdOrCtrl" and "CommandOrControl"
// are Control here; "Cmd", "Command", "Super" and "Meta" are the Super key; "Option" is Alt.
// Fails with "invalid accelerator `<text>`: <why>".
Result<Accelerator> parse_accelerator(std::string_view text);

// "<Control><Shift>k": what gtk_accelerator_parse reads.
std::string gtk_accelerator_text(const Accelerator& accelerator);

}  // namespace pello
