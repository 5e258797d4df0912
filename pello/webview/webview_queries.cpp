// Webview queries and the developer tools of a webview.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pello/webview/registry.h"

namespace pello {

using webview_detail::Entry;
using webview_detail::with_entry;

Result<WebviewBounds> webview_bounds(const WebviewWindow& w) {
  return with_entry<WebviewBounds>(w, [](Entry& e) -> Result<WebviewBounds> {
    GtkWidget* view = GTK_WIDGET(e.view);
    int scale = gtk_widget_get_scale_factor(view);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(view, GTK_WIDGET(e.window), 0, 0, &x, &y)) x = y = 0;
    WebviewBounds b;
    b.position = {x * scale, y * scale};
    b.size = {gtk_widget_get_allocated_width(view) * scale, gtk_widget_get_allocated_height(view) * scale};
    return b;
  });
}

Result<Ok> toggle_webview_inspector(const WebviewWindow& w) {
  return with_entry<Ok>(w, [](Entry& e) -> Result<Ok> {
    WebKitSettings* settings = webkit_web_view_get_settings(e.view);
    if (!webkit_settings_get_enable_developer_extras(settings))
      webkit_settings_set_enable_developer_extras(settings, TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(e.view);
    if (webkit_web_inspector_get_web_view(inspector))
      webkit_web_inspector_close(inspector);
    else
      webkit_web_inspector_show(inspector);
    return Ok{};
  });
}

}  // namespace pello
