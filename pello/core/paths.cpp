#include "pello/core/paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pello/core/process.h"

namespace pello {

Result<std::string> current_exe_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return Err{os_error_text(errno)};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace pello
