/*
 * Holds menus as shared nodes linked both ways: a menu owns its children through shared pointers,
 * and a child lists plain back pointers to its menus, one per place. insert_child and
 * remove_child_at change both lists together, and a dying menu strikes itself off its children.
 * insert_child asks check_insert before it changes anything, so cycles and too deep trees are
 * refused and the walks up and down come to an end. Predefined items take names, texts and
 * accelerators from one table, which make_default_menu also draws on.
 */
#include "pello/plugins/menu_model.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace pello {
namespace {

struct PredefinedName {
  std::string_view name;
  PredefinedAction action;
  std::string_view text;
  std::string_view accelerator;  // empty: none
};

// The separator row has to stay first, since predefined_entry falls back to row 0. The 13 must
// follow the list: with too few rows the rest would be blank ones, whose empty name matches an
// empty request.
constexpr std::array<PredefinedName, 13> kPredefined = {{
    {"separator", PredefinedAction::separator, "", ""},
    {"copy", PredefinedAction::copy, "Copy", "Ctrl+C"},
    {"cut", PredefinedAction::cut, "Cut", "Ctrl+X"},
    {"paste", PredefinedAction::paste, "Paste", "Ctrl+V"},
    {"selectAll", PredefinedAction::select_all, "Select All", "Ctrl+A"},
    {"undo", PredefinedAction::undo, "Undo", "Ctrl+Z"},
    {"redo", PredefinedAction::redo, "Redo", "Ctrl+Shift+Z"},
    {"minimize", PredefinedAction::minimize, "Minimize", ""},
    {"maximize", PredefinedAction::maximize, "Maximize", ""},
    {"fullscreen", PredefinedAction::fullscreen, "Toggle Full Screen", "F11"},
    {"closeWindow", PredefinedAction::close_window, "Close Window", "Ctrl+W"},
    {"quit", PredefinedAction::quit, "Quit", "Ctrl+Q"},
    {"about", PredefinedAction::about, "About", ""},
}};

// Predefined items that only other platforms have.
constexpr std::array<std::string_view, 5> kOtherPlatforms = {"hide", "hideOthers", "showAll", "services",
                                                             "bringAllToFront"};

const PredefinedName& predefined_entry(PredefinedAction action) {
  for (const auto& p : kPredefined)
    if (p.action == action) return p;
  return kPredefined[0];
}

// The longest way up from `node` to a root menu (entries counted), memoised for one question.
std::size_t depth_above(const MenuNode& node, std::map<const MenuNode*, std::size_t>& memo) {
  if (auto it = memo.find(&node); it != memo.end()) return it->second;
  std::size_t depth = 0;
  // A root has no parents and gets 0; an item in a submenu of a root menu gets 2. A parent listed
  // twice does not change the maximum.
  for (const MenuNode* p : node.parents) depth = std::max(depth, 1 + depth_above(*p, memo));
  memo[&node] = depth;
  return depth;
}

// The longest way down from `node` to its deepest entry.
std::size_t height_below(const MenuNode& node, std::map<const MenuNode*, std::size_t>& memo) {
  if (auto it = memo.find(&node); it != memo.end()) return it->second;
  std::size_t height = 0;
  for (const auto& c : node.children) height = std::max(height, 1 + height_below(*c, memo));
  memo[&node] = height;
  return height;
}

// Whether `ancestor` is `node` or lies above it.
bool is_at_or_above(const MenuNode& node, const MenuNode& ancestor) {
  std::vector<const MenuNode*> todo{&node};
  std::set<const MenuNode*> seen;
  while (!todo.empty()) {
    const MenuNode* n = todo.back();
    todo.pop_back();
    if (n == &ancestor) return true;
    if (!seen.insert(n).second) continue;
    for (const MenuNode* p : n->parents) todo.push_back(p);
  }
  return false;
}

// Strikes one entry only: a node standing twice in the same menu has that parent listed twice, and
// the other place must stay recorded. No match changes nothing.
void forget_parent(MenuNode& child, const MenuNode* parent) {
  auto it = std::find(child.parents.begin(), child.parents.end(), parent);
  if (it != child.parents.end()) child.parents.erase(it);
}

std::shared_ptr<MenuNode> node_of(MenuKind kind, const std::string& owner, std::string id, std::string text) {
  auto n = std::make_shared<MenuNode>();
  n->kind = kind;
  n->owner_webview = owner;
  n->id = std::move(id);
  n->text = std::move(text);
  return n;
}

std::shared_ptr<MenuNode> predefined_node(PredefinedAction action, const std::string& owner, std::string id) {
  auto n = node_of(MenuKind::predefined, owner, std::move(id), std::string(predefined_default_text(action)));
  n->action = action;
  n->accelerator = predefined_default_accelerator(action);
  return n;
}

}  // namespace

