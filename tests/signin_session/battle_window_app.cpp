// The program's own setup (start step, main window, sign-in hooks) and, beside the main window, a
// window labelled "quvel-battle-1" at a page of the caller's choice, so that the sign-in commands
// can be called from a window other than "main" with the program's real dispatcher and access
// rules:  battle_window_app <start address> <battle window address>
#include <cstdio>
#include <string>
#include <utility>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "pello/app/build_app.h"
#include "pello/webview/window.h"
#include "src/main/command_dispatcher.h"
#include "src/main/setup_app.h"
#include "src/main/setup_env.h"
#include "src/main/webkit_env.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: battle_window_app <start address> <battle window address>\n");
    return 64;
  }
  if (auto defaults = quvel::apply_webkit_defaults(); !defaults.ok()) {
    std::fprintf(stderr, "%s\n", defaults.error().c_str());
    return 1;
  }
  quvel::SetupEnv env;
  env.start_url = argv[1];
  env.title = "battle windows";

  pello::Builder builder;
  builder.command_handler(quvel::handle_page_command);
  builder.setup(
      [env = std::move(env), battle = std::string(argv[2])](pello::App& app) mutable -> pello::Result<pello::Ok> {
        if (auto main_window = quvel::setup_app(app, std::move(env)); !main_window.ok()) return main_window;
        pello::WindowSettings settings;
        settings.label = "quvel-battle-1";
        settings.url = battle;
        settings.title = "battle";
        settings.inner_size = {640, 480};
        auto made = pello::create_webview_window(app, std::move(settings));
        if (!made.ok()) return pello::Err{made.error()};
        return pello::Ok{};
      });
  pello::App& app =
      pello::build_app(std::move(builder), quvel::config::build_app_context(quvel::config::make_asset_table()));
  pello::run_event_loop(app);
}
