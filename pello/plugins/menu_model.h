// The menus that pages build, as plain records: menus, submenus and items in a tree without
// cycles, their properties, and the checks of what a page may ask. No GTK: the native menus are
// built from these records (menu_native.h). Used on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pello/common/result.h"
#include "pello/plugins/image.h"
#include "pello/plugins/menu_accelerator.h"

namespace pello {

enum class MenuKind { menu, submenu, item, check, predefined };

// What a predefined item does (on the window it is shown in, or on the application).
enum class PredefinedAction {
  separator,
  copy,
  cut,
  paste,
  select_all,
  undo,
  redo,
  minimize,
  maximize,
  fullscreen,
  close_window,
  quit,
  about,
};

// The facts an "about" item shows in its dialog; unset ones are left out.
struct AboutFacts {
  std::string name, version, comments, copyright, website, license;
  std::vector<std::string> authors;
};

struct MenuNode {
  MenuKind kind = MenuKind::item;
  PredefinedAction action = PredefinedAction::separator;  // for predefined items
  std::string id;                                          // the page's name of the item
  std::string text;
  bool enabled = true;
  bool checked = false;  // check items
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const Image> icon;  // items and submenus
  AboutFacts about;                   // the "about" item
  std::string owner_webview;          // the page that made it: activations go there
  std::uint32_t rid = 0;              // the page's current resource id of the node (0: none)

  // Menus and submenus: the entries in order. A node may stand in several menus.
  std::vector<std::shared_ptr<MenuNode>> children;
  // The menus and submenus that hold this node, once per place (kept by the tree functions).
  std::vector<MenuNode*> parents;

  MenuNode() = default;
  MenuNode(const MenuNode&) = delete;
  MenuNode& operator=(const MenuNode&) = delete;
  ~MenuNode();
};

// How deep menus may nest, from a root menu (depth 0) to its deepest entry.
inline constexpr std::size_t kMaxMenuDepth = 24;
// The longest text of an item, in bytes.
inline constexpr std::size_t kMaxMenuText = 4096;

// "menu", "submenu", "item", "check", "predefined": the kinds as pages name them.
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_from_name(std::string_view name);
// The kind as an error text says it ("menu", "submenu", "menu item", "separator", ...).
std::string menu_kind_text(const MenuNode& node);

bool holds_items(const MenuNode& node);
bool is_separator(const MenuNode& node);

// A predefined item by the page's name ("copy", "selectAll", "closeWindow", ...): its action;
// names of other platforms' items fail with "predefined item `<name>` is not supported on Linux".
Result<PredefinedAction> predefined_action_from_name(std::string_view name);
// Its text when the page gives none, and its usual accelerator (none for some).
std::string_view predefined_default_text(PredefinedAction action);
std::optional<Accelerator> predefined_default_accelerator(PredefinedAction action);

// A text the page gives (an item's text or id): at most kMaxMenuText bytes, no NUL.
Result<Ok> check_menu_text(std::string_view text);

// The properties that some kinds have; fails with "a <kind> has no <property>".
enum class MenuProperty { text, enabled, checked, accelerator, icon };
Result<Ok> check_property(const MenuNode& node, MenuProperty property);

// Whether `child` may be put into `parent`: the parent holds items, the child is no root menu, the
// child is neither the parent nor one of its ancestors (a cycle), and the tree stays within
// kMaxMenuDepth.
Result<Ok> check_insert(const MenuNode& parent, const MenuNode& child);

// "position <p> is out of range: the <kind> holds <n> entries"
std::string position_out_of_range_text(const MenuNode& parent, std::size_t position);

// Puts `child` at `position` (0 to the count of entries) into `parent` after check_insert.
Result<Ok> insert_child(MenuNode& parent, std::shared_ptr<MenuNode> child, std::size_t position);
// Takes the entry at `position` out; the removed node, or an error when there is none.
Result<std::shared_ptr<MenuNode>> remove_child_at(MenuNode& parent, std::size_t position);
// The position of the first place of `child` in `parent`.
std::optional<std::size_t> position_of(const MenuNode& parent, const MenuNode& child);

// The first node of that id under `root` (depth first, entries in order), or null.
std::shared_ptr<MenuNode> find_by_id(const MenuNode& root, std::string_view id);

// The usual menu bar of a desktop application, of predefined items: File, Edit, View, Window,
// Help. `about` fills the "about" item.
std::shared_ptr<MenuNode> make_default_menu(const std::string& owner_webview, const AboutFacts& about);

// "&File" (a mnemonic on F) as GTK writes it ("_File"): "&&" is a plain "&", "_" stays plain.
std::string mnemonic_label(std::string_view text);

}  // namespace pello
