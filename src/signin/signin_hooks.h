// The shared sign-in's hooks on the main window: installed as the setup step's last act.
#pragma once

#include <string>

#include "pello/webview/window.h"
#include "src/signin/signout_watch.h"

namespace quvel::signin {

// The poll's view of a pello window: its webview address, data removal and navigation.
WatchedWindow watched_window(const pello::WebviewWindow& window);

// With the shared sign-in on: focus_hook on the window's events and the detached watcher thread,
// each with its own copy of start_url (the address start-up chose, never the hand-off address).
// Off: nothing.
void install_signin_hooks(const pello::WebviewWindow& main_window, const std::string& start_url);

}  // namespace quvel::signin
