// Inside the menu plugin: native menus built from menu nodes, and what they are shown in.
#pragma once

#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "pello/core/app.h"
#include "pello/plugins/menu_model.h"

namespace pello::menu_detail {

// Where a native menu is shown: the window its predefined items act on, and the window's
// accelerator group when its accelerators should work (a menu bar) rather than only show.
struct MenuPlace {
  std::string window_label;
  GtkAccelGroup* accel = nullptr;  // a reference of its own

  MenuPlace(std::string label, GtkAccelGroup* group);
  MenuPlace(const MenuPlace&) = delete;
  MenuPlace& operator=(const MenuPlace&) = delete;
  ~MenuPlace();
};

// The application set by set_menu_app, or null.
App* menu_app();

// A GtkMenuBar (bar) or a GtkMenu holding native items of the entries of `node`, kept in step
// with the node while it lives. Floating, like any new widget.
GtkWidget* build_menu_shell(bool bar, std::shared_ptr<MenuNode> node, std::shared_ptr<MenuPlace> place);

}  // namespace pello::menu_detail
