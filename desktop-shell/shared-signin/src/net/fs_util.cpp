#include "fs_util.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace shared_signin {
namespace {

// mkdir, with an existing directory (or a link to one) counted as made: 0 or the error number.
int make_dir(const std::string& dir, mode_t mode) {
  if (::mkdir(dir.c_str(), mode) == 0) return 0;
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return err;
}

int make_dirs(const std::string& dir, mode_t mode) {
  if (dir.empty()) return ENOENT;
  const int err = make_dir(dir, mode);
  if (err != ENOENT) return err;
  std::string parent = dir;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const auto slash = parent.find_last_of('/');
  if (slash == std::string::npos) return err;
  parent.resize(slash == 0 ? 1 : slash);
  if (parent == dir) return err;
  if (int perr = make_dirs(parent, mode); perr != 0) return perr;
  return make_dir(dir, mode);
}

}  // namespace

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Result<Done, std::string> create_dir_all(const std::string& dir, unsigned mode) {
  if (int err = make_dirs(dir, static_cast<mode_t>(mode)); err != 0) return Failure{std::string(std::strerror(err))};
  return Done{};
}

}  // namespace shared_signin
