#include "src/main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"

namespace {

using quvel::choose_start_url;
using quvel::OneShotMode;
using quvel::program_args;
using quvel::ProgramArgs;
using quvel::scan_one_shot_flags;

ProgramArgs from_bytes(std::vector<std::string> raw) {
  std::vector<char*> argv;
  for (auto& arg : raw) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return program_args(static_cast<int>(raw.size()), argv.data());
}

TEST(ProgramArgs, InvalidUtf8ArgumentsKeepTheirPlaceAndMatchNothing) {
  const auto args =
      from_bytes({"quvel-ostrel", "\xFF--quvel-signout", "--quvel-signout\xC0", "\xD9\x81\xD8\xA7", "--quvel-signout"});
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "quvel-ostrel");
  EXPECT_FALSE(args[1].has_value());
  EXPECT_FALSE(args[2].has_value());
  EXPECT_EQ(args[3], "\xD9\x81\xD8\xA7");
  EXPECT_EQ(args[4], "--quvel-signout");
}

TEST(ProgramArgs, EmptyOrTruncatedArgv) {
  EXPECT_TRUE(program_args(0, nullptr).empty());
  char name[] = "quvel-ostrel";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(program_args(0, argv).size(), 0u);
  EXPECT_EQ(program_args(1, argv).size(), 1u);
  EXPECT_EQ(program_args(3, argv).size(), 1u);  // stops at the terminating null pointer
}

struct FlagCase {
  ProgramArgs args;  // nullopt stands for an argument that is not valid UTF-8
  OneShotMode mode;
};

TEST(OneShotFlags, Scan) {
  const char* https_panel = "https://app.quvel.io/app/ostrel";
  const std::vector<FlagCase> cases = {
      {{"quvel-ostrel"}, OneShotMode::none},
      {{}, OneShotMode::none},
      {{"quvel-ostrel", "--quvel-signin-state"}, OneShotMode::signin_state},
      {{"quvel-ostrel", "--quvel-signout"}, OneShotMode::signout},
      {{"quvel-ostrel", "--quvel-signout", "--quvel-signin-state"}, OneShotMode::signin_state},
      {{"quvel-ostrel", "--quvel-signin-state", "--quvel-signout"}, OneShotMode::signin_state},
      {{"quvel-ostrel", https_panel, "--quvel-signout"}, OneShotMode::signout},
      {{"quvel-ostrel", https_panel, "x", "y", "--quvel-signin-state"}, OneShotMode::signin_state},
      {{"--quvel-signout"}, OneShotMode::signout},  // the program's name counts too
      {{"quvel-ostrel", "--quvel-signout=1"}, OneShotMode::none},
      {{"quvel-ostrel", "--quvel-signin-state=yes"}, OneShotMode::none},
      {{"quvel-ostrel", "--QUVEL-SIGNOUT"}, OneShotMode::none},
      {{"quvel-ostrel", "--Quvel-Signin-State"}, OneShotMode::none},
      {{"quvel-ostrel", "-quvel-signout"}, OneShotMode::none},
      {{"quvel-ostrel", "--quvel-signout "}, OneShotMode::none},
      {{"quvel-ostrel", " --quvel-signin-state"}, OneShotMode::none},
      {{"quvel-ostrel", "--quvel-sign"}, OneShotMode::none},
      {{"quvel-ostrel", "--quvel-signin"}, OneShotMode::none},
      {{"quvel-ostrel", std::string("--quvel-signout\0", 16)}, OneShotMode::none},
      {{"quvel-ostrel", std::nullopt, "--quvel-signout"}, OneShotMode::signout},
      {{"quvel-ostrel", std::nullopt, "--quvel-signin-state"}, OneShotMode::signin_state},
      {{std::nullopt, std::nullopt}, OneShotMode::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan_one_shot_flags(c.args), c.mode) << testing::PrintToString(c.args);
  }
  // Through argv: a flag with a byte that is not UTF-8 attached is no flag.
  EXPECT_EQ(scan_one_shot_flags(from_bytes({"quvel-ostrel", "--quvel-signin-state\xFF", "--quvel-signout"})),
            OneShotMode::signout);
}

struct StartCase {
  std::vector<std::string> raw;
  bool accepted;  // the second argument is handed on unchanged, else panel_url
};

