// The shell's drag-and-drop interception: a drag of files from outside over a webview becomes
// the shell's drag events for its page ("pello://drag/enter", "over", "drop", "leave"; see
// drag_tracker.h) instead of web drag events, so that a drop never navigates to the file. A drop
// is also the window's drag_drop event. Drags that start in the page itself stay the page's.
#include "pello/core/events.h"
#include "pello/webview/drag_tracker.h"
#include "pello/webview/registry.h"

namespace pello::webview_detail {
namespace {

struct Interception {
  std::string window_label;
  drag::DragTracker tracker;
};

constexpr const char* kInterceptionKey = "pello-drag-interception";

Interception& interception_of(gpointer data) { return *static_cast<Interception*>(data); }

bool from_this_page(GtkWidget* widget, GdkDragContext* ctx) { return gtk_drag_get_source_widget(ctx) == widget; }

// The file list the drag offers, or GDK_NONE for a drag without files.
GdkAtom uri_target(GtkWidget* widget, GdkDragContext* ctx) {
  static GtkTargetList* uris = [] {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(list, 0);
    return list;
  }();
  return gtk_drag_dest_find_target(widget, ctx, uris);
}

drag::Point physical_point(GtkWidget* widget, int x, int y) {
  int scale = gtk_widget_get_scale_factor(widget);
  return {x * scale, y * scale};
}

// GTK sends a leave just before every drop; that one is not the drag leaving.
bool leave_before_drop() {
  GdkEvent* current = gtk_get_current_event();
  bool dropping = current && current->type == GDK_DROP_START;
  if (current) gdk_event_free(current);
  return dropping;
}

std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> paths;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u && *u; ++u) {
    g_autofree gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    paths.emplace_back(path ? path : *u);
  }
  return paths;
}

void send(const Interception& in, GtkWidget* widget, const drag::DragStep& step) {
  Entry* e = find_entry(in.window_label);
  App* app = layer().app;
  if (!e || !app) return;
  for (const auto& ev : step.events) {
    (void)emit_event_to(*app, e->webview_label, drag::drag_event_name(ev.kind), drag::drag_event_payload(ev));
    if (ev.kind != drag::DragEventKind::drop) continue;
    WindowEvent native;
    native.kind = WindowEventKind::drag_drop;
    native.paths = ev.paths;
    dispatch_window_event(in.window_label, GTK_WINDOW(gtk_widget_get_toplevel(widget)), native);
  }
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* ctx, int x, int y, guint time, gpointer data) {
  if (from_this_page(widget, ctx)) return FALSE;
  GdkAtom target = uri_target(widget, ctx);
  if (target == GDK_NONE) {
    gdk_drag_status(ctx, GdkDragAction(0), time);
    return TRUE;
  }
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  auto& in = interception_of(data);
  auto step = drag::drag_motion(in.tracker, physical_point(widget, x, y));
  if (step.request_data) gtk_drag_get_data(widget, ctx, target, time);
  send(in, widget, step);
  return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* ctx, guint, gpointer data) {
  if (from_this_page(widget, ctx)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (leave_before_drop()) return;
  auto& in = interception_of(data);
  send(in, widget, drag::drag_leave(in.tracker));
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* ctx, int x, int y, guint time, gpointer data) {
  if (from_this_page(widget, ctx)) return FALSE;
  GdkAtom target = uri_target(widget, ctx);
  if (target == GDK_NONE) {
    gtk_drag_finish(ctx, FALSE, FALSE, time);
    return TRUE;
  }
  auto& in = interception_of(data);
  auto step = drag::drag_drop(in.tracker, physical_point(widget, x, y));
  if (step.request_data) gtk_drag_get_data(widget, ctx, target, time);
  if (drag::has_drop(step)) gtk_drag_finish(ctx, TRUE, FALSE, time);
  send(in, widget, step);
  return TRUE;
}

void on_drag_data(GtkWidget* widget, GdkDragContext* ctx, int, int, GtkSelectionData* selection, guint, guint time,
                  gpointer data) {
  if (from_this_page(widget, ctx)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto& in = interception_of(data);
  auto step = drag::drag_data(in.tracker, paths_of(selection));
  if (drag::has_drop(step)) gtk_drag_finish(ctx, TRUE, FALSE, time);
  send(in, widget, step);
}

}  // namespace

void intercept_drops(WebKitWebView* view, const std::string& label) {
  auto* in = new Interception{label, {}};
  // Owned by the view: freed when it goes, after its signal handlers.
  g_object_set_data_full(G_OBJECT(view), kInterceptionKey, in,
                         [](gpointer p) { delete static_cast<Interception*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), in);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), in);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), in);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data), in);
}

}  // namespace pello::webview_detail
