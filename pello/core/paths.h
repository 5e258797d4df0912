// Facts about the running program.
#pragma once

#include <string>

#include "pello/common/result.h"

namespace pello {

// The running program's file (from /proc/self/exe); the system's error text on failure.
Result<std::string> current_exe_path();

}  // namespace pello
