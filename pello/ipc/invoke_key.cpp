/*
 * Draws 16 bytes from the kernel, turns them into a printable key, and checks the key a call
 * brings against it.
 */
#include "pello/ipc/invoke_key.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "pello/text/z85.h"

namespace pello {

Result<std::string> make_invoke_key() {
  char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from `got` until the buffer is full.
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err{std::string("getrandom failed: ") + std::strerror(errno)};
    }
    got += static_cast<std::size_t>(n);
  }
  auto key = text::z85_encode(std::string_view(bytes, sizeof bytes));
  if (!key) return Err{key.error()};
  return std::move(key).value();
}

bool invoke_key_matches(std::string_view run_key, std::string_view call_key) {
  // A wrong length marks the difference at once, yet the loop still walks the whole run key, with
  // 0 standing in for missing bytes.
  unsigned char diff = call_key.size() == run_key.size() ? 0 : 1;
  for (std::size_t i = 0; i < run_key.size(); ++i) {
    unsigned char theirs = i < call_key.size() ? static_cast<unsigned char>(call_key[i]) : 0;
    diff |= static_cast<unsigned char>(theirs ^ static_cast<unsigned char>(run_key[i]));
  }
  return diff == 0;
}

}  // namespace pello
