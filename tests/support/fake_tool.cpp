// Stands in for "which", "spd-say" and "xdg-open" on a test's PATH. Each run appends one record
// to the file named by QUVEL_FAKE_LOG: the device and inode of its standard streams, then its
// argument vector. As "which" it exits 0 when its argument is an executable on PATH (or always,
// with QUVEL_FAKE_WHICH_ALWAYS set); otherwise it exits 0.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string record(int argc, char** argv) {
  std::string text = "call\n";
  for (int fd = 0; fd < 3; ++fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0) {
      text += "fd " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + "\n";
    } else {
      text += "fd closed\n";
    }
  }
  for (int i = 0; i < argc; ++i) {
    std::string_view arg(argv[i]);
    text += "arg " + std::to_string(arg.size()) + "\n";
    text += arg;
    text += "\n";
  }
  text += "end\n";
  return text;
}

bool on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty()) return false;
  std::string_view rest(path);
  while (true) {
    auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    std::string file = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
    if (access(file.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* log = std::getenv("QUVEL_FAKE_LOG")) {
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::string text = record(argc, argv);
      (void)!write(fd, text.data(), text.size());
      close(fd);
    }
  }
  std::string_view self(argv[0]);
  if (auto slash = self.rfind('/'); slash != std::string_view::npos) self.remove_prefix(slash + 1);
  if (self == "which") {
    if (std::getenv("QUVEL_FAKE_WHICH_ALWAYS") != nullptr) return 0;
    return argc > 1 && on_path(argv[1]) ? 0 : 1;
  }
  return 0;
}
