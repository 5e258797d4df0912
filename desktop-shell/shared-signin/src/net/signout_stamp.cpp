#include "shared_signin/signout_stamp.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "fs_util.h"
#include "shared_signin/record.h"
#include "shared_signin/signin_dir.h"
#include "unicode_text.h"

namespace shared_signin {
namespace {

constexpr const char* kStampName = "signed-out-at";

bool read_whole_file(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::int64_t parse_signed_out_at(std::string_view text) {
  if (!is_valid_utf8(text)) return 0;
  std::string_view s = trim_unicode_space(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  // Accumulate as a negative number so that the minimum of the range fits.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return 0;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return 0;
    value = -value;
  }
  return value;
}

std::int64_t read_signed_out_at(const std::string& dir) {
  if (!is_private_dir(dir)) return 0;
  std::string text;
  if (!read_whole_file(path_join(dir, kStampName), text)) return 0;
  return parse_signed_out_at(text);
}

void write_signed_out_at(const std::string& dir) {
  (void)create_dir_all(dir, 0777);
  if (!is_private_dir(dir)) return;
  const std::int64_t now = now_ms();
  const std::int64_t previous = read_signed_out_at(dir);
  const auto next_after_previous =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(previous) + 1u);  // wraps like two's complement
  const std::int64_t stamp = now > next_after_previous ? now : next_after_previous;

  const int fd =
      ::open(path_join(dir, kStampName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  (void)write_all(fd, std::to_string(stamp) + "\n");
  ::close(fd);
}

}  // namespace shared_signin
