#include "pello/webview/registry.h"

#include "pello/webview/compat.h"

namespace pello {
namespace webview_detail {

Layer& layer() {
  static auto* l = new Layer();
  return *l;
}

Entry* find_entry(std::string_view label, GtkWindow* window) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  auto it = l.windows.find(label);
  if (it == l.windows.end()) return nullptr;
  if (window && it->second->window != window) return nullptr;
  return it->second.get();
}

void add_entry(std::unique_ptr<Entry> entry) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  std::string label = entry->label;
  l.windows.emplace(std::move(label), std::move(entry));
}

void remove_entry(std::string_view label, GtkWindow* window) {
  auto& l = layer();
  std::unique_ptr<Entry> gone;
  std::lock_guard lock(l.mutex);
  auto it = l.windows.find(label);
  if (it != l.windows.end() && it->second->window == window) {
    gone = std::move(it->second);
    l.windows.erase(it);
  }
}

std::string window_gone_text(std::string_view label) { return "window `" + std::string(label) + "` not found"; }

}  // namespace webview_detail

using webview_detail::layer;

bool labels_of_view(WebKitWebView* view, std::string& window_label, std::string& webview_label) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  for (auto& [label, e] : l.windows) {
    if (e->view == view) {
      window_label = e->label;
      webview_label = e->webview_label;
      return true;
    }
  }
  return false;
}

bool document_of_view(WebKitWebView* view, std::uint64_t& document, std::string& address) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  for (auto& [label, e] : l.windows) {
    if (e->view == view) {
      document = e->document;
      address = e->document_address;
      return true;
    }
  }
  return false;
}

std::optional<std::uint64_t> document_of_webview(const std::string& webview_label) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  for (auto& [label, e] : l.windows)
    if (e->webview_label == webview_label) return e->document;
  return std::nullopt;
}

WebKitWebView* view_of_webview_label(const std::string& webview_label) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  for (auto& [label, e] : l.windows)
    if (e->webview_label == webview_label) return e->view;
  return nullptr;
}

bool eval_in_webview(const std::string& webview_label, const std::string& script) {
  WebKitWebView* view = view_of_webview_label(webview_label);
  if (!view) return false;
  webkit_compat::evaluate_script(view, script);
  return true;
}

std::vector<std::pair<std::string, std::string>> open_webview_labels() {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [label, e] : l.windows) out.emplace_back(e->label, e->webview_label);
  return out;
}

std::optional<WebviewWindow> get_webview_window(App& app, std::string_view label) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  if (!l.windows.count(label)) return std::nullopt;
  return WebviewWindow{&app, std::string(label)};
}

std::vector<std::string> webview_window_labels(App&) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  std::vector<std::string> out;
  for (auto& [label, e] : l.windows) out.push_back(label);
  return out;
}

}  // namespace pello
