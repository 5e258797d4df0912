#include "shared_signin/signin_dir.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unicode_text.h"

namespace shared_signin {
namespace {

// Set and not empty.
const char* non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

std::uint32_t home_hash(std::string_view home_bytes) {
  std::uint32_t h = 0x84222325u;
  for (char b : home_bytes) {
    h = (h ^ static_cast<unsigned char>(b)) * 0x1B3u;
  }
  return h;
}

std::string path_join(std::string_view base, std::string_view name) {
  if (base.empty()) return std::string(name);
  std::string out(base);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string signin_dir() {
  if (const char* explicit_dir = non_empty_env("QUVEL_SIGNIN_DIR")) return explicit_dir;
  std::string base;
  if (const char* runtime = non_empty_env("XDG_RUNTIME_DIR")) {
    base = runtime;
  } else if (const char* tmp = std::getenv("TMPDIR")) {
    base = tmp;
  } else {
    base = "/tmp";
  }
  const char* home = std::getenv("HOME");
  std::string_view home_text = home != nullptr ? std::string_view(home) : std::string_view();
  if (!is_valid_utf8(home_text)) home_text = {};
  char name[32];
  std::snprintf(name, sizeof name, "quvel-signin-%08x", static_cast<unsigned>(home_hash(home_text)));
  return path_join(base, name);
}

namespace {

bool is_private(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

bool is_private_dir(const std::string& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && is_private(st);
}

bool make_dir_private(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  (void)::fchmod(fd, 0700);
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && is_private(st);
  ::close(fd);
  return ok;
}

}  // namespace shared_signin
