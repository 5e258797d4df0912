/*
 * Decides whether a window shows the panel's own page; whatever cannot be parsed or read counts as
 * no. The label and address version holds the full rule, and the window version only supplies its
 * input.
 */
#include "src/signin/own_page.h"

#include "config/settings.h"
#include "pello/url/url.h"

namespace quvel::signin {

bool is_own_main_page_at(std::string_view label, const pello::Result<std::string>& address) {
  auto panel = pello::url::parse(config::panel_url);
  if (!panel.ok()) return false;
  if (!address.ok()) return false;
  auto page = pello::url::parse(address.value());
  if (!page.ok() || page->scheme != "https") return false;
  if (page->host != panel->host) return false;
  return label == "main";
}

bool is_own_main_page(const pello::WebviewWindow& window) {
  auto panel = pello::url::parse(config::panel_url);
  if (!panel.ok()) return false;  // before the address is asked for
  return is_own_main_page_at(window.label, pello::webview_url(window));
}

}  // namespace quvel::signin
