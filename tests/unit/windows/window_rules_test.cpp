// The pure rules of the window commands: labels, sizes, the target check and the op names.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "src/windows/target_address.h"
#include "src/windows/window_label.h"
#include "src/windows/window_limits.h"
#include "src/windows/window_op.h"

namespace quvel::windows {
namespace {

// Feeds tables of inputs to the label cleaner, the size clamp, the address check and the op
// lookup, and compares each result with an exact expected value; no window is opened. Each row is
// a self-contained case, and its input is streamed into the failure message so that a failing row
// can be found. Sizes and addresses run through two rule sets per row, one for each of two
// commands, because those commands share the function but differ in limits or error texts. The
// tests share no mutable state, so their order does not matter.
TEST(WindowLabel, KeepsAsciiLettersDigitsUnderscoreAndDash) {
  const std::string letters60(60, 'a');
  std::string spaced50;  // 50 letters with a space after every fifth
  // The 50 letters and 10 spaces make 60 characters. The 48-character limit has to count what is
  // kept: cutting the raw text at 48 first would leave 40 letters, since eight groups of five
  // letters and a space fill those 48 places.
  for (int i = 0; i < 50; ++i) spaced50 += std::string(1, static_cast<char>('a' + i % 26)) + (i % 5 == 4 ? " " : "");
  std::string spaced_first48;
  for (int i = 0; i < 48; ++i) spaced_first48 += static_cast<char>('a' + i % 26);
  struct Case {
    std::optional<std::string> label;
    std::string want;
  };
  for (const Case& c : {
           Case{"battle room #7", "battleroom7"},
           Case{"quvel-battle_1", "quvel-battle_1"},
           Case{"!@#$%^&*() .,;:'\"/\\", "quvel-game"},
           Case{"", "quvel-game"},
           Case{std::nullopt, "quvel-game"},
           Case{letters60, std::string(48, 'a')},
           Case{spaced50, spaced_first48},
           Case{"main", "main"},
           Case{"MAIN", "MAIN"},  // not folded: another window than "main"
           Case{std::string("ma\0in", 5), "main"},
           Case{std::string("caf\xC3\xA9-\xFF\xFE") + "2", "caf-2"},  // non-ASCII and invalid UTF-8 bytes go
           Case{"\xDA\xA9\xD9\x88\xD9\x88\xD9\x84", "quvel-game"},    // Persian letters only
           Case{std::string(1 << 20, '#') + "late", "late"},
           Case{std::string(1 << 20, 'x'), std::string(48, 'x')},
       }) {
    // Two rows hold labels of more than a million characters, so the message shows at most the
    // first 60.
    EXPECT_EQ(clean_window_label(c.label), c.want) << (c.label ? c.label->substr(0, 60) : "(null)");
  }
}

TEST(WindowSize, DefaultsAndLimits) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  // An absent side takes its default, 1280 or 800, while a present one is clamped, so zero and
  // negative numbers give the minimum and not the default. Each side is handled on its own: an
  // infinite width with no height would give 7680 by 800.
  struct Case {
    std::optional<double> width, height;
    double ctl_w, ctl_h;        // quvel_window_ctl "size"
    double opened_w, opened_h;  // quvel_open_window
  };
  // The two limit sets share the maximum 7680 by 4320 but differ in the minimum: 320 by 240 for
  // the ctl command, 480 by 360 for an opened window. Thus 320.5 by 240.5 passes the first
  // unchanged and is raised by the second.
  for (const Case& c : {
           Case{std::nullopt, std::nullopt, 1280, 800, 1280, 800},
           Case{100, 100, 320, 240, 480, 360},
           Case{-5, -5, 320, 240, 480, 360},
           Case{5000, 5000, 5000, 4320, 5000, 4320},
           Case{1000.75, 700.25, 1000.75, 700.25, 1000.75, 700.25},  // fractions are kept
           Case{320.5, 240.5, 320.5, 240.5, 480, 360},
           Case{7680.5, 4320.5, 7680, 4320, 7680, 4320},
           Case{0, -0.0, 320, 240, 480, 360},
           Case{5e-324, 1e-300, 320, 240, 480, 360},
           Case{1e308, -1e308, 7680, 240, 7680, 360},
           Case{kMax, -kMax, 7680, 240, 7680, 360},
           Case{kInf, -kInf, 7680, 240, 7680, 360},
           Case{18446744073709551615.0, std::nullopt, 7680, 800, 7680, 800},
           Case{std::nullopt, 4000, 1280, 4000, 1280, 4000},
       }) {
    const pello::LogicalSize ctl = window_size(c.width, c.height, ctl_size_limits);
    const pello::LogicalSize opened = window_size(c.width, c.height, opened_window_limits);
    const std::string what = std::to_string(c.width.value_or(-1)) + " x " + std::to_string(c.height.value_or(-1));
    // Exact comparison of doubles works here because clamping does no arithmetic on the value, and
    // fractions such as 1000.75 have an exact binary form.
    EXPECT_EQ(ctl.width, c.ctl_w) << what;
    EXPECT_EQ(ctl.height, c.ctl_h) << what;
    EXPECT_EQ(opened.width, c.opened_w) << what;
    EXPECT_EQ(opened.height, c.opened_h) << what;
  }
}

TEST(TargetAddress, HttpsOnThePanelHostOnly) {
  struct Case {
    std::string address;
    std::string want;  // the normalised address, or "bad" / "foreign"
  };
  // Rows fall into three groups. Text that does not parse as an absolute address is "bad"; one
  // that parses but has another scheme or host is "foreign", so plain http on the right host
  // counts as foreign too. The host must match whole after lowercasing, which rules out
  // subdomains, longer names and a trailing dot, while the port may differ.
  for (const Case& c : {
           Case{"https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14",
                "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14"},
           Case{"https://app.quvel.io:8443/other/path?x=1#frag", "https://app.quvel.io:8443/other/path?x=1#frag"},
           Case{"https://app.quvel.io:443/", "https://app.quvel.io/"},  // the default port goes
           Case{"HTTPS://APP.QUVEL.IO/App/Ostrel?Q=1", "https://app.quvel.io/App/Ostrel?Q=1"},
           Case{"  https://user:pw@app.quvel.io/a/../b c\t", "https://user:pw@app.quvel.io/b%20c"},
           Case{"https://app.quvel.io", "https://app.quvel.io/"},
           Case{"http://app.quvel.io/app/ostrel", "foreign"},
           Case{"wss://app.quvel.io/", "foreign"},
           Case{"https://www.quvel.io/app/ostrel", "foreign"},
           Case{"https://quvel.io/", "foreign"},
           Case{"https://a.app.quvel.io/", "foreign"},
           Case{"https://app.quvel.io.evil.example/", "foreign"},
           Case{"https://app.quvel.io./", "foreign"},
           Case{"https://evil.example/?https://app.quvel.io/", "foreign"},
           Case{"https://evil.example#@app.quvel.io", "foreign"},
           Case{"https://app.quvel.io@evil.example/", "foreign"},
           Case{"https://\xD0\xB0pp.quvel.io/", "foreign"},  // a Cyrillic letter: another host
           Case{"https://127.0.0.1/", "foreign"},
           Case{"file:///etc/passwd", "foreign"},
           Case{"javascript:alert(1)", "foreign"},
           Case{"data:text/html,hi", "foreign"},
           Case{"", "bad"},
           Case{"app.quvel.io/app/ostrel", "bad"},
           Case{"/app/ostrel", "bad"},
           Case{"https://", "bad"},
           Case{"https://app.quvel.io:99999/", "bad"},
           Case{"https://app quvel.io/", "bad"},
           Case{std::string("https://app.quvel.io\0/", 22), "bad"},
           Case{"https://\xFF\xFE/", "bad"},
           Case{"https://[::1/", "bad"},
       }) {
    for (const TargetTexts* texts : {&open_window_texts, &open_app_window_texts}) {
      auto got = panel_target(c.address, *texts);
      // The markers become the texts of the command under test, so one table serves both commands.
      std::string want = c.want == "bad"       ? std::string(texts->bad_address)
                         : c.want == "foreign" ? std::string(texts->foreign_host)
                                               : c.want;
      EXPECT_EQ(got.ok() ? got.value() : got.error(), want) << c.address;
      // The line above compares text alone and would pass if an error text came back as a
      // successful value; this one checks the outcome itself.
      EXPECT_EQ(got.ok(), c.want != "bad" && c.want != "foreign") << c.address;
    }
  }
}

// The texts are pinned literally because the table test reads them from the same constants and
// would not notice a changed wording. The prefix differs on purpose of the check: the second
// command's address errors carry none, yet its missing-panel text does.
TEST(TargetAddress, EachCommandHasItsOwnTexts) {
  EXPECT_EQ(panel_target("nope", open_window_texts).error(), "quvel_open_window: bad address");
  EXPECT_EQ(panel_target("https://x.example/", open_window_texts).error(), "quvel_open_window: foreign host refused");
  EXPECT_EQ(open_window_texts.no_panel_address, "quvel_open_window: no panel address");
  EXPECT_EQ(panel_target("nope", open_app_window_texts).error(), "bad address");
  EXPECT_EQ(panel_target("https://x.example/", open_app_window_texts).error(), "foreign host refused");
  EXPECT_EQ(open_app_window_texts.no_panel_address, "quvel_open_app_window: no panel address");
}

TEST(WindowOp, ExactNamesOnly) {
  struct Case {
    std::string op;
    std::optional<WindowOp> want;
  };
  // Matching is on the whole string, with no trimming or case folding. The row with an explicit
  // length of 5 keeps its trailing NUL, so it differs from "size"; built from a plain literal it
  // would end at the NUL and match.
  for (const Case& c : {
           Case{"size", WindowOp::size},
           Case{"close", WindowOp::close},
           Case{"front", WindowOp::front},
           Case{"framed", WindowOp::framed},
           Case{"frameless", WindowOp::frameless},
           Case{"maximize", WindowOp::maximize},
           Case{"fullscreen", WindowOp::fullscreen},
           Case{"Size", std::nullopt},
           Case{"size ", std::nullopt},
           Case{" size", std::nullopt},
           Case{"SIZE", std::nullopt},
           Case{"siz", std::nullopt},
           Case{"sizes", std::nullopt},
           Case{std::string("size\0", 5), std::nullopt},
           Case{"", std::nullopt},
           Case{"minimize", std::nullopt},
           Case{"unmaximize", std::nullopt},
           Case{"frame", std::nullopt},
       }) {
    EXPECT_EQ(window_op_named(c.op), c.want) << c.op;
  }
}

}  // namespace
}  // namespace quvel::windows
