/*
 * Assembles the application and runs it to the end of the process. build_app fills one Running
 * record, registers the plugins, hands the hooks to the webview layer and connects on_activate;
 * run_event_loop then starts the loop, whose activation runs the setup step. Callbacks keep
 * pointers and references into that record, so it is never freed or moved. build_app must come
 * before run_event_loop, which finds the GTK application through g_running. Failures of GTK, a
 * plugin or setup are printed to stderr and abort the process.
 */
#include "pello/app/build_app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtk/gtk.h>

#include "pello/acl/origin.h"
#include "pello/assets/local_scheme.h"
#include "pello/core/exit.h"
#include "pello/core/main_thread.h"
#include "pello/ipc/bridge.h"
#include "pello/ipc/call_ledger.h"
#include "pello/ipc/channel_store.h"
#include "pello/ipc/router.h"
#include "pello/js/bridge_script.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/resources.h"
#include "pello/webview/hooks.h"

namespace pello {
namespace {

// Everything the build makes; lives until the process ends.
struct Running {
  App app;
  AppContext context;
  CommandBridge bridge;
  GtkApplication* gtk_app = nullptr;
  SetupStep setup;
  bool setup_done = false;
};

Running* g_running = nullptr;

[[noreturn]] void fail_build(const std::string& run_error, const std::string& description) {
  std::fprintf(stderr, "%s: %s\n", run_error.c_str(), description.c_str());
  std::fflush(stderr);
  std::abort();
}

void register_builtin_plugins(Running& r, const std::string& run_error) {
  AppFacts facts{r.context.package_info.name, r.context.package_info.version.to_string(),
                 r.context.app_config.identifier};
  // The order is part of the start: path, event, window, webview, app, resources, image, menu,
  // and last the channel.
  Plugin plugins[] = {path_plugin(facts),    event_plugin(r.app), window_plugin(r.app),
                      webview_plugin(r.app), app_plugin(facts),   resources_plugin(),
                      image_plugin(),        menu_plugin(r.app),  channel_plugin()};
  // All plugins are registered before init_plugins runs, and the first failure ends the process,
  // so startup never goes on with only some of them.
  for (auto& p : plugins) {
    auto registered = register_plugin(std::move(p));
    if (!registered) fail_build(run_error, registered.error());
  }
  auto initialised = init_plugins();
  if (!initialised) fail_build(run_error, initialised.error());
}

std::vector<std::string> shell_scripts_for(const Running& r, const std::string& window_label,
                                           const std::string& webview_label) {
  BridgeSettings settings;
  settings.window_label = window_label;
  settings.webview_label = webview_label;
  settings.invoke_key = r.bridge.invoke_key;
  // The bridge script comes first, so it runs before Object.prototype is frozen; plugin scripts
  // and then the global API scripts follow the freeze when that setting is on.
  std::vector<std::string> out{bridge_script(settings)};
  if (r.context.app_config.lock_object_prototype) out.emplace_back("Object.freeze(Object.prototype);");
  for (auto& s : plugin_scripts()) out.push_back(std::move(s));
  for (auto s : r.context.global_api_scripts) out.emplace_back(s);
  return out;
}

void on_activate(GApplication* gtk_app, gpointer data) {
  auto& r = *static_cast<Running*>(data);
  // GApplication can emit "activate" more than once. The flag is set before the step runs, so a
  // repeated activation during setup returns here too.
  if (r.setup_done) return;
  r.setup_done = true;
  App& app = r.app;
  // The hold keeps the application's use count above zero during setup, so the loop cannot end for
  // lack of a window. After the release, a window or another hold has to keep it running.
  g_application_hold(gtk_app);
  if (r.setup) {
    // Moving the step out makes it a local, so whatever it captured is destroyed once setup has
    // finished.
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
  // Done first, before GTK is initialised or any plugin is built on this thread.
  mark_main_thread();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Failed to initialize gtk backend!: Failed to initialize GTK\n");
    std::fflush(stderr);
    std::abort();
  }
  auto* r = new Running();  // lives until the process ends
  g_running = r;
  r->context = std::move(context);
  r->setup = builder.take_setup();
  r->bridge.invoke_key = builder.invoke_key();
  // Points into the record's own context, so it is taken after the context has been moved in, and
  // that context must stay in place.
  r->bridge.access_authority = &r->context.access_authority;
  r->bridge.local_base_url = acl::local_base_url(r->context.app_config.pages_dir);
  r->bridge.command_handler = builder.take_command_handler();

  const AppConfig& config = r->context.app_config;
  const char* app_id = config.use_identifier_as_gtk_app_id ? config.identifier.c_str() : nullptr;
  // NON_UNIQUE lets several instances run side by side, each handling its own activation instead
  // of passing it to the first one.
  r->gtk_app = gtk_application_new(app_id, G_APPLICATION_NON_UNIQUE);

  register_builtin_plugins(*r, builder.run_error());

  WebviewHooks hooks;
  hooks.schemes.push_back(ipc_scheme(r->app, r->bridge));
  hooks.schemes.push_back(local_pages_scheme(r->context.asset_table));
  hooks.on_script_message = script_message_road(r->app, r->bridge);
  // A page load drops what the webview's previous page left behind, while the webview itself lives
  // on.
  hooks.on_page_load.emplace_back(drop_page_listeners);
  hooks.on_page_load.emplace_back(drop_webview_resources);
  hooks.on_page_load.emplace_back(drop_channel_answers);
  // A closed webview's page is gone as well: the same tables let go of it.
  hooks.on_webview_closed.emplace_back(drop_page_listeners);
  hooks.on_webview_closed.emplace_back(drop_webview_resources);
  hooks.on_webview_closed.emplace_back(drop_channel_answers);
  // Registered for closing only, unlike the three hooks above, which also run on page load.
  hooks.on_webview_closed.emplace_back(forget_webview_calls);
  // Called with a webview's labels, so the bridge script is built for that webview; capturing the
  // pointer avoids copying the record.
  hooks.shell_scripts = [r](const std::string& window_label, const std::string& webview_label) {
    return shell_scripts_for(*r, window_label, webview_label);
  };
  WebviewLayerSettings settings;
  settings.data_directory = default_data_directory(config.identifier);
  if (const auto& icon = r->context.default_window_icon)
    settings.default_window_icon = WindowIconPixels{icon->rgba, icon->width, icon->height};
  init_webview_layer(r->app, r->gtk_app, std::move(hooks), std::move(settings));

  GtkApplication* gtk_app = r->gtk_app;
  r->app.quit_loop = [gtk_app] { g_application_quit(G_APPLICATION(gtk_app)); };
  g_signal_connect(gtk_app, "activate", G_CALLBACK(on_activate), r);
  return r->app;
}

void run_event_loop(App& app) {
  // The zero argument count keeps the command line from GApplication. Its return value is ignored,
  // because the exit code comes from app once cleanup has run.
  g_application_run(G_APPLICATION(g_running->gtk_app), 0, nullptr);
  cleanup_before_exit(app);
  mark_main_loop_ended();
  exit_process(app.exit_code());
}

}  // namespace pello
