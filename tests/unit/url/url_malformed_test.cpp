// Hostile input: the parser refuses or accepts, never crashes, and what it accepts is stable.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pello/url/url.h"
#include "pello/url/url_api.h"
#include "tests/unit/url/wpt_data.h"

namespace {

using pello::url::Url;

// Feeds broken, oversized and random input to the URL parser. A fixed table states for each input
// whether it parses; the random strings have no expected verdict and may be refused or accepted.
// Both go through expect_stable, which serializes an accepted URL, requires printable ASCII,
// parses the text again without a base and requires the same text back.
bool is_ascii_text(const std::string& s) {
  for (char c : s) {
    // Through the cast a byte such as 0xC3 compares as 195 whether or not char is signed. A space
    // passes the test below, since an opaque path may keep one.
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

// Checks what every accepted URL owes: ASCII output that parses back to itself.
void expect_stable(std::string_view input, const Url* base) {
  url_test::ExactBuffer buf(input);
  auto url = pello::url::parse(buf.view(), base);
  // Refusal is a valid outcome here; whether it was the right one is checked by the table test.
  if (!url) return;
  std::string href = url->href();
  EXPECT_TRUE(is_ascii_text(href)) << "input \"" << input << "\" gave \"" << href << "\"";
  url_test::ExactBuffer again_buf(href);
  // No base is passed this time: a serialized URL must stand on its own, even if its input was
  // relative.
  auto again = pello::url::parse(again_buf.view());
  // A fatal failure returns from this helper alone, not from the test that called it, so callers
  // in a loop have to look for failures themselves.
  ASSERT_TRUE(again) << "input \"" << input << "\" gave \"" << href << "\", which does not parse";
  EXPECT_EQ(again->href(), href) << "input \"" << input << "\"";
}

// The input is a std::string because a plain C string would end at the first NUL byte.
struct Malformed {
  std::string input;
  bool parses;
};

class MalformedInput : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedInput, RefusedOrStable) {
  const auto& c = GetParam();
  url_test::ExactBuffer buf(c.input);
  auto url = pello::url::parse(buf.view());
  EXPECT_EQ(url.ok(), c.parses) << "input \"" << c.input << "\"" << (url ? " gave " + url->href() : "");
  expect_stable(c.input, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedInput,
    testing::Values(Malformed{"", false}, Malformed{std::string("\0", 1), false},
                    Malformed{std::string("http://a\0b/", 11), false}, Malformed{"http://", false},
                    Malformed{"http://@/", false}, Malformed{"http://a@@@@b@/", false},
                    Malformed{"http://a:b@c:d@e/", true}, Malformed{"http://[::1", false},
                    Malformed{"http://[::1]]/", false}, Malformed{"http://[1:2:3:4:5:6:7:8:9]/", false},
                    Malformed{"http://[::1.2.3.4.5]/", false}, Malformed{"http://[::1.2.3.256]/", false},
                    Malformed{"http://1.2.3.4.5/", false}, Malformed{"http://0x100000000/", false},
                    Malformed{"http://999999999999999999999999999999/", false},
                    Malformed{"http://h:99999999999999999999/", false}, Malformed{"http://h:-1/", false},
                    Malformed{"http://%zz/", false}, Malformed{"http://%80/", false},  // decodes to invalid UTF-8
                    Malformed{"http://\xC3/", false},                                  // truncated UTF-8 becomes U+FFFD
                    Malformed{"http://h/\xFF\xFE?\xC0#\xED\xA0\x80", true}, Malformed{"sc:\xF0\x9F", true},
                    Malformed{"a:" + std::string(100000, '/'), true},
                    Malformed{"http://h/" + std::string(20000, '.') + "/" + std::string(3000, '%'), true},
                    Malformed{"http://" + std::string(5000, 'a') + "/", true},
                    Malformed{"http://" + std::string(300, '.') + "/", true},
                    Malformed{"file://" + std::string(2000, '\\'), true}, Malformed{"  \t\r\n\x01", false}));

// Random strings over the characters that steer the parser, with and without bases.
TEST(MalformedInput, RandomStringsNeverBreakTheParser) {
  static const char kAlphabet[] = "ab:/\\?#@[]%.2eE|CdD0x1:;  \t\x01\x7F\xC3\xA9\xFF";
  std::mt19937 rng(20261231);
  // Both bounds are inclusive and sizeof counts the terminating NUL, so the last real character
  // sits at sizeof - 2.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) - 2);
  std::uniform_int_distribution<int> length(0, 24);
  // The bases differ in kind: one with credentials, port, query and fragment, a file URL with a
  // drive letter, a non-special one with a host, an opaque path, and a file URL with a host.
  const char* bases[] = {"http://u:p@h:8/a/b?q#f", "file:///C:/d/e", "sc://h/x", "sc:opaque", "file://host/share"};
  std::vector<Url> parsed_bases;
  // The result is dereferenced unchecked, so a base added above must parse.
  for (const char* b : bases) parsed_bases.push_back(*pello::url::parse(b));
  const char* prefixes[] = {"", "http://", "file:", "sc://", "https:", "ws:/"};
  for (int i = 0; i < 20000; ++i) {
    std::string input = prefixes[static_cast<std::size_t>(i) % std::size(prefixes)];
    for (int k = length(rng); k > 0; --k) input.push_back(kAlphabet[pick(rng)]);
    expect_stable(input, nullptr);
    // Six prefixes and five bases share no common factor, so 30 passes in a row cover each pairing
    // once.
    expect_stable(input, &parsed_bases[static_cast<std::size_t>(i) % parsed_bases.size()]);
    // Stops at the first bad input, which keeps its message from being buried under thousands
    // more.
    if (HasFailure()) return;
  }
}

}  // namespace
