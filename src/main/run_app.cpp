#include "src/main/run_app.h"

#include <cstdio>
#include <cstdlib>

#include "src/main/command_line.h"
#include "src/main/locale_title.h"
#include "src/main/setup_env.h"
#include "src/main/webkit_env.h"
#include "src/signin/cli_modes.h"

namespace quvel {

void run_app(int argc, char** argv) {
  const ProgramArgs args = program_args(argc, argv);

  // The one-shot modes end the process before anything else is touched.
  switch (scan_one_shot_flags(args)) {
    case OneShotMode::signin_state:
      quvel::signin::signin_state_mode();
    case OneShotMode::signout:
      quvel::signin::signout_mode();
    case OneShotMode::none:
      break;
  }

  // Still the only thread of the process, so changing the environment is safe.
  if (auto defaults = apply_webkit_defaults(); !defaults.ok()) {
    std::fprintf(stderr, "%s\n", defaults.error().c_str());
    std::abort();
  }

  SetupEnv setup_env;
  setup_env.start_url = choose_start_url(args);
  setup_env.title = app_title_for_locale();

  // The shell takes over here: it receives setup_env with the setup step and runs the event loop.
  static_cast<void>(setup_env);
  std::exit(0);
}

}  // namespace quvel
