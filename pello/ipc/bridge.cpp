// The two roads of the command bridge: the "ipc" scheme and the script message channel.
#include "pello/ipc/bridge.h"

#include <cstdio>
#include <vector>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "pello/acl/command_name.h"
#include "pello/core/main_thread.h"
#include "pello/ipc/channel_store.h"
#include "pello/ipc/json_text.h"
#include "pello/ipc/router.h"
#include "pello/ipc/script_literal.h"
#include "pello/webview/compat.h"
#include "pello/webview/hooks.h"
#include "pello/webview/window.h"

namespace pello {
namespace {

constexpr const char* kKeyHeader = "Pello-Invoke-Key";
constexpr const char* kCallIdHeader = "Pello-Call-Id";

// Reads a request body without blocking the main loop (large bodies arrive in pieces), then
// hands it to `done` on the main thread. The pieces are joined once, into a buffer of the final
// size: a body grown piece by piece is copied and its fresh pages faulted in again and again.
struct BodyRead {
  GInputStream* stream = nullptr;
  std::vector<GBytes*> pieces;
  std::size_t size = 0;
  bool raw = false;  // raw bytes are joined into a byte vector, text into a string
  std::function<void(std::string, std::vector<std::uint8_t>)> done;
};

template <class Buffer>
Buffer join_pieces(const BodyRead& read) {
  Buffer body;
  body.reserve(read.size);
  for (GBytes* piece : read.pieces) {
    gsize n = 0;
    const auto* bytes = static_cast<const typename Buffer::value_type*>(g_bytes_get_data(piece, &n));
    body.insert(body.end(), bytes, bytes + n);
  }
  return body;
}

void read_more(BodyRead* read);

void on_body_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* e = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &e);
  g_clear_error(&e);  // a broken body ends the read; the call goes on with what arrived
  gsize size = chunk ? g_bytes_get_size(chunk) : 0;
  if (size > 0) {
    read->pieces.push_back(chunk);
    read->size += size;
    read_more(read);
    return;
  }
  if (chunk) g_bytes_unref(chunk);
  g_object_unref(read->stream);
  auto done = std::move(read->done);
  std::string text;
  std::vector<std::uint8_t> raw;
  if (read->raw) {
    raw = join_pieces<std::vector<std::uint8_t>>(*read);
  } else {
    text = join_pieces<std::string>(*read);
  }
  for (GBytes* piece : read->pieces) g_bytes_unref(piece);
  delete read;
  done(std::move(text), std::move(raw));
}

void read_more(BodyRead* read) {
  g_input_stream_read_bytes_async(read->stream, 256 * 1024, G_PRIORITY_DEFAULT, nullptr, on_body_chunk, read);
}

void read_body_then(GInputStream* stream, bool raw, std::function<void(std::string, std::vector<std::uint8_t>)> done) {
  if (!stream) {
    done({}, {});
    return;
  }
  read_more(new BodyRead{stream, {}, 0, raw, std::move(done)});
}

void finish(WebKitURISchemeRequest* request, guint status, const char* content_type, const std::string& body,
            const std::string& allow_origin) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // These headers replace the response's own, so the media type goes in here too.
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              allow_origin.empty() ? "*" : allow_origin.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
  soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST, OPTIONS");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_with_answer(WebKitURISchemeRequest* request, const Answer& answer, const std::string& origin) {
  switch (answer.kind) {
    case Answer::Kind::json: finish(request, 200, "application/json", answer.body, origin); break;
    case Answer::Kind::bytes: finish(request, 200, "application/octet-stream", answer.body, origin); break;
    case Answer::Kind::error: finish(request, 400, "text/plain", answer.body, origin); break;
  }
}

std::string decoded_command_name(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path) return {};
  std::string_view p(path);
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  gchar* name = g_uri_unescape_segment(p.data(), p.data() + p.size(), nullptr);
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

void handle_ipc_request(App& app, CommandBridge& bridge, WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin_header = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  std::string origin = origin_header ? origin_header : "";
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_ascii_strcasecmp(method, "OPTIONS") == 0) {
    finish(request, 204, "text/plain", {}, origin);
    return;
  }

  IncomingCall call;
  call.name = decoded_command_name(request);
  call.origin_address = origin;
  const char* key = headers ? soup_message_headers_get_one(headers, kKeyHeader) : nullptr;
  call.invoke_key = key ? key : "";
  const char* type = headers ? soup_message_headers_get_one(headers, "Content-Type") : nullptr;
  call.content_type = type ? type : "";
  const char* call_id = headers ? soup_message_headers_get_one(headers, kCallIdHeader) : nullptr;
  if (call_id) call.call_id = parse_call_id(call_id);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view) {
    labels_of_view(view, call.window_label, call.webview_label);
    std::string committed;
    document_of_view(view, call.document, committed);
    const char* uri = webkit_web_view_get_uri(view);
    call.webview_url = uri ? uri : "";
  }

  // Everything that needs no body is decided before the body is read: a call that can never be
  // answered holds nothing.
  Admission admission = admit_page_command(bridge, call);
  if (admission.kind == Admission::Kind::dropped) {
    finish(request, 403, "text/plain", {}, origin);  // the page takes it as no answer at all
    return;
  }

  g_object_ref(request);
  call.sink = [request, origin](Answer answer) {
    if (on_main_thread()) {  // a synchronous answer goes out at once
      finish_with_answer(request, answer, origin);
      g_object_unref(request);
      return;
    }
    bool posted = post_to_main([request, origin, answer = std::move(answer)] {
      finish_with_answer(request, answer, origin);
      g_object_unref(request);
    });
    if (!posted) g_object_unref(request);  // the loop is gone; nothing can be answered
  };
  if (admission.kind == Admission::Kind::refused) {
    finish_page_command(app, bridge, std::move(call), std::move(admission));
    return;
  }
  App* handle = &app;
  CommandBridge* road = &bridge;
  const bool raw = call.content_type.rfind("application/octet-stream", 0) == 0;
  read_body_then(webkit_uri_scheme_request_get_http_body(request), raw,
                 [handle, road, call = std::move(call), admission = std::move(admission)](
                     std::string body, std::vector<std::uint8_t> raw_body) mutable {
                   call.body = std::move(body);
                   call.raw_body = std::move(raw_body);
                   finish_page_command(*handle, *road, std::move(call), std::move(admission));
                 });
}

