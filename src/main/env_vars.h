// Reading and setting the process's environment variables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace quvel {

// The raw value of an environment variable, or nullopt when it is absent. The value is bytes as
// the environment holds them, not checked for UTF-8.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Looks `name` up in the process's environment.
std::optional<std::string> env_var(std::string_view name);

// Sets `name` to `value`, replacing any value it had; the error is the system's description.
pello::Result<pello::Ok> set_env_var(std::string_view name, std::string_view value);

}  // namespace quvel
