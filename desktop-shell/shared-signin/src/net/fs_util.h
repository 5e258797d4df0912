// File-system helpers of the sign-in directory (private to the library).
#pragma once

#include <string>
#include <string_view>

#include "shared_signin/result.h"

namespace shared_signin {

// mkdir -p with the given mode (reduced by the umask); an existing directory is no failure.
Result<Done, std::string> create_dir_all(const std::string& dir, unsigned mode);

// Writes all of text to fd, again after an interrupting signal and on after a short write; false
// at the first failure.
bool write_all(int fd, std::string_view text);

}  // namespace shared_signin
