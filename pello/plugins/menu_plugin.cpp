// The "menu" plugin: menus, submenus and items that pages build as resources, shown as popups,
// window menu bars and the application menu (menu_native.h).
#include <utility>

#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/image.h"
#include "pello/plugins/menu_args.h"
#include "pello/plugins/menu_native.h"

namespace pello {
namespace {

// An entry as answers show it.
nlohmann::json describe(const Invoke& invoke, const std::shared_ptr<MenuNode>& node) {
  return {{"rid", menu_rid(invoke.webview_label, node)}, {"id", node->id}, {"kind", menu_kind_name(node->kind)}};
}

// A page's new node: its resource id, and the id as the rid when the page named none.
nlohmann::json adopt(const Invoke& invoke, const std::shared_ptr<MenuNode>& node) {
  ResourceId rid = menu_rid(invoke.webview_label, node);
  if (node->id.empty()) node->id = std::to_string(rid);
  return {{"rid", rid}, {"id", node->id}};
}

Result<std::shared_ptr<const Image>> arg_icon(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  if (!*found || (*found)->is_null()) return std::shared_ptr<const Image>();
  auto rid = arg_rid(invoke, key);
  if (!rid) return Err{rid.take_error()};
  auto image = find_resource_as<Image>(invoke.webview_label, *rid, kImageResource);
  if (!image) return Err{resource_not_found_text(*rid)};
  auto icon = menu_icon_from(*image);
  if (!icon) return Err{"image " + std::to_string(*rid) + ": " + icon.error()};
  return icon;
}

void make(Invoke& invoke) {
  auto kind_name = arg_required_string(invoke, "kind");
  if (reject_if_failed(invoke, kind_name)) return;
  auto kind = menu_kind_from_name(*kind_name);
  if (!kind) return (void)reject_command(invoke, invalid_args_text("kind", invoke.name, "unknown menu kind `" + *kind_name + "`"));
  auto node = std::make_shared<MenuNode>();
  node->kind = *kind;
  node->owner_webview = invoke.webview_label;
  if (*kind == MenuKind::predefined) {
    auto name = arg_required_string(invoke, "predefined");
    if (reject_if_failed(invoke, name)) return;
    auto action = predefined_action_from_name(*name);
    if (reject_if_failed(invoke, action)) return;
    node->action = *action;
    node->text = std::string(predefined_default_text(*action));
    node->accelerator = predefined_default_accelerator(*action);
    auto about = arg_about(invoke, "about");
    if (reject_if_failed(invoke, about)) return;
    node->about = std::move(*about);
  }
  auto id = arg_menu_text(invoke, "id");
  if (reject_if_failed(invoke, id)) return;
  if (*id) node->id = **id;

  // The properties the page gives; each must be one that the kind has.
  auto text = arg_menu_text(invoke, "text");
  if (reject_if_failed(invoke, text)) return;
  auto enabled = arg_optional_bool(invoke, "enabled");
  if (reject_if_failed(invoke, enabled)) return;
  auto checked = arg_optional_bool(invoke, "checked");
  if (reject_if_failed(invoke, checked)) return;
  auto accelerator_given = arg_value(invoke, "accelerator");
  auto accelerator = arg_accelerator(invoke, "accelerator");
  if (reject_if_failed(invoke, accelerator)) return;
  auto icon = arg_icon(invoke, "icon");
  if (reject_if_failed(invoke, icon)) return;
  std::pair<bool, MenuProperty> given[] = {{text->has_value(), MenuProperty::text},
                                           {enabled->has_value(), MenuProperty::enabled},
                                           {checked->has_value(), MenuProperty::checked},
                                           {accelerator->has_value(), MenuProperty::accelerator},
                                           {*icon != nullptr, MenuProperty::icon}};
  for (auto [present, property] : given) {
    if (!present) continue;
    auto fits = check_property(*node, property);
    if (reject_if_failed(invoke, fits)) return;
  }
  if (*text) node->text = **text;
  if (*enabled) node->enabled = **enabled;
  if (*checked) node->checked = **checked;
  if (accelerator_given && *accelerator_given) node->accelerator = *accelerator;
  node->icon = *icon;

  auto entries = arg_value(invoke, "items");
  if (entries && *entries && !(*entries)->is_null()) {
    auto items = arg_menu_nodes(invoke, "items");
    if (reject_if_failed(invoke, items)) return;
    for (auto& item : *items) {
      auto put = insert_child(*node, item, node->children.size());
      if (reject_if_failed(invoke, put)) return;
    }
  }
  resolve_command(invoke, adopt(invoke, node));
}

// Puts the entries of "items" into the menu of "rid" from `position` on (none: at the end).
void put_entries(Invoke& invoke, std::optional<std::size_t> position) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto items = arg_menu_nodes(invoke, "items");
  if (reject_if_failed(invoke, items)) return;
  MenuNode& parent = **menu;
  std::size_t at = position.value_or(parent.children.size());
  if (at > parent.children.size()) return (void)reject_command(invoke, position_out_of_range_text(parent, at));
  // Every entry is checked before any is put in, so that a refusal changes nothing.
  for (const auto& item : *items) {
    auto fits = check_insert(parent, *item);
    if (reject_if_failed(invoke, fits)) return;
  }
  for (auto& item : *items) {
    auto put = insert_child(parent, item, at);
    if (reject_if_failed(invoke, put)) return;
    native_entry_inserted(parent, at);
    ++at;
  }
  resolve_command(invoke, nullptr);
}

void append(Invoke& invoke) { put_entries(invoke, std::nullopt); }
void prepend(Invoke& invoke) { put_entries(invoke, 0); }

void insert(Invoke& invoke) {
  auto position = arg_position(invoke, "position");
  if (reject_if_failed(invoke, position)) return;
  put_entries(invoke, *position);
}

void take_out(Invoke& invoke, MenuNode& parent, std::size_t position) {
  if (position < parent.children.size()) native_entry_removing(parent, position);
  auto gone = remove_child_at(parent, position);
  if (reject_if_failed(invoke, gone)) return;
  resolve_command(invoke, describe(invoke, *gone));
}

void remove(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto item = arg_menu_node(invoke, "item");
  if (reject_if_failed(invoke, item)) return;
  auto position = position_of(**menu, **item);
  if (!position)
    return (void)reject_command(invoke, "item " + std::to_string((*item)->rid) + " is not in the " +
                                            menu_kind_text(**menu) + " " + std::to_string((*menu)->rid));
  take_out(invoke, **menu, *position);
}

void remove_at(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto position = arg_position(invoke, "position");
  if (reject_if_failed(invoke, position)) return;
  take_out(invoke, **menu, *position);
}

void items(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  if (!holds_items(**menu))
    return (void)reject_command(invoke, "a " + menu_kind_text(**menu) + " cannot hold items");
  nlohmann::json out = nlohmann::json::array();
  for (const auto& child : (*menu)->children) out.push_back(describe(invoke, child));
  resolve_command(invoke, out);
}

void get(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto id = arg_required_string(invoke, "id");
  if (reject_if_failed(invoke, id)) return;
  auto found = find_by_id(**menu, *id);
  resolve_command(invoke, found ? describe(invoke, found) : nlohmann::json());
}

Result<std::optional<MenuPoint>> arg_point(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  const nlohmann::json* v = *found;
  if (!v || v->is_null()) return std::optional<MenuPoint>();
  constexpr std::int64_t kFar = 1 << 24;
  auto coordinate = [&](const char* name) -> std::optional<int> {
    if (!v->is_object()) return std::nullopt;
    auto it = v->find(name);
    if (it == v->end() || !it->is_number_integer()) return std::nullopt;
    std::int64_t n = it->get<std::int64_t>();
    if (n < -kFar || n > kFar) return std::nullopt;
    return static_cast<int>(n);
  };
  auto x = coordinate("x"), y = coordinate("y");
  if (!x || !y) return Err{arg_type_mismatch_text(invoke, key, *v, "a position {x, y} of whole pixels")};
  return std::optional<MenuPoint>(MenuPoint{*x, *y});
}

// The window named by "label", else the calling window.
Result<WebviewWindow> arg_window(const Invoke& invoke) {
  auto label = arg_optional_string(invoke, "label");
  if (!label) return Err{label.take_error()};
  if (!*label) return calling_window(invoke);
  auto w = get_webview_window(*invoke.app, **label);
  if (!w) return Err{"window `" + **label + "` not found"};
  return *w;
}

void popup(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto at = arg_point(invoke, "position");
  if (reject_if_failed(invoke, at)) return;
  auto window = arg_window(invoke);
  if (reject_if_failed(invoke, window)) return;
  auto shown = popup_native_menu(*window, *menu, *at);
  if (reject_if_failed(invoke, shown)) return;
  resolve_command(invoke, nullptr);
}

void set_as_window_menu(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto window = arg_window(invoke);
  if (reject_if_failed(invoke, window)) return;
  auto set = set_window_menu_bar(*window, *menu);
  if (reject_if_failed(invoke, set)) return;
  resolve_command(invoke, nullptr);
}

void set_as_app_menu(Invoke& invoke) {
  auto menu = arg_menu_node(invoke, "rid");
  if (reject_if_failed(invoke, menu)) return;
  auto set = set_app_menu_bar(*menu);
  if (reject_if_failed(invoke, set)) return;
  resolve_command(invoke, nullptr);
}

void create_default(Invoke& invoke) {
  auto about = arg_about(invoke, "about");
  if (reject_if_failed(invoke, about)) return;
  resolve_command(invoke, adopt(invoke, make_default_menu(invoke.webview_label, *about)));
}

// A property's getter and setter: the node of "rid", checked to have the property.
Result<std::shared_ptr<MenuNode>> node_with(Invoke& invoke, MenuProperty property) {
  auto node = arg_menu_node(invoke, "rid");
  if (!node) return node;
  auto fits = check_property(**node, property);
  if (!fits) return Err{fits.take_error()};
  return node;
}

void text(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::text);
  if (reject_if_failed(invoke, node)) return;
  resolve_command(invoke, (*node)->text);
}

