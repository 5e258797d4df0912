#include <gtest/gtest.h>

#include <string>

#include "pello/url/url.h"
#include "pello/url/url_pattern.h"

namespace pello::url {
namespace {

// The verdict of a match that must be decided.
bool fits(const Result<bool, MatchError>& verdict) {
  EXPECT_TRUE(verdict.ok()) << to_string(verdict.error());
  return verdict.ok() && *verdict;
}

// The groups of a match that must be decided; no value when the address does not fit.
std::optional<UrlPatternResult> groups(Result<std::optional<UrlPatternResult>, MatchError> match) {
  EXPECT_TRUE(match.ok()) << to_string(match.error());
  return match.ok() ? std::move(match).value() : std::nullopt;
}

UrlPattern make(std::string_view input, std::optional<std::string_view> base = std::nullopt) {
  auto pattern = UrlPattern::create(input, base);
  EXPECT_TRUE(pattern.ok()) << input << ": " << (pattern.ok() ? "" : pattern.error());
  return pattern.ok() ? std::move(pattern).value() : UrlPattern{};
}

TEST(UrlPattern, ConstructorStringSplitsIntoComponents) {
  const UrlPattern p = make("https://example.com/:category/*");
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.username(), "*");
  EXPECT_EQ(p.password(), "*");
  EXPECT_EQ(p.hostname(), "example.com");
  EXPECT_EQ(p.port(), "");
  EXPECT_EQ(p.pathname(), "/:category/*");
  EXPECT_EQ(p.search(), "*");
  EXPECT_EQ(p.hash(), "*");

  EXPECT_TRUE(fits(p.test("https://example.com/products/")));
  EXPECT_TRUE(fits(p.test("https://example.com/blog/our-greatest-product-ever")));
  EXPECT_FALSE(fits(p.test("https://example.com/")));
  EXPECT_FALSE(fits(p.test("http://example.com/products/")));
  EXPECT_FALSE(fits(p.test("https://example.com:8443/blog/our-greatest-product-ever")));
}

TEST(UrlPattern, GroupsAndOptionalParts) {
  const UrlPattern p = make("http{s}?://{:subdomain.}?shop.example/products/:id([0-9]+)#reviews");
  EXPECT_EQ(p.protocol(), "http{s}?");
  EXPECT_EQ(p.hostname(), "{:subdomain.}?shop.example");
  EXPECT_EQ(p.pathname(), "/products/:id([0-9]+)");
  EXPECT_EQ(p.search(), "");
  EXPECT_EQ(p.hash(), "reviews");
  EXPECT_TRUE(p.has_regexp_groups());

  EXPECT_TRUE(fits(p.test("https://shop.example/products/74205#reviews")));
  EXPECT_TRUE(fits(p.test("https://kathryn@voyager.shop.example/products/74656#reviews")));
  EXPECT_TRUE(fits(p.test("http://insecure.shop.example/products/1701#reviews")));
  EXPECT_FALSE(fits(p.test("https://shop.example/products/2000")));
  EXPECT_FALSE(fits(p.test("http://shop.example:8080/products/0#reviews")));
  EXPECT_FALSE(fits(p.test("https://nx.shop.example/products/01?speed=5#reviews")));
  EXPECT_FALSE(fits(p.test("https://shop.example/products/chair#reviews")));

  auto result = groups(p.exec("https://voyager.shop.example/products/74656#reviews"));
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->hostname.groups.size(), 1U);
  EXPECT_EQ(result->hostname.groups[0].first, "subdomain");
  EXPECT_EQ(result->hostname.groups[0].second, "voyager");
  ASSERT_EQ(result->pathname.groups.size(), 1U);
  EXPECT_EQ(result->pathname.groups[0].second, "74656");

  auto bare = groups(p.exec("https://shop.example/products/1#reviews"));
  ASSERT_TRUE(bare.has_value());
  ASSERT_EQ(bare->hostname.groups.size(), 1U);
  EXPECT_FALSE(bare->hostname.groups[0].second.has_value());
}

TEST(UrlPattern, RelativeToABase) {
  const UrlPattern p = make("../admin/*", "https://discussion.example/forum/?page=2");
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.hostname(), "discussion.example");
  EXPECT_EQ(p.pathname(), "/admin/*");
  EXPECT_TRUE(fits(p.test("https://discussion.example/admin/")));
  EXPECT_TRUE(fits(p.test("https://edd:librarian@discussion.example/admin/update?id=1")));
  EXPECT_FALSE(fits(p.test("https://discussion.example/forum/admin/")));
  EXPECT_FALSE(fits(p.test("http://discussion.example:8080/admin/update?id=1")));

  // Inputs can be relative too.
  EXPECT_TRUE(fits(p.test("/admin/x", "https://discussion.example/")));
  EXPECT_FALSE(fits(p.test("/admin/x", "not a url")));
}

TEST(UrlPattern, CreationErrors) {
  for (const char* bad :
       {"/foo",                       // relative without a base
        "example.com/foo",            // no protocol either
        "https://:a/:a",              // fine: names apart by component ...
        "https://example.com/:a/:a",  // ... but not twice in one
        "https://exa mple.com", "(caf\xc3\xa9)://foo", "https://{a", "https://example.com/(\\m)", "data:foobar"}) {
    if (std::string_view(bad) == "https://:a/:a") {
      EXPECT_TRUE(UrlPattern::create(bad).ok());
      continue;
    }
    EXPECT_FALSE(UrlPattern::create(bad).ok()) << bad;
  }
  EXPECT_FALSE(UrlPattern::create("/foo", std::string_view("not a url")).ok());
}

TEST(UrlPattern, CanonicalizesFixedText) {
  const UrlPattern p = make("https://EXAMPLE.com:443/caf\xc3\xa9/ a?x y#z w");
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.hostname(), "example.com");
  EXPECT_EQ(p.port(), "");
  EXPECT_EQ(p.pathname(), "/caf%C3%A9/%20a");
  EXPECT_EQ(p.search(), "x%20y");
  EXPECT_EQ(p.hash(), "z%20w");
  EXPECT_TRUE(fits(p.test("https://example.com/caf\xc3\xa9/ a?x y#z w")));
  // The protocol is compared as written when default ports are dropped.
  EXPECT_EQ(make("HTTPS://example.com:443").port(), "443");
}

TEST(UrlPattern, DictionaryFormAndIgnoreCase) {
  UrlPatternInit init;
  init.pathname = "/books/:id";
  auto p = UrlPattern::create(init);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->protocol(), "*");
  EXPECT_TRUE(fits(p->test("https://example.com/books/123")));
  EXPECT_TRUE(fits(p->test("ftp://x/books/abc?q")));
  EXPECT_FALSE(fits(p->test("https://example.com/books/123/x")));

  UrlPatternInit input;
  input.pathname = "/books/7";
  EXPECT_TRUE(fits(p->test(input)));

  auto insensitive = UrlPattern::create("https://example.com/Foo", std::nullopt, {true});
  ASSERT_TRUE(insensitive.ok());
  EXPECT_TRUE(fits(insensitive->test("https://example.com/FOO")));
  EXPECT_FALSE(fits(make("https://example.com/Foo").test("https://example.com/FOO")));
}

TEST(UrlPattern, TestsParsedUrls) {
  const UrlPattern p = make("https://*.example.com");
  auto url = parse("https://a.example.com/x?y#z");
  ASSERT_TRUE(url.ok());
  EXPECT_TRUE(fits(p.test(*url)));
  auto other = parse("https://example.com/");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(fits(p.test(*other)));
}

}  // namespace
}  // namespace pello::url
