// Hands a 64 MiB installer from a page to quvel_update_chunk in 1 MiB pieces, base64-encoded,
// through the shell's command bridge; and, as the floor, posts the same pieces to a bare custom
// scheme whose handler only decodes and appends them. The page alternates the two, several
// rounds, and this program prints the best time of each and their ratio.
#include <fcntl.h>
#include <unistd.h>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/app/build_app_context.h"
#include "pello/app/build_app.h"
#include "pello/core/exit.h"
#include "src/main/command_dispatcher.h"
#include "src/update/chunk_base64.h"
#include "src/update/updater.h"
#include "tests/support/scheme_window.h"

namespace update_bench {
pello::AssetTable make_bench_pages();
}

namespace {

pello::App* g_app = nullptr;
std::string g_floor_file;
std::uint64_t g_floor_received = 0;
// Time spent inside the command handler for the chunks, to tell it apart from the bridge.
std::chrono::steady_clock::duration g_handler_time{};
int g_handled_chunks = 0;

bool timed_handler(pello::Invoke& invoke) {
  if (invoke.name != "quvel_update_chunk") return quvel::handle_page_command(invoke);
  auto start = std::chrono::steady_clock::now();
  bool taken = quvel::handle_page_command(invoke);
  g_handler_time += std::chrono::steady_clock::now() - start;
  ++g_handled_chunks;
  return taken;
}

// The floor: decode and append, nothing else.
void floor_chunk(WebKitURISchemeRequest* request, const std::string& body) {
  auto bytes = quvel::decode_update_base64(body);
  int fd = ::open(g_floor_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (!bytes || fd < 0 || ::write(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size())) {
    if (fd >= 0) ::close(fd);
    quvel_test::respond(request, "-1");
    return;
  }
  ::close(fd);
  g_floor_received += bytes->size();
  quvel_test::respond(request, std::to_string(g_floor_received));
}

void handle_request(WebKitURISchemeRequest* request, const std::string& body) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/begin") {
    int fd = ::open(g_floor_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    g_floor_received = 0;
    quvel_test::respond(request, "0");
  } else if (path == "/chunk") {
    floor_chunk(request, body);
  } else if (path == "/result") {
    std::printf("RESULT %s\n", body.c_str());
    std::printf("HANDLER %d chunks, %.0f ms\n", g_handled_chunks,
                std::chrono::duration<double, std::milli>(g_handler_time).count());
    std::fflush(stdout);
    quvel_test::respond(request, "");
    (void)pello::request_exit(*g_app, 0);
  } else {
    quvel_test::respond(request, "");
  }
}

// Reads the request body in pieces without blocking the loop, as the command bridge does.
struct BodyRead {
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  std::string body;
};

void read_more(BodyRead* read);

void on_piece(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
  gsize size = piece ? g_bytes_get_size(piece) : 0;
  if (size > 0) {
    read->body.append(static_cast<const char*>(g_bytes_get_data(piece, nullptr)), size);
    g_bytes_unref(piece);
    read_more(read);
    return;
  }
  if (piece) g_bytes_unref(piece);
  handle_request(read->request, read->body);
  g_object_unref(read->stream);
  g_object_unref(read->request);
  delete read;
}

void read_more(BodyRead* read) {
  g_input_stream_read_bytes_async(read->stream, 256 * 1024, G_PRIORITY_DEFAULT, nullptr, on_piece, read);
}

void on_floor_request(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) {
    handle_request(request, {});
    return;
  }
  read_more(new BodyRead{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), stream, {}});
}

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  g_floor_file = (std::filesystem::path(tmp ? tmp : "/tmp") / "update-bench-floor.bin").string();

  pello::Builder builder;
  builder.command_handler(timed_handler);
  builder.setup([](pello::App& app) -> pello::Result<pello::Ok> {
    app.manage_state(quvel::UpdateSlot{});
    return quvel_test::open_main_window_with_scheme(app, "update bench", "benchfloor", on_floor_request);
  });
  pello::AppContext context = quvel::config::build_app_context(update_bench::make_bench_pages());
  pello::App& app = pello::build_app(std::move(builder), std::move(context));
  g_app = &app;
  pello::run_event_loop(app);
}
