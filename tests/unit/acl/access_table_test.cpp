// The resolved table and the manifests it comes from, counted so that a slip in the constant
// tables shows. The application's own commands come from the one list of page commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "config/acl/access_tables.h"
#include "config/page_commands.h"
#include "tests/unit/acl/table_fixture.h"

namespace {

using pello::acl::AccessAuthority;
using pello::acl::OriginRule;

// Hands out the fixture's table by const reference, so a test here can read the shared table but
// cannot change it for the others.
const AccessAuthority& table() { return app_access_table(); }

// Taken from the command list itself, so a new page command moves the expected totals along with
// it, while the built-in counts below are written out and have to be changed by hand.
constexpr std::size_t kPageCommands = quvel::config::page_command_names.size();

// Sorts each key into one of two heaps by its prefix. A key without "plugin:" counts as an
// application command, so a built-in key that lost its prefix upsets both totals.
TEST(AccessTable, HoldsThePageCommandsAndTheNinetyTwoBuiltInKeys) {
  const auto& grants = table().command_grants;
  EXPECT_EQ(grants.size(), kPageCommands + 92);

  std::map<std::string, int> by_group;
  std::size_t application = 0;
  for (const auto& [key, list] : grants) {
    if (key.starts_with("plugin:")) {
      const auto bar = key.find('|');
      // Has to stop here: with npos the length in the next step would be huge, and the whole rest
      // of the key would be counted as a group name.
      ASSERT_NE(bar, std::string::npos) << key;
      // The prefix "plugin:" is 7 characters long. In "plugin:tray|set_title" the bar stands at
      // 11, so substr(7, 4) gives "tray".
      ++by_group[key.substr(7, bar - 7)];
    } else {
      ++application;
    }
  }
  EXPECT_EQ(application, kPageCommands);
  // The maps are compared whole, so a group that is missing or unexpected fails as well as a wrong
  // count.
  const std::map<std::string, int> expected = {{"app", 8},   {"event", 4},   {"image", 5},
                                               {"menu", 22}, {"path", 8},    {"resources", 1},
                                               {"tray", 12}, {"webview", 4}, {"window", 28}};
  EXPECT_EQ(by_group, expected);
  // Ties the group counts to the literal 92 above: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28. Changing
  // one group's count means changing this sum too.
  int builtin = 0;
  for (const auto& [group, n] : by_group) builtin += n;
  EXPECT_EQ(builtin, 92);
}

// One capability gives each command a grant for local pages followed by one for each remote
// origin. The decision tests pick grants by these positions, so the order matters and not just the
// number.
TEST(AccessTable, EveryKeyHasTheSameFourGrants) {
  const std::vector<std::string> remotes = quvel::config::remote_origins();
  EXPECT_EQ(remotes, (std::vector<std::string>{"https://app.quvel.io", "https://www.quvel.io", "https://*.quvel.io"}));
  for (const auto& [key, list] : table().command_grants) {
    // Asserted because the checks below index up to list[3].
    ASSERT_EQ(list.size(), 4u) << key;
    EXPECT_EQ(list[0].origin_rule.kind, OriginRule::Kind::Local) << key;
    // The local rule is settled by its kind, so it carries no address pattern; the remote rules
    // below must each have one.
    EXPECT_FALSE(list[0].origin_rule.pattern.has_value());
    // Grant i belongs to remotes[i - 1], since index 0 is taken by the local grant: grant 1 is the
    // app host and grant 3 the subdomain wildcard.
    for (std::size_t i = 1; i < 4; ++i) {
      EXPECT_EQ(list[i].origin_rule.kind, OriginRule::Kind::Remote) << key;
      EXPECT_EQ(list[i].origin_rule.source, remotes[i - 1]) << key;
      EXPECT_TRUE(list[i].origin_rule.pattern.has_value());
    }
    for (const auto& grant : list) {
      ASSERT_EQ(grant.window_patterns.size(), 3u);
      EXPECT_EQ(grant.window_patterns[0].source(), "main");
      EXPECT_EQ(grant.window_patterns[1].source(), "quvel-battle-*");
      EXPECT_EQ(grant.window_patterns[2].source(), "private-*");
      // With no webview patterns a grant can fit by its window label alone.
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_FALSE(grant.scope_id.has_value());
    }
  }
}

// The manifests do define a deny permission for every command, but the capability names none of
// them, so no denial reaches the table. The app manifest flag is what holds application commands
// from local pages to the table.
TEST(AccessTable, HasNoDenialsNoScopesAndAnAppManifest) {
  EXPECT_TRUE(table().command_denials.empty());
  EXPECT_TRUE(table().command_scopes.empty());
  EXPECT_TRUE(table().global_scopes.empty());
  EXPECT_TRUE(table().has_app_manifest);
}

// Checks keys by name, because the counts alone would not notice one command swapped for another
// in the same group.
TEST(AccessTable, KeysAreTheNamedCommands) {
  const auto& grants = table().command_grants;
  for (const char* key : {"quvel_app_ready", "quvel_signin_forget_here", "tts_stop", "ulvo_set_options",
                          "plugin:app|pello_version", "plugin:app|supports_multiple_windows", "plugin:event|emit_to",
                          "plugin:menu|set_as_help_menu_for_nsapp", "plugin:resources|close", "plugin:tray|set_title",
                          "plugin:webview|internal_toggle_devtools", "plugin:window|internal_toggle_maximize",
                          "plugin:window|title", "plugin:path|resolve_directory", "plugin:image|rgba"}) {
    EXPECT_TRUE(grants.contains(key)) << key;
  }
  // These must stay out for different reasons: built-in commands outside their default set,
  // permission names and set references in place of command names, and the channel fetch, which is
  // let through without a table entry. Similar names are easily mixed up: set_title is granted for
  // tray but not for window.
  for (const char* key : {"plugin:window|set_title", "plugin:window|close", "plugin:window|maximize",
                          "plugin:window|toggle_maximize", "plugin:app|app_hide", "plugin:app|default_window_icon",
                          "plugin:webview|create_webview_window", "plugin:webview|set_webview_zoom", "allow-tts-speak",
                          "tts-speak", "core:default", "plugin:__PELLO_CHANNEL__|fetch"}) {
    EXPECT_FALSE(grants.contains(key)) << key;
  }
}

// The underscore sorts before lower-case letters, which puts "__app-acl__" first, and "core" comes
// before the longer names that begin with it.
TEST(Manifests, ElevenNamespacesInByteOrder) {
  const auto manifests = quvel::config::make_manifests();
  std::vector<std::string> keys;
  for (const auto& [key, m] : manifests) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview", "core:window"}));

  // A manifest holds two permissions per command, so core:window has 156 for 78 commands, of which
  // 28 are in its default set. The second numbers without "core" add up to the 92 built-in keys of
  // the table.
  const std::map<std::string, std::pair<size_t, size_t>> counts = {
      // namespace: permissions, members of the default set
      {"core", {0, 9}},          {"core:app", {30, 8}},     {"core:event", {8, 4}},     {"core:image", {10, 5}},
      {"core:menu", {44, 22}},   {"core:path", {16, 8}},    {"core:resources", {2, 1}}, {"core:tray", {24, 12}},
      {"core:webview", {36, 4}}, {"core:window", {156, 28}}};
  size_t core_permissions = 0;
  for (const auto& [key, expected] : counts) {
    const auto& m = manifests.at(key);
    EXPECT_EQ(m.permissions.size(), expected.first) << key;
    // Asserted before the optional is dereferenced in the lines that follow.
    ASSERT_TRUE(m.default_set.has_value()) << key;
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_EQ(m.default_set->permissions.size(), expected.second) << key;
    EXPECT_TRUE(m.permission_sets.empty());
    EXPECT_FALSE(m.scope_schema.has_value());
    core_permissions += m.permissions.size();
  }
  EXPECT_EQ(core_permissions, 326u);
  // This order is that of the list in the manifest, not byte order, and the vector comparison
  // holds it in place.
  EXPECT_EQ(manifests.at("core").default_set->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
  // Without a default set there is no short way to name all page commands, so the capability has
  // to list their allow permissions one by one.
  EXPECT_FALSE(manifests.at("__app-acl__").default_set.has_value());
}

// Derives each identifier again from its command, so a typing slip in either one shows:
// set_as_help_menu_for_nsapp has to give "deny-set-as-help-menu-for-nsapp".
TEST(Manifests, EveryPermissionIsOneAllowOrDenyPair) {
  for (const auto& [ns, m] : quvel::config::make_manifests()) {
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(id, p.identifier);
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-")) << ns << " " << id;
      // Picks the list that the prefix promises to fill; the other must be empty, or one
      // permission would both allow and deny.
      const auto& named = allow ? p.commands_allow : p.commands_deny;
      const auto& other = allow ? p.commands_deny : p.commands_allow;
      ASSERT_EQ(named.size(), 1u) << id;
      EXPECT_TRUE(other.empty()) << id;
      std::string stem = named[0];
      std::replace(stem.begin(), stem.end(), '_', '-');
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + stem);
      // Looks for the opposite twin, so a command cannot have an allow permission without a deny
      // one or the other way round.
      EXPECT_EQ(m.permissions.count((allow ? "deny-" : "allow-") + stem), 1u) << id;
      EXPECT_FALSE(p.scope_allow || p.scope_deny || p.platforms || p.description || p.version);
    }
    // The members of the "core" set are references such as "core:path:default" and not permissions
    // of its own, so the lookup below would fail for them.
    if (m.default_set && ns != "core") {
      for (const auto& member : m.default_set->permissions) {
        EXPECT_TRUE(member.starts_with("allow-")) << member;
        EXPECT_TRUE(m.permissions.contains(member)) << ns << " " << member;
      }
    }
  }
  // Kept in a variable because app refers into it until the end of the test.
  const auto manifests = quvel::config::make_manifests();
  const auto& app = manifests.at("__app-acl__").permissions;
  EXPECT_EQ(app.size(), 2 * kPageCommands);
  // Every "allow-" sorts before every "deny-", so the first key belongs to the first command by
  // name and the last key to the last one.
  EXPECT_EQ(app.begin()->first, "allow-quvel-app-ready");
  EXPECT_EQ(app.rbegin()->first, "deny-ulvo-set-options");
  EXPECT_EQ(app.at("allow-quvel-signin-forget").commands_allow, std::vector<std::string>{"quvel_signin_forget"});
  EXPECT_EQ(manifests.at("core:menu").permissions.at("deny-set-as-help-menu-for-nsapp").commands_deny,
            std::vector<std::string>{"set_as_help_menu_for_nsapp"});
}

TEST(Capability, NamesCoreDefaultAndTheAllowPermissionOfEveryPageCommand) {
  const auto capability = quvel::config::make_capability();
  // One entry for "core:default" and one for each page command. Asserted because the next lines
  // index into the list.
  ASSERT_EQ(capability.permissions.size(), 1 + kPageCommands);
  EXPECT_EQ(capability.permissions.front(), "core:default");
  EXPECT_EQ(capability.permissions[1], "allow-quvel-app-ready");
  EXPECT_EQ(capability.permissions.back(), "allow-ulvo-set-options");
  // Local access and the three remote addresses together make the four grants that each table key
  // carries.
  EXPECT_TRUE(capability.local);
  EXPECT_EQ(capability.remote_urls.size(), 3u);
  EXPECT_TRUE(capability.webviews.empty());
}

}  // namespace
