/*
 * Builds the whole line first, so that threads logging at once do not mix their pieces.
 */
#include "src/signin/signin_log.h"

#include <cstdio>
#include <string>

namespace quvel::signin {

void write_signin_log(std::string_view text) {
  std::string line = "[quvel-signin] ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace quvel::signin
