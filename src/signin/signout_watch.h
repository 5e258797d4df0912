// Noticing a sign-out made by a sibling application: one poll of the sign-out stamp, the watcher
// loop that polls every 1.5 s and the focus hook that polls when the main window gains the focus.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "pello/webview/window.h"

namespace quvel::signin {

// The three operations the poll needs of the main window; each may be called from any thread.
struct WatchedWindow {
  // True while the window's webview can be reached.
  std::function<bool()> webview_url;
  // Starts removing all website data, of all time; `then` (when given) runs on the event loop once
  // the removal has finished. False when the request could not reach the webview: `then` never runs.
  std::function<bool(std::function<void()> then)> clear_browsing_data;
  // True when the load reached the webview.
  std::function<bool(const std::string& url)> navigate;
};

inline constexpr std::chrono::milliseconds signout_watch_period{1500};

// Compares the stamp in the sign-in directory with signed_out_watermark. A newer stamp raises the
// watermark, is logged and clears the window's website data; start_url is loaded once the clearing
// has finished, so the reload carries no old cookie. Gives false once the window's webview can no
// longer be reached (for an acting poll: when the clearing request could not reach it). A sign-in
// directory that the library refuses is reported once (warn_if_signin_dir_refused).
bool poll_signed_out_elsewhere(const WatchedWindow& window, std::string_view start_url);

// Sleeps `period`, then polls, until a poll gives false.
void signout_watcher_loop(WatchedWindow window, std::string start_url,
                          std::chrono::milliseconds period = signout_watch_period);

// Runs signout_watcher_loop on a new detached thread. A thread that cannot be started ends the
// process.
void start_signout_watcher_thread(WatchedWindow window, std::string start_url);

// The main window's event handler: polls when the window has gained the focus, ignores the rest.
void focus_hook(const WatchedWindow& window, std::string_view start_url, const pello::WindowEvent& event);

}  // namespace quvel::signin
