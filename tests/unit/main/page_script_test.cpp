/*
 * Checks the text that is injected into pages: quoted string literals, the boot language taken
 * from the locale variables, and the init script that joins both with the desktop bridge. Literals
 * are compared with expected text and also evaluated by node, which shows that they mean the same
 * bytes to a real JavaScript engine. The tests that need node are skipped when it isn't
 * configured.
 */
#include "src/main/page_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "config/settings.h"
#include "pello/text/utf8.h"
#include "scripts/desktop_bridge_script.h"
#include "tests/unit/main/node_eval.h"

namespace quvel {
namespace {

using test::hex_of;
using test::node_available;
using test::run_node;

std::string utf8(std::initializer_list<char32_t> code_points) {
  std::string out;
  for (char32_t cp : code_points) pello::text::append_utf8(out, cp);
  return out;
}

// "Persian text" in Persian script.
const std::string kPersian = "\xD9\x85\xD8\xAA\xD9\x86 \xD9\x81\xD8\xA7\xD8\xB1\xD8\xB3\xDB\x8C";

TEST(QuoteScriptString, WritesTheExpectedLiteral) {
  // Values with a NUL are built with an explicit length, as a plain C string would end there. Some
  // literals are split in two so that the C++ escape doesn't take in the next character: "\xFF"
  // followed by b would otherwise read as one longer hex escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"https://app.quvel.io/app/ostrel?a=1&b=2", R"("https://app.quvel.io/app/ostrel?a=1&b=2")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"it's", R"("it's")"},
      {"\t\r\n", R"("\t\r\n")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {std::string("\0", 1), R"("\0")"},
      {std::string("\0"
                   "1",
                   2),
       R"("\u{0}1")"},  // "\01" would be an octal escape
      {std::string("\0"
                   "9",
                   2),
       R"("\u{0}9")"},
      {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
      {"\x0b\x0c\x08", R"("\u{b}\u{c}\u{8}")"},
      {utf8({0x85, 0xA0, 0xAD}), R"("\u{85}\u{a0}\u{ad}")"},  // control, no-break space, soft hyphen
      {utf8({0x2028, 0x2029, 0x200C, 0xFEFF}), R"("\u{2028}\u{2029}\u{200c}\u{feff}")"},
      {utf8({'e', 0x301}), R"("e\u{301}")"},                                // combining mark
      {utf8({0xE000, 0x378, 0x10FFFF}), R"("\u{e000}\u{378}\u{10ffff}")"},  // private, unassigned
      {kPersian, "\"" + kPersian + "\""},
      {utf8({0x1F600, 0xE9, 0x4E2D}), "\"" + utf8({0x1F600, 0xE9, 0x4E2D}) + "\""},
      {"a\xFF"
       "b",
       "\"a" + utf8({0xFFFD}) + "b\""},                                // not UTF-8
      {"\xED\xA0\x80", "\"" + utf8({0xFFFD, 0xFFFD, 0xFFFD}) + "\""},  // encoded surrogate
  };
  for (const auto& [value, literal] : cases) {
    // The value is shown in hex on failure because many of these characters are invisible or not
    // valid UTF-8.
    EXPECT_EQ(quote_script_string(value), literal) << hex_of(value);
  }
}

// Sends the values through node and back as hex, so the comparison is on bytes and doesn't depend
// on how the literal is spelled.
TEST(QuoteScriptString, LiteralEvaluatesToTheValue) {
  if (!node_available()) GTEST_SKIP() << "node not found";
  // The NULs stand before 0, 7, 8 and 9 because a digit after "\0" is where the short escape
  // changes its meaning. The length of 12 takes in the literal's own closing NUL, so that value
  // also ends in two NULs.
  std::vector<std::string> values = {
      "",
      "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14",
      "\"'`${x}\\\\\\",
      "</script><!-- \\u0041 \\x41 \\",
      std::string("\0"
                  "0\0"
                  "7\0"
                  "8\0"
                  "9\0x\0",
                  12),
      kPersian,
      utf8({0x2028, 0x2029, 0x200C, 0x200D, 0x200E, 0xFEFF, 0xE000, 0xF0000, 0x10FFFF, 0x378}),
      utf8({0x1F600, 0x1F1EE, 0x1F1F7, 0x301, 0x64E, 0x670}),
      "line\nfeed\r\ntab\there",
  };
  std::string all_ascii;
  for (int c = 0; c < 128; ++c) all_ascii += static_cast<char>(c);
  values.push_back(all_ascii);
  std::string latin;
  // 0x80 to 0x7FF are the code points that take two bytes in UTF-8, 1920 of them.
  for (char32_t cp = 0x80; cp < 0x800; ++cp) pello::text::append_utf8(latin, cp);
  values.push_back(latin);

  // Both strings grow in step: one array element in the program for one line of expected hex. The
  // empty value gives an empty line, so it is checked too.
  std::string list;
  std::string expected;
  for (const std::string& value : values) {
    list += quote_script_string(value) + ",\n";
    expected += hex_of(value) + "\n";
  }
  const std::string body = "const values = [\n" + list +
                           "];\nfor (const v of values) process.stdout.write("
                           "Buffer.from(v, 'utf8').toString('hex') + '\\n');\n";
  // Strict code refuses octal escapes, so it catches a "\0" that runs into a digit.
  for (const std::string prologue : {"'use strict';\n", ""}) {
    const std::optional<std::string> output = run_node(prologue + body);
    ASSERT_TRUE(output.has_value()) << "node could not run the literals:\n" << list;
    EXPECT_EQ(*output, expected) << prologue;
  }
}

TEST(QuoteScriptString, InvalidUtf8EvaluatesToReplacementCharacters) {
  if (!node_available()) GTEST_SKIP() << "node not found";
  // 0xC3 lacks its continuation byte, so it is replaced and the "(" after it survives. 0x80 is a
  // stray continuation and 0xF5 can't start a sequence, one replacement for each. The cut-off pair
  // 0xE2 0x82 is replaced as a whole, which makes four in all.
  const std::string value = "ok\xC3(\x80\xF5\xE2\x82";
  const std::optional<std::string> output =
      run_node("process.stdout.write(Buffer.from(" + quote_script_string(value) + ", 'utf8').toString('hex'));");
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, hex_of("ok" + utf8({0xFFFD, '(', 0xFFFD, 0xFFFD, 0xFFFD})));
}

// The returned function owns its map, so it stays usable after the argument is gone. A variable
// set to "" is found and gives "", unlike an absent one, which gives nullopt.
EnvLookup lookup_in(std::map<std::string, std::string> env) {
  return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
    const auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

TEST(BootLanguage, TakesTheFirstTwoByteCode) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. A value whose language part isn't two
  // bytes long is passed over: "C.UTF-8" is cut to "C", one byte, so LANG decides. The length
  // counts after lower-casing, which is why two KELVIN SIGNs, six bytes, pass as "kk".
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"LANG", "fa_IR.UTF-8"}}, "fa"},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "fa_IR.UTF-8"}}, "fa"},
      {{{"LC_MESSAGES", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LC_ALL", "en_GB"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "en"},
      {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "fr"},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "ckb_IQ.UTF-8"}}, ""},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "C"}}, ""},
      {{{"LANG", "FA"}}, "fa"},
      {{{"LANG", "pt-BR"}}, "pt"},
      {{{"LANG", "sr@latin"}}, "sr"},
      {{{"LANG", "de.UTF-8"}}, "de"},
      {{{"LANG", "_fa"}}, ""},
      {{{"LANG", " fa_IR"}}, ""},  // not trimmed: three bytes
      {{{"LANG", "fa "}}, ""},
      {{{"LANG", "\xC3\x89"}}, "\xC3\xA9"},              // one letter, two bytes: kept, lower-cased
      {{{"LANG", "\xE2\x84\xAA\xE2\x84\xAA"}}, "kk"},    // KELVIN SIGN twice lower-cases to "kk"
      {{{"LANG", "\xC4\xB0"}}, ""},                      // capital I with dot: three bytes lower-cased
      {{{"LC_ALL", "f\xFF"}, {"LANG", "it_IT"}}, "it"},  // not UTF-8: skipped
      {{{"LANGUAGE", "fa"}}, ""},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    EXPECT_EQ(boot_language(lookup_in(c.env)), c.expected) << described;
  }
}

