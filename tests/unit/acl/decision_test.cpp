// The allow/refuse decision for the application's table: labels, origins and names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pello/acl/access_check.h"
#include "tests/unit/acl/table_fixture.h"

namespace {

using pello::acl::AccessVerdict;
using pello::acl::decide_command_access;
using pello::acl::Origin;

// The address has a path and a query, which must not matter for the match. Its host fits both the
// app.quvel.io grant and the wildcard grant, hence the 2 in the tables below.
constexpr const char* kPanelPage = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14";

// One call and its expected outcome. There is one label per row because decide() uses it for the
// window and the webview alike.
struct Case {
  const char* command;
  const char* window;
  Origin origin;
  bool allowed;
  size_t grants;  // fitting grants (the panel host also fits the subdomain wildcard)
};

Origin remote(const char* address) { return Origin::remote(address); }

// Reads only command, window and origin; the expected values in the case are left for the caller
// to compare.
AccessVerdict decide(const Case& c) {
  return decide_command_access(app_access_table(), c.command, c.window, c.window, c.origin);
}

// Labels must match a pattern from end to end and in the same case, so "main2", "xmain" and "Main"
// fall out. The star also fits nothing at all: "quvel-battle-" passes, while "quvel-battle" lacks
// the dash that the pattern spells out. The local row shows that a local origin does not make up
// for a wrong label.
TEST(Decision, WindowLabels) {
  const std::vector<Case> cases = {
      {"tts_available", "main", remote(kPanelPage), true, 2},
      {"tts_available", "quvel-battle-1", remote(kPanelPage), true, 2},
      {"tts_available", "quvel-battle-", remote(kPanelPage), true, 2},
      {"tts_available", "private-x", remote(kPanelPage), true, 2},
      {"tts_available", "private-", remote(kPanelPage), true, 2},
      {"tts_available", "Main", remote(kPanelPage), false, 0},
      {"tts_available", "quvel-battle", remote(kPanelPage), false, 0},
      {"tts_available", "quvel-game", remote(kPanelPage), false, 0},
      {"tts_available", "private", remote(kPanelPage), false, 0},
      {"tts_available", "main2", remote(kPanelPage), false, 0},
      {"tts_available", "xmain", remote(kPanelPage), false, 0},
      {"tts_available", "", remote(kPanelPage), false, 0},
      {"tts_speak", "quvel-game", Origin::local(), false, 0},
      {"plugin:window|title", "quvel-game", remote(kPanelPage), false, 0},
  };
  for (const Case& c : cases) {
    const AccessVerdict v = decide(c);
    EXPECT_EQ(v.allowed, c.allowed) << c.window;
    // The count tells a match by both remote grants from a match by one, which the allowed flag
    // alone would hide.
    EXPECT_EQ(v.grants.size(), c.grants) << c.window;
  }
}

// Scheme, host and port decide. Port 443 is the default for https and fits, 8443 does not. The
// wildcard takes one or more subdomain levels, so "a.b.quvel.io" fits, but the bare "quvel.io"
// does not, nor does "evilquvel.io", where the dot is missing. Addresses that do not parse as a
// URL, such as "null" or the empty text, are refused like a foreign host.
TEST(Decision, Origins) {
  const std::vector<Case> cases = {
      {"quvel_app_ready", "main", remote(kPanelPage), true, 2},
      {"quvel_app_ready", "main", remote("https://app.quvel.io"), true, 2},  // an Origin header
      {"quvel_app_ready", "main", remote("https://app.quvel.io:443/x"), true, 2},
      {"quvel_app_ready", "main", remote("https://www.quvel.io/path?q#h"), true, 2},
      {"quvel_app_ready", "main", remote("https://eu.quvel.io/"), true, 1},
      {"quvel_app_ready", "main", remote("https://a.b.quvel.io/deep/path"), true, 1},
      {"quvel_app_ready", "main", Origin::local(), true, 1},
      {"quvel_app_ready", "main", remote("https://quvel.io/"), false, 0},
      {"quvel_app_ready", "main", remote("http://app.quvel.io/app/ostrel"), false, 0},
      {"quvel_app_ready", "main", remote("http://eu.quvel.io/"), false, 0},
      {"quvel_app_ready", "main", remote("https://app.quvel.io:8443/"), false, 0},
      {"quvel_app_ready", "main", remote("https://example.com/"), false, 0},
      {"quvel_app_ready", "main", remote("https://app.quvel.io.example.com/"), false, 0},
      {"quvel_app_ready", "main", remote("https://evilquvel.io/"), false, 0},
      {"quvel_app_ready", "main", remote("wss://app.quvel.io/"), false, 0},
      {"quvel_app_ready", "main", remote("pello://localhost"), false, 0},  // not classified local
      {"quvel_app_ready", "main", remote("null"), false, 0},
      {"quvel_app_ready", "main", remote(""), false, 0},
  };
  for (const Case& c : cases) {
    const AccessVerdict v = decide(c);
    EXPECT_EQ(v.allowed, c.allowed) << c.origin.url;
    EXPECT_EQ(v.grants.size(), c.grants) << c.origin.url;
  }
}

// The order in the table is local, app host, www host, wildcard. The verdict must keep that order
// and leave out what does not fit, so the panel page gets entries 1 and 3 and the www page 2 and
// 3.
TEST(Decision, FittingGrantsAreTheMatchingOnesInTableOrder) {
  const auto& grants = app_access_table().command_grants.at("quvel_app_ready");
  // The last two values only fill up the struct here, as decide() does not look at them.
  const auto local = decide({"quvel_app_ready", "main", Origin::local(), true, 1});
  ASSERT_EQ(local.grants.size(), 1u);
  // Compares addresses and not contents: the verdict points at the table's own entries, so it must
  // not be used after its table is gone.
  EXPECT_EQ(local.grants[0], &grants[0]);
  const auto panel = decide({"quvel_app_ready", "main", remote(kPanelPage), true, 2});
  ASSERT_EQ(panel.grants.size(), 2u);
  EXPECT_EQ(panel.grants[0], &grants[1]);
  EXPECT_EQ(panel.grants[1], &grants[3]);
  const auto www = decide({"quvel_app_ready", "main", remote("https://www.quvel.io/"), true, 2});
  ASSERT_EQ(www.grants.size(), 2u);
  EXPECT_EQ(www.grants[0], &grants[2]);
  EXPECT_EQ(www.grants[1], &grants[3]);
}

// Label and origin are fixed to a pair that is granted, so the name alone makes the difference
// between rows.
TEST(Decision, NamesAndRefusalTexts) {
  // The fields builtin, group and part are what the verdict reports about the name, and they are
  // expected for refused calls as well.
  struct NameCase {
    const char* command;
    bool allowed;
    bool builtin;
    const char* group;
    const char* part;
  };
  // The whole name is looked up, not its parts: "plugin:event|listen|x" reports the command
  // "listen" and is still refused, because no key has the extra piece. Case, trailing spaces and
  // dashes count too, and a permission name such as "allow-tts-speak" is not a command.
  const std::vector<NameCase> cases = {
      {"plugin:window|title", true, true, "window", "title"},
      {"plugin:window|set_title", false, true, "window", "set_title"},
      {"plugin:tray|set_title", true, true, "tray", "set_title"},
      {"plugin:tray|new", true, true, "tray", "new"},
      {"plugin:resources|close", true, true, "resources", "close"},
      {"plugin:window|close", false, true, "window", "close"},
      {"plugin:menu|set_icon", true, true, "menu", "set_icon"},
      {"plugin:window|set_icon", false, true, "window", "set_icon"},
      {"plugin:window|is_enabled", true, true, "window", "is_enabled"},
      {"plugin:window|internal_toggle_maximize", true, true, "window", "internal_toggle_maximize"},
      {"plugin:window|toggle_maximize", false, true, "window", "toggle_maximize"},
      {"plugin:webview|internal_toggle_devtools", true, true, "webview", "internal_toggle_devtools"},
      {"plugin:webview|set_webview_size", false, true, "webview", "set_webview_size"},
      {"plugin:event|listen", true, true, "event", "listen"},
      {"plugin:event|listen|x", false, true, "event", "listen"},
      {"plugin:Window|title", false, true, "Window", "title"},
      {"plugin:window", false, true, "window", ""},
      {"window|title", false, false, "", "window|title"},
      {"quvel_nothing", false, false, "", "quvel_nothing"},
      {"quvel_signin_forget_her", false, false, "", "quvel_signin_forget_her"},
      {"tts-speak", false, false, "", "tts-speak"},
      {"allow-tts-speak", false, false, "", "allow-tts-speak"},
      {"TTS_SPEAK", false, false, "", "TTS_SPEAK"},
      {"tts_speak ", false, false, "", "tts_speak "},
      {"tts_speak", true, false, "", "tts_speak"},
      {"ulvo_devtools", true, false, "", "ulvo_devtools"},
      {"ulvo_private_window", true, false, "", "ulvo_private_window"},
      {"ulvo_set_options", true, false, "", "ulvo_set_options"},
  };
  for (const NameCase& c : cases) {
    const AccessVerdict v = decide_command_access(app_access_table(), c.command, "main", "main", remote(kPanelPage));
    EXPECT_EQ(v.allowed, c.allowed) << c.command;
    // This follows the "plugin:" prefix and not the table, so an unknown or ungranted plugin
    // command still counts as built in.
    EXPECT_EQ(v.builtin, c.builtin) << c.command;
    EXPECT_EQ(v.group, c.group) << c.command;
    EXPECT_EQ(v.command, c.part) << c.command;
    if (c.allowed) {
      EXPECT_EQ(v.refusal, "") << c.command;
    } else {
      // The text quotes the full name as it was called, not the split part, so
      // "plugin:window|close" appears with its prefix.
      EXPECT_EQ(v.refusal, std::string("Command ") + c.command + " not allowed by ACL");
      EXPECT_TRUE(v.grants.empty());
    }
  }
}

// Covers foreign origins, an unfit label and an empty one, all of which would be refused for an
// ordinary command. It is the case where an allowed verdict has no grants, so code that reads the
// grants must not expect at least one.
TEST(Decision, ChannelFetchPassesWithoutAGrant) {
  for (const Origin& origin :
       {remote(kPanelPage), remote("https://example.com/"), Origin::local(), remote("garbage")}) {
    for (const char* window : {"main", "quvel-game", ""}) {
      const AccessVerdict v =
          decide_command_access(app_access_table(), "plugin:__PELLO_CHANNEL__|fetch", window, window, origin);
      EXPECT_TRUE(v.allowed) << window << " " << origin.url;
      EXPECT_TRUE(v.grants.empty());
      EXPECT_TRUE(v.builtin);
      EXPECT_EQ(v.group, "__PELLO_CHANNEL__");
      EXPECT_EQ(v.command, "fetch");
    }
  }
  // Only the exact name passes.
  EXPECT_FALSE(
      decide_command_access(app_access_table(), "plugin:__PELLO_CHANNEL__|fetch|x", "main", "main", remote(kPanelPage))
          .allowed);
  // The comparison is exact in case as well. A near miss falls back to the table, which has no key
  // for it.
  EXPECT_FALSE(
      decide_command_access(app_access_table(), "plugin:__PELLO_CHANNEL__|Fetch", "main", "main", remote(kPanelPage))
          .allowed);
}

// The third argument is the window label and the fourth the webview label. The table's grants have
// no webview patterns, so "main" as a webview label cannot help a window that is not covered, and
// a strange webview label does no harm in a covered one.
TEST(Decision, TheWindowLabelDecidesNotTheWebviewLabel) {
  EXPECT_FALSE(
      decide_command_access(app_access_table(), "tts_speak", "quvel-game", "main", remote(kPanelPage)).allowed);
  EXPECT_TRUE(decide_command_access(app_access_table(), "tts_speak", "main", "quvel-game", remote(kPanelPage)).allowed);
}

TEST(Decision, LocalApplicationCommandsSkipTheTableOnlyWithoutAnAppManifest) {
  // Builds an authority of its own, because the shared table is const and used by the other tests.
  auto made = quvel::config::make_access_authority();
  ASSERT_TRUE(made.ok());
  pello::acl::AccessAuthority without = std::move(made.value());
  // Only this flag differs from the shared table; the grants stay the same.
  without.has_app_manifest = false;

  // The table has no such command and no pattern fits the label, yet the call passes, since for a
  // local application command the table is not consulted.
  EXPECT_TRUE(decide_command_access(without, "quvel_nothing", "quvel-game", "x", Origin::local()).allowed);
  // The exception does not reach remote pages, nor built-in commands from local pages as the next
  // line shows.
  EXPECT_FALSE(decide_command_access(without, "quvel_nothing", "main", "main", remote(kPanelPage)).allowed);
  EXPECT_FALSE(decide_command_access(without, "plugin:window|set_title", "main", "main", Origin::local()).allowed);
  // With the manifest, a local page is held to the table like any other.
  EXPECT_FALSE(decide_command_access(app_access_table(), "quvel_nothing", "main", "main", Origin::local()).allowed);
}

}  // namespace
