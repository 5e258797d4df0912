// The shell's built-in plugins.
#pragma once

#include <string>

#include "pello/core/app.h"
#include "pello/ipc/plugin_store.h"

namespace pello {

// "event": listen, unlisten, emit, emit_to. Page listeners belong to a webview's current document.
Plugin event_plugin(App& app);
// What the "app" plugin tells a page about the application.
struct AppFacts {
  std::string name;
  std::string version;
  std::string identifier;
};

// "app": the queries and listener commands of the application group.
Plugin app_plugin(AppFacts facts);
// "__PELLO_CHANNEL__": fetch of a large answer kept for the message road.
Plugin channel_plugin();
// A plugin registered under `name` that takes no command yet.
Plugin empty_plugin(std::string name);

// Drops the page listeners of a webview (its page has loaded a new document).
void drop_page_listeners(const std::string& webview_label);
// How many page listeners a webview's current document holds (main thread).
std::size_t page_listener_count(const std::string& webview_label);

inline constexpr const char* kShellVersion = "0.1.0";

}  // namespace pello