// Children may outlive this menu when another menu or a caller still shares them, and their back
// pointers would then dangle. The loop runs once per place, so a child held twice is struck twice.
MenuNode::~MenuNode() {
  for (auto& c : children) forget_parent(*c, this);
}

std::string_view menu_kind_name(MenuKind kind) {
  switch (kind) {
    case MenuKind::menu: return "menu";
    case MenuKind::submenu: return "submenu";
    case MenuKind::item: return "item";
    case MenuKind::check: return "check";
    case MenuKind::predefined: return "predefined";
  }
  return "item";
}

// Compares against menu_kind_name, so both directions agree. A new kind has to join this list too,
// or its name is never found.
std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
  for (MenuKind k : {MenuKind::menu, MenuKind::submenu, MenuKind::item, MenuKind::check, MenuKind::predefined})
    if (menu_kind_name(k) == name) return k;
  return std::nullopt;
}

std::string menu_kind_text(const MenuNode& node) {
  switch (node.kind) {
    case MenuKind::menu: return "menu";
    case MenuKind::submenu: return "submenu";
    case MenuKind::item: return "menu item";
    case MenuKind::check: return "check menu item";
    case MenuKind::predefined: return is_separator(node) ? "separator" : "predefined menu item";
  }
  return "menu item";
}

bool holds_items(const MenuNode& node) { return node.kind == MenuKind::menu || node.kind == MenuKind::submenu; }

bool is_separator(const MenuNode& node) {
  // The kind must be tested as well: `action` starts as separator in nodes of other kinds too.
  return node.kind == MenuKind::predefined && node.action == PredefinedAction::separator;
}

Result<PredefinedAction> predefined_action_from_name(std::string_view name) {
  for (const auto& p : kPredefined)
    if (p.name == name) return p.action;
  for (auto other : kOtherPlatforms)
    if (other == name) return Err{"predefined item `" + std::string(name) + "` is not supported on Linux"};
  return Err{"unknown predefined item `" + std::string(name) + "`"};
}

std::string_view predefined_default_text(PredefinedAction action) { return predefined_entry(action).text; }

