// Windows and their webviews: the registry by label, creation, operations and window events.
// Every GTK and WebKit call here runs on the main thread.
#include "pello/webview/window.h"

#include <map>
#include <memory>
#include <mutex>

#include <gtk/gtk.h>

#include "pello/core/exit.h"
#include "pello/core/main_thread.h"
#include "pello/webview/compat.h"
#include "pello/webview/hooks.h"
#include "pello/webview/web_context.h"

namespace pello {
namespace {

constexpr const char* kMessageChannel = "pello_ipc";

struct Entry {
  std::string label;
  std::string webview_label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool intercept_drops = true;
  int last_width = -1, last_height = -1, last_x = INT32_MIN, last_y = INT32_MIN;
  std::vector<std::function<void(const WindowEvent&)>> handlers;
};

struct Layer {
  App* app = nullptr;
  GtkApplication* gtk_app = nullptr;
  WebviewHooks hooks;
  WebContextSettings settings;
  WebKitWebContext* context = nullptr;
  std::mutex mutex;  // guards `windows` (the map itself; entries are touched on the main thread)
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> windows;
};

Layer& layer() {
  static auto* l = new Layer();
  return *l;
}

// Main thread only: the entry of a label whose widget is still `window` (when given).
Entry* find_entry(std::string_view label, GtkWindow* window = nullptr) {
  auto& l = layer();
  std::lock_guard lock(l.mutex);
  auto it = l.windows.find(label);
  if (it == l.windows.end()) return nullptr;
  if (window && it->second->window != window) return nullptr;
  return it->second.get();
}

std::string gone_text(std::string_view label) { return "window `" + std::string(label) + "` not found"; }
const std::string kLoopGone = "the event loop cannot be reached";

// Runs `f(entry)` on the main thread for the window of `w`.
template <class R, class F>
Result<R> with_entry(const WebviewWindow& w, F&& f) {
  auto out = run_on_main_and_wait([&]() -> Result<R> {
    Entry* e = find_entry(w.label);
    if (!e) return Err{gone_text(w.label)};
    return f(*e);
  });
  if (!out) return Err{kLoopGone};
  return std::move(*out);
}

WindowEvent event_of(WindowEventKind kind) {
  WindowEvent ev;
  ev.kind = kind;
  return ev;
}

void dispatch_event(const std::string& label, GtkWindow* window, const WindowEvent& event) {
  Entry* e = find_entry(label, window);
  if (!e) return;
  auto handlers = e->handlers;  // a handler may register another
  for (auto& h : handlers) h(event);
}

// Signal glue: each handler gets the window's label (owned by the connection).
gchar* label_copy(const std::string& s) { return g_strdup(s.c_str()); }
void free_label(gpointer data, GClosure*) { g_free(data); }

gboolean on_focus_in(GtkWidget* w, GdkEvent*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::focused);
  ev.focused = true;
  dispatch_event(static_cast<const char*>(label), GTK_WINDOW(w), ev);
  return FALSE;
}

gboolean on_focus_out(GtkWidget* w, GdkEvent*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::focused);
  ev.focused = false;
  dispatch_event(static_cast<const char*>(label), GTK_WINDOW(w), ev);
  return FALSE;
}

gboolean on_configure(GtkWidget* w, GdkEventConfigure* cfg, gpointer label) {
  Entry* e = find_entry(static_cast<const char*>(label), GTK_WINDOW(w));
  if (!e) return FALSE;
  if (cfg->width != e->last_width || cfg->height != e->last_height) {
    e->last_width = cfg->width;
    e->last_height = cfg->height;
    WindowEvent ev = event_of(WindowEventKind::resized);
    ev.width = cfg->width;
    ev.height = cfg->height;
    dispatch_event(e->label, e->window, ev);
  }
  if (cfg->x != e->last_x || cfg->y != e->last_y) {
    e->last_x = cfg->x;
    e->last_y = cfg->y;
    WindowEvent ev = event_of(WindowEventKind::moved);
    ev.x = cfg->x;
    ev.y = cfg->y;
    dispatch_event(e->label, e->window, ev);
  }
  return FALSE;
}

