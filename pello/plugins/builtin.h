// The shell's built-in plugins, one factory each, registered by build_app in this order: path,
// event, window, webview, app, resources, image, menu, and last the channel.
#pragma once

#include <string>

#include "pello/core/app.h"
#include "pello/ipc/plugin_store.h"

namespace pello {

// What the "app" plugin tells a page about the application.
struct AppFacts {
  std::string name;
  std::string version;
  std::string identifier;
};

// "path": path functions over POSIX paths and the base directories.
Plugin path_plugin(const AppFacts& facts);
// "event": listen, unlisten, emit, emit_to. Page listeners belong to a webview's current document.
Plugin event_plugin(App& app);
// "window": queries of the windows and the maximize toggle.
Plugin window_plugin(App& app);
// "webview": the webviews, their position and size, the developer tools toggle.
Plugin webview_plugin(App& app);
// "app": the queries and listener commands of the application group.
Plugin app_plugin(AppFacts facts);
// "resources": closing any resource a page holds (see resources.h).
Plugin resources_plugin();
// "image": images kept as resources, from RGBA, encoded bytes or a file.
Plugin image_plugin();
// "menu": menus over GTK menus, kept as resources.
Plugin menu_plugin(App& app);
// "__PELLO_CHANNEL__": fetch of a large answer kept for the message road.
Plugin channel_plugin();

// Drops the page listeners of a webview (its page has loaded a new document).
void drop_page_listeners(const std::string& webview_label);
// How many page listeners a webview's current document holds (main thread).
std::size_t page_listener_count(const std::string& webview_label);

inline constexpr const char* kShellVersion = "0.1.0";

}  // namespace pello
