/*
 * Drives the fake platform server over HTTP, runs child processes and offers small file helpers to
 * the tests. The fake_ functions go through control_call, which blocks until the server has
 * answered, so a route or reset is in place once the call returns. Children are started by spawn,
 * either to completion with run_process or in the background with Background, and both turn the
 * wait status into numbers with decode_status. Failures of the harness itself, such as a missing
 * control address or a program that cannot be started, are thrown as runtime_error.
 */
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>

extern char** environ;

namespace signin_test {
namespace {

using Clock = std::chrono::steady_clock;

// libcurl's write callback. It may run several times for one answer, so it appends. Returning less
// than the size it was given would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string control_call(const std::string& method, const std::string& path, const std::string& body) {
  const char* base = std::getenv("QUVEL_FAKE_CONTROL");
  if (base == nullptr) throw std::runtime_error("QUVEL_FAKE_CONTROL is not set: run inside tests/harness/qenv.py");
  CURL* curl = curl_easy_init();
  std::string url = std::string(base) + path;
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which could disturb the test process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (method == "POST") {
    // libcurl does not copy the body, which must therefore live until the transfer is done; the
    // caller's reference ensures that. The explicit size keeps libcurl from measuring it with
    // strlen. Without these options the request is a GET.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // Thrown after the cleanup, so a failed call leaks neither the handle nor the header list.
  if (rc != CURLE_OK) throw std::runtime_error("fake server control call failed: " + path);
  return answer;
}

// Leaves out each inherited variable named in changes, then appends those that have a value, so no
// name appears twice through a change. With A=0, B=2, C=3 inherited and the changes A to 1 and B
// to none, the result is C=3, A=1.
std::vector<std::string> environment_with(const EnvChanges& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (changes.count(name) == 0) out.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) out.push_back(name + "=" + *value);
  }
  return out;
}

// The pointers lead into the given strings, which must outlive the result and stay unmodified. The
// closing null pointer marks the end of the array for posix_spawn.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts argv[0] without a PATH search, so it must be a path, and argv must not be empty. The
// child reads end of file on standard input at once. Descriptors 1 and 2 are duplicates without
// the close-on-exec flag, so they survive while the pipe ends they came from are closed.
int spawn(const std::vector<std::string>& argv, const EnvChanges& env, int out_fd, int err_fd) {
  std::vector<std::string> args = argv;
  std::vector<std::string> envs = environment_with(env);
  auto c_args = c_strings(args);
  auto c_envs = c_strings(envs);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, c_args[0], &actions, nullptr, c_args.data(), c_envs.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

// Leaves sig untouched on a normal exit, so callers set it to 0 first. Exit status 3 gives
// exit_code 3; death by SIGKILL gives exit_code -1 and sig 9.
void decode_status(int status, int& exit_code, int& sig) {
  if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_code = -1;
    sig = WTERMSIG(status);
  }
}

}  // namespace

void fake_reset() { control_call("POST", "/reset", "{}"); }

void fake_route(const std::string& path, nlohmann::json route) {
  route["path"] = path;
  control_call("POST", "/route", route.dump());
}

void fake_stall_handshake(bool on) { control_call("POST", "/handshake", nlohmann::json{{"stall", on}}.dump()); }

nlohmann::json fake_requests() { return nlohmann::json::parse(control_call("GET", "/requests", "")); }

std::vector<nlohmann::json> fake_requests_to(const std::string& path) {
  std::vector<nlohmann::json> out;
  for (const auto& r : fake_requests()) {
    if (r.at("path") == path) out.push_back(r);
  }
  return out;
}

std::optional<std::string> header_of(const nlohmann::json& request, const std::string& name) {
  for (const auto& pair : request.at("headers")) {
    const std::string key = pair.at(0);
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return pair.at(1).get<std::string>();
  }
  return std::nullopt;
}