TEST(BootLanguage, ReadsTheProcessEnvironment) {
  // Optionals keep "unset" apart from "set to empty", so the loop at the end can restore either
  // state for the tests that follow in this process.
  const std::optional<std::string> saved[] = {env_var("LC_ALL"), env_var("LC_MESSAGES"), env_var("LANG")};
  ::unsetenv("LC_ALL");
  ::setenv("LC_MESSAGES", "C", 1);
  ::setenv("LANG", "fa_IR.UTF-8", 1);
  // This is EXPECT and not ASSERT because a failure must not return before the variables are
  // restored.
  EXPECT_EQ(boot_language(), "fa");
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

// A file that can't be opened reads as an empty string, which the caller has to test for.
std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(DesktopBridgeScript, IsTheScriptFileWithTheBuiltInDomain) {
  const std::string file = read_file(QUVEL_BRIDGE_JS_PATH);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(desktop_bridge_script(), file);
  // The search is for the exact spelling of the line, so changing its quotes or spacing in the
  // script fails here even when the domain is right.
  const std::string domain_line = "var PLATFORM_DOMAIN = '" + std::string(config::platform_domain) + "';";
  EXPECT_NE(file.find(domain_line), std::string::npos) << "the script's domain differs from the setting";
}

TEST(PageInitScript, MainWindowForm) {
  const std::string start = "https://app.quvel.io/app/ostrel?q=\"a\\b\"";
  // The address holds quotes and a backslash to show that it is escaped on its way into the
  // script. Both globals are assigned before the bridge text, so they are already set when the
  // bridge runs.
  EXPECT_EQ(page_init_script(start, "fa"),
            "window.__QV_PANEL_URL=\"https://app.quvel.io/app/ostrel?q=\\\"a\\\\b\\\"\";\n"
            "window.__QV_BOOT_LANG=\"fa\";\n" +
                std::string(desktop_bridge_script()));
  // An empty language still writes its line, with "" as the value. The form without arguments,
  // tested below, has no such line.
  EXPECT_EQ(page_init_script(config::panel_url, ""), "window.__QV_PANEL_URL=\"" + std::string(config::panel_url) +
                                                         "\";\n" + "window.__QV_BOOT_LANG=\"\";\n" +
                                                         std::string(desktop_bridge_script()));
}

TEST(PageInitScript, OpenedWindowForm) {
  EXPECT_EQ(page_init_script(), "window.__QV_PANEL_URL=\"" + std::string(config::panel_url) + "\";\n" +
                                    std::string(desktop_bridge_script()));
}

// Runs an init script in a fake window of another origin and prints what it left behind.
constexpr std::string_view kRunInitScript = R"JS(
const vm = require('vm');
const fs = require('fs');
const source = fs.readFileSync(process.argv[2], 'utf8');
const win = {
  URL,
  addEventListener() {},
  location: {
    href: 'https://other.example/', origin: 'https://other.example',
    replace() { throw new Error('navigated'); },
  },
  document: { referrer: '' },
  sessionStorage: { getItem() { return null; }, setItem() {} },
};
win.window = win;
win.top = win;
vm.runInContext(source, vm.createContext(win));
const hex = (v) => (typeof v === 'string' ? Buffer.from(v, 'utf8').toString('hex') : String(v));
console.log(hex(win.__QV_PANEL_URL));
console.log('__QV_BOOT_LANG' in win ? hex(win.__QV_BOOT_LANG) : 'absent');
console.log(win.__QUVEL_DESKTOP_BRIDGE_INSTALLED__ === true && win.__QV_SCOPE_GUARD__ === true);
)JS";

