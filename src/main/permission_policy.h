// Media settings and the permission policy of the main window's webview.
#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace quvel {

// The host of start_url that pages must be on for their requests to be granted.
using PermissionHost = std::optional<std::string>;

// Switches WebRTC and media streams on (nothing when the view has no settings).
void enable_media_in_webview(WebKitWebView* view);

// Connects the "permission-request" handler; the connection owns a copy of `host`.
void hook_permission_requests(PermissionHost host, WebKitWebView* view);

// The decision alone: location and user media are granted to pages on `host`, all else refused.
enum class PermissionKind { Location, UserMedia, Other };
bool permission_granted(const PermissionHost& host, std::string_view page_address, PermissionKind kind);

}  // namespace quvel
