// The shell side of the benchmarks: the same page in a window of the shell; calls go through the
// command bridge to a handler that answers at once. Modes as in shell_bench_bare. The calls use
// command names that the application's access tables grant to the local page.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include <webkit2/webkit2.h>

#include "bench/shell_bench_page.h"
#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "pello/app/build_app.h"
#include "pello/ipc/command.h"
#include "pello/webview/window.h"

namespace {

// Opens a window of the shell and times commands that its page invokes through the bridge. The
// setup callback creates the window and connects on_load, which reports at once in startup mode
// and otherwise starts the timing loop. Each invoke of the loop arrives in handle, which resolves
// it immediately. The figure comes back as a command as well: quvel_app_ready carries ms, and
// handle prints it and ends the process.
std::string g_mode;

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (g_mode == "startup") {
    std::printf("LOADED\n");
    std::fflush(stdout);
    std::_Exit(0);
  }
  // Only the names matter to the access check; handle does none of the work that they suggest.
  std::string call = g_mode == "bytes" ? "window.__PELLO__.core.invoke('quvel_update_chunk',big)"
                                       : "window.__PELLO__.core.invoke('tts_stop',{})";
  std::string script = shell_bench::timing_loop(g_mode == "bytes" ? shell_bench::kBigSetup : "", call,
                                                g_mode == "bytes" ? shell_bench::kBigRounds : shell_bench::kSmallRounds,
                                                "window.__PELLO__.core.invoke('quvel_app_ready',{ms:ms});");
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The report is tested first, because it carries JSON even in bytes mode and would otherwise fail
// the size check. In that mode the argument must arrive as a byte vector of exactly 1 MiB; if it
// comes in another form, the process exits before a figure is printed.
bool handle(pello::Invoke& invoke) {
  if (invoke.name == "quvel_app_ready") {
    std::printf("MS %s\n", std::get<nlohmann::json>(invoke.args)["ms"].dump().c_str());
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (g_mode == "bytes") {
    auto* bytes = std::get_if<std::vector<std::uint8_t>>(&invoke.args);
    if (!bytes || bytes->size() != shell_bench::kBigSize) {
      std::fprintf(stderr, "the call did not bring the 1 MiB argument as bytes\n");
      std::_Exit(1);
    }
  }
  pello::resolve_command(invoke, nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  g_mode = argc > 1 ? argv[1] : "roundtrip";
  pello::Builder builder;
  builder.command_handler(handle);
  builder.setup([](pello::App& app) -> pello::Result<pello::Ok> {
    pello::WindowSettings settings;
    settings.label = "main";
    settings.url = "index.html";
    auto window = pello::create_webview_window(app, settings);
    if (!window) return pello::Err{window.error()};
    // The signal is connected on the native view, since the load event is what starts the
    // measurement.
    return pello::with_webview(
        *window, [](WebKitWebView* view) { g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr); });
  });
  pello::App& app =
      pello::build_app(std::move(builder), quvel::config::build_app_context(quvel::config::make_asset_table()));
  pello::run_event_loop(app);
}
