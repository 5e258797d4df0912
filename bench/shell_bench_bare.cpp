// The floor of the shell benchmarks: a bare WebKitGTK program whose custom-scheme handler answers at
// once. Modes: "roundtrip" and "bytes" (time calls from the page, print "MS <per call>"), "startup"
// (print "LOADED" when the local page has loaded). In "bytes" the handler gathers the body into one
// buffer before it answers, as any handler that takes the bytes as an argument must.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bench/shell_bench_page.h"
#include "config/app/embedded_assets.h"

namespace {

// Serves the page and answers its calls from two custom schemes, while a script in the page does
// the timing. main starts the load, which on_page answers; when it has finished, on_load either
// reports at once or starts the loop, whose requests reach on_call and, if they have a body,
// on_chunk. The loop reports by setting the document title, which on_title prints before it ends
// the process. g_page and g_mode are set before the load and only read afterwards.
std::string g_page;
std::string g_mode;

// The page and the ipc scheme are different origins, so the Access-Control-Allow-Origin header is
// what lets the page's fetch read the reply. The caller keeps its own reference to the bytes and
// drops it afterwards.
void answer(WebKitURISchemeRequest* request, const char* type, GBytes* bytes) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  // The response takes ownership of the headers, which is why they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_page(WebKitURISchemeRequest* request, gpointer) {
  // The bytes refer to the buffer of g_page without a copy, so g_page must stay unchanged while a
  // reply can still be read.
  GBytes* bytes = g_bytes_new_static(g_page.data(), g_page.size());
  answer(request, "text/html", bytes);
  g_bytes_unref(bytes);
}

// The state of one body read, which outlives on_call. It owns a reference to the request and one
// to the stream; on_chunk releases both and deletes it after the reply.
struct Read {
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  std::string body;
};

// Starts the next read with itself as the callback until a chunk comes back empty. A 1 MiB body
// takes at least four full reads of 256 KiB and then the empty one. A read error gives a null
// chunk and ends the chain in the same way.
void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<Read*>(data);
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
  bool more = chunk && g_bytes_get_size(chunk) > 0;
  if (more) read->body.append(static_cast<const char*>(g_bytes_get_data(chunk, nullptr)), g_bytes_get_size(chunk));
  if (chunk) g_bytes_unref(chunk);
  if (more) {
    g_input_stream_read_bytes_async(read->stream, 256 * 1024, G_PRIORITY_DEFAULT, nullptr, on_chunk, read);
    return;
  }
  // A short body must not yield a figure: the process ends without an "MS " line, so the parent
  // keeps -1 for this run.
  if (g_mode == "bytes" && read->body.size() != shell_bench::kBigSize) {
    std::fprintf(stderr, "the body has %zu bytes\n", read->body.size());
    std::_Exit(1);
  }
  GBytes* reply = g_bytes_new_static("null", 4);
  answer(read->request, "application/json", reply);
  g_bytes_unref(reply);
  g_object_unref(read->stream);
  g_object_unref(read->request);
  delete read;
}

void on_call(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) {
    GBytes* reply = g_bytes_new_static("null", 4);
    answer(request, "application/json", reply);
    g_bytes_unref(reply);
    return;
  }
  // The extra reference keeps the request alive after this function returns, until the last chunk
  // is in and the answer is sent.
  g_input_stream_read_bytes_async(body, 256 * 1024, G_PRIORITY_DEFAULT, nullptr, on_chunk,
                                  new Read{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), body, {}});
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  // The signal also fires for a title that the page sets itself, so only the prefix of the report
  // counts. The flush is needed because _Exit does not write out stdio buffers.
  if (title && std::strncmp(title, "MS ", 3) == 0) {
    std::printf("%s\n", title);
    std::fflush(stdout);
    std::_Exit(0);
  }
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (g_mode == "startup") {
    std::printf("LOADED\n");
    std::fflush(stdout);
    std::_Exit(0);
  }
  std::string call = g_mode == "bytes"
                         ? "fetch('ipc://localhost/c',{method:'POST',body:big,headers:{'Content-Type':'application/"
                           "octet-stream'}}).then(r=>r.text())"
                         : "fetch('ipc://localhost/c',{method:'POST',body:'{}',headers:{'Content-Type':'application/"
                           "json'}}).then(r=>r.text())";
  // After the warm-up calls, 1000 small rounds that take 500 ms in total give the title "MS 0.5".
  // The setup that fills `big` runs before the clock starts.
  std::string script = shell_bench::timing_loop(g_mode == "bytes" ? shell_bench::kBigSetup : "", call,
                                                g_mode == "bytes" ? shell_bench::kBigRounds : shell_bench::kSmallRounds,
                                                "document.title='MS '+ms;");
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  g_mode = argc > 1 ? argv[1] : "roundtrip";
  gtk_init(&argc, &argv);
  g_page = *quvel::config::make_asset_table().asset_get("/index.html");
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(context, "pello", on_page, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, "ipc", on_call, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Both schemes are registered before the load starts; the CORS setting is needed for the page's
  // cross-origin fetch to ipc.
  for (const char* s : {"pello", "ipc"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, s);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, s);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  webkit_web_view_load_uri(view, "pello://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
}
