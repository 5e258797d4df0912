// The parser's fast path against the state machine alone: same verdict, same record, same text,
// on realistic addresses, on random byte edits of them and on the edges of what the fast path
// takes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pello/url/fast_path.h"
#include "pello/url/url.h"
#include "tests/unit/url/realistic_addresses.h"
#include "tests/unit/url/wpt_data.h"

namespace {

using pello::url::Url;

// Both roads must agree; returns a description of the first difference, or "".
std::string difference(std::string_view input, const Url* base = nullptr) {
  url_test::ExactBuffer buf(input);
  auto fast = pello::url::parse(buf.view(), base);
  auto slow = pello::url::parse_with_state_machine(buf.view(), base);
  if (fast.ok() != slow.ok()) {
    return std::string("parse ") + (fast.ok() ? "accepts" : "refuses") + ", the state machine " +
           (slow.ok() ? "accepts" : "refuses");
  }
  if (!fast.ok()) return {};
  if (fast->href() != slow->href()) return "\"" + fast->href() + "\" against \"" + slow->href() + "\"";
  if (!(*fast == *slow)) return "same text \"" + fast->href() + "\", different records";
  return {};
}

TEST(FastPath, AgreesWithTheStateMachineOnRealisticAddresses) {
  const std::vector<std::string> addresses = url_test::realistic_addresses(10000);
  const Url base = *pello::url::parse("https://other.example/a/b?c#d");
  std::size_t taken = 0;
  for (const std::string& address : addresses) {
    Url url;
    if (pello::url::parse_common_address(address, url)) ++taken;
    ASSERT_EQ(difference(address), "") << address;
    ASSERT_EQ(difference(address, &base), "") << address << " against a base";
  }
  // Only the internationalized hosts (about 2%) need the long way.
  EXPECT_GT(taken, addresses.size() * 95 / 100);
}

TEST(FastPath, AgreesWithTheStateMachineOnEditedAddresses) {
  const std::vector<std::string> addresses = url_test::realistic_addresses(4000, 7);
  // Bytes that steer the parser, plus any byte at all.
  static const std::string kSteering =
      std::string("/\\?#@:.%[]2eE \t\n\x01\x7F\xC3\xA9\xFF") + '\0' + "AZaz09-_~'\"<>`{}^|";
  std::mt19937 rng(99);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const Url base = *pello::url::parse("https://other.example/a/b?c#d");
  for (const std::string& original : addresses) {
    for (int round = 0; round < 4; ++round) {
      std::string edited = original;
      for (std::size_t edits = 1 + below(3); edits > 0; --edits) {
        const std::size_t at = below(edited.size() + 1);
        const char byte = below(4) == 0 ? static_cast<char>(below(256)) : kSteering[below(kSteering.size())];
        switch (below(3)) {
          case 0: edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
          case 1:
            if (at < edited.size()) edited.erase(at, 1);
            break;
          default:
            if (at < edited.size()) edited[at] = byte;
            break;
        }
      }
      ASSERT_EQ(difference(edited), "") << edited;
      ASSERT_EQ(difference(edited, &base), "") << edited << " against a base";
    }
  }
}

TEST(FastPath, EdgesOfWhatItTakes) {
  // Each either stays on the fast path or leaves it; the answer must not depend on which.
  const char* const inputs[] = {
      "https://a.b",
      "HTTPS://A.B/C",
      "https://a.b:443/",
      "https://a.b:0443/",
      "https://a.b:/",
      "https://a.b:8080",
      "https://a.b:65535/",
      "https://a.b:65536/",
      "https://a.b:8a/",
      "ws://a.b:80",
      "wss://a.b:443/x",
      "ftp://a.b:21/x",
      "http://a.b:443/",
      "https://1.2.3.4/",
      "https://a.1/",
      "https://a.0x1f/",
      "https://a.0x/",
      "https://a.09/",
      "https://a.1a/",
      "https://a.b.1./",
      "https://a.b./",
      "https://../",
      "https://./",
      "https:///a",
      "https:/a.b/",
      "https:a.b/",
      "https://a_b-c.d/",
      "https://a.b/./c",
      "https://a.b/c/..",
      "https://a.b/%2e/c",
      "https://a.b/.%2E/c",
      "https://a.b/%2e%2e",
      "https://a.b/...",
      "https://a.b/.a",
      "https://a.b//",
      "https://a.b/c//d/",
      "https://a.b?",
      "https://a.b#",
      "https://a.b?#",
      "https://a.b/?q=1#f?g#h",
      "https://a.b/x?q='1'",
      "https://a.b/x#`",
      "https://a.b/x?`{}|^",
      "https://a.b/x#{}|^'",
      "https://a.b/x y",
      "https://a.b/x\t",
      "https://a.b/x ",
      " https://a.b/x",
      "https://a.b\\x",
      "https://a.b/x\\y",
      "https://u@a.b/",
      "https://u:p@a.b/",
      "https://[::1]/",
      "https://a%2Eb/",
      "https://xn--nxasmq6b.b/",
      "https://XN--A.b/",
      "https://a.b/\xC3\xA9",
      "https://\xC3\xA9.b/",
      "https://a.b/%zz",
      "https://a.b/%",
      "file:///a",
      "http2://a.b/",
      "httpss://a.b/",
      "h://a.b/",
      "https://a.b/x?\xC3\xA9",
      "https://a.b/x#\x01",
      "https://a.b/x/../../..",
      "https://a.b:99999999999/",
  };
  const Url bases[] = {*pello::url::parse("https://a.b/base/"), *pello::url::parse("file:///C:/x"),
                       *pello::url::parse("sc:opaque")};
  for (const char* input : inputs) {
    EXPECT_EQ(difference(input), "") << input;
    for (const Url& base : bases) EXPECT_EQ(difference(input, &base), "") << input << " against " << base.href();
  }
}

TEST(FastPath, TakesTheCommonShapeAndLeavesTheRest) {
  struct Case {
    const char* input;
    bool taken;
  };
  const Case cases[] = {
      {"https://app.example.io/a/b?c=1#d", true},
      {"HTTP://App.Example.IO:8080/", true},
      {"wss://a.b", true},
      {"https://a.b/%C3%A9", true},     // already escaped: nothing to encode
      {"https://a.b/\xC3\xA9", false},  // to be escaped
      {"https://\xC3\xA9.b/", false},   // IDNA
      {"https://1.2.3.4/", false},      // IPv4
      {"https://a.b/./c", false},       // dot segment
      {"https://u@a.b/", false},        // credentials
      {"https://a.b/x y", false},
      {"file:///a", false},
      {"sc://a.b/", false},
  };
  for (const Case& c : cases) {
    Url url;
    EXPECT_EQ(pello::url::parse_common_address(c.input, url), c.taken) << c.input;
    if (!c.taken) {
      EXPECT_EQ(url, Url{}) << c.input << ": left untouched";
    }
  }
}

}  // namespace
