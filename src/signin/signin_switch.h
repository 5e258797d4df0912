// The on/off switch of the shared sign-in: the environment variable "QUVEL_SHARED_SIGNIN".
#pragma once

namespace quvel::signin {

inline constexpr const char* shared_signin_env = "QUVEL_SHARED_SIGNIN";

// Off only when the value, trimmed of Unicode white space, is exactly "0". Unset, not UTF-8,
// empty or anything else: on. Reads the environment at every call.
bool shared_signin_enabled();

}  // namespace quvel::signin
