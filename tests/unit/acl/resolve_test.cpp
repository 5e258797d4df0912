// Resolving capabilities through manifests: references, sets, denials, scopes and failures.
#include <gtest/gtest.h>

#include "pello/acl/access_check.h"
#include "pello/acl/capability.h"

namespace {

using namespace pello::acl;

// Fills the allow list alone; scopes and platforms stay unset, so the permission applies without
// further conditions.
Permission allow(std::string id, std::vector<std::string> commands) {
  Permission p;
  p.identifier = std::move(id);
  p.commands_allow = std::move(commands);
  return p;
}

Permission deny(std::string id, std::vector<std::string> commands) {
  Permission p;
  p.identifier = std::move(id);
  p.commands_deny = std::move(commands);
  return p;
}

// The identifier is copied first because p itself is moved into the map in the same call. An
// identifier that is already there keeps its old permission, as emplace does not overwrite.
void add(PermissionManifest& m, Permission p) {
  auto id = p.identifier;
  m.permissions.emplace(std::move(id), std::move(p));
}

// Three small manifests that refer to each other: "core" has no permissions and points to the
// default set of "core:fs", which holds allow-read but not allow-write. The app manifest has a set
// and a pair of opposites for b.
ManifestMap sample() {
  ManifestMap manifests;
  PermissionManifest app;
  add(app, allow("allow-a", {"a"}));
  add(app, allow("allow-b", {"b"}));
  add(app, deny("deny-b", {"b"}));
  // Bare names in a set are looked up in the set's own manifest; a name in another one needs its
  // namespace, as in "core:fs:default" below.
  app.permission_sets.emplace("ab", PermissionGroup{"ab", "", {"allow-a", "allow-b"}});
  manifests.emplace(kAppManifestKey, std::move(app));

  PermissionManifest fs;
  add(fs, allow("allow-read", {"read"}));
  add(fs, allow("allow-write", {"write"}));
  fs.default_set = PermissionGroup{"default", "", {"allow-read"}};
  manifests.emplace("core:fs", std::move(fs));

  PermissionManifest core;
  core.default_set = PermissionGroup{"default", "", {"core:fs:default"}};
  manifests.emplace("core", std::move(core));
  return manifests;
}

// The local flag keeps its default, which is on, so each command gets two grants: one local and
// one for the single remote address. The identifier "test" is what the failure tests look for in
// the error text.
Capability capability(std::vector<std::string> permissions) {
  Capability c;
  c.identifier = "test";
  c.remote_urls = {"https://example.com"};
  c.windows = {"w-*"};
  c.permissions = std::move(permissions);
  return c;
}

// Application commands stay bare. For the others the "core:" part is dropped, and a namespace
// without it is used as it stands.
TEST(Resolve, KeysFollowTheNamespace) {
  EXPECT_EQ(command_key(kAppManifestKey, "tts_speak"), "tts_speak");
  EXPECT_EQ(command_key("core:window", "title"), "plugin:window|title");
  EXPECT_EQ(command_key("dialog", "open"), "plugin:dialog|open");
}

// "core:default" leads to "core:fs:default" and from there to allow-read, which gives
// "plugin:fs|read"; "ab" gives a and b. The write command and deny-b are in the manifests but are
// not named, so they leave no trace in the table.
TEST(Resolve, SetsAndReferencesExpandToTheirCommands) {
  const Capability c = capability({"core:default", "ab"});
  auto made = resolve_access_authority(sample(), {&c, 1}, true);
  ASSERT_TRUE(made.ok()) << made.error();
  std::vector<std::string> keys;
  for (const auto& [k, v] : made->command_grants) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "plugin:fs|read"}));
  EXPECT_EQ(made->command_grants.at("a").size(), 2u);  // local + one remote
  EXPECT_TRUE(made->command_denials.empty());
  EXPECT_EQ(made->manifests.size(), 3u);
}

// Command a is reached directly, through the set and directly again, and read is reached by name
// and through two default sets. Each still has its two grants, not four or six.
TEST(Resolve, ACommandReachedTwiceIsGrantedOnce) {
  const Capability c = capability({"allow-a", "ab", "allow-a", "core:fs:allow-read", "core:default"});
  auto made = resolve_access_authority(sample(), {&c, 1}, true);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made->command_grants.at("a").size(), 2u);
  EXPECT_EQ(made->command_grants.at("plugin:fs|read").size(), 2u);
}

// The first capability adds a local and a remote grant, the second just a remote one, which makes
// three with the second's at index 2. Grants are not blended: the label "other" works from the
// remote address but not locally, because the local grant belongs to the "w-*" windows.
TEST(Resolve, TwoCapabilitiesAddTheirGrantsInOrder) {
  Capability first = capability({"allow-a"});
  Capability second = capability({"allow-a"});
  second.local = false;
  second.windows = {"other"};
  const Capability both[] = {first, second};
  auto made = resolve_access_authority(sample(), both, true);
  ASSERT_TRUE(made.ok());
  const auto& list = made->command_grants.at("a");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].window_patterns[0].source(), "other");
  EXPECT_TRUE(decide_command_access(*made, "a", "other", "", Origin::remote("https://example.com/")).allowed);
  EXPECT_FALSE(decide_command_access(*made, "a", "other", "", Origin::local()).allowed);
}

