#include "pello/core/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace pello {
namespace {

// strerror_r comes in two flavours; both overloads keep the call portable.
[[maybe_unused]] const char* error_description(int rc, const char* buffer) {
  return rc == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* error_description(const char* text, const char*) { return text; }

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    // The child starts with default signal handling and nothing blocked, whatever this process
    // has set up for itself.
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int connect(int fd, ChildStream stream) {
    if (stream == ChildStream::inherit) return 0;
    return posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

Result<pid_t> start(const std::vector<std::string>& argv, ChildStreams streams) {
  if (argv.empty()) return Err{os_error_text(EINVAL)};
  SpawnSetup setup;
  for (auto [fd, stream] : {std::pair{0, streams.in}, {1, streams.out}, {2, streams.err}}) {
    if (int rc = setup.connect(fd, stream); rc != 0) return Err{os_error_text(rc)};
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
  if (rc != 0) return Err{os_error_text(rc)};
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::string os_error_text(int error_number) {
  char buffer[256] = {};
  const char* text = error_description(strerror_r(error_number, buffer, sizeof buffer), buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

Result<int> run_process_wait(const std::vector<std::string>& argv, ChildStreams streams) {
  auto pid = start(argv, streams);
  if (!pid) return Err{pid.take_error()};
  return wait_for(*pid);
}

Result<Ok> spawn_process(const std::vector<std::string>& argv, ChildStreams streams) {
  auto pid = start(argv, streams);
  if (!pid) return Err{pid.take_error()};
  try {
    std::thread([child = *pid] { wait_for(child); }).detach();
  } catch (const std::system_error&) {
    // No thread to reap it: the child stays a zombie until this process ends.
  }
  return Ok{};
}

}  // namespace pello