TEST(PageInitScript, RunsAndSetsTheGlobalsForOddAddresses) {
  if (!node_available()) GTEST_SKIP() << "node not found";
  // Start addresses as the command line may give them: the URL parser drops tabs and line feeds,
  // so they pass the start-address test unchanged.
  const std::vector<std::string> starts = {
      std::string(config::panel_url),
      "https://app.quvel.io/app/ostrel?x=\"';alert(1)//\\",
      "https://app.quvel.io/app/\nostrel\t?a=</script>&b=" + utf8({0x2028, 0x2029}) + "&c=" + kPersian,
      "https://app.quvel.io/app/ostrel#" +
          std::string("\0"
                      "1",
                      2) +
          "${x}`",
  };
  for (const std::string& start : starts) {
    const std::optional<std::string> output = run_node(kRunInitScript, page_init_script(start, "de"));
    ASSERT_TRUE(output.has_value()) << hex_of(start);
    EXPECT_EQ(*output, hex_of(start) + "\n" + hex_of("de") + "\ntrue\n");
  }
  // An opened window gets the fixed panel address and no language global at all, not even an empty
  // one.
  const std::optional<std::string> opened = run_node(kRunInitScript, page_init_script());
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, hex_of(config::panel_url) + "\nabsent\ntrue\n");
}

// href is the address as the URL parser writes it back, so equality means that parsing changes
// nothing in the setting. Text comparisons between the setting and a page's parsed address can
// then succeed.
TEST(PageInitScript, PanelAddressIsAlreadyNormalised) {
  if (!node_available()) GTEST_SKIP() << "node not found";
  const std::optional<std::string> output =
      run_node("process.stdout.write(new URL(" + quote_script_string(config::panel_url) + ").href);");
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, config::panel_url);
}

}  // namespace
}  // namespace quvel
