// The program's built-in addresses, each written once. They are constants: nothing at run time
// changes them.
#pragma once

#include <string_view>

namespace quvel::config {

// The panel page the main window opens unless the command line names another page on panel_host.
inline constexpr std::string_view panel_url = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14";

// The platform's domain; the panel host lies below it.
inline constexpr std::string_view platform_domain = "quvel.io";

// The second fixed host of the platform, granted beside the panel host by the access rules.
inline constexpr std::string_view platform_second_host = "www.quvel.io";

// The https origin of the panel (scheme and host of panel_url): the sign-in exchanges and the
// hand-off page live there.
inline constexpr std::string_view signin_origin = panel_url.substr(0, panel_url.find('/', 8));

// The host of panel_url, against which the window commands and the own-page test compare.
inline constexpr std::string_view panel_host = signin_origin.substr(8);

static_assert(panel_url.starts_with("https://"));
static_assert(panel_host.ends_with(platform_domain) &&
              panel_host[panel_host.size() - platform_domain.size() - 1] == '.');
static_assert(platform_second_host.ends_with(platform_domain));

}  // namespace quvel::config
