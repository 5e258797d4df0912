#include "pello/text/case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CaseCase {
  std::string input;
  std::string ascii;
  std::string unicode;
};

TEST(Case, LowerCasing) {
  const std::vector<CaseCase> cases = {
      {"", "", ""},
      {"Fa-IR", "fa-ir", "fa-ir"},
      {"ABC xyz 019", "abc xyz 019", "abc xyz 019"},
      // U+00C9 and full-width A: only the Unicode mapping changes them.
      {"\xC3\x89", "\xC3\x89", "\xC3\xA9"},
      {"\xEF\xBC\xA1", "\xEF\xBC\xA1", "\xEF\xBD\x81"},
      // Capital I with dot above lower-cases to i + combining dot (one code point becomes two).
      {"\xC4\xB0", "\xC4\xB0", "i\xCC\x87"},
      // Final sigma depends on context.
      {"\xCE\x9F\xCE\xA3", "\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82"},
      // The Kelvin sign folds to an ASCII k only under the Unicode mapping.
      {"\xE2\x84\xAA", "\xE2\x84\xAA", "k"},
      {"\xD9\x81\xD8\xA7", "\xD9\x81\xD8\xA7", "\xD9\x81\xD8\xA7"},  // Persian has no case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pello::text::ascii_lowercase(c.input), c.ascii) << testing::PrintToString(c.input);
    auto lowered = pello::text::unicode_lowercase(c.input);
    ASSERT_TRUE(lowered.ok()) << testing::PrintToString(c.input);
    EXPECT_EQ(*lowered, c.unicode) << testing::PrintToString(c.input);
  }
}

TEST(Case, AsciiLowercaseLeavesInvalidBytesAlone) {
  EXPECT_EQ(pello::text::ascii_lowercase("A\xFF"
                                         "B\xC3"),
            "a\xFF"
            "b\xC3");
}

TEST(Case, UnicodeLowercaseRejectsInvalidUtf8) {
  for (const std::string bad : {"A\xFF", "\xC0\xAF", "\xED\xA0\x80", "AB\xE2\x82"}) {
    EXPECT_FALSE(pello::text::unicode_lowercase(bad).ok()) << testing::PrintToString(bad);
  }
}

TEST(Case, UnicodeLowercaseKeepsEmbeddedNul) {
  auto lowered = pello::text::unicode_lowercase(std::string("A\0B", 3));
  ASSERT_TRUE(lowered.ok());
  EXPECT_EQ(*lowered, std::string("a\0b", 3));
}

}  // namespace
