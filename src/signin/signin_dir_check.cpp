/*
 * Explains in the log, once per process, why the shared sign-in cannot use its directory. The
 * atomic flag is shared by all callers, so polls and jobs on different threads add no repeats.
 */
#include "src/signin/signin_dir_check.h"

#include <atomic>
#include <cstdio>

#include <sys/stat.h>

#include "shared_signin/signin_dir.h"
#include "src/signin/signin_log.h"

namespace quvel::signin {
namespace {

std::atomic<bool> refusal_reported{false};

// The path on one line: control bytes as \xNN.
std::string printable_path(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable; a newline becomes \x0a
    // and cannot split the log line.
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    // Four characters, as in \x0a, plus the terminating zero.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  }
  return out;
}

}  // namespace

bool signin_dir_refused(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return !shared_signin::is_private_dir(dir);
}

void warn_if_signin_dir_refused(const std::string& dir) {
  // The flag is read first, so once the warning is out, later calls skip the file system.
  if (refusal_reported.load() || !signin_dir_refused(dir)) return;
  if (refusal_reported.exchange(true)) return;  // another thread was first
  write_signin_log(
      "the sign-in directory is not a private directory of this user, so the shared sign-in cannot use it: " +
      printable_path(dir));
}

}  // namespace quvel::signin
