// The page commands reached from a real page through the shell's command bridge. The page runs
// its steps and reports on the "report" scheme; this program prints what it hears.
//   POST report://localhost/result         prints "RESULT <json>"; ends the run with 1 when not ok
//   POST report://localhost/installed      prints "INSTALLED <path>"
//   POST report://localhost/remove-engine  removes "spd-say" from PAGE_ROADS_BIN
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/app/build_app_context.h"
#include "pello/app/build_app.h"
#include "pello/core/exit.h"
#include "src/main/command_dispatcher.h"
#include "src/update/updater.h"
#include "tests/support/scheme_window.h"

namespace page_roads {
pello::AssetTable make_pages();
}

namespace {

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char buffer[4096];
  gssize got = 0;
  while ((got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    body.append(buffer, static_cast<std::size_t>(got));
  }
  g_object_unref(stream);
  return body;
}

pello::App* g_app = nullptr;

void on_report(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  std::string body = read_body(request);
  if (path == "/result") {
    std::printf("RESULT %s\n", body.c_str());
    if (body.find("\"ok\":true") == std::string::npos) (void)pello::request_exit(*g_app, 1);
  } else if (path == "/installed") {
    std::printf("INSTALLED %s\n", body.c_str());
  } else if (path == "/remove-engine") {
    const char* bin = std::getenv("PAGE_ROADS_BIN");
    std::error_code ignored;
    if (bin != nullptr) std::filesystem::remove(std::filesystem::path(bin) / "spd-say", ignored);
  }
  std::fflush(stdout);
  quvel_test::respond(request, "");
}

}  // namespace

int main() {
  pello::Builder builder;
  builder.command_handler(quvel::handle_page_command);
  builder.setup([](pello::App& app) -> pello::Result<pello::Ok> {
    app.manage_state(quvel::UpdateSlot{});
    return quvel_test::open_main_window_with_scheme(app, "page roads", "report", on_report);
  });
  pello::AppContext context = quvel::config::build_app_context(page_roads::make_pages());
  pello::App& app = pello::build_app(std::move(builder), std::move(context));
  g_app = &app;
  pello::run_event_loop(app);
}
