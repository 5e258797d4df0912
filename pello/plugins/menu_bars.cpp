// Menu bars of windows: a window's own menu and the application menu.
//
// A window holds its webview directly. While it shows a bar, the webview and the bar stand in a
// vertical box instead (bar on top), so the bar's height comes out of the webview's; removing the
// bar puts the webview back as the window's only child.
#include <map>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pello/core/main_thread.h"
#include "pello/plugins/menu_native.h"
#include "pello/plugins/menu_views.h"

namespace pello {
namespace {

struct WindowBar {
  GtkWindow* window = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* bar = nullptr;
  GtkAccelGroup* accel = nullptr;  // a reference of its own
  std::shared_ptr<MenuNode> menu;
  bool own = false;  // the window's own menu, not the application menu
  gulong on_destroy = 0;
};

struct Bars {
  std::map<std::string, WindowBar, std::less<>> by_window;
  std::shared_ptr<MenuNode> app_menu;
  bool watching = false;  // new windows of the GTK application get the application menu
};

Bars& bars() {
  static auto* b = new Bars();
  return *b;
}

void forget_window(GtkWidget* window, gpointer data) {
  const char* label = static_cast<const char*>(data);
  auto& all = bars().by_window;
  auto it = all.find(label);
  if (it == all.end() || GTK_WIDGET(it->second.window) != window) return;
  g_object_unref(it->second.accel);
  all.erase(it);
}

GtkWidget* make_bar(const std::string& label, const WindowBar& record) {
  auto place = std::make_shared<menu_detail::MenuPlace>(label, record.accel);
  GtkWidget* bar = menu_detail::build_menu_shell(true, record.menu, place);
  gtk_widget_show(bar);
  return bar;
}

// Shows `menu` as the bar of the window of `label`.
Result<Ok> show_bar(const std::string& label, std::shared_ptr<MenuNode> menu, bool own) {
  App* app = menu_detail::menu_app();
  if (!app) return Err{std::string("the menu plugin is not ready")};
  auto w = get_webview_window(*app, label);
  if (!w) return Err{"window `" + label + "` not found"};
  return with_native_window(*w, [&](GtkWindow* window, WebKitWebView* view) {
    auto& all = bars().by_window;
    auto it = all.find(label);
    if (it != all.end() && it->second.window != window) {  // a window of that label that has gone
      g_object_unref(it->second.accel);
      all.erase(it);
      it = all.end();
    }
    if (it != all.end()) {
      WindowBar& record = it->second;
      gtk_widget_destroy(record.bar);
      record.menu = std::move(menu);
      record.own = own;
      record.bar = make_bar(label, record);
      gtk_box_pack_start(GTK_BOX(record.box), record.bar, FALSE, FALSE, 0);
      gtk_box_reorder_child(GTK_BOX(record.box), record.bar, 0);
      return;
    }
    WindowBar record;
    record.window = window;
    record.menu = std::move(menu);
    record.own = own;
    record.accel = gtk_accel_group_new();
    gtk_window_add_accel_group(window, record.accel);
    record.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    record.bar = make_bar(label, record);
    GtkWidget* webview = GTK_WIDGET(view);
    g_object_ref(webview);
    gtk_container_remove(GTK_CONTAINER(window), webview);
    gtk_box_pack_start(GTK_BOX(record.box), record.bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(record.box), webview, TRUE, TRUE, 0);
    g_object_unref(webview);
    gtk_container_add(GTK_CONTAINER(window), record.box);
    gtk_widget_show(record.box);
    record.on_destroy = g_signal_connect_data(window, "destroy", G_CALLBACK(forget_window), g_strdup(label.c_str()),
                          [](gpointer data, GClosure*) { g_free(data); }, GConnectFlags(0));
    all.emplace(label, std::move(record));
  });
}

// Takes the bar off the window of `label` and gives the webview its place back.
void remove_bar(const std::string& label) {
  auto& all = bars().by_window;
  auto it = all.find(label);
  if (it == all.end()) return;
  WindowBar record = std::move(it->second);
  all.erase(it);
  g_signal_handler_disconnect(record.window, record.on_destroy);
  GList* children = gtk_container_get_children(GTK_CONTAINER(record.box));
  GtkWidget* webview = nullptr;
  for (GList* c = children; c; c = c->next)
    if (c->data != record.bar) webview = GTK_WIDGET(c->data);
  g_list_free(children);
  gtk_widget_destroy(record.bar);
  if (webview) {
    g_object_ref(webview);
    gtk_container_remove(GTK_CONTAINER(record.box), webview);
  }
  gtk_container_remove(GTK_CONTAINER(record.window), record.box);
  if (webview) {
    gtk_container_add(GTK_CONTAINER(record.window), webview);
    g_object_unref(webview);
  }
  gtk_window_remove_accel_group(record.window, record.accel);
  g_object_unref(record.accel);
}

// Every open window without a menu of its own shows the application menu.
void spread_app_menu() {
  auto& b = bars();
  App* app = menu_detail::menu_app();
  if (!app || !b.app_menu) return;
  for (const auto& label : webview_window_labels(*app)) {
    auto it = b.by_window.find(label);
    if (it != b.by_window.end() && (it->second.own || it->second.menu == b.app_menu)) continue;
    (void)show_bar(label, b.app_menu, false);
  }
}

void on_window_added(GtkApplication*, GtkWindow*, gpointer) {
  // The window gets its webview and label after it joins the application.
  post_to_main(spread_app_menu);
}

}  // namespace

Result<Ok> set_window_menu_bar(const WebviewWindow& window, std::shared_ptr<MenuNode> menu) {
  if (!holds_items(*menu)) return Err{"a " + menu_kind_text(*menu) + " cannot be a menu bar"};
  return show_bar(window.label, std::move(menu), true);
}

Result<Ok> set_app_menu_bar(std::shared_ptr<MenuNode> menu) {
  if (!holds_items(*menu)) return Err{"a " + menu_kind_text(*menu) + " cannot be a menu bar"};
  auto& b = bars();
  b.app_menu = std::move(menu);
  if (!b.watching) {
    auto* gtk_app = GTK_IS_APPLICATION(g_application_get_default()) ? GTK_APPLICATION(g_application_get_default())
                                                                       : nullptr;
    if (gtk_app) {
      g_signal_connect(gtk_app, "window-added", G_CALLBACK(on_window_added), nullptr);
      b.watching = true;
    }
  }
  spread_app_menu();
  return Ok{};
}

void menu_released(const MenuNode& menu) {
  auto& b = bars();
  bool was_app_menu = b.app_menu.get() == &menu;
  if (was_app_menu) b.app_menu.reset();
  std::vector<std::string> labels;
  for (const auto& [label, record] : b.by_window)
    if (record.menu.get() == &menu || (was_app_menu && !record.own)) labels.push_back(label);
  for (const auto& label : labels) remove_bar(label);
  spread_app_menu();
}

}  // namespace pello