// The message road: the answer becomes a script that settles the page's callbacks. The bridge
// settles only when the token names its own document, and parses the JSON text itself, so no
// function of the page sees the payload first.
std::string settle_script(const std::string& webview_label, const std::string& token, std::uint64_t callback,
                          std::uint64_t error, const Answer& answer, bool allow_channel) {
  std::string head = "window.__PELLO_INTERNALS__&&window.__PELLO_INTERNALS__.";
  std::string ids = script_string_literal(token) + "," + std::to_string(callback) + "," + std::to_string(error) + ",";
  if (allow_channel && answer.body.size() > kChannelThreshold) {
    std::uint64_t id = channel_store_put(webview_label, answer);
    return head + "settleFromChannel(" + ids + std::to_string(id) + ")";
  }
  switch (answer.kind) {
    case Answer::Kind::json: return head + "settle(" + ids + "true," + script_string_literal(answer.body) + ")";
    case Answer::Kind::error: return head + "settle(" + ids + "false," + script_string_literal(answer.body) + ")";
    case Answer::Kind::bytes: {
      gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(answer.body.data()), answer.body.size());
      std::string script = head + "settleBytes(" + ids + script_string_literal(b64) + ")";
      g_free(b64);
      return script;
    }
  }
  return {};
}

std::uint64_t id_field(const nlohmann::json& m, const char* key) {
  auto it = m.find(key);
  return it != m.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

void handle_script_message(App& app, CommandBridge& bridge, WebKitWebView* view, const std::string& text) {
  auto parsed = parse_json_text(text);
  if (!parsed || !parsed->is_object()) return;  // nothing to answer to
  const nlohmann::json& message = *parsed;
  std::uint64_t callback = id_field(message, "callback");
  std::uint64_t error = id_field(message, "error");
  if (callback == 0 || error == 0) return;

  IncomingCall call;
  if (!labels_of_view(view, call.window_label, call.webview_label)) return;
  // The sender is the document committed last, not a page that is still loading.
  document_of_view(view, call.document, call.webview_url);
  call.origin_address = call.webview_url;
  auto cmd = message.find("cmd");
  call.name = cmd != message.end() && cmd->is_string() ? cmd->get<std::string>() : "";
  auto key = message.find("invokeKey");
  call.invoke_key = key != message.end() && key->is_string() ? key->get<std::string>() : "";
  auto call_id = message.find("callId");
  if (call_id != message.end() && call_id->is_string())
    call.call_id = parse_call_id(call_id->get_ref<const std::string&>());
  auto bytes = message.find("bytes");
  if (bytes != message.end() && bytes->is_string()) {
    gsize len = 0;
    guchar* raw = g_base64_decode(bytes->get_ref<const std::string&>().c_str(), &len);
    call.body.assign(reinterpret_cast<const char*>(raw), len);
    g_free(raw);
    call.content_type = "application/octet-stream";
  } else {
    auto payload = message.find("payload");
    call.body = payload != message.end() ? payload->dump() : "null";
    call.body_is_json_value = true;
  }

  // The channel's own answers go inline, or a large one would be stored again.
  bool allow_channel = call.name != acl::kChannelFetchCommand;
  std::string token = call.call_id ? call.call_id->document : std::string();
  call.sink = [webview_label = call.webview_label, document = call.document, token, callback, error,
               allow_channel](Answer answer) {
    auto deliver = [webview_label, document, token, callback, error, allow_channel, answer = std::move(answer)] {
      // Only the document that sent the call may see its answer: once it is gone, drop it.
      if (document_of_webview(webview_label) != document) return;
      (void)eval_in_webview(webview_label, settle_script(webview_label, token, callback, error, answer, allow_channel));
    };
    if (on_main_thread())
      deliver();
    else
      post_to_main(std::move(deliver));
  };
  deliver_page_command(app, bridge, std::move(call));
}

}  // namespace

SchemeRegistration ipc_scheme(App& app, CommandBridge& bridge) {
  SchemeRegistration s;
  s.scheme = "ipc";
  s.secure = true;
  s.cors_enabled = true;
  s.handle = [&app, &bridge](WebKitURISchemeRequest* request) { handle_ipc_request(app, bridge, request); };
  return s;
}

std::function<void(WebKitWebView*, std::string)> script_message_road(App& app, CommandBridge& bridge) {
  return [&app, &bridge](WebKitWebView* view, std::string text) { handle_script_message(app, bridge, view, text); };
}

}  // namespace pello