gboolean on_delete(GtkWidget* w, GdkEvent*, gpointer label) {
  dispatch_event(static_cast<const char*>(label), GTK_WINDOW(w), event_of(WindowEventKind::close_requested));
  return FALSE;  // nothing holds a close back
}

void on_scale(GObject* w, GParamSpec*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::scale_factor_changed);
  ev.scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  dispatch_event(static_cast<const char*>(label), GTK_WINDOW(w), ev);
}

void on_theme(GObject*, GParamSpec*, gpointer window) {
  GtkWindow* win = GTK_WINDOW(window);
  const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(win), "pello-label"));
  if (label) dispatch_event(label, win, event_of(WindowEventKind::theme_changed));
}

void on_destroy(GtkWidget* w, gpointer label) {
  std::string name = static_cast<const char*>(label);
  dispatch_event(name, GTK_WINDOW(w), event_of(WindowEventKind::destroyed));
  auto& l = layer();
  std::unique_ptr<Entry> gone;
  {
    std::lock_guard lock(l.mutex);
    auto it = l.windows.find(name);
    if (it != l.windows.end() && it->second->window == GTK_WINDOW(w)) {
      gone = std::move(it->second);
      l.windows.erase(it);
    }
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  std::string window_label, webview_label;
  if (!labels_of_view(view, window_label, webview_label)) return;
  for (auto& hook : layer().hooks.on_page_load) hook(webview_label);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  auto& hook = layer().hooks.on_script_message;
  if (hook) hook(WEBKIT_WEB_VIEW(view), webkit_compat::script_message_text(result));
}

// The shell's drag-and-drop interception: drops of files on the webview become DragDrop events.
gboolean on_drag_motion(GtkWidget*, GdkDragContext* ctx, int, int, guint time, gpointer) {
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* ctx, int, int, guint time, gpointer) {
  GdkAtom target = gtk_drag_dest_find_target(widget, ctx, nullptr);
  if (target == GDK_NONE) return FALSE;
  gtk_drag_get_data(widget, ctx, target, time);
  return TRUE;
}

void on_drag_data(GtkWidget* widget, GdkDragContext* ctx, int, int, GtkSelectionData* data, guint,
                  guint time, gpointer label) {
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  WindowEvent ev = event_of(WindowEventKind::drag_drop);
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u && *u; ++u) {
    gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    ev.paths.emplace_back(path ? path : *u);
    g_free(path);
  }
  g_strfreev(uris);
  gtk_drag_finish(ctx, TRUE, FALSE, time);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  dispatch_event(static_cast<const char*>(label), GTK_WINDOW(top), ev);
}

