/*
 * Checks the patterns that parse_remote_url_pattern makes from origin strings, first by their
 * components and then by the addresses they accept. The origin helper builds a pattern and fits
 * asks test_url_pattern for the verdict. Both record trouble with EXPECT and still return a value,
 * so one bad row does not end a loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "pello/url/origin_pattern.h"

namespace pello::url {
namespace {

bool fits(const UrlPattern& pattern, std::string_view address) {
  const Result<bool, MatchError> verdict = test_url_pattern(pattern, address);
  EXPECT_TRUE(verdict.ok()) << address;
  // An error has already failed the test above; here it counts as no fit, since an error result
  // holds no verdict to read.
  return verdict.ok() && *verdict;
}

UrlPattern origin(std::string_view source) {
  auto pattern = parse_remote_url_pattern(source);
  EXPECT_TRUE(pattern.ok()) << source;
  // The empty pattern only keeps the caller going after a recorded failure; results drawn from it
  // prove nothing.
  return pattern.ok() ? std::move(pattern).value() : UrlPattern{};
}

TEST(OriginPattern, StarsReplaceWhatTheOriginLeavesOpen) {
  const UrlPattern panel = origin("https://app.quvel.io");
  EXPECT_EQ(panel.protocol(), "https");
  EXPECT_EQ(panel.hostname(), "app.quvel.io");
  // The port is not opened to "*". Empty means the default port of the protocol, which is why the
  // address table accepts ":443" and refuses ":8443" for https.
  EXPECT_EQ(panel.port(), "");
  EXPECT_EQ(panel.pathname(), "*");
  EXPECT_EQ(panel.search(), "*");
  EXPECT_EQ(panel.hash(), "*");
  EXPECT_EQ(origin("https://app.quvel.io/").pathname(), "*");
  // What the source does say stays.
  EXPECT_EQ(origin("https://app.quvel.io/app/*").pathname(), "/app/*");
  // The search component is held without its leading "?".
  EXPECT_EQ(origin("https://app.quvel.io/x?q=1").search(), "q=1");
  EXPECT_EQ(origin("https://*.quvel.io").hostname(), "*.quvel.io");
}

TEST(OriginPattern, TheThreeOriginsOfTheAccessRules) {
  const UrlPattern panel = origin("https://app.quvel.io");
  const UrlPattern second = origin("https://www.quvel.io");
  const UrlPattern wildcard = origin("https://*.quvel.io");
  struct Case {
    const char* address;
    bool panel, second, wildcard;
  };
  // Addresses are parsed before matching, so host case is folded and "user:pw@" is no part of the
  // host, while text that is no URL gives a plain no. "evilquvel.io" fails the wildcard because
  // the dot after "*" is fixed text.
  const Case cases[] = {
      {"https://app.quvel.io", true, false, true},
      {"https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14#top", true, false, true},
      {"https://APP.quvel.io/", true, false, true},
      {"https://app.quvel.io:443/", true, false, true},
      {"https://www.quvel.io/", false, true, true},
      {"https://a.b.quvel.io/", false, false, true},
      {"https://quvel.io/", false, false, false},
      // "*" may match the empty text: a host with an empty first label fits the wildcard.
      {"https://.quvel.io/", false, false, true},
      {"http://app.quvel.io/", false, false, false},
      {"wss://app.quvel.io/", false, false, false},
      {"https://app.quvel.io:8443/", false, false, false},
      {"https://evil.example/", false, false, false},
      {"https://app.quvel.io.evil.example/", false, false, false},
      {"https://evilquvel.io/", false, false, false},
      {"https://user:pw@app.quvel.io/", true, false, true},
      {"pello://localhost/index.html", false, false, false},
      {"not an address", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fits(panel, c.address), c.panel) << c.address;
    EXPECT_EQ(fits(second, c.address), c.second) << c.address;
    EXPECT_EQ(fits(wildcard, c.address), c.wildcard) << c.address;
  }
}

}  // namespace
}  // namespace pello::url
