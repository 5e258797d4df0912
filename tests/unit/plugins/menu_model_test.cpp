// The menu model: the tree and what it refuses, properties by kind, predefined items, labels.
#include <gtest/gtest.h>

#include <vector>

#include "pello/plugins/menu_model.h"

namespace pello {
namespace {

// Gives a detached node: it has no parents or children until insert_child links it. Fields that a
// test does not set keep their defaults.
std::shared_ptr<MenuNode> node(MenuKind kind, std::string id = "") {
  auto n = std::make_shared<MenuNode>();
  n->kind = kind;
  n->id = std::move(id);
  return n;
}

// A separator has no kind of its own; it is a predefined item told apart by its action. Its id
// stays empty.
std::shared_ptr<MenuNode> separator() {
  auto n = node(MenuKind::predefined);
  n->action = PredefinedAction::separator;
  return n;
}

// Appends, since a position equal to the number of children means the end. The ASSERT leaves just
// this helper when it fails; the calling test records the failure and runs on.
void put(MenuNode& parent, std::shared_ptr<MenuNode> child) {
  auto done = insert_child(parent, std::move(child), parent.children.size());
  ASSERT_TRUE(done.ok()) << done.error();
}

std::vector<std::string> ids(const MenuNode& n) {
  std::vector<std::string> out;
  for (const auto& c : n.children) out.push_back(c->id);
  return out;
}

// Builds menu > a > b > c > item, tries inserts that must fail, and then checks that the refusals
// changed nothing. other_menu, check and sep stay outside the tree.
TEST(MenuTree, RefusesWhatCannotStandThere) {
  auto menu = node(MenuKind::menu);
  auto other_menu = node(MenuKind::menu);
  auto a = node(MenuKind::submenu, "a");
  auto b = node(MenuKind::submenu, "b");
  auto c = node(MenuKind::submenu, "c");
  auto item = node(MenuKind::item, "i");
  auto check = node(MenuKind::check, "k");
  auto sep = separator();
  put(*menu, a);
  put(*a, b);
  put(*b, c);
  put(*c, item);

  struct Case {
    std::shared_ptr<MenuNode> parent, child;
    std::size_t position;
    std::string error;
  };
  // Some rows break two rules and so fix which one is reported: an item put into itself is told
  // that it cannot hold items, and a menu put into itself that it needs a submenu. Cycles are
  // caught at a distance too, as c lies two levels below a. For positions, c holds 1 entry, so 0
  // and 1 are valid and 2 is not.
  const Case cases[] = {
      {item, check, 0, "a menu item cannot hold items"},
      {item, item, 0, "a menu item cannot hold items"},
      {menu, menu, 0, "a menu cannot stand inside another menu; use a submenu"},
      {check, item, 0, "a check menu item cannot hold items"},
      {sep, item, 0, "a separator cannot hold items"},
      {a, other_menu, 0, "a menu cannot stand inside another menu; use a submenu"},
      {a, menu, 0, "a menu cannot stand inside another menu; use a submenu"},
      {a, a, 0, "a submenu cannot hold itself"},
      {b, a, 0, "the submenu already holds that menu: a cycle"},
      {c, a, 0, "the submenu already holds that menu: a cycle"},
      {c, b, 1, "the submenu already holds that menu: a cycle"},
      {c, check, 2, "position 2 is out of range: the submenu holds 1 entries"},
      {menu, check, 9, "position 9 is out of range: the menu holds 1 entries"},
  };
  for (const auto& t : cases) {
    auto done = insert_child(*t.parent, t.child, t.position);
    ASSERT_FALSE(done.ok()) << t.error;
    EXPECT_EQ(done.error(), t.error);
  }
  // A refused insert must leave both sides alone: no entry in the parent's list and no parent link
  // in the child.
  EXPECT_EQ(ids(*menu), std::vector<std::string>{"a"});
  EXPECT_EQ(ids(*c), std::vector<std::string>{"i"});
  EXPECT_TRUE(other_menu->parents.empty() && check->parents.empty());

  // Once b is out of a, a may go into b.
  auto gone = remove_child_at(*a, 0);
  ASSERT_TRUE(gone.ok());
  EXPECT_EQ(*gone, b);
  // Removal has to drop the parent link as well as the list entry; the next insert relies on that,
  // since cycles are judged by how the nodes are linked.
  EXPECT_TRUE(b->parents.empty());
  put(*b, a);
  // a now stands in two places, in menu and in b, and has one parent link for each.
  EXPECT_EQ(a->parents.size(), 2u);
  auto cycle = insert_child(*a, b, 0);
  ASSERT_FALSE(cycle.ok());
  // Removal needs an existing entry, so position 0 is out of range in an empty submenu, although
  // an insert at 0 would be in range there.
  EXPECT_EQ(remove_child_at(*a, 0).error(), "position 0 is out of range: the submenu holds 0 entries");
}

// Follows the list through inserts at the front, the middle and the end, and then through the
// death of one of two menus that share an entry.
TEST(MenuTree, PositionsAndSharedEntries) {
  auto menu = node(MenuKind::menu);
  auto other = node(MenuKind::menu);
  auto x = node(MenuKind::item, "x");
  auto y = node(MenuKind::item, "y");
  auto z = node(MenuKind::item, "z");
  // The list grows as y, then x y, then x y z, then x y z x. Inserting at 0 pushes later entries
  // back, and inserting at the current size appends.
  ASSERT_TRUE(insert_child(*menu, y, 0).ok());
  ASSERT_TRUE(insert_child(*menu, x, 0).ok());
  ASSERT_TRUE(insert_child(*menu, z, 2).ok());
  ASSERT_TRUE(insert_child(*menu, x, 3).ok());  // one item in two places
  EXPECT_EQ(ids(*menu), (std::vector<std::string>{"x", "y", "z", "x"}));
  EXPECT_EQ(position_of(*menu, *z), 2u);
  // x stands at 0 and at 3; the first place is the answer.
  EXPECT_EQ(position_of(*menu, *x), 0u);
  EXPECT_EQ(position_of(*other, *x), std::nullopt);
  put(*other, x);
  // Parent links count places, not distinct parents: two for menu and one for other.
  EXPECT_EQ(x->parents.size(), 3u);
  // A menu that goes lets go of its entries; the other menu still holds x.
  menu.reset();
  // menu was the last owner of its node, so the reset destroys it. Both of its links in x must go,
  // not just one, because parents holds plain pointers that would otherwise dangle.
  ASSERT_EQ(x->parents.size(), 1u);
  EXPECT_EQ(x->parents[0], other.get());
  EXPECT_TRUE(y->parents.empty());
}

TEST(MenuTree, NestingStopsAtTheLimit) {
  auto menu = node(MenuKind::menu);
  std::shared_ptr<MenuNode> deepest = menu;
  // The limit is 24, as the error text below says. The loop adds 23 submenus below the menu, at
  // depths 1 to 23, which leaves depth 24 for the leaf.
  for (std::size_t i = 0; i < kMaxMenuDepth - 1; ++i) {
    auto s = node(MenuKind::submenu);
    put(*deepest, s);
    deepest = s;
  }
  auto leaf = node(MenuKind::item);
  put(*deepest, leaf);  // at depth kMaxMenuDepth
  // An empty submenu may itself stand at depth 24. It goes in at position 0, ahead of the leaf, so
  // children[0] below is this submenu, and anything put into it would be at depth 25.
  auto deeper = insert_child(*deepest, node(MenuKind::submenu), 0);
  EXPECT_TRUE(deeper.ok());
  auto too_deep = insert_child(*deepest->children[0], node(MenuKind::item), 0);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error(), "menus nest at most 24 deep");

