// Fixed settings of the shared sign-in library.
#pragma once

#include <string_view>

namespace shared_signin {

// The platform's application host; every exchange and the hand-off page live under it.
// No port, no path, no closing slash.
inline constexpr std::string_view signin_origin = "https://app.quvel.io";

// Sent as User-Agent on every sign-in request.
inline constexpr std::string_view signin_user_agent = "QuvelDesktop-Signin/0.1.0";

}  // namespace shared_signin
