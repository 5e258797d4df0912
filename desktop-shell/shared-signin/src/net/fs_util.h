// File-system helpers of the sign-in directory (private to the library).
#pragma once

#include <string>

#include "shared_signin/result.h"

namespace shared_signin {

// mkdir -p with the given mode (reduced by the umask); an existing directory is no failure.
Result<Done, std::string> create_dir_all(const std::string& dir, unsigned mode);

}  // namespace shared_signin