void set_text(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::text);
  if (reject_if_failed(invoke, node)) return;
  auto value = arg_menu_text(invoke, "text");
  if (reject_if_failed(invoke, value)) return;
  if (!*value) return (void)reject_command(invoke, invalid_args_text("text", invoke.name, missing_key_text(invoke.name, "text")));
  (*node)->text = std::move(**value);
  refresh_native_item(**node);
  resolve_command(invoke, nullptr);
}

void is_enabled(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::enabled);
  if (reject_if_failed(invoke, node)) return;
  resolve_command(invoke, (*node)->enabled);
}

void set_enabled(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::enabled);
  if (reject_if_failed(invoke, node)) return;
  auto value = arg_required_bool(invoke, "enabled");
  if (reject_if_failed(invoke, value)) return;
  (*node)->enabled = *value;
  refresh_native_item(**node);
  resolve_command(invoke, nullptr);
}

void is_checked(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::checked);
  if (reject_if_failed(invoke, node)) return;
  resolve_command(invoke, (*node)->checked);
}

void set_checked(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::checked);
  if (reject_if_failed(invoke, node)) return;
  auto value = arg_required_bool(invoke, "checked");
  if (reject_if_failed(invoke, value)) return;
  (*node)->checked = *value;
  refresh_native_item(**node);
  resolve_command(invoke, nullptr);
}

