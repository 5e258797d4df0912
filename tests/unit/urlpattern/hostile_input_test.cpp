// Any byte string, as a pattern or as an address, gets an answer and never a crash; the
// sanitizer build runs these too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pello/url/glob.h"
#include "pello/url/origin_pattern.h"
#include "pello/url/url.h"
#include "pello/url/url_pattern.h"

namespace pello::url {
namespace {

std::vector<std::string> hostile_texts() {
  std::vector<std::string> texts = {
      "",
      std::string("\0", 1),
      std::string("https://app.quvel.io\0.evil.example/", 35),
      "\xff\xfe\xfd",
      "\xc3",
      "\xed\xa0\x80",  // an encoded surrogate
      "https://\xf0\x9f\x9a",
      "(((((((((((",
      ")))))",
      "{{{{{{{{",
      "}}}}",
      "\\",
      "https://\\",
      ":::::",
      "*?+*?+",
      "https://[",
      "https://[::1",
      "https://[:::]/",
      "https://a.b.c:99999/",
      "https://a:-1/",
      "//app.quvel.io",
      "https:app.quvel.io",
      "https://app.quvel.io%2F@evil.example/",
      "https://evil.example\\@app.quvel.io/",
      "https://app.quvel.io#@evil.example",
      "https://xn--/",
      "https://xn--a.quvel.io/",
      "https://0x7f.1/",
      "javascript:alert(1)//https://app.quvel.io",
      "data:text/html,<script>",
      "https://(a+)+$/",
      "https://:name(\\d+)+.example/(.*)*",
      std::string(5000, '*'),
      std::string(5000, '('),
      "https://" + std::string(20000, 'a') + ".quvel.io/",
      "https://" + std::string(3000, '{') + std::string(3000, '}'),
  };
  std::mt19937 rng(20261231);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 64);
  const std::string alphabet = "https:/.*?+(){}[]\\@#%:-_aZ09 \t\n\x7f";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 400; ++i) {
    std::string random_bytes;
    std::string random_syntax;
    const int n = length(rng);
    for (int k = 0; k < n; ++k) {
      random_bytes.push_back(static_cast<char>(byte(rng)));
      random_syntax.push_back(alphabet[pick(rng)]);
    }
    texts.push_back(std::move(random_bytes));
    texts.push_back("https://" + random_syntax);
    texts.push_back(std::move(random_syntax));
  }
  return texts;
}

// "fits", "does not fit" or the error, so both roads compare as one value.
std::string verdict_of(const Result<bool, MatchError>& test) {
  if (!test.ok()) return std::string(to_string(test.error()));
  return *test ? "fits" : "does not fit";
}
std::string verdict_of(const Result<std::optional<UrlPatternResult>, MatchError>& exec) {
  if (!exec) return std::string(to_string(exec.error()));
  return exec->has_value() ? "fits" : "does not fit";
}

TEST(HostileInput, AsAddressesForTheOrigins) {
  const std::vector<UrlPattern> origins = [] {
    std::vector<UrlPattern> out;
    for (const char* source : {"https://app.quvel.io", "https://www.quvel.io", "https://*.quvel.io"}) {
      auto pattern = parse_remote_url_pattern(source);
      EXPECT_TRUE(pattern.ok());
      if (pattern.ok()) out.push_back(std::move(pattern).value());
    }
    return out;
  }();
  ASSERT_EQ(origins.size(), 3U);
  // Whatever fits must be an https address on the platform's domain and default port.
  std::size_t fitted = 0;
  for (const std::string& text : hostile_texts()) {
    for (const UrlPattern& origin : origins) {
      const Result<bool, MatchError> verdict = test_url_pattern(origin, text);
      // The origins have no regexp groups: every answer is decided.
      ASSERT_TRUE(verdict.ok()) << text.substr(0, 80);
      if (!*verdict) continue;
      ++fitted;
      auto url = parse(text);
      ASSERT_TRUE(url.ok()) << text.substr(0, 80);
      EXPECT_EQ(url->scheme, "https") << text.substr(0, 80);
      EXPECT_FALSE(url->port.has_value()) << text.substr(0, 80);
      ASSERT_TRUE(url->host.has_value());
      const std::string& host = *url->host;
      const bool on_domain =
          host == "app.quvel.io" || host == "www.quvel.io" || (host.size() > 9 && host.ends_with(".quvel.io"));
      EXPECT_TRUE(on_domain) << host.substr(0, 80);
    }
  }
  // "https:app.quvel.io" and "https://app.quvel.io#@evil.example" are the panel host (twice
  // each: panel and wildcard), "xn--a.quvel.io" and the long name are subdomains.
  EXPECT_EQ(fitted, 6U);
}

