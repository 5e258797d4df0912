#include "src/main/env_vars.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quvel {

std::optional<std::string> env_var(std::string_view name) {
  const std::string key(name);
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

pello::Result<pello::Ok> set_env_var(std::string_view name, std::string_view value) {
  const std::string key(name);
  const std::string text(value);
  if (::setenv(key.c_str(), text.c_str(), 1) != 0) {
    return pello::Err{"setenv " + key + ": " + std::strerror(errno)};
  }
  return pello::Ok{};
}

}  // namespace quvel
