#include "pello/plugins/app_build.h"

#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

#include "pello/assets/app_context.h"
#include "pello/core/exit.h"
#include "pello/core/main_thread.h"
#include "pello/ipc/bridge.h"
#include "pello/js/bridge_script.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/local_scheme.h"
#include "pello/webview/hooks.h"

namespace pello {
namespace {

struct Running {
  GtkApplication* gtk_app = nullptr;
  SetupStep setup;
  bool setup_done = false;
};

Running& running() {
  static auto* r = new Running();
  return *r;
}

[[noreturn]] void fail_build(const std::string& description) {
  std::fprintf(stderr, "error while running quvel desktop shell: %s\n", description.c_str());
  std::fflush(stderr);
  std::abort();
}

void register_builtin_plugins(App& app) {
  // The order is part of the start: path, event, window, webview, app, resources, image, menu,
  // and last the channel.
  Plugin plugins[] = {empty_plugin("path"),      event_plugin(app),     empty_plugin("window"),
                      empty_plugin("webview"),   app_plugin(app),       empty_plugin("resources"),
                      empty_plugin("image"),     empty_plugin("menu"),  channel_plugin(app)};
  for (auto& p : plugins) {
    auto r = register_plugin(std::move(p));
    if (!r) fail_build(r.error());
  }
  auto r = init_plugins();
  if (!r) fail_build(r.error());
}

std::vector<std::string> shell_scripts_for(const App& app, const std::string& window_label,
                                           const std::string& webview_label) {
  BridgeSettings settings;
  settings.window_label = window_label;
  settings.webview_label = webview_label;
  settings.invoke_key = app.invoke_key();
  std::vector<std::string> out{bridge_script(settings)};
  if (app.context().app_config.lock_object_prototype) out.emplace_back("Object.freeze(Object.prototype);");
  for (auto& s : plugin_scripts()) out.push_back(std::move(s));
  for (auto s : app.context().global_api_scripts) out.emplace_back(s);
  return out;
}

void on_activate(GApplication* gtk_app, gpointer data) {
  auto& r = running();
  if (r.setup_done) return;
  r.setup_done = true;
  App& app = *static_cast<App*>(data);
  g_application_hold(gtk_app);
  if (r.setup) {
    SetupStep step = std::move(r.setup);
    auto result = step(app);
    if (!result) {
      std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
      std::fflush(stderr);
      std::abort();
    }
  }
  g_application_release(gtk_app);
}

}  // namespace

App& build_app(Builder builder, AppContext context) {
  mark_main_thread();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Failed to initialize gtk backend!: Failed to initialize GTK\n");
    std::fflush(stderr);
    std::abort();
  }
  auto shared = std::make_shared<const AppContext>(std::move(context));
  auto* app = new App(builder.invoke_key(), shared, builder.take_command_handler());  // lives until the process ends
  auto& r = running();
  r.setup = builder.take_setup();

  const AppConfig& config = shared->app_config;
  const char* app_id = config.use_identifier_as_gtk_app_id ? config.identifier.c_str() : nullptr;
  r.gtk_app = gtk_application_new(app_id, G_APPLICATION_NON_UNIQUE);

  register_builtin_plugins(*app);

  WebviewHooks hooks;
  hooks.schemes.push_back(ipc_scheme(*app));
  hooks.schemes.push_back(local_pages_scheme(*app));
  hooks.on_script_message = script_message_road(*app);
  hooks.on_page_load.emplace_back(drop_page_listeners);
  hooks.shell_scripts = [app](const std::string& window_label, const std::string& webview_label) {
    return shell_scripts_for(*app, window_label, webview_label);
  };
  WebContextSettings settings;
  settings.data_directory = default_data_directory(config.identifier);
  init_webview_layer(*app, r.gtk_app, std::move(hooks), std::move(settings));

  GtkApplication* gtk_app = r.gtk_app;
  app->quit_loop = [gtk_app] { g_application_quit(G_APPLICATION(gtk_app)); };
  g_signal_connect(gtk_app, "activate", G_CALLBACK(on_activate), app);
  return *app;
}

void run_event_loop(App& app) {
  auto& r = running();
  g_application_run(G_APPLICATION(r.gtk_app), 0, nullptr);
  cleanup_before_exit(app);
  mark_main_loop_ended();
  exit_process(app.exit_code());
}

}  // namespace pello
