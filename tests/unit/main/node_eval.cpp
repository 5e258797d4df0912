/*
 * Writes a program and its data to temporary files, runs node on them through a shell and collects
 * what it prints. An unset variable, a pipe that can't be opened and a non-zero exit status all
 * give the same nullopt. The files are removed when run_node returns, which is after node has
 * ended.
 */
#include "tests/unit/main/node_eval.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace quvel::test {

namespace {

std::string node_path() {
  const char* value = std::getenv("QUVEL_TEST_NODE");
  return value == nullptr ? std::string() : std::string(value);
}

// A file in the temporary directory, removed when this goes out of scope.
class TempFile {
 public:
  TempFile(std::string_view suffix, std::string_view content) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/page_script_test_XXXXXX" + std::string(suffix);
    // mkstemps fills in the six X characters in place and needs the suffix length to find them: 3
    // for ".js".
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return;
    ::close(fd);
    std::ofstream out(pattern, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // An empty path_ is the sign of failure that run_node looks for before it starts node.
    if (out) path_ = pattern;
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The shell expands nothing inside single quotes. An apostrophe can't stand there, so it closes
// the quotes, adds an escaped one and reopens them: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

bool node_available() { return !node_path().empty(); }

std::optional<std::string> run_node(std::string_view program, std::string_view data) {
  if (!node_available()) return std::nullopt;
  const TempFile script(".js", program);
  const TempFile input(".txt", data);
  if (script.path().empty() || input.path().empty()) return std::nullopt;
  const std::string command =
      shell_quoted(node_path()) + " " + shell_quoted(script.path()) + " " + shell_quoted(input.path());
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::string hex_of(std::string_view text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (char byte : text) {
    // char may be signed, and a negative value would index outside the digits. Byte 0xE9 gives 14
    // and 9, so "e9".
    const auto c = static_cast<unsigned char>(byte);
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

}  // namespace quvel::test
