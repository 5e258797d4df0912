/*
 * Connects the sign-out poll to a real window by wrapping the window's operations in closures. The
 * focus event and the watcher thread then run the same poll on separate copies.
 */
#include "src/signin/signin_hooks.h"

#include <functional>
#include <utility>

#include "src/signin/signin_switch.h"

namespace quvel::signin {

WatchedWindow watched_window(const pello::WebviewWindow& window) {
  // Each closure holds its own copy of the window, since the detached thread goes on using them
  // after the caller has returned.
  return WatchedWindow{
      [window] { return pello::webview_url(window).ok(); },
      [window](std::function<void()> then) { return pello::clear_browsing_data(window, std::move(then)).ok(); },
      [window](const std::string& url) { return pello::navigate_webview(window, url).ok(); },
  };
}

void install_signin_hooks(const pello::WebviewWindow& main_window, const std::string& start_url) {
  if (!shared_signin_enabled()) return;
  (void)pello::on_window_event(main_window, [window = watched_window(main_window), url = start_url](
                                                const pello::WindowEvent& event) { focus_hook(window, url, event); });
  start_signout_watcher_thread(watched_window(main_window), start_url);
}

}  // namespace quvel::signin
