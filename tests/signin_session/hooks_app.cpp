// The sign-in hooks on a real shell window under Xvfb: hooks_app on|off
//
// Opens the window "main", installs the hooks with the start address below, then (from a checker
// thread) writes a sign-out stamp the way a sibling process would. With the shared sign-in on, the
// watcher must bring the window back to the start address within about 1.5 s, and must leave it
// alone when the same stamp is seen again; off, nothing may happen. Prints "RESULT <json>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "pello/app/build_app.h"
#include "pello/core/exit.h"
#include "pello/webview/window.h"
#include "src/signin/signin_hooks.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kFirstUrl = "pello://localhost/index.html?first";
const std::string kStartUrl = "pello://localhost/index.html?after=signout";
const std::string kLaterUrl = "pello://localhost/index.html?later";

std::string current_url(const pello::WebviewWindow& w) {
  auto url = pello::webview_url(w);
  return url ? *url : "(gone: " + url.error() + ")";
}

// Waits up to `limit` for the window to show `url`; gives the time it took, or -1.
long long wait_for_url(const pello::WebviewWindow& w, const std::string& url, milliseconds limit) {
  const auto start = Clock::now();
  while (Clock::now() - start < limit) {
    if (current_url(w) == url) {
      return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(milliseconds(25));
  }
  return -1;
}

void write_stamp(const std::string& dir, const std::string& text) { std::ofstream(dir + "/signed-out-at") << text; }

void check(pello::App& app, pello::WebviewWindow w, std::string dir, bool on) {
  nlohmann::json result;
  bool ok = wait_for_url(w, kFirstUrl, milliseconds(10000)) >= 0;
  result["first_loaded"] = ok;
  write_stamp(dir, "1735600000000\n");
  if (on) {
    const long long took = wait_for_url(w, kStartUrl, milliseconds(4000));
    result["reloaded_after_ms"] = took;
    ok = ok && took >= 0 && took <= 2500;
    // The same stamp again: the watcher must not bring the window back a second time.
    ok = ok && pello::navigate_webview(w, kLaterUrl).ok() && wait_for_url(w, kLaterUrl, milliseconds(4000)) >= 0;
    std::this_thread::sleep_for(milliseconds(3400));
    result["after_same_stamp"] = current_url(w);
    ok = ok && current_url(w) == kLaterUrl;
  } else {
    std::this_thread::sleep_for(milliseconds(3400));
    result["after_stamp"] = current_url(w);
    ok = ok && current_url(w) == kFirstUrl;
  }
  result["ok"] = ok;
  std::printf("RESULT %s\n", result.dump().c_str());
  std::fflush(stdout);
  (void)pello::request_exit(app, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool on = argc > 1 && std::string(argv[1]) == "on";
  const std::string dir = quvel_test::make_temp_dir("signin-hooks-").string();
  ::setenv("QUVEL_SIGNIN_DIR", dir.c_str(), 1);
  if (on) {
    ::unsetenv("QUVEL_SHARED_SIGNIN");
  } else {
    ::setenv("QUVEL_SHARED_SIGNIN", "0", 1);
  }

  pello::Builder builder;
  builder.command_handler([](pello::Invoke&) { return false; });
  builder.setup([dir, on](pello::App& app) -> pello::Result<pello::Ok> {
    pello::WindowSettings settings;
    settings.label = "main";
    settings.url = kFirstUrl;
    settings.title = "sign-in hooks";
    auto made = pello::create_webview_window(app, settings);
    if (!made) return pello::Err{made.error()};
    quvel::signin::install_signin_hooks(*made, kStartUrl);
    std::thread(check, std::ref(app), *made, dir, on).detach();
    return pello::Ok{};
  });
  pello::App& app =
      pello::build_app(std::move(builder), quvel::config::build_app_context(quvel::config::make_asset_table()));
  pello::run_event_loop(app);
}
