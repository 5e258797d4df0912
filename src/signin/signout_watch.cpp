/*
 * Detects a sibling's sign-out by comparing a stamp on disk with the process-wide watermark, then
 * clears this window and reloads it. The watcher thread and the focus handler both call the same
 * poll; only the thread uses its result, to know when to stop.
 */
#include "src/signin/signout_watch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

#include "pello/url/url.h"
#include "shared_signin/signin_dir.h"
#include "shared_signin/signout_stamp.h"
#include "src/signin/signin_dir_check.h"
#include "src/signin/signin_log.h"
#include "src/signin/watermark.h"

namespace quvel::signin {

bool poll_signed_out_elsewhere(const WatchedWindow& window, std::string_view start_url) {
  const std::string dir = shared_signin::signin_dir();
  warn_if_signin_dir_refused(dir);
  const std::int64_t stamp = shared_signin::read_signed_out_at(dir);
  if (stamp > signed_out_watermark.load()) {
    // Raised before the clearing starts, so a later poll finds an equal stamp and does not clear
    // again while the removal is still running.
    signed_out_watermark.exchange(stamp);
    write_signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    auto parsed = pello::url::parse(start_url);
    // Without a parsable address the data is still cleared, but nothing is loaded, and the result
    // comes from the reachability test below.
    if (parsed.ok()) {
      return window.clear_browsing_data(
          [navigate = window.navigate, address = parsed.value().href()] { (void)navigate(address); });
    }
    (void)window.clear_browsing_data({});
  }
  return window.webview_url();
}

void signout_watcher_loop(WatchedWindow window, std::string start_url, std::chrono::milliseconds period) {
  do {
    std::this_thread::sleep_for(period);
  } while (poll_signed_out_elsewhere(window, start_url));
}

void start_signout_watcher_thread(WatchedWindow window, std::string start_url) {
  try {
    // The thread receives its own window and address, because a detached thread outlives this
    // call.
    std::thread(signout_watcher_loop, std::move(window), std::move(start_url), signout_watch_period).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }
}

void focus_hook(const WatchedWindow& window, std::string_view start_url, const pello::WindowEvent& event) {
  // Losing the focus arrives as the same kind of event, with focused set to false.
  if (event.kind != pello::WindowEventKind::focused || !event.focused) return;
  (void)poll_signed_out_elsewhere(window, start_url);
}

}  // namespace quvel::signin
