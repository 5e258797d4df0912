#include <gtest/gtest.h>

#include "pello/app/semver.h"

namespace {

TEST(SemVer, Parses) {
  struct Case {
    const char* text;
    pello::SemVer expected;
  } cases[] = {
      {"2.0.0", {2, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3+build.5", {1, 2, 3, "", "build.5"}},
      {"1.2.3-rc-1+001", {1, 2, 3, "rc-1", "001"}},
      {"18446744073709551615.0.0", {18446744073709551615u, 0, 0, "", ""}},
  };
  for (const Case& c : cases) {
    const auto parsed = pello::parse_semver(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.text;
    EXPECT_EQ(parsed->to_string(), c.text);
  }
}

TEST(SemVer, Refuses) {
  for (const char* text :
       {"", "2", "2.0", "2.0.", "2.0.0.", "02.0.0", "2.00.0", "v2.0.0", "2.0.0-", "2.0.0+", "2.0.0-a..b", "2.0.0-01",
        "2.0.0-a_b", "2.0.0 ", " 2.0.0", "18446744073709551616.0.0", "2.0.0+a+b", "-1.0.0", "2.0.x"}) {
    EXPECT_FALSE(pello::parse_semver(text).ok()) << text;
  }
}

}  // namespace
