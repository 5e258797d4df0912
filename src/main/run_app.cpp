#include "src/main/run_app.h"

#include <cstdio>
#include <cstdlib>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "pello/app/build_app.h"
#include "src/main/command_dispatcher.h"
#include "src/main/command_line.h"
#include "src/main/locale_title.h"
#include "src/main/setup_app.h"
#include "src/main/setup_env.h"
#include "src/main/webkit_env.h"
#include "src/signin/cli_modes.h"

namespace quvel {

void run_app(int argc, char** argv) {
  const ProgramArgs args = program_args(argc, argv);

  // The one-shot modes end the process before anything else is touched.
  switch (scan_one_shot_flags(args)) {
    case OneShotMode::signin_state: quvel::signin::signin_state_mode();
    case OneShotMode::signout: quvel::signin::signout_mode();
    case OneShotMode::none: break;
  }

  // Still the only thread of the process, so changing the environment is safe.
  if (auto defaults = apply_webkit_defaults(); !defaults.ok()) {
    std::fprintf(stderr, "%s\n", defaults.error().c_str());
    std::abort();
  }

  SetupEnv setup_env;
  setup_env.start_url = choose_start_url(args);
  setup_env.title = app_title_for_locale();

  // The builder makes the run's invoke key; the application hands it its command handler and its
  // setup step, which owns setup_env from here on.
  pello::Builder builder;
  builder.command_handler(handle_page_command);
  builder.run_error_text("error while running quvel desktop shell");
  builder.setup([env = std::move(setup_env)](pello::App& app) mutable -> pello::Result<pello::Ok> {
    return setup_app(app, std::move(env));
  });

  // The configuration is built on context_thread while this thread waits for it.
  pello::AppContext context = config::build_app_context_on_context_thread(config::make_asset_table());

  pello::App& app = pello::build_app(std::move(builder), std::move(context));
  pello::run_event_loop(app);
}

}  // namespace quvel