std::string resolve_address(const std::string& url) {
  // An address with a scheme is taken as it is; anything else is a path on the local origin.
  auto colon = url.find(':');
  bool has_scheme = colon != std::string::npos && colon > 0 && g_ascii_isalpha(url[0]);
  for (std::size_t i = 1; has_scheme && i < colon; ++i) {
    char c = url[i];
    has_scheme = g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  if (has_scheme) return url;
  std::size_t start = url.find_first_not_of('/');
  return "pello://localhost/" + (start == std::string::npos ? std::string() : url.substr(start));
}

void add_script(WebKitUserContentManager* ucm, const std::string& source, bool top_frame_only) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

Result<WebviewWindow> create_on_main(App& app, WindowSettings c) {
  auto& l = layer();
  if (!l.gtk_app || !l.context) return Err{std::string("the window layer is not ready")};
  if (c.label.empty()) return Err{std::string("a window needs a label")};
  if (c.webview_label.empty()) c.webview_label = c.label;
  {
    std::lock_guard lock(l.mutex);
    if (l.windows.count(c.label))
      return Err{"a window labelled `" + c.label + "` already exists"};
  }

  auto entry = std::make_unique<Entry>();
  entry->label = c.label;
  entry->webview_label = c.webview_label;
  entry->intercept_drops = c.drag_drop_interception;

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (l.hooks.shell_scripts)
    for (const auto& s : l.hooks.shell_scripts(c.label, c.webview_label)) add_script(ucm, s, true);
  for (const auto& s : c.init_scripts) add_script(ucm, s.source, s.main_frame_only);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", l.context,
                                            "user-content-manager", ucm, nullptr));
  g_signal_connect_object(ucm, (std::string("script-message-received::") + kMessageChannel).c_str(),
                          G_CALLBACK(on_script_message), view, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler(ucm, kMessageChannel);
  g_object_unref(ucm);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);

  GtkWidget* win = gtk_application_window_new(l.gtk_app);
  GtkWindow* window = GTK_WINDOW(win);
  gtk_window_set_title(window, c.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(c.inner_size.width + 0.5),
                              static_cast<int>(c.inner_size.height + 0.5));
  if (c.min_inner_size) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(c.min_inner_size->width + 0.5);
    hints.min_height = static_cast<int>(c.min_inner_size->height + 0.5);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, c.resizable);
  gtk_window_set_decorated(window, c.decorations);
  gtk_window_set_focus_on_map(window, c.focused);
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  g_object_set_data_full(G_OBJECT(win), "pello-label", label_copy(c.label), g_free);

  auto connect = [&](gpointer instance, const char* signal, GCallback cb) {
    g_signal_connect_data(instance, signal, cb, label_copy(c.label), free_label, GConnectFlags(0));
  };
  connect(win, "focus-in-event", G_CALLBACK(on_focus_in));
  connect(win, "focus-out-event", G_CALLBACK(on_focus_out));
  connect(win, "configure-event", G_CALLBACK(on_configure));
  connect(win, "delete-event", G_CALLBACK(on_delete));
  connect(win, "notify::scale-factor", G_CALLBACK(on_scale));
  connect(win, "destroy", G_CALLBACK(on_destroy));
  g_signal_connect_object(gtk_settings_get_default(), "notify::gtk-theme-name", G_CALLBACK(on_theme), win,
                          GConnectFlags(0));
  if (c.drag_drop_interception) {
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
    connect(view, "drag-data-received", G_CALLBACK(on_drag_data));
  }

  entry->window = window;
  entry->view = view;
  {
    std::lock_guard lock(l.mutex);
    l.windows.emplace(c.label, std::move(entry));
  }

  if (c.maximized) gtk_window_maximize(window);
  webkit_web_view_load_uri(view, resolve_address(c.url).c_str());
  gtk_widget_show(GTK_WIDGET(view));
  if (c.visible) {
    gtk_widget_show(win);
    if (c.focused) gtk_window_present(window);
  }
  return WebviewWindow{&app, c.label};
}

void destroy_all_windows() {
  std::vector<GtkWidget*> widgets;
  {
    auto& l = layer();
    std::lock_guard lock(l.mutex);
    for (auto& [label, e] : l.windows) widgets.push_back(GTK_WIDGET(e->window));
  }
  for (GtkWidget* w : widgets) gtk_widget_destroy(w);
}

}  // namespace

void init_webview_layer(App& app, GtkApplication* gtk_app, WebviewHooks hooks, WebContextSettings settings) {
  auto& l = layer();
  l.app = &app;
  l.gtk_app = gtk_app;
  l.hooks = std::move(hooks);
  l.settings = std::move(settings);
  l.context = make_web_context(l.settings, l.hooks.schemes);
  add_cleanup_step(destroy_all_windows);
}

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

Result<WebviewWindow> create_webview_window(App& app, WindowSettings config) {
  auto out = run_on_main_and_wait([&]() { return create_on_main(app, std::move(config)); });
  if (!out) return Err{kLoopGone};
  return std::move(*out);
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

Result<Ok> show_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_widget_show(GTK_WIDGET(e.window));
    return Ok{};
  });
}

Result<Ok> hide_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_widget_hide(GTK_WIDGET(e.window));
    return Ok{};
  });
}

