// Window events: the GTK and WebKit signals of a window that its handlers hear about.
#include "pello/webview/registry.h"

namespace pello {
namespace webview_detail {
namespace {

WindowEvent event_of(WindowEventKind kind) {
  WindowEvent ev;
  ev.kind = kind;
  return ev;
}

const char* label_of(gpointer data) { return static_cast<const char*>(data); }

gboolean on_focus_in(GtkWidget* w, GdkEvent*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::focused);
  ev.focused = true;
  dispatch_window_event(label_of(label), GTK_WINDOW(w), ev);
  return FALSE;
}

gboolean on_focus_out(GtkWidget* w, GdkEvent*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::focused);
  ev.focused = false;
  dispatch_window_event(label_of(label), GTK_WINDOW(w), ev);
  return FALSE;
}

gboolean on_configure(GtkWidget* w, GdkEventConfigure* cfg, gpointer label) {
  Entry* e = find_entry(label_of(label), GTK_WINDOW(w));
  if (!e) return FALSE;
  if (cfg->width == e->asked_width && cfg->height == e->asked_height) e->asked_width = e->asked_height = -1;
  if (cfg->width != e->last_width || cfg->height != e->last_height) {
    e->last_width = cfg->width;
    e->last_height = cfg->height;
    WindowEvent ev = event_of(WindowEventKind::resized);
    ev.width = cfg->width;
    ev.height = cfg->height;
    dispatch_window_event(e->label, e->window, ev);
  }
  if (cfg->x != e->last_x || cfg->y != e->last_y) {
    e->last_x = cfg->x;
    e->last_y = cfg->y;
    WindowEvent ev = event_of(WindowEventKind::moved);
    ev.x = cfg->x;
    ev.y = cfg->y;
    dispatch_window_event(e->label, e->window, ev);
  }
  return FALSE;
}

gboolean on_delete(GtkWidget* w, GdkEvent*, gpointer label) {
  dispatch_window_event(label_of(label), GTK_WINDOW(w), event_of(WindowEventKind::close_requested));
  return FALSE;  // nothing holds a close back
}

void on_scale(GObject* w, GParamSpec*, gpointer label) {
  WindowEvent ev = event_of(WindowEventKind::scale_factor_changed);
  ev.scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  dispatch_window_event(label_of(label), GTK_WINDOW(w), ev);
}

void on_theme(GObject*, GParamSpec*, gpointer window) {
  GtkWindow* win = GTK_WINDOW(window);
  const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(win), "pello-label"));
  if (label) dispatch_window_event(label, win, event_of(WindowEventKind::theme_changed));
}

// A committed load is a new document: it gets the next number and its address is kept, before
// the hooks drop what belonged to the old one.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer label) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  Entry* e = find_entry(label_of(label));
  if (!e || e->view != view) return;
  ++e->document;
  const char* uri = webkit_web_view_get_uri(view);
  e->document_address = uri ? uri : "";
  const std::string webview_label = e->webview_label;
  for (auto& hook : layer().hooks.on_page_load) hook(webview_label);
}

// The last signal of a window: its handlers hear it, then it leaves the registry.
void on_destroy(GtkWidget* w, gpointer label) {
  std::string name = label_of(label);
  dispatch_window_event(name, GTK_WINDOW(w), event_of(WindowEventKind::destroyed));
  Entry* e = find_entry(name, GTK_WINDOW(w));
  if (!e) return;
  std::string webview_label = e->webview_label;
  remove_entry(name, GTK_WINDOW(w));
  for (auto& hook : layer().hooks.on_webview_closed) hook(webview_label);
}

void free_label(gpointer data, GClosure*) { g_free(data); }

}  // namespace

void dispatch_window_event(std::string_view label, GtkWindow* window, const WindowEvent& event) {
  Entry* e = find_entry(label, window);
  if (!e) return;
  auto handlers = e->handlers;  // a handler may register another
  for (auto& h : handlers) h(event);
}

void connect_window_signals(GtkWindow* window, WebKitWebView* view, const std::string& label) {
  // Each connection owns a copy of the label.
  auto connect = [&](gpointer instance, const char* signal, GCallback cb) {
    g_signal_connect_data(instance, signal, cb, g_strdup(label.c_str()), free_label, GConnectFlags(0));
  };
  connect(window, "focus-in-event", G_CALLBACK(on_focus_in));
  connect(window, "focus-out-event", G_CALLBACK(on_focus_out));
  connect(window, "configure-event", G_CALLBACK(on_configure));
  connect(window, "delete-event", G_CALLBACK(on_delete));
  connect(window, "notify::scale-factor", G_CALLBACK(on_scale));
  connect(window, "destroy", G_CALLBACK(on_destroy));
  // The settings outlive every window: the connection goes when the window does.
  g_signal_connect_object(gtk_settings_get_default(), "notify::gtk-theme-name", G_CALLBACK(on_theme), window,
                          GConnectFlags(0));
  connect(view, "load-changed", G_CALLBACK(on_load_changed));
}

}  // namespace webview_detail

Result<Ok> on_window_event(const WebviewWindow& w, std::function<void(const WindowEvent&)> handler) {
  return webview_detail::with_entry<Ok>(w, [&handler](webview_detail::Entry& e) -> Result<Ok> {
    e.handlers.push_back(std::move(handler));
    return Ok{};
  });
}

}  // namespace pello
