// Test and benchmark programs on the shell: a "main" window on the local page whose web context
// also serves a custom scheme of the program's own (secure and CORS-enabled, like "ipc").
#pragma once

#include <string>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "pello/common/result.h"
#include "pello/core/app.h"
#include "pello/webview/hooks.h"
#include "pello/webview/window.h"

namespace quvel_test {

// Finishes a request of the program's own scheme with a text answer any origin may read.
inline void respond(WebKitURISchemeRequest* request, const std::string& body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_content_type(response, "text/plain");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

inline pello::Result<pello::Ok> open_main_window_with_scheme(pello::App& app, std::string title, const char* scheme,
                                                             WebKitURISchemeRequestCallback handler) {
  pello::WindowSettings settings;
  settings.label = "main";
  settings.url = "index.html";
  settings.title = std::move(title);
  auto made = pello::create_webview_window(app, settings);
  if (!made) return pello::Err{made.error()};
  WebKitWebView* view = pello::view_of_webview_label("main");
  if (view == nullptr) return pello::Err{std::string("no view")};
  WebKitWebContext* context = webkit_web_view_get_context(view);
  webkit_web_context_register_uri_scheme(context, scheme, handler, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  return pello::Ok{};
}

}  // namespace quvel_test