std::optional<Accelerator> predefined_default_accelerator(PredefinedAction action) {
  auto text = predefined_entry(action).accelerator;
  if (text.empty()) return std::nullopt;
  auto parsed = parse_accelerator(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

Result<Ok> check_menu_text(std::string_view text) {
  // Counts bytes, not characters: 4096 passes and 4097 fails, and a two-byte UTF-8 letter uses two
  // of them.
  if (text.size() > kMaxMenuText) return Err{"longer than " + std::to_string(kMaxMenuText) + " bytes"};
  // Labels go to GTK as C strings, which end at the first NUL.
  if (text.find('\0') != std::string_view::npos) return Err{std::string("holds a NUL character")};
  return Ok{};
}

Result<Ok> check_property(const MenuNode& node, MenuProperty property) {
  // Root menus and separators show no label, so text, enabled state and accelerator are refused
  // for both.
  bool labelled = node.kind != MenuKind::menu && !is_separator(node);
  bool has = false;
  std::string_view what;
  switch (property) {
    case MenuProperty::text:
      has = labelled, what = "text";
      break;
    case MenuProperty::enabled:
      has = labelled, what = "enabled state";
      break;
    case MenuProperty::checked:
      has = node.kind == MenuKind::check, what = "checked state";
      break;
    case MenuProperty::accelerator:
      has = labelled && node.kind != MenuKind::submenu, what = "accelerator";
      break;
    case MenuProperty::icon:
      has = node.kind == MenuKind::item || node.kind == MenuKind::submenu, what = "icon";
      break;
  }
  if (has) return Ok{};
  return Err{"a " + menu_kind_text(node) + " has no " + std::string(what)};
}

Result<Ok> check_insert(const MenuNode& parent, const MenuNode& child) {
  if (!holds_items(parent)) return Err{"a " + menu_kind_text(parent) + " cannot hold items"};
  if (child.kind == MenuKind::menu) return Err{std::string("a menu cannot stand inside another menu; use a submenu")};
  // The cycle test below would also catch this case; testing it first gives it its own message.
  if (&child == &parent) return Err{std::string("a submenu cannot hold itself")};
  if (is_at_or_above(parent, child)) return Err{std::string("the submenu already holds that menu: a cycle")};
  std::map<const MenuNode*, std::size_t> above, below;
  // The path through the new link is the way above the parent, the link itself and the way below
  // the child: a parent at depth 2 taking a submenu of height 1 gives 2 + 1 + 1 = 4. A total of 24
  // passes, 25 fails.
  if (depth_above(parent, above) + 1 + height_below(child, below) > kMaxMenuDepth)
    return Err{"menus nest at most " + std::to_string(kMaxMenuDepth) + " deep"};
  return Ok{};
}

std::string position_out_of_range_text(const MenuNode& parent, std::size_t position) {
  return "position " + std::to_string(position) + " is out of range: the " + menu_kind_text(parent) + " holds " +
         std::to_string(parent.children.size()) + " entries";
}

Result<Ok> insert_child(MenuNode& parent, std::shared_ptr<MenuNode> child, std::size_t position) {
  // A position equal to the count appends. `child` must not be null, as it is dereferenced next.
  if (position > parent.children.size()) return Err{position_out_of_range_text(parent, position)};
  auto fits = check_insert(parent, *child);
  if (!fits) return fits;
  // Recorded while `child` still points at the node; the next step moves it away.
  child->parents.push_back(&parent);
  parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
  return Ok{};
}

Result<std::shared_ptr<MenuNode>> remove_child_at(MenuNode& parent, std::size_t position) {
  if (position >= parent.children.size()) return Err{position_out_of_range_text(parent, position)};
  auto it = parent.children.begin() + static_cast<std::ptrdiff_t>(position);
  // Keeps the node alive past the erase, so its parent list can still be edited and the caller can
  // insert it elsewhere.
  std::shared_ptr<MenuNode> gone = std::move(*it);
  parent.children.erase(it);
  forget_parent(*gone, &parent);
  return gone;
}

std::optional<std::size_t> position_of(const MenuNode& parent, const MenuNode& child) {
  for (std::size_t i = 0; i < parent.children.size(); ++i)
    if (parent.children[i].get() == &child) return i;
  return std::nullopt;
}

std::shared_ptr<MenuNode> find_by_id(const MenuNode& root, std::string_view id) {
  // Depth first in entry order; a node that stands in several places is looked into once.
  std::vector<std::pair<const MenuNode*, std::size_t>> stack{{&root, 0}};
  std::set<const MenuNode*> seen{&root};
  while (!stack.empty()) {
    // `next` is the index of the entry to look at when the walk returns to `node`. Both refer into
    // the stack and must not be used after emplace_back, which may move it; `child` refers into
    // the node's own list and stays valid.
    auto& [node, next] = stack.back();
    if (next == node->children.size()) {
      stack.pop_back();
      continue;
    }
    const auto& child = node->children[next++];
    // Tested as an entry is met; `root` itself is never compared.
    if (child->id == id) return child;
    if (seen.insert(child.get()).second) stack.emplace_back(child.get(), 0);
  }
  return nullptr;
}

std::shared_ptr<MenuNode> make_default_menu(const std::string& owner, const AboutFacts& about) {
  auto root = node_of(MenuKind::menu, owner, "", "");
  auto submenu = [&](std::string id, std::string text, std::vector<std::pair<PredefinedAction, std::string>> entries) {
    auto s = node_of(MenuKind::submenu, owner, std::move(id), std::move(text));
    // Results are dropped because these inserts cannot fail: the nodes are new, an append uses the
    // current count, and entries stand at depth 2 at most.
    for (auto& [action, entry_id] : entries) (void)insert_child(*s, predefined_node(action, owner, entry_id), s->children.size());
    (void)insert_child(*root, s, root->children.size());
    return s;
  };
  using A = PredefinedAction;
  submenu("file", "&File", {{A::close_window, "closeWindow"}, {A::separator, ""}, {A::quit, "quit"}});
  submenu("edit", "&Edit",
          {{A::undo, "undo"},
           {A::redo, "redo"},
           {A::separator, ""},
           {A::cut, "cut"},
           {A::copy, "copy"},
           {A::paste, "paste"},
           {A::separator, ""},
           {A::select_all, "selectAll"}});
  submenu("view", "&View", {{A::fullscreen, "fullscreen"}});
  submenu("window", "&Window", {{A::minimize, "minimize"}, {A::maximize, "maximize"}});
  auto help = submenu("help", "&Help", {{A::about, "about"}});
  // Relies on the about entry being the last one in Help.
  help->children.back()->about = about;
  return root;
}

std::string mnemonic_label(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // GTK reads a single underscore as the mnemonic mark, so a literal one is doubled: "a_b"
    // becomes "a__b".
    if (c == '_') {
      out += "__";
    } else if (c == '&' && i + 1 < text.size()) {
      // "Cut && &Paste" becomes "Cut & _Paste". An ampersand at the very end marks nothing and is
      // copied as it is.
      out += text[i + 1] == '&' ? '&' : '_';
      if (text[i + 1] == '&') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pello
