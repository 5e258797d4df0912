// Helpers for the sign-in tests that run inside the private environment of tests/harness.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace signin_test {

// The fake platform server's control API (QUVEL_FAKE_CONTROL).
void fake_reset();
void fake_route(const std::string& path, nlohmann::json route);
nlohmann::json fake_requests();
// While on, the server accepts connections but never answers the TLS handshake.
void fake_stall_handshake(bool on);
std::vector<nlohmann::json> fake_requests_to(const std::string& path);
// The value of a recorded request's header (first match, name compared without case).
std::optional<std::string> header_of(const nlohmann::json& request, const std::string& name);

std::string base64(const std::string& bytes);

// True inside the harness; the secrets flag tells whether a Secret Service is offered.
bool in_private_env();
bool env_has_secrets();

struct ProcessResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{0};
};

// Environment changes for a child: a value sets, none removes.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

ProcessResult run_process(const std::vector<std::string>& argv, const EnvChanges& env = {},
                          std::chrono::seconds limit = std::chrono::seconds(60));

// A child that keeps running; its standard output can be waited on line by line.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const EnvChanges& env = {});
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // Waits up to limit for a full line on standard output.
  std::optional<std::string> read_line(std::chrono::milliseconds limit);
  void kill_now();
  int wait();  // exit code, or -signal

 private:
  int pid_ = -1;
  int out_fd_ = -1;
  std::string buffer_;
};

std::string make_temp_dir();
bool path_exists(const std::string& path);
std::string read_file(const std::string& path);

}  // namespace signin_test
