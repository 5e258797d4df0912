// The window layer's own state: the open windows by label, and the settings of the build.
// Internal to pello/webview. Entries are created, changed and removed on the main thread; the map
// itself is guarded so that other threads may look labels up.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pello/core/main_thread.h"
#include "pello/webview/hooks.h"
#include "pello/webview/window.h"

namespace pello::webview_detail {

struct Entry {
  std::string label;
  std::string webview_label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  int last_width = -1, last_height = -1, last_x = INT_MIN, last_y = INT_MIN;
  // The webview's current document: counted up at every committed load, and its address then.
  std::uint64_t document = 0;
  std::string document_address;
  // The size last asked for by set_window_size until a configure event reports it: a resize goes
  // out later than a move, so centering right after it needs the size asked for.
  int asked_width = -1, asked_height = -1;
  std::vector<std::function<void(const WindowEvent&)>> handlers;
};

struct Layer {
  App* app = nullptr;
  GtkApplication* gtk_app = nullptr;
  WebviewHooks hooks;
  WebviewLayerSettings settings;
  WebKitWebContext* context = nullptr;
  std::mutex mutex;  // guards `windows` (the map itself; entries are touched on the main thread)
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> windows;
};

Layer& layer();

// Main thread only: the entry of a label whose widget is still `window` (when given).
Entry* find_entry(std::string_view label, GtkWindow* window = nullptr);

// Adds an entry; removes the entry of `label` whose widget is `window`.
void add_entry(std::unique_ptr<Entry> entry);
void remove_entry(std::string_view label, GtkWindow* window);

std::string window_gone_text(std::string_view label);
inline constexpr std::string_view kLoopGone = "the event loop cannot be reached";

// Runs `f(entry)` on the main thread for the window of `w`.
template <class R, class F>
Result<R> with_entry(const WebviewWindow& w, F&& f) {
  auto out = run_on_main_and_wait([&]() -> Result<R> {
    Entry* e = find_entry(w.label);
    if (!e) return Err{window_gone_text(w.label)};
    return f(*e);
  });
  if (!out) return Err{std::string(kLoopGone)};
  return std::move(*out);
}

// Hands `event` to the handlers of the window of `label` whose widget is `window`.
void dispatch_window_event(std::string_view label, GtkWindow* window, const WindowEvent& event);

// Connects the window's and the view's signals that become window events.
void connect_window_signals(GtkWindow* window, WebKitWebView* view, const std::string& label);

// The shell's drag-and-drop interception on a webview: dropped files become drag_drop events.
void intercept_drops(WebKitWebView* view, const std::string& label);

}  // namespace pello::webview_detail
