/*
 * Brings up the main window in a fixed order: the managed update state, the sign-in's start step,
 * the window, then the hooks on its webview. The start step turns the configured start address
 * into the first address to load, and the two may differ. Only the window's URL uses the first
 * address; the page script, the permission host and the sign-in hooks keep to env.start_url. A
 * window that cannot be created ends the step with its error, whereas a webview that cannot be
 * reached afterwards is ignored.
 */
#include "src/main/setup_app.h"

#include <cstdio>
#include <cstdlib>

#include "pello/core/app.h"
#include "pello/url/url.h"
#include "pello/webview/window.h"
#include "src/main/page_script.h"
#include "src/main/permission_policy.h"
#include "src/signin/signin_hooks.h"
#include "src/signin/start_step.h"
#include "src/update/updater.h"

namespace quvel {
namespace {

constexpr std::string_view main_label = "main";

// The window address for the first address: its normalised form when it is external, else the
// local placeholder page.
std::string window_address(const std::string& first_address) {
  if (!is_external_address(first_address)) return "index.html";
  // The prefix test alone does not make a URL: "httpfoo" passes it, fails to parse here and ends
  // the process.
  auto parsed = pello::url::parse(first_address);
  if (!parsed.ok()) {
    std::fprintf(stderr, "invalid start address: not an absolute URL\n");
    std::abort();
  }
  return parsed->href();
}

pello::WindowSettings main_window_settings(const SetupEnv& env, std::string address) {
  pello::WindowSettings settings;
  settings.label = std::string(main_label);
  settings.webview_label = std::string(main_label);
  settings.url = std::move(address);
  settings.title = env.title;
  settings.inner_size = {1280, 800};
  settings.min_inner_size = pello::LogicalSize{480, 360};
  settings.maximized = true;
  settings.visible = true;
  settings.drag_drop_interception = false;
  settings.add_initialization_script(page_init_script(env.start_url, boot_language()), true);
  return settings;
}

PermissionHost permission_host(const std::string& start_url) {
  auto parsed = pello::url::parse(start_url);
  // No host means nullopt, which the permission hook receives in place of a host name.
  if (!parsed.ok() || !parsed->host) return std::nullopt;
  return *parsed->host;
}

}  // namespace

bool is_external_address(std::string_view address) { return address.size() >= 4 && address.substr(0, 4) == "http"; }

pello::Result<pello::Ok> setup_app(pello::App& app, SetupEnv env) {
  pello::manage_state(app, UpdateSlot{});

  const std::string first_address = signin::start_shared_session(env.start_url);
  auto window = pello::create_webview_window(app, main_window_settings(env, window_address(first_address)));
  if (!window.ok()) return pello::Err{window.error()};

  static_cast<void>(pello::with_webview(*window, enable_media_in_webview));
  if (is_external_address(env.start_url)) {
    // The host is worked out now and stored in the closure, so the callback holds no reference to
    // env, which dies with this call.
    static_cast<void>(pello::with_webview(*window, [host = permission_host(env.start_url)](WebKitWebView* view) {
      hook_permission_requests(host, view);
    }));
  }

  signin::install_signin_hooks(*window, env.start_url);  // only when the shared sign-in is on
  return pello::Ok{};
}

}  // namespace quvel
