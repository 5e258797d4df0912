// The one web context that every webview shares: its data manager, persistent cookies, schemes.
#include "pello/webview/web_context.h"

#include <cstdlib>
#include <string>

#include <glib/gstdio.h>

#include "pello/webview/compat.h"

namespace pello {
namespace {

void handle_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  (*static_cast<std::function<void(WebKitURISchemeRequest*)>*>(data))(request);
}

void free_scheme_handler(gpointer data) { delete static_cast<std::function<void(WebKitURISchemeRequest*)>*>(data); }

}  // namespace

std::string default_data_directory(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : g_get_home_dir()) + "/.local/share";
  }
  return base + "/" + identifier;
}

WebKitWebContext* make_web_context(const WebviewLayerSettings& settings,
                                   const std::vector<SchemeRegistration>& schemes) {
  const std::string& dir = settings.data_directory;
  g_mkdir_with_parents(dir.c_str(), 0700);
  std::string cache = dir + "/cache";
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", dir.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  std::string cookies = dir + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const auto& s : schemes) {
    webkit_web_context_register_uri_scheme(context, s.scheme.c_str(), handle_scheme_request,
                                           new std::function<void(WebKitURISchemeRequest*)>(s.handle),
                                           free_scheme_handler);
    if (s.secure) webkit_security_manager_register_uri_scheme_as_secure(security, s.scheme.c_str());
    if (s.cors_enabled) webkit_security_manager_register_uri_scheme_as_cors_enabled(security, s.scheme.c_str());
  }
  return context;
}

}  // namespace pello