TEST(StartUrl, Choice) {
  const std::vector<StartCase> cases = {
      {{"quvel-ostrel"}, false},
      {{}, false},
      {{"quvel-ostrel", "https://app.quvel.io/app/ostrel?standalone=1"}, true},
      {{"quvel-ostrel", "https://app.quvel.io"}, true},  // kept without the added "/"
      {{"quvel-ostrel", "https://app.quvel.io:8443/other/path?q=1&r=2#frag"}, true},
      {{"quvel-ostrel", "https://user:secret@app.quvel.io/x"}, true},
      {{"quvel-ostrel", "https://APP.Quvel.IO/Path"}, true},
      {{"quvel-ostrel", "HTTPS://app.quvel.io/"}, true},
      {{"quvel-ostrel", "  https://app.quvel.io/"}, true},
      {{"quvel-ostrel", "\x01\x1F https://app.quvel.io/x "}, true},
      {{"quvel-ostrel", "https://app.quvel.io/a\tb\nc"}, true},
      {{"quvel-ostrel", "https:app.quvel.io/x"}, true},
      {{"quvel-ostrel", "https:\\\\app.quvel.io\\x"}, true},
      {{"quvel-ostrel", "https://app%2Equvel.io/"}, true},
      {{"quvel-ostrel", "https://app.quvel.io:443/"}, true},
      {{"quvel-ostrel", "https://app.quvel.io/\xD9\x81"}, true},
      {{"quvel-ostrel", "https://app.quvel.io/", "https://other.example/"}, true},
      {{"quvel-ostrel", "http://app.quvel.io/"}, false},
      {{"quvel-ostrel", "wss://app.quvel.io/"}, false},
      {{"quvel-ostrel", "https://sub.app.quvel.io/"}, false},
      {{"quvel-ostrel", "https://www.quvel.io/"}, false},
      {{"quvel-ostrel", "https://quvel.io/"}, false},
      {{"quvel-ostrel", "https://app.quvel.io.example.com/"}, false},
      {{"quvel-ostrel", "https://app.quvel.io./"}, false},
      {{"quvel-ostrel", "https://evil.example/?https://app.quvel.io/"}, false},
      {{"quvel-ostrel", "https://evil.example#@app.quvel.io"}, false},
      {{"quvel-ostrel", "https://app.quvel.io@evil.example/"}, false},
      {{"quvel-ostrel", "https://app.quvel.io:99999/"}, false},  // port out of range: no URL
      {{"quvel-ostrel", "https://app quvel.io/"}, false},
      {{"quvel-ostrel", "app.quvel.io"}, false},
      {{"quvel-ostrel", "/app/ostrel"}, false},
      {{"quvel-ostrel", ""}, false},
      {{"quvel-ostrel", "--quvel-signout=1"}, false},
      {{"quvel-ostrel", "--QUVEL-SIGNIN-STATE"}, false},
      {{"quvel-ostrel", "-quvel-signout"}, false},
      {{"quvel-ostrel", "https://other.example/", "https://app.quvel.io/"}, false},
  };
  for (const auto& c : cases) {
    const auto args = from_bytes(c.raw);
    const std::string expected = c.accepted ? c.raw[1] : std::string(quvel::config::panel_url);
    EXPECT_EQ(choose_start_url(args), expected) << testing::PrintToString(c.raw);
  }
}

TEST(StartUrl, SecondArgumentNotUtf8GivesPanelUrl) {
  for (const std::string bad : {"https://app.quvel.io/\xFF", "\xC0\xAF", "https://app.quvel.io/\xED\xA0\x80"}) {
    EXPECT_EQ(choose_start_url(from_bytes({"quvel-ostrel", bad})), quvel::config::panel_url)
        << testing::PrintToString(bad);
  }
  ProgramArgs args = {std::string("quvel-ostrel"), std::nullopt, std::string("https://app.quvel.io/")};
  EXPECT_EQ(choose_start_url(args), quvel::config::panel_url);
}

TEST(StartUrl, PanelUrlHostIsThePanelHost) {
  const auto args = from_bytes({"quvel-ostrel", std::string(quvel::config::panel_url)});
  EXPECT_EQ(choose_start_url(args), quvel::config::panel_url);
  EXPECT_TRUE(quvel::config::panel_url.starts_with("https://" + std::string(quvel::config::panel_host) + "/"));
  EXPECT_EQ(quvel::config::signin_origin, "https://" + std::string(quvel::config::panel_host));
  EXPECT_TRUE(quvel::config::panel_host.ends_with("." + std::string(quvel::config::platform_domain)));
}

}  // namespace
