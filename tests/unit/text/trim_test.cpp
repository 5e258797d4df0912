#include "pello/text/trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TrimCase {
  std::string input;
  std::string expected;
};

TEST(Trim, RemovesWhiteSpaceAtBothEnds) {
  const std::vector<TrimCase> cases = {
      {"", ""},
      {"fa", "fa"},
      {"  fa_IR.UTF-8\t\n", "fa_IR.UTF-8"},
      {" \t\r\n\v\f", ""},
      {"a b", "a b"},  // inner space kept
      {"\xC2\xA0"
       "fa\xC2\xA0",
       "fa"},  // U+00A0 no-break space
      {"\xE3\x80\x80"
       "fa\xE2\x80\xA8",
       "fa"},  // U+3000, U+2028
      {"\xC2\x85"
       "fa\xE2\x80\x89",
       "fa"},  // U+0085, U+2009
      {"\xE2\x80\x8B"
       "fa",
       "\xE2\x80\x8B"
       "fa"},  // U+200B is not White_Space
      {"\xEF\xBB\xBF"
       "fa",
       "\xEF\xBB\xBF"
       "fa"},  // U+FEFF is not White_Space
      {"\xEF\xBC\x86"
       "\xEF\xBD\x81 ",
       "\xEF\xBC\x86\xEF\xBD\x81"},  // full-width letters stay
      {" \xFF ", "\xFF"},            // ill-formed byte is kept
      {" a\xC3", "a\xC3"},           // truncated sequence at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pello::text::trim(c.input), c.expected) << testing::PrintToString(c.input);
  }
}

TEST(Trim, ResultViewsTheInput) {
  const std::string text = "  x  ";
  const auto trimmed = pello::text::trim(text);
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(trimmed.size(), 1u);
}

TEST(Trim, WhiteSpaceProperty) {
  EXPECT_TRUE(pello::text::is_white_space(U' '));
  EXPECT_TRUE(pello::text::is_white_space(U'\u1680'));
  EXPECT_TRUE(pello::text::is_white_space(U'\u205F'));
  EXPECT_FALSE(pello::text::is_white_space(U'\u180E'));  // no longer White_Space
  EXPECT_FALSE(pello::text::is_white_space(U'x'));
  EXPECT_FALSE(pello::text::is_white_space(0x110000));
}

}  // namespace
