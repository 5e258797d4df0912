// The sign-in log: one line per start step, job or acted-on sign-out, on standard error.
#pragma once

#include <string_view>

namespace quvel::signin {

// Writes "[quvel-signin] " + text + "\n" to standard error in one write.
void write_signin_log(std::string_view text);

}  // namespace quvel::signin
