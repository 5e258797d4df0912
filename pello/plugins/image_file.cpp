#include "pello/plugins/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pello/core/process.h"

namespace pello {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string quoted(const std::string& path) { return "`" + path + "`"; }

}  // namespace

Result<std::vector<std::uint8_t>> read_image_file(const std::string& path) {
  if (path.empty()) return Err{std::string("image path is empty")};
  if (path.find('\0') != std::string::npos) return Err{std::string("image path contains a NUL character")};
  // Non-blocking, so that opening a pipe does not wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return Err{"cannot open image file " + quoted(path) + ": " + os_error_text(errno)};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Err{"cannot read image file " + quoted(path) + ": " + os_error_text(errno)};
  if (!S_ISREG(st.st_mode)) return Err{"image file " + quoted(path) + " is not a regular file"};
  if (static_cast<std::uint64_t>(st.st_size) > kMaxImageFileBytes)
    return Err{"image file " + quoted(path) + " is larger than " + std::to_string(kMaxImageFileBytes) + " bytes"};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Err{"cannot read image file " + quoted(path) + ": " + os_error_text(errno)};
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace pello
