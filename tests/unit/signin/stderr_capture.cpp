/*
 * Redirects file descriptor 2 into an unnamed temporary file and reads it back when the capture
 * ends, beside small helpers for test directories and files.
 */
#include "stderr_capture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace signin_session_test {

StderrCapture::StderrCapture() {
  // Text buffered earlier must reach the old target, not the capture.
  std::fflush(stderr);
  FILE* tmp = std::tmpfile();
  if (tmp == nullptr) throw std::runtime_error("tmpfile");
  // The duplicate keeps the temporary file alive after fclose.
  file_fd_ = ::dup(::fileno(tmp));
  std::fclose(tmp);
  saved_fd_ = ::dup(2);
  ::dup2(file_fd_, 2);
}

StderrCapture::~StderrCapture() { finish(); }

std::string StderrCapture::finish() {
  // A second call, such as the destructor's after an explicit finish, only gives the stored text.
  if (saved_fd_ < 0) return text_;
  std::fflush(stderr);
  ::dup2(saved_fd_, 2);
  ::close(saved_fd_);
  saved_fd_ = -1;
  ::lseek(file_fd_, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(file_fd_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<std::size_t>(n));
  ::close(file_fd_);
  file_fd_ = -1;
  return text_;
}

std::string make_private_dir() { return quvel_test::make_temp_dir("signin-session-").string(); }

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void remove_tree(const std::string& dir) {
  // Errors are dropped, so clean-up in a TearDown does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace signin_session_test
