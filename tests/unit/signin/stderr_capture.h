// Collects what the code under test writes to file descriptor 2 while the capture lives.
#pragma once

#include <string>

namespace signin_session_test {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Ends the capture (once) and gives everything written so far.
  std::string finish();

 private:
  int saved_fd_ = -1;
  int file_fd_ = -1;
  std::string text_;
};

// A fresh private directory under TMPDIR (or /tmp).
std::string make_private_dir();
void write_text(const std::string& path, const std::string& text);
void remove_tree(const std::string& dir);

}  // namespace signin_session_test
