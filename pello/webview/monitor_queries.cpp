// Monitor, pointer and theme queries of the display the windows are on.
#include <gtk/gtk.h>

#include "pello/webview/registry.h"

namespace pello {

using webview_detail::Entry;
using webview_detail::with_entry;

namespace {

constexpr std::string_view kNoDisplay = "no display is open";

MonitorFacts facts_of(GdkMonitor* monitor) {
  MonitorFacts f;
  if (const char* model = gdk_monitor_get_model(monitor)) f.name = model;
  int scale = gdk_monitor_get_scale_factor(monitor);
  f.scale_factor = scale;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  f.position = {area.x * scale, area.y * scale};
  f.size = {area.width * scale, area.height * scale};
  gdk_monitor_get_workarea(monitor, &area);
  f.work_area_position = {area.x * scale, area.y * scale};
  f.work_area_size = {area.width * scale, area.height * scale};
  return f;
}

// Runs `f(display)` on the main thread with the default display.
template <class R, class F>
Result<R> with_display(F&& f) {
  auto out = run_on_main_and_wait([&]() -> Result<R> {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return Err{std::string(kNoDisplay)};
    return f(display);
  });
  if (!out) return Err{std::string(webview_detail::kLoopGone)};
  return std::move(*out);
}

}  // namespace

Result<std::vector<MonitorFacts>> available_monitors(App&) {
  return with_display<std::vector<MonitorFacts>>([](GdkDisplay* display) -> Result<std::vector<MonitorFacts>> {
    std::vector<MonitorFacts> out;
    int n = gdk_display_get_n_monitors(display);
    for (int i = 0; i < n; ++i)
      if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) out.push_back(facts_of(monitor));
    return out;
  });
}

Result<std::optional<MonitorFacts>> primary_monitor(App&) {
  return with_display<std::optional<MonitorFacts>>([](GdkDisplay* display) -> Result<std::optional<MonitorFacts>> {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) return std::optional<MonitorFacts>();
    return std::optional<MonitorFacts>(facts_of(monitor));
  });
}

Result<std::optional<MonitorFacts>> current_monitor(const WebviewWindow& w) {
  return with_entry<std::optional<MonitorFacts>>(w, [](Entry& e) -> Result<std::optional<MonitorFacts>> {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(e.window));
    if (!gdk) return std::optional<MonitorFacts>();
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
    if (!monitor) return std::optional<MonitorFacts>();
    return std::optional<MonitorFacts>(facts_of(monitor));
  });
}

Result<PhysicalPosition> cursor_position(App&) {
  return with_display<PhysicalPosition>([](GdkDisplay* display) -> Result<PhysicalPosition> {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return Err{std::string("the display has no pointer")};
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    return PhysicalPosition{x * scale, y * scale};
  });
}

Result<ThemeSettings> window_theme_settings(const WebviewWindow& w) {
  return with_entry<ThemeSettings>(w, [](Entry& e) -> Result<ThemeSettings> {
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(e.window));
    ThemeSettings out;
    if (!settings) return out;
    gboolean prefer_dark = FALSE;
    g_autofree gchar* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    out.prefer_dark = prefer_dark;
    out.theme_name = name ? name : "";
    return out;
  });
}

}  // namespace pello
