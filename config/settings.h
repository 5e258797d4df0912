// The program's built-in addresses. They are constants: nothing at run time changes them.
#pragma once

#include <string_view>

namespace quvel::config {

// The platform's application host; the window commands, the permission policy and the own-page
// test compare hosts against it.
inline constexpr std::string_view panel_host = "app.quvel.io";

// The panel page the main window opens unless the command line names another page on panel_host.
inline constexpr std::string_view panel_url = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14";

// The platform's domain; the panel host lies below it.
inline constexpr std::string_view platform_domain = "quvel.io";

// The https origin of panel_host, where the sign-in exchanges and the hand-off page live.
inline constexpr std::string_view signin_origin = "https://app.quvel.io";

}  // namespace quvel::config