std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Three bytes make 24 bits, cut into four indexes of 6 bits: "Man" is 0x4D616E, which gives 19,
  // 22, 5, 46 and so "TWFu". The casts to unsigned char keep bytes from 0x80 up from being
  // sign-extended. Writing i + 2 < size avoids the wrap-around that size - 2 would have on short
  // input.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned{static_cast<unsigned char>(bytes[i])} << 16) |
                       (unsigned{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left, and the missing ones count as zero bits. "M" gives "TQ==" and "Ma"
  // gives "TWE=".
  if (i < bytes.size()) {
    unsigned v = unsigned{static_cast<unsigned char>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) v |= unsigned{static_cast<unsigned char>(bytes[i + 1])} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool in_private_env() { return std::getenv("QUVEL_FAKE_CONTROL") != nullptr; }

bool env_has_secrets() {
  const char* v = std::getenv("QUVEL_ENV_SECRETS");
  return v != nullptr && std::string(v) == "1";
}

ProcessResult run_process(const std::vector<std::string>& argv, const EnvChanges& env, std::chrono::seconds limit) {
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps the child from inheriting the pipe ends under their original numbers.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const auto start = Clock::now();
  // The parent closes its own write ends right after the start. While it held them, the reads
  // below would not reach end of file even after the child had gone.
  const int pid = spawn(argv, env, out_pipe[1], err_pipe[1]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ProcessResult result;
  struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  bool killed = false;
  // Runs until both pipes reach end of file, not until the child exits, so output written just
  // before the exit is still collected. Reading both together also keeps the child from blocking
  // on one full pipe while the other is being waited for.
  while (open_count > 0) {
    const auto left = limit - (Clock::now() - start);
    if (left <= Clock::duration::zero()) {
      // Past the limit the child is killed once, and the loop goes on to drain what it had
      // written. The caller sees this as signal 9 with exit_code -1.
      if (!killed) ::kill(pid, SIGKILL);
      killed = true;
    }
    // The short wait brings the loop back to check the limit about every 100 ms, even when the
    // child is silent.
    int rc = ::poll(fds, 2, killed ? 1000 : 100);
    if (rc < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with no data left may report POLLHUP without POLLIN. It must be read too,
      // because the read returning 0 is what closes the entry.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll ignores entries with a negative descriptor, so the array can keep its two places.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  decode_status(status, result.exit_code, result.signal);
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return result;
}

// Pipes standard output alone; standard error goes to the test's own, where it shows up in the
// test log.
Background::Background(const std::vector<std::string>& argv, const EnvChanges& env) {
  int out_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = spawn(argv, env, out_pipe[1], 2);
  ::close(out_pipe[1]);
  out_fd_ = out_pipe[0];
}

Background::~Background() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie stays behind. After an earlier wait(), pid_ is -1
    // and both steps are skipped.
    wait();
  }
  if (out_fd_ >= 0) ::close(out_fd_);
}

// Serves buffered text first, so a line that has already been read is returned even with a limit
// of zero. If one read brings "a\nb\nc", two calls return "a" and "b", while "c" stays in buffer_
// until its newline arrives. None means that the limit passed or the output ended.
std::optional<std::string> Background::read_line(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    // Counted anew on each turn against a fixed end, so a child that sends fragments cannot
    // stretch the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    struct pollfd fd = {out_fd_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[512];
    ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    buffer_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Sends the signal without reaping. pid_ stays set, so a following wait() still collects the
// status and returns -9.
void Background::kill_now() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int Background::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  // Makes a second wait() return -1 and keeps kill_now and the destructor from signalling a
  // process id that the system may have given to another process.
  pid_ = -1;
  int code = -1;
  int sig = 0;
  decode_status(status, code, sig);
  return sig != 0 ? -sig : code;
}

std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/signin-test-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return pattern;
}

bool path_exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string read_file(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened reads as empty text, the same as an empty file; use path_exists
  // to tell them apart.
  if (fd < 0) return out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

}  // namespace signin_test
