// The https origins that the access rules grant: the panel host, a second fixed host of the
// platform's domain, and every subdomain of that domain.
#pragma once

#include <string_view>

#include "config/settings.h"

namespace quvel::config {

inline constexpr std::string_view platform_second_host = "www.quvel.io";

inline constexpr std::string_view panel_origin = "https://app.quvel.io";
inline constexpr std::string_view platform_host_origin = "https://www.quvel.io";
inline constexpr std::string_view platform_wildcard_origin = "https://*.quvel.io";

static_assert(panel_origin.substr(8) == panel_host);
static_assert(platform_host_origin.substr(8) == platform_second_host);
static_assert(platform_wildcard_origin.substr(10) == platform_domain);
static_assert(platform_second_host.ends_with(platform_domain));

}  // namespace quvel::config