void set_accelerator(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::accelerator);
  if (reject_if_failed(invoke, node)) return;
  auto value = arg_accelerator(invoke, "accelerator");
  if (reject_if_failed(invoke, value)) return;
  (*node)->accelerator = std::move(*value);
  refresh_native_item(**node);
  resolve_command(invoke, nullptr);
}

void set_icon(Invoke& invoke) {
  auto node = node_with(invoke, MenuProperty::icon);
  if (reject_if_failed(invoke, node)) return;
  auto icon = arg_icon(invoke, "icon");
  if (reject_if_failed(invoke, icon)) return;
  (*node)->icon = std::move(*icon);
  refresh_native_item(**node);
  resolve_command(invoke, nullptr);
}

// The command's own name ("plugin:menu|x" gives "x").
std::string command_part(const std::string& name) {
  auto bar = name.rfind('|');
  return bar == std::string::npos ? name : name.substr(bar + 1);
}

void not_on_linux(Invoke& invoke) { reject_command(invoke, command_part(invoke.name) + " is not supported on Linux"); }

}  // namespace

Plugin menu_plugin(App& app) {
  set_menu_app(app);
  Plugin p;
  p.name = "menu";
  std::pair<const char*, PluginCommand> commands[] = {
      {"new", make},
      {"append", append},
      {"prepend", prepend},
      {"insert", insert},
      {"remove", remove},
      {"remove_at", remove_at},
      {"items", items},
      {"get", get},
      {"popup", popup},
      {"create_default", create_default},
      {"set_as_app_menu", set_as_app_menu},
      {"set_as_window_menu", set_as_window_menu},
      {"text", text},
      {"set_text", set_text},
      {"is_enabled", is_enabled},
      {"set_enabled", set_enabled},
      {"set_accelerator", set_accelerator},
      {"is_checked", is_checked},
      {"set_checked", set_checked},
      {"set_icon", set_icon},
      {"set_as_windows_menu_for_nsapp", not_on_linux},
      {"set_as_help_menu_for_nsapp", not_on_linux},
  };
  for (auto& [name, body] : commands) (void)p.add(name, std::move(body));
  return p;
}

}  // namespace pello
