// Readers of the menu commands' arguments, and the menu nodes that pages hold as resources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pello/ipc/command.h"
#include "pello/plugins/menu_model.h"
#include "pello/plugins/resources.h"

namespace pello {

inline constexpr std::string_view kMenuResource = "menu";

// What the resource table keeps of a menu node: when the page lets go of it, the node leaves the
// window bars it is the menu of (the node itself lives on while a menu holds it).
struct MenuHandle {
  std::shared_ptr<MenuNode> node;
  explicit MenuHandle(std::shared_ptr<MenuNode> n) : node(std::move(n)) {}
  MenuHandle(const MenuHandle&) = delete;
  MenuHandle& operator=(const MenuHandle&) = delete;
  ~MenuHandle();
};

// The page's resource id of `node`, made anew when the page has closed the last one.
ResourceId menu_rid(const std::string& webview_label, const std::shared_ptr<MenuNode>& node);

// A required resource id under `key`.
Result<ResourceId> arg_rid(const Invoke& invoke, std::string_view key);
// The menu node of the resource id under `key`, in the calling webview's table.
Result<std::shared_ptr<MenuNode>> arg_menu_node(const Invoke& invoke, std::string_view key);
// One resource id or an array of them under `key`, as nodes (required).
Result<std::vector<std::shared_ptr<MenuNode>>> arg_menu_nodes(const Invoke& invoke, std::string_view key);
// A boolean under `key`, when present.
Result<std::optional<bool>> arg_optional_bool(const Invoke& invoke, std::string_view key);
// A required boolean.
Result<bool> arg_required_bool(const Invoke& invoke, std::string_view key);
// A text under `key` that check_menu_text accepts, when present.
Result<std::optional<std::string>> arg_menu_text(const Invoke& invoke, std::string_view key);
// A required position (an entry's index).
Result<std::size_t> arg_position(const Invoke& invoke, std::string_view key);
// An accelerator under `key`: absent or null gives none.
Result<std::optional<Accelerator>> arg_accelerator(const Invoke& invoke, std::string_view key);
// The facts of an "about" item under `key` (an object of texts, "authors" an array of texts).
Result<AboutFacts> arg_about(const Invoke& invoke, std::string_view key);

}  // namespace pello
