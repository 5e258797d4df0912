// A private PATH with fake desktop tools that record how they were run.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quvel::testing {

struct StreamId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const StreamId&) const = default;
};

struct ToolCall {
  std::vector<StreamId> streams;  // fds 0, 1, 2
  std::vector<std::string> argv;
};

// The struct starts zeroed, so a failed stat yields {0, 0}, which equals a default StreamId.
inline StreamId stream_of_path(const char* path) {
  struct stat info {};
  stat(path, &info);
  return {info.st_dev, info.st_ino};
}

inline StreamId stream_of_fd(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return {info.st_dev, info.st_ino};
}

// Sets PATH to a fresh folder (and QUVEL_FAKE_LOG to a file beside it) for its lifetime.
class FakeToolEnv {
 public:
  FakeToolEnv() {
    root_ = quvel_test::make_temp_dir("quvel-fake-tools-");
    bin_ = root_ / "bin";
    std::filesystem::create_directory(bin_);
    log_ = root_ / "calls.log";
    // Copied before the setenv below replaces the value; stays empty when PATH was not set, so
    // that the destructor unsets it again.
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    setenv("PATH", bin_.c_str(), 1);
    setenv("QUVEL_FAKE_LOG", log_.c_str(), 1);
  }
  ~FakeToolEnv() {
    if (saved_path_) {
      setenv("PATH", saved_path_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    unsetenv("QUVEL_FAKE_LOG");
    unsetenv("QUVEL_FAKE_WHICH_ALWAYS");
    // With the error_code overload a failed removal is reported through the argument instead of
    // being thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FakeToolEnv(const FakeToolEnv&) = delete;
  FakeToolEnv& operator=(const FakeToolEnv&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& log() const { return log_; }

  // Puts the fake tool on PATH under `name`.
  void install(const std::string& name) const { std::filesystem::create_symlink(QUVEL_FAKE_TOOL, bin_ / name); }
  void uninstall(const std::string& name) const { std::filesystem::remove(bin_ / name); }

  // Parses the whole log afresh each time and returns its records in file order; a log that does
  // not exist yet gives an empty list.
  std::vector<ToolCall> calls() const {
    std::ifstream in(log_, std::ios::binary);
    std::vector<ToolCall> calls;
    std::string line;
    while (std::getline(in, line)) {
      if (line != "call") continue;
      ToolCall call;
      // A record still being written runs into the end of the file before its "end" line; it is
      // left out now and found by a later call.
      bool complete = false;
      while (std::getline(in, line)) {
        if (line == "end") {
          complete = true;
          break;
        }
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "fd") {
          StreamId id;
          // For "fd closed" the number extraction fails and leaves id at {0, 0}; it is pushed all
          // the same, so the index in streams stays equal to the descriptor.
          fields >> id.dev >> id.ino;
          call.streams.push_back(id);
        } else if (kind == "arg") {
          std::size_t size = 0;
          fields >> size;
          std::string arg(size, '\0');
          // Read by length, not by line, because an argument may hold newlines: "a\nend" is logged
          // with size 5, and its second line is not taken for the end of the record. The ignore
          // then skips the newline written after the argument.
          in.read(arg.data(), static_cast<std::streamsize>(size));
          in.ignore(1);
          call.argv.push_back(arg);
        }
      }
      if (complete) calls.push_back(std::move(call));
    }
    return calls;
  }

  // The calls once there are at least `count` of them, or what there is after 10 s.
  std::vector<ToolCall> wait_for_calls(std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      auto seen = calls();
      if (seen.size() >= count || std::chrono::steady_clock::now() > deadline) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path bin_;
  std::filesystem::path log_;
  std::optional<std::string> saved_path_;
};

}  // namespace quvel::testing
