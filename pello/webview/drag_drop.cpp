// The shell's drag-and-drop interception: files dropped on a webview become the window's
// drag_drop event instead of reaching the page.
#include "pello/webview/registry.h"

namespace pello::webview_detail {
namespace {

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

void on_drag_data(GtkWidget* widget, GdkDragContext* ctx, int, int, GtkSelectionData* data, guint, guint time,
                  gpointer label) {
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  WindowEvent ev;
  ev.kind = WindowEventKind::drag_drop;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u && *u; ++u) {
    g_autofree gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    ev.paths.emplace_back(path ? path : *u);
  }
  gtk_drag_finish(ctx, TRUE, FALSE, time);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  dispatch_window_event(static_cast<const char*>(label), GTK_WINDOW(top), ev);
}

void free_label(gpointer data, GClosure*) { g_free(data); }

}  // namespace

void intercept_drops(WebKitWebView* view, const std::string& label) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
  g_signal_connect_data(view, "drag-data-received", G_CALLBACK(on_drag_data), g_strdup(label.c_str()), free_label,
                        GConnectFlags(0));
}

}  // namespace pello::webview_detail