Result<Ok> focus_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_present(e.window);
    return Ok{};
  });
}

Result<Ok> close_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_close(e.window);
    return Ok{};
  });
}

Result<Ok> maximize_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_maximize(e.window);
    return Ok{};
  });
}

Result<Ok> unmaximize_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    gtk_window_unmaximize(e.window);
    return Ok{};
  });
}

Result<Ok> set_window_fullscreen(const WebviewWindow& w, bool on) {
  return with_entry<Ok>(w, [on](Entry& e) -> Result<Ok> {
    if (on)
      gtk_window_fullscreen(e.window);
    else
      gtk_window_unfullscreen(e.window);
    return Ok{};
  });
}

Result<Ok> set_window_decorations(const WebviewWindow& w, bool on) {
  return with_entry<Ok>(w, [on](Entry& e) -> Result<Ok> {
    gtk_window_set_decorated(e.window, on);
    return Ok{};
  });
}

Result<Ok> set_window_size(const WebviewWindow& w, LogicalSize inner) {
  return with_entry<Ok>(w, [inner](Entry& e) -> Result<Ok> {
    int width = static_cast<int>(inner.width + 0.5), height = static_cast<int>(inner.height + 0.5);
    if (width < 1 || height < 1) return Err{std::string("invalid window size")};
    gtk_window_resize(e.window, width, height);
    return Ok{};
  });
}

Result<Ok> set_window_title(const WebviewWindow& w, std::string title) {
  return with_entry<Ok>(w, [&title](Entry& e) -> Result<Ok> {
    gtk_window_set_title(e.window, title.c_str());
    return Ok{};
  });
}

Result<Ok> center_window(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(e.window));
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.window));
    GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return Err{std::string("no monitor to center on")};
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    gtk_window_get_size(e.window, &width, &height);
    gtk_window_move(e.window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    return Ok{};
  });
}

Result<WindowState> window_state(const WebviewWindow& w) {
  return with_entry<WindowState>(w, [](Entry& e) -> Result<WindowState> {
    WindowState s;
    const char* title = gtk_window_get_title(e.window);
    s.title = title ? title : "";
    int width = 0, height = 0;
    gtk_window_get_size(e.window, &width, &height);
    s.inner_size = {static_cast<double>(width), static_cast<double>(height)};
    s.visible = gtk_widget_get_visible(GTK_WIDGET(e.window));
    s.maximized = gtk_window_is_maximized(e.window);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.window));
    s.fullscreen = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
    s.decorated = gtk_window_get_decorated(e.window);
    s.focused = gtk_window_is_active(e.window);
    return s;
  });
}

Result<std::string> webview_url(const WebviewWindow& w) {
  return with_entry<std::string>(w, [](Entry& e) -> Result<std::string> {
    const char* uri = webkit_web_view_get_uri(e.view);
    return std::string(uri ? uri : "");
  });
}

Result<Ok> navigate_webview(const WebviewWindow& w, std::string url) {
  return with_entry<Ok>(w, [&url](Entry& e) -> Result<Ok> {
    webkit_web_view_load_uri(e.view, url.c_str());
    return Ok{};
  });
}

Result<Ok> clear_browsing_data(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(e.view);
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
    return Ok{};
  });
}

Result<Ok> eval_script(const WebviewWindow& w, std::string script) {
  return with_entry<Ok>(w, [&script](Entry& e) -> Result<Ok> {
    webkit_compat::evaluate_script(e.view, script);
    return Ok{};
  });
}

Result<Ok> with_webview(const WebviewWindow& w, std::function<void(WebKitWebView*)> fn) {
  return with_entry<Ok>(w, [&fn](Entry& e) -> Result<Ok> {
    fn(e.view);
    return Ok{};
  });
}

Result<Ok> on_window_event(const WebviewWindow& w, std::function<void(const WindowEvent&)> handler) {
  return with_entry<Ok>(w, [&handler](Entry& e) -> Result<Ok> {
    e.handlers.push_back(std::move(handler));
    return Ok{};
  });
}

}  // namespace pello
