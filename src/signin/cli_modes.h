// The one-shot command-line modes "--quvel-signin-state" and "--quvel-signout". Each prints one line
// and ends the process; run_app calls them before it touches the environment or GTK.
#pragma once

namespace quvel::signin {

// "shared sign-in: signed in" or "shared sign-in: signed out" on standard output; exit code 0.
[[noreturn]] void signin_state_mode();

// "shared sign-in: signed out (record removed|no record)" on standard output and exit code 0, or
// "shared sign-in: sign-out failed (<word>)" on standard error and exit code 2.
[[noreturn]] void signout_mode();

}  // namespace quvel::signin
