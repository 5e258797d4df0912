#include "pello/core/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pello {

Result<std::string> current_exe_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Err{ec.message()};
  return path.string();
}

}  // namespace pello