TEST(HostileInput, AsPatternsAndAsGlobs) {
  const std::vector<std::string> texts = hostile_texts();
  std::size_t created = 0;
  for (const std::string& text : texts) {
    auto pattern = UrlPattern::create(text);
    if (pattern.ok()) {
      ++created;
      // A pattern that compiled answers every input, and both roads give the same verdict.
      for (std::size_t k = 0; k < texts.size(); k += 97) {
        EXPECT_EQ(verdict_of(pattern->test(texts[k])), verdict_of(pattern->exec(texts[k])));
      }
      EXPECT_EQ(verdict_of(pattern->test("https://example.com/a/b?c#d")),
                verdict_of(pattern->exec("https://example.com/a/b?c#d")));
    }
    (void)UrlPattern::create(text, std::string_view("https://example.com/"));
    (void)parse_remote_url_pattern(text);
    UrlPatternInit init;
    init.hostname = text;
    init.pathname = text;
    (void)UrlPattern::create(init);
    // Every text fits itself as a glob (its stars can match themselves).
    EXPECT_TRUE(GlobPattern(text).matches(text));
  }
  // Some of them are valid patterns, most are not; the point is that all were answered.
  EXPECT_GT(created, 0U);
  EXPECT_LT(created, texts.size());
}

// Stacked wildcards used to run a backtracking engine out of its budget, which then read as
// "no match"; they are matched without backtracking now.
TEST(HostileInput, StackedWildcardsInAProtocolPattern) {
  UrlPatternInit init;
  init.protocol = "****x*y";
  auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.ok());
  UrlPatternInit input;
  input.protocol = "x" + std::string(16, 'z') + "y";
  const Result<bool, MatchError> verdict = pattern->test(input);
  ASSERT_TRUE(verdict.ok());
  EXPECT_TRUE(*verdict);
}

TEST(HostileInput, TwentyStarsBeforeAProtocol) {
  UrlPatternInit init;
  init.protocol = std::string(20, '*') + "h*s";
  auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  const Result<bool, MatchError> verdict = pattern->test("https://x/b");
  ASSERT_TRUE(verdict.ok());
  EXPECT_TRUE(*verdict);
  const auto match = pattern->exec("https://x/b");
  ASSERT_TRUE(match.ok() && match->has_value());
  EXPECT_EQ((*match)->protocol.input, "https");
  EXPECT_EQ((*match)->pathname.input, "/b");
}

// A user's own expression can still run away; that is an error, and it gives way to a component
// that plainly does not fit.
TEST(HostileInput, RunawayRegexpGroupIsAnErrorNotANo) {
  UrlPatternInit init;
  init.hostname = "example.com";
  init.pathname = "/((?:a+)+)b";
  auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  const std::string runaway_path = "/" + std::string(40, 'a') + "!";
  const Result<bool, MatchError> undecided = pattern->test("https://example.com" + runaway_path);
  ASSERT_FALSE(undecided.ok());
  EXPECT_EQ(undecided.error(), MatchError::StepBudget);
  const auto undecided_exec = pattern->exec("https://example.com" + runaway_path);
  ASSERT_FALSE(undecided_exec.ok());
  EXPECT_EQ(undecided_exec.error(), MatchError::StepBudget);

  UrlPatternInit other_host;
  other_host.protocol = "https";
  other_host.hostname = "other.example";
  other_host.pathname = runaway_path;
  const Result<bool, MatchError> no = pattern->test(other_host);
  ASSERT_TRUE(no.ok());
  EXPECT_FALSE(*no);
  const Result<bool, MatchError> yes = pattern->test("https://example.com/aaab");
  ASSERT_TRUE(yes.ok());
  EXPECT_TRUE(*yes);
}

}  // namespace
}  // namespace pello::url