  // Two chains that are each fine make one too deep when joined.
  auto top = node(MenuKind::submenu);
  auto chain = top;
  // Adds 12 submenus below top, so this chain is 13 levels tall.
  for (std::size_t i = 0; i < kMaxMenuDepth / 2; ++i) {
    auto s = node(MenuKind::submenu);
    put(*chain, s);
    chain = s;
  }
  auto middle = menu->children[0]->children[0];  // depth 2
  // deepest is at depth 23, so the joined chain would reach from 24 to 36. The check therefore has
  // to measure the height of what is inserted as well as the depth of the place it goes to.
  auto joined = insert_child(*deepest, top, 0);
  EXPECT_FALSE(joined.ok());
  // Below depth 2 the same chain spans depths 3 to 15 and fits. It also shows that the refused
  // join left top usable.
  EXPECT_TRUE(insert_child(*middle, top, 0).ok());
}

TEST(MenuTree, SharedSubmenusAreWalkedOnce) {
  // Each level's four submenus all hold the four of the next level: 4^20 ways down through 80
  // nodes, so a walk that follows every way never ends.
  constexpr int kWidth = 4, kLevels = 20;
  // Makes the four detached submenus of one level, with ids such as "s19-3" for depth 19, index 3.
  auto level_of = [](int depth) {
    std::vector<std::shared_ptr<MenuNode>> level;
    for (int i = 0; i < kWidth; ++i)
      level.push_back(node(MenuKind::submenu, "s" + std::to_string(depth) + "-" + std::to_string(i)));
    return level;
  };
  auto menu = node(MenuKind::menu);
  auto level = level_of(0);
  // Keeps the topmost level, because level itself moves down with each round of the loop and ends
  // at the deepest one.
  auto first = level;
  for (auto& s : level) put(*menu, s);
  for (int depth = 1; depth < kLevels; ++depth) {
    auto next = level_of(depth);
    for (auto& parent : level)
      for (auto& child : next) put(*parent, child);
    level = next;
  }
  // An id that is not there is the worst case for the search, since it cannot stop before it has
  // seen each reachable node.
  EXPECT_EQ(find_by_id(*menu, "nowhere"), nullptr);
  EXPECT_EQ(find_by_id(*menu, "s19-3"), level[3]);
  auto cycle = insert_child(*level[0], first[2], 0);  // found going up
  ASSERT_FALSE(cycle.ok());
  EXPECT_EQ(cycle.error(), "the submenu already holds that menu: a cycle");
  // The new item lands at depth 21: menu entries are at depth 1, and the twentieth level at 20.
  // The depth check must also get through the shared parents without following each way.
  EXPECT_TRUE(insert_child(*level[0], node(MenuKind::item, "leaf"), 0).ok());
  // level[0] is reachable from each submenu of the first level, so the leaf is found from first[1]
  // as well.
  EXPECT_EQ(find_by_id(*first[1], "leaf")->kind, MenuKind::item);
}

TEST(MenuTree, FindsByIdDepthFirst) {
  auto menu = node(MenuKind::menu);
  auto file = node(MenuKind::submenu, "file");
  auto open = node(MenuKind::item, "open");
  auto twin = node(MenuKind::item, "open");
  put(*file, open);
  put(*menu, file);
  put(*menu, twin);
  EXPECT_EQ(find_by_id(*menu, "file"), file);
  // Both items have the id "open". The one inside file wins although twin is nearer to the root,
  // because file's entries are searched before the menu's next entry.
  EXPECT_EQ(find_by_id(*menu, "open"), open);
  EXPECT_EQ(find_by_id(*file, "file"), nullptr);  // the node asked is not one of its entries
}

TEST(MenuProperties, EachKindHasItsOwn) {
  auto menu = node(MenuKind::menu);
  auto submenu = node(MenuKind::submenu);
  auto item = node(MenuKind::item);
  auto check = node(MenuKind::check);
  auto copy = node(MenuKind::predefined);
  copy->action = PredefinedAction::copy;
  auto sep = separator();
  using P = MenuProperty;
  // An empty error stands for a kind that has the property; otherwise the text is the exact
  // refusal expected.
  struct Case {
    std::shared_ptr<MenuNode> n;
    P property;
    std::string error;  // empty: has it
  };
  // copy and sep share the kind predefined but give different answers, so check_property has to
  // look at the action as well as the kind.
  const Case cases[] = {
      {menu, P::text, "a menu has no text"},
      {menu, P::enabled, "a menu has no enabled state"},
      {submenu, P::text, ""},
      {submenu, P::icon, ""},
      {submenu, P::accelerator, "a submenu has no accelerator"},
      {submenu, P::checked, "a submenu has no checked state"},
      {item, P::accelerator, ""},
      {item, P::icon, ""},
      {item, P::checked, "a menu item has no checked state"},
      {check, P::checked, ""},
      {check, P::icon, "a check menu item has no icon"},
      {copy, P::text, ""},
      {copy, P::accelerator, ""},
      {copy, P::icon, "a predefined menu item has no icon"},
      {sep, P::text, "a separator has no text"},
      {sep, P::enabled, "a separator has no enabled state"},
      {sep, P::accelerator, "a separator has no accelerator"},
  };
  for (const auto& c : cases) {
    auto has = check_property(*c.n, c.property);
    if (c.error.empty()) {
      EXPECT_TRUE(has.ok()) << menu_kind_text(*c.n) << ": " << has.error();
    } else {
      ASSERT_FALSE(has.ok()) << c.error;
      EXPECT_EQ(has.error(), c.error);
    }
  }
}

TEST(MenuKinds, NamesBothWays) {
  for (auto name : {"menu", "submenu", "item", "check", "predefined"}) {
    auto kind = menu_kind_from_name(name);
    ASSERT_TRUE(kind) << name;
    EXPECT_EQ(menu_kind_name(*kind), name);
  }
  // Names are matched by exact case, and an unknown name gives nullopt instead of some default
  // kind.
  EXPECT_EQ(menu_kind_from_name("Menu"), std::nullopt);
  EXPECT_EQ(menu_kind_from_name("icon"), std::nullopt);
}

TEST(PredefinedItems, NamesTextsAndAccelerators) {
  struct Case {
    const char* name;
    PredefinedAction action;
    const char* text;
    const char* accelerator;  // GTK form, empty for none
  };
  // The names are in camel case where the enumerators use underscores, as in "selectAll" and
  // select_all. An accelerator of "" means that the action has none, which differs from one that
  // fails to parse.
  const Case cases[] = {
      {"copy", PredefinedAction::copy, "Copy", "<Control>c"},
      {"cut", PredefinedAction::cut, "Cut", "<Control>x"},
      {"paste", PredefinedAction::paste, "Paste", "<Control>v"},
      {"selectAll", PredefinedAction::select_all, "Select All", "<Control>a"},
      {"undo", PredefinedAction::undo, "Undo", "<Control>z"},
      {"redo", PredefinedAction::redo, "Redo", "<Control><Shift>z"},
      {"fullscreen", PredefinedAction::fullscreen, "Toggle Full Screen", "F11"},
      {"closeWindow", PredefinedAction::close_window, "Close Window", "<Control>w"},
      {"quit", PredefinedAction::quit, "Quit", "<Control>q"},
      {"minimize", PredefinedAction::minimize, "Minimize", ""},
      {"maximize", PredefinedAction::maximize, "Maximize", ""},
      {"about", PredefinedAction::about, "About", ""},
      {"separator", PredefinedAction::separator, "", ""},
  };
  for (const auto& c : cases) {
    auto action = predefined_action_from_name(c.name);
    ASSERT_TRUE(action.ok()) << c.name;
    EXPECT_EQ(*action, c.action) << c.name;
    EXPECT_EQ(predefined_default_text(c.action), c.text);
    auto accelerator = predefined_default_accelerator(c.action);
    EXPECT_EQ(accelerator ? gtk_accelerator_text(*accelerator) : "", c.accelerator) << c.name;
  }
  // Two refusals are kept apart: a name that is known but has no counterpart on Linux, and a name
  // that is not known at all. "Copy" falls under the second because case counts.
  EXPECT_EQ(predefined_action_from_name("services").error(), "predefined item `services` is not supported on Linux");
  EXPECT_EQ(predefined_action_from_name("hideOthers").error(),
            "predefined item `hideOthers` is not supported on Linux");
  EXPECT_EQ(predefined_action_from_name("Copy").error(), "unknown predefined item `Copy`");
}

TEST(MenuTexts, LengthAndNul) {
  // The limit is inclusive: 4096 bytes pass and 4097 fail.
  EXPECT_TRUE(check_menu_text(std::string(kMaxMenuText, 'x')).ok());
  EXPECT_TRUE(check_menu_text("").ok());
  EXPECT_EQ(check_menu_text(std::string(kMaxMenuText + 1, 'x')).error(), "longer than 4096 bytes");
  // The length 3 is given explicitly; built from the literal alone, the string would end at the
  // NUL and hold just "a".
  EXPECT_EQ(check_menu_text(std::string("a\0b", 3)).error(), "holds a NUL character");
}

TEST(MenuTexts, MnemonicsInGtkForm) {
  struct Case {
    const char* text;
    const char* label;
  };
  // "&" before a letter marks the mnemonic and becomes GTK's "_", while "&&" stands for one plain
  // "&". An underscore in the source is doubled, or GTK would take it for a mnemonic mark. An "&"
  // at the very end has no letter to mark and stays as it is.
  const Case cases[] = {
      {"&File", "_File"},
      {"Save &As", "Save _As"},
      {"Fish && Chips", "Fish & Chips"},
      {"snake_case", "snake__case"},
      {"trailing &", "trailing &"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mnemonic_label(c.text), c.label) << c.text;
}

// Checks the default menu's structure, its parent links and owners, and that the about facts
// passed in arrive at the about entry.
TEST(DefaultMenu, UsualBarOfPredefinedItems) {
  AboutFacts about;
  about.name = "Pello-test";
  auto menu = make_default_menu("main", about);
  EXPECT_EQ(menu->kind, MenuKind::menu);
  EXPECT_EQ(ids(*menu), (std::vector<std::string>{"file", "edit", "view", "window", "help"}));
  for (const auto& submenu : menu->children) {
    EXPECT_EQ(submenu->kind, MenuKind::submenu);
    ASSERT_EQ(submenu->parents.size(), 1u);
    // The default menu must be linked upwards as well, just as insert_child would have done it.
    EXPECT_EQ(submenu->parents[0], menu.get());
    EXPECT_FALSE(submenu->children.empty());
    for (const auto& entry : submenu->children) {
      EXPECT_EQ(entry->kind, MenuKind::predefined);
      EXPECT_EQ(entry->owner_webview, "main");
    }
  }
  // The two empty ids belong to entries between the groups; the loop above has already checked
  // that they are predefined items.
  EXPECT_EQ(ids(*menu->children[1]),
            (std::vector<std::string>{"undo", "redo", "", "cut", "copy", "paste", "", "selectAll"}));
  auto copy = find_by_id(*menu, "copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->action, PredefinedAction::copy);
  ASSERT_TRUE(copy->accelerator);
  EXPECT_EQ(gtk_accelerator_text(*copy->accelerator), "<Control>c");
  auto about_item = find_by_id(*menu, "about");
  ASSERT_TRUE(about_item);
  EXPECT_EQ(about_item->about.name, "Pello-test");
  // The text keeps the "&" form; turning it into "_File" is left to mnemonic_label.
  EXPECT_EQ(menu->children[0]->text, "&File");
}

}  // namespace
}  // namespace pello
