// Test helper: the two one-shot modes on their own, chosen by the first argument.
#include <cstdio>
#include <string>

#include "src/signin/cli_modes.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--quvel-signin-state") quvel::signin::signin_state_mode();
  if (mode == "--quvel-signout") quvel::signin::signout_mode();
  std::fputs("usage: signin_cli_driver --quvel-signin-state|--quvel-signout\n", stderr);
  return 64;
}
