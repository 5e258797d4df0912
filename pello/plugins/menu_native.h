// The GTK side of page menus: native menus built from menu nodes (menu_model.h) and kept in step
// with them, popups, window menu bars and the application menu. Main thread only.
//
// Every shown native menu holds references to the nodes it shows, so a node lives as long as GTK
// shows it. Activating an item sends "pello://menu/activated" to the page that made it; a
// predefined item does its own job on the window it is shown in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "pello/common/result.h"
#include "pello/core/app.h"
#include "pello/plugins/image.h"
#include "pello/plugins/menu_model.h"
#include "pello/webview/window.h"

namespace pello {

inline constexpr const char* kMenuActivatedEvent = "pello://menu/activated";

// The application whose pages get the activation events (set once by the plugin).
void set_menu_app(App& app);

// Whether GTK knows the accelerator's key.
bool native_accelerator_known(const Accelerator& accelerator);

// The picture of a menu icon: the image fitted into 16 x 16 pixels; fails on an image whose size
// and bytes disagree.
Result<std::shared_ptr<const Image>> menu_icon_from(const Image& image);

// Brings every shown native item of `node` up to date (text, enabled, checked, accelerator, icon).
void refresh_native_item(const MenuNode& node);
// Mirrors the entry that now stands at `position` of `parent` into every shown native menu of it.
void native_entry_inserted(const MenuNode& parent, std::size_t position);
// Drops the entry at `position` from every shown native menu of `parent` (before the model
// removes it there).
void native_entry_removing(const MenuNode& parent, std::size_t position);

struct MenuPoint {
  int x = 0;
  int y = 0;
};

// Shows `menu` (a menu or submenu) as a popup over the window's webview, its corner at `at`
// (physical pixels from the webview's top left), or at the pointer. Not waited for.
Result<Ok> popup_native_menu(const WebviewWindow& window, std::shared_ptr<MenuNode> menu, std::optional<MenuPoint> at);

// Shows `menu` as the window's own menu bar, above its webview (replacing a bar it had).
Result<Ok> set_window_menu_bar(const WebviewWindow& window, std::shared_ptr<MenuNode> menu);
// Makes `menu` the application menu: the bar of every window, open now or later, that has no menu
// of its own.
Result<Ok> set_app_menu_bar(std::shared_ptr<MenuNode> menu);

// The page has let go of `menu`: it leaves every window bar that shows it as the window's or the
// application's menu (a window that loses its own falls back to the application menu).
void menu_released(const MenuNode& menu);

}  // namespace pello
