// Window queries, and the two window settings that the queries need besides GTK's own: the
// remembered always-on-top choice and the maximize toggle.
#include <gtk/gtk.h>

#include "pello/webview/registry.h"

namespace pello {

using webview_detail::Entry;
using webview_detail::with_entry;

namespace {

// GTK 3 sets "keep above" but cannot read it back: the choice lives on the window object.
constexpr const char* kAlwaysOnTopKey = "pello-always-on-top";

PhysicalPosition physical_position(int x, int y, int scale) { return {x * scale, y * scale}; }
PhysicalSize physical_size(int width, int height, int scale) { return {width * scale, height * scale}; }

void read_geometry(GtkWindow* window, int scale, WindowFacts& f) {
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  f.inner_size = physical_size(width, height, scale);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) {
    // Not on screen yet: where GTK will ask to put it.
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    f.inner_position = f.outer_position = physical_position(x, y, scale);
    f.outer_size = f.inner_size;
    return;
  }
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  f.inner_position = physical_position(x, y, scale);
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  f.outer_position = physical_position(frame.x, frame.y, scale);
  f.outer_size = physical_size(frame.width, frame.height, scale);
}

WindowFacts facts_of(const Entry& e) {
  GtkWindow* window = e.window;
  GtkWidget* widget = GTK_WIDGET(window);
  int scale = gtk_widget_get_scale_factor(widget);
  WindowFacts f;
  const char* title = gtk_window_get_title(window);
  f.title = title ? title : "";
  f.scale_factor = scale;
  read_geometry(window, scale, f);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  f.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  f.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  f.maximized = gtk_window_is_maximized(window);
  f.focused = gtk_window_is_active(window);
  f.decorated = gtk_window_get_decorated(window);
  f.resizable = gtk_window_get_resizable(window);
  f.maximizable = f.resizable;
  f.minimizable = gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL;
  f.closable = gtk_window_get_deletable(window);
  f.visible = gtk_widget_get_visible(widget);
  f.enabled = gtk_widget_get_sensitive(widget);
  f.always_on_top = g_object_get_data(G_OBJECT(window), kAlwaysOnTopKey) != nullptr;
  return f;
}

}  // namespace

Result<WindowFacts> window_facts(const WebviewWindow& w) {
  return with_entry<WindowFacts>(w, [](Entry& e) -> Result<WindowFacts> { return facts_of(e); });
}

Result<Ok> set_window_always_on_top(const WebviewWindow& w, bool on) {
  return with_entry<Ok>(w, [on](Entry& e) -> Result<Ok> {
    gtk_window_set_keep_above(e.window, on);
    g_object_set_data(G_OBJECT(e.window), kAlwaysOnTopKey, on ? GINT_TO_POINTER(1) : nullptr);
    return Ok{};
  });
}

Result<Ok> toggle_window_maximize(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    if (!gtk_window_get_resizable(e.window)) return Ok{};
    if (gtk_window_is_maximized(e.window))
      gtk_window_unmaximize(e.window);
    else
      gtk_window_maximize(e.window);
    return Ok{};
  });
}

}  // namespace pello
