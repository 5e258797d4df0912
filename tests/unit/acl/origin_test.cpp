// Local and remote origins, and the split of command names.
#include <gtest/gtest.h>

#include "pello/acl/command_name.h"
#include "pello/acl/origin.h"

namespace {

using namespace pello::acl;

TEST(Origin, LocalPagesAreThePelloLocalhostOrigin) {
  for (const char* address : {"pello://localhost", "pello://localhost/", "pello://localhost/index.html",
                              "pello://localhost:8080/a?b#c", "pello://localhost/x/y.html"}) {
    EXPECT_TRUE(is_local_origin(address)) << address;
    EXPECT_EQ(classify_origin(address).kind, Origin::Kind::Local) << address;
  }
  for (const char* address : {"https://app.quvel.io/", "https://localhost/", "http://localhost/", "pello://other/",
                              "pello://LOCALHOST/", "pello:localhost", "file:///index.html", "about:blank", "null", "",
                              "index.html", "ipc://localhost/cmd", "pello://localhost.evil/"}) {
    EXPECT_FALSE(is_local_origin(address)) << address;
    const Origin origin = classify_origin(address);
    EXPECT_EQ(origin.kind, Origin::Kind::Remote) << address;
    // The address is kept as given, even if it cannot be parsed, so that later checks see the
    // original text.
    EXPECT_EQ(origin.url, address);
  }
}

// A folder of built pages gives the fixed pello address, while a server address is kept and gets
// its closing slash.
TEST(Origin, BaseAddressAndOwnSchemes) {
  EXPECT_EQ(local_base_url("../dist-stub"), "pello://localhost");
  EXPECT_EQ(local_base_url("dist"), "pello://localhost");
  EXPECT_EQ(local_base_url("http://localhost:5173"), "http://localhost:5173/");

  // With a server as base, scheme, host and port must all agree, so port 5174 is foreign. The
  // pello origin stays local beside it.
  LocalPages dev{local_base_url("http://localhost:5173"), {}};
  EXPECT_TRUE(is_local_origin("http://localhost:5173/page", dev));
  EXPECT_FALSE(is_local_origin("http://localhost:5174/page", dev));
  EXPECT_FALSE(is_local_origin("https://localhost:5173/page", dev));
  EXPECT_TRUE(is_local_origin("pello://localhost", dev));

  // For a scheme listed here, host and path do not matter.
  LocalPages own{"pello://localhost", {"quvelfile"}};
  EXPECT_TRUE(is_local_origin("quvelfile://anything/at/all", own));
  EXPECT_FALSE(is_local_origin("quvelfile://anything/at/all"));
}

// The group runs to the first bar and the command to the second; what follows is dropped. So
// "plugin:a||b" has an empty command. Without the exact lower-case prefix the whole text is the
// command and the group stays empty.
TEST(CommandName, Splits) {
  struct Case {
    const char* full;
    bool builtin;
    const char* group;
    const char* command;
  } cases[] = {
      {"plugin:window|title", true, "window", "title"},
      {"plugin:event|listen|x|y", true, "event", "listen"},
      {"plugin:window", true, "window", ""},
      {"plugin:", true, "", ""},
      {"plugin:|", true, "", ""},
      {"plugin:a||b", true, "a", ""},
      {"tts_speak", false, "", "tts_speak"},
      {"Plugin:window|title", false, "", "Plugin:window|title"},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    const CommandName name = split_command_name(c.full);
    EXPECT_EQ(name.builtin, c.builtin) << c.full;
    EXPECT_EQ(name.group, c.group) << c.full;
    EXPECT_EQ(name.command, c.command) << c.full;
  }
}

}  // namespace
