#include "fs_util.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace shared_signin {
namespace {

int make_dirs(const std::string& dir, mode_t mode) {
  if (dir.empty()) return ENOENT;
  if (::mkdir(dir.c_str(), mode) == 0) return 0;
  int err = errno;
  if (err == EEXIST) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    return EEXIST;
  }
  if (err != ENOENT) return err;
  std::string parent = dir;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const auto slash = parent.find_last_of('/');
  if (slash == std::string::npos) return err;
  parent.resize(slash == 0 ? 1 : slash);
  if (parent == dir) return err;
  if (int perr = make_dirs(parent, mode); perr != 0) return perr;
  if (::mkdir(dir.c_str(), mode) == 0) return 0;
  err = errno;
  if (err == EEXIST) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  }
  return err;
}

}  // namespace

Result<Done, std::string> create_dir_all(const std::string& dir, unsigned mode) {
  if (int err = make_dirs(dir, static_cast<mode_t>(mode)); err != 0) return Failure{std::string(std::strerror(err))};
  return Done{};
}

}  // namespace shared_signin
