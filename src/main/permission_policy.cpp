#include "src/main/permission_policy.h"

#include <webkit2/webkit2.h>

#include "pello/url/url.h"

namespace quvel {
namespace {

std::optional<std::string> host_of(std::string_view address) {
  auto parsed = pello::url::parse(address);
  if (!parsed.ok() || !parsed->host) return std::nullopt;
  return *parsed->host;
}

PermissionKind kind_of(WebKitPermissionRequest* request) {
  const GType type = G_TYPE_FROM_INSTANCE(request);
  if (g_type_is_a(type, webkit_geolocation_permission_request_get_type())) return PermissionKind::Location;
  if (g_type_is_a(type, webkit_user_media_permission_request_get_type())) return PermissionKind::UserMedia;
  return PermissionKind::Other;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer user_data) {
  const auto* host = static_cast<const PermissionHost*>(user_data);
  const char* uri = webkit_web_view_get_uri(view);
  if (permission_granted(*host, uri ? uri : "", kind_of(request))) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;  // every request gets exactly one answer; WebKit's default never runs
}

void free_permission_host(gpointer data, GClosure*) { delete static_cast<PermissionHost*>(data); }

}  // namespace

bool permission_granted(const PermissionHost& host, std::string_view page_address, PermissionKind kind) {
  if (!host || kind == PermissionKind::Other) return false;
  const auto page_host = host_of(page_address);
  return page_host && *page_host == *host;
}

void enable_media_in_webview(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  if (!settings) return;
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
}

void hook_permission_requests(PermissionHost host, WebKitWebView* view) {
  g_signal_connect_data(view, "permission-request", G_CALLBACK(on_permission_request),
                        new PermissionHost(std::move(host)), free_permission_host, GConnectFlags{});
}

}  // namespace quvel
