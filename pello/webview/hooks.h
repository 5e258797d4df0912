// What the command bridge, the asset protocol and the plugins plug into the window layer.
// Set on the main thread during the build, before the first webview exists.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pello/webview/window.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;  // NOLINT
typedef struct _WebKitWebView WebKitWebView;                    // NOLINT
typedef struct _GtkApplication GtkApplication;                  // NOLINT

namespace pello {

class App;

// A custom URI scheme registered on the shared web context, with its security settings.
struct SchemeRegistration {
  std::string scheme;
  bool secure = true;
  bool cors_enabled = true;
  std::function<void(WebKitURISchemeRequest*)> handle;
};

struct WebviewHooks {
  std::vector<SchemeRegistration> schemes;
  // A message on the script message channel "pello_ipc", with the sending view.
  std::function<void(WebKitWebView*, std::string)> on_script_message;
  // A page load of a webview has committed (a new document); given the webview's label.
  std::vector<std::function<void(const std::string&)>> on_page_load;
  // A webview's window is destroyed (its page is gone for good); given the webview's label.
  std::vector<std::function<void(const std::string&)>> on_webview_closed;
  // The shell's document-start scripts for a new webview, in order (internal scripts, plugin
  // scripts, global page scripts); given the window's and the webview's labels.
  std::function<std::vector<std::string>(const std::string&, const std::string&)> shell_scripts;
};

// Settings of the one web context that every webview shares.
struct WebviewLayerSettings {
  // Site data of every webview (cookies, storage, caches), kept across runs.
  std::string data_directory;
  // The icon of every window made without one of its own.
  std::optional<WindowIconPixels> default_window_icon;
};

// Called once by the build: the GTK application the windows join, the hooks, the layer's settings.
void init_webview_layer(App& app, GtkApplication* gtk_app, WebviewHooks hooks, WebviewLayerSettings settings);

// The data folder for an identifier: $XDG_DATA_HOME/<identifier>, else
// $HOME/.local/share/<identifier>.
std::string default_data_directory(const std::string& identifier);

// Labels of the window that holds `view`; false when the view is not one of ours.
bool labels_of_view(WebKitWebView* view, std::string& window_label, std::string& webview_label);
// The current document of a view (main thread): its number, counted up at every committed load,
// and its address as committed. False when the view is not one of ours.
bool document_of_view(WebKitWebView* view, std::uint64_t& document, std::string& address);
// The number of the current document of the webview of that label (main thread), or nothing when
// no such webview is open.
std::optional<std::uint64_t> document_of_webview(const std::string& webview_label);
// The native view of a webview label (main thread), or null.
WebKitWebView* view_of_webview_label(const std::string& webview_label);
// Evaluates `script` in the top frame of the webview of that label (main thread); false when no
// such webview is open. Not waited for.
bool eval_in_webview(const std::string& webview_label, const std::string& script);
// Every open webview's labels (window, webview), main thread.
std::vector<std::pair<std::string, std::string>> open_webview_labels();

}  // namespace pello