// The command keeps its grant and gets a denial as well, and the check lets the denial decide. The
// refusal text is the same as for a command without a grant, and the neighbouring command is not
// affected.
TEST(Resolve, ADenialWinsOverAGrant) {
  const Capability c = capability({"allow-b", "deny-b", "allow-a"});
  auto made = resolve_access_authority(sample(), {&c, 1}, true);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->command_denials.count("b"), 1u);
  const auto verdict = decide_command_access(*made, "b", "w-1", "", Origin::local());
  EXPECT_FALSE(verdict.allowed);
  EXPECT_EQ(verdict.refusal, "Command b not allowed by ACL");
  EXPECT_TRUE(decide_command_access(*made, "a", "w-1", "", Origin::local()).allowed);
}

// An empty window list fits no window rather than every one, so the webview label has to match.
// The second call has the labels swapped and is refused, which shows that each list is compared
// with its own label.
TEST(Resolve, WebviewPatternsFitAsWellAsWindowPatterns) {
  Capability c = capability({"allow-a"});
  c.windows = {};
  c.webviews = {"panel"};
  auto made = resolve_access_authority(sample(), {&c, 1}, true);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(decide_command_access(*made, "a", "any", "panel", Origin::local()).allowed);
  EXPECT_FALSE(decide_command_access(*made, "a", "panel", "any", Origin::local()).allowed);
}

TEST(Resolve, ScopesAndPlatforms) {
  ManifestMap manifests = sample();
  Permission scoped = allow("allow-scoped", {"s"});
  scoped.scope_allow = std::vector<nlohmann::json>{{{"path", "$HOME/*"}}};
  add(manifests.at("core:fs"), scoped);
  // A permission without commands has nothing to tie its scope to, so the scope goes to the whole
  // namespace.
  Permission global;
  global.identifier = "scope-home";
  global.scope_deny = std::vector<nlohmann::json>{"secret"};
  add(manifests.at("core:fs"), global);
  // Meant for a platform other than the one resolved for. Such a permission is passed over without
  // an error, even though the capability names it.
  Permission elsewhere = allow("allow-mac", {"m"});
  elsewhere.platforms = std::vector<TargetPlatform>{TargetPlatform::MacOS};
  add(manifests.at("core:fs"), elsewhere);

  const Capability c = capability({"core:fs:allow-scoped", "core:fs:scope-home", "core:fs:allow-mac"});
  auto made = resolve_access_authority(std::move(manifests), {&c, 1}, true);
  ASSERT_TRUE(made.ok()) << made.error();
  const auto& grants = made->command_grants.at("plugin:fs|s");
  // The grant holds just an id, and the scope itself lies in command_scopes under that id.
  // Asserted because the next line dereferences it.
  ASSERT_TRUE(grants[0].scope_id.has_value());
  EXPECT_EQ(made->command_scopes.at(*grants[0].scope_id).allow.size(), 1u);
  EXPECT_EQ(made->global_scopes.at("core:fs").deny, std::vector<nlohmann::json>{"secret"});
  EXPECT_FALSE(made->command_grants.contains("plugin:fs|m"));
}

// Covers an unknown name in the app manifest, an unknown namespace, an unknown name in a known
// namespace and an empty name. One bad reference fails the whole resolution instead of being
// skipped, and the error names the capability.
TEST(Resolve, FailsOnUnknownReferencesAndBadPatterns) {
  for (const char* reference : {"allow-zzz", "nowhere:default", "core:fs:allow-zzz", "core:fs:"}) {
    const Capability c = capability({reference});
    auto made = resolve_access_authority(sample(), {&c, 1}, true);
    ASSERT_FALSE(made.ok()) << reference;
    EXPECT_NE(made.error().find("test"), std::string::npos) << made.error();
  }
  Capability bad = capability({"allow-a"});
  // The opening parenthesis is not closed, so the pattern does not compile. The error must quote
  // it, as a capability can hold several addresses.
  bad.remote_urls = {"https://exa(mple.com"};
  auto made = resolve_access_authority(sample(), {&bad, 1}, true);
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.error().find("https://exa(mple.com"), std::string::npos) << made.error();
}

// The set names itself in both forms, bare and with its namespace, and both must be seen as the
// same set for the expansion to end. The result is a valid table without grants, not an error.
TEST(Resolve, ASetThatNamesItselfEnds) {
  ManifestMap manifests = sample();
  manifests.at("core").permission_sets.emplace("loop", PermissionGroup{"loop", "", {"loop", "core:loop"}});
  const Capability c = capability({"core:loop"});
  auto made = resolve_access_authority(std::move(manifests), {&c, 1}, true);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_TRUE(made->command_grants.empty());
}

}  // namespace
