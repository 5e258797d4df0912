/*
 * Checks the rule that decides a page's permission requests: the page's host must equal the start
 * host, and the kind must be location or user media. Neither condition is enough alone.
 */
#include "src/main/permission_policy.h"

#include <gtest/gtest.h>

namespace quvel {
namespace {

using Kind = PermissionKind;

struct Case {
  const char* page;
  Kind kind;
  bool granted;
};

TEST(PermissionPolicy, GrantsLocationAndMediaOnlyOnTheStartHost) {
  const PermissionHost host = "app.quvel.io";
  // The host is compared whole, so neither the subdomain a.app.quvel.io nor the parent quvel.io
  // matches app.quvel.io. Addresses without a host, or that don't parse, are refused.
  const Case cases[] = {
      {"https://app.quvel.io/app/ostrel?standalone=1", Kind::UserMedia, true},
      {"https://app.quvel.io/app/ostrel", Kind::Location, true},
      {"https://app.quvel.io/app/ostrel", Kind::Other, false},  // notifications and the rest
      {"http://app.quvel.io:8080/x", Kind::Location, true},     // scheme and port not compared
      {"https://APP.quvel.io/", Kind::UserMedia, true},         // host in normalised form
      {"https://a.app.quvel.io/", Kind::UserMedia, false},      // a subdomain is another host
      {"https://quvel.io/", Kind::Location, false},
      {"https://evil.example/", Kind::Location, false},
      {"about:blank", Kind::Location, false},  // no host
      {"data:text/html,hi", Kind::UserMedia, false},
      {"", Kind::UserMedia, false},  // no address yet
      {"not a url", Kind::Location, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(permission_granted(host, c.page, c.kind), c.granted) << c.page;
  }
}

// With no start host nothing can match, so even the page and kinds granted above are refused.
TEST(PermissionPolicy, RefusesEverythingWithoutAHost) {
  EXPECT_FALSE(permission_granted(std::nullopt, "https://app.quvel.io/", Kind::Location));
  EXPECT_FALSE(permission_granted(std::nullopt, "https://app.quvel.io/", Kind::UserMedia));
}

}  // namespace
}  // namespace quvel
