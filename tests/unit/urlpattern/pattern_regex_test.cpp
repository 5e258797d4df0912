#include <gtest/gtest.h>

#include <string>

#include "pello/url/pattern_regex.h"

namespace pello::url {
namespace {

// The verdict of a match that must be decided.
bool decided(const Result<bool, MatchError>& verdict) {
  EXPECT_TRUE(verdict.ok());
  return verdict.ok() && *verdict;
}

bool fits(std::string_view expression, std::string_view input, bool ignore_case = false) {
  auto regex = regex_compile(expression, ignore_case);
  EXPECT_TRUE(regex.ok()) << expression;
  return regex.ok() && decided(regex_match(**regex, input));
}

TEST(PatternRegex, JavaScriptMeaningsOverIcu) {
  struct Case {
    const char* expression;
    const char* input;
    bool fits;
  };
  const Case cases[] = {
      {"^foo$", "foo", true},
      {"^foo$", "foo\n", false},  // "$" is the very end
      {"^.$", "\xc2\x85", true},  // U+0085 is no line end in JavaScript
      {"^.$", "\n", false},
      {"^(\\d+)$", "123", true},
      {"^(\\d+)$", "\xd9\xa3", false},   // ARABIC-INDIC DIGIT THREE is no \d
      {"^\\w+$", "caf\xc3\xa9", false},  // nor is é a \w
      {"^\\s$", "\xef\xbb\xbf", true},   // but U+FEFF is \s
      {"^\\v$", "\x0b", true},
      {"^[^]+?$", "a/b\nc", true},  // "[^]" is any character
      {"^[]$", "a", false},
      {"^[[a-z]--a]$", "z", true},  // set difference
      {"^[[a-z]--a]$", "a", false},
      {"^[\\d&&[0-1]]$", "0", true},  // set intersection
      {"^[\\d&&[0-1]]$", "3", false},
      {"^[.$]+$", ".$", true},  // class literals stay literals
      {"^[\\-a]$", "-", true},
      {"^\\u{1F6B2}$", "\xf0\x9f\x9a\xb2", true},
      {"^\\ud83d\\udeb2$", "\xf0\x9f\x9a\xb2", true},
      {"^a{2,3}$", "aaa", true},
      {"^a{2,3}$", "aaaa", false},
      {"^(?<x_1$>a)\\k<x_1$>$", "aa", true},  // names ICU would not take
      {"^(?<x>a)\\k<x>$", "ab", false},
      {"^(a)(?<x>b)\\1\\2$", "abab", true},  // named groups keep their numbers
      {"^(?i:a)b$", "Ab", true},
      {"^(?i:a)b$", "AB", false},
      {"^a+?$", "aaa", true},
      {"^(?=a)a$", "a", true},
      {"^a#b c$", "a#b c", true},
      {"^a\\b$", "a", true},
      {"^caf\\b.$", "caf\xc3\xa9", true},  // é is no word character: "caf" ends a word
      {"^.*\\Bcaf.*$", "acaf", true},
  };
  for (const Case& c : cases) {
    auto regex = regex_compile(c.expression, false);
    ASSERT_TRUE(regex.ok()) << c.expression;
    EXPECT_EQ(decided(regex_match(**regex, c.input)), c.fits) << c.expression << " on " << c.input;
  }
}

TEST(PatternRegex, RejectsWhatTheVFlagRejects) {
  for (const char* bad : {"\\m",     "\\H",   "(?R)",  "a{",      "a}",     "]",      "[(]",    "[a-]",  "[z-a]",
                          "[a&&&b]", "[!!]",  "\\01",  "\\c1",    "\\x4",   "\\u12",  "\\p",    "(",     "[a",
                          "\\",      "*a",    "a**",   "a*+",     "a++",    "(?=a)*", "^*",     "a|*",   "(?#x)",
                          "(?x)",    "(?i)a", "(?>a)", "(?<1>a)", "(?<>a)", "a)",     "(?-:a)", "\\k<>", "\\Qa\\E"}) {
    EXPECT_FALSE(regex_compile(bad, false).ok()) << bad;
  }
}

TEST(PatternRegex, GroupsInOrderAbsentOnesEmpty) {
  auto regex = regex_compile("^(a)?(b+)(?:c)(?<n>d)?$", false);
  ASSERT_TRUE(regex.ok());
  auto match = regex_match_groups(**regex, "bbcd");
  ASSERT_TRUE(match.ok() && match->has_value());
  const GroupTexts& groups = **match;
  ASSERT_EQ(groups.size(), 2U);  // the named group does not count
  EXPECT_FALSE(groups[0].has_value());
  EXPECT_EQ(groups[1], "bb");
  auto none = regex_match_groups(**regex, "abx");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST(PatternRegex, GroupsOfMultiByteText) {
  auto regex = regex_compile("^(.*)\\.(.*)$", false);
  ASSERT_TRUE(regex.ok());
  auto match = regex_match_groups(**regex, "caf\xc3\xa9.\xf0\x9f\x9a\xb2");
  ASSERT_TRUE(match.ok() && match->has_value());
  EXPECT_EQ((**match)[0], "caf\xc3\xa9");
  EXPECT_EQ((**match)[1], "\xf0\x9f\x9a\xb2");
}

TEST(PatternRegex, IgnoreCase) {
  EXPECT_TRUE(fits("^abc$", "ABC", true));
  EXPECT_FALSE(fits("^abc$", "ABC", false));
}

// Runaway backtracking ends in an error that says so, never in a silent "no match".
TEST(PatternRegex, RunawayBacktrackingIsAnErrorNotANo) {
  auto regex = regex_compile("^(a+)+$", false);
  ASSERT_TRUE(regex.ok());
  const Result<bool, MatchError> runaway = regex_match(**regex, std::string(40, 'a') + "!");
  ASSERT_FALSE(runaway.ok());
  EXPECT_EQ(runaway.error(), MatchError::StepBudget);
  const auto runaway_groups = regex_match_groups(**regex, std::string(40, 'a') + "!");
  ASSERT_FALSE(runaway_groups.ok());
  EXPECT_EQ(runaway_groups.error(), MatchError::StepBudget);
  EXPECT_TRUE(decided(regex_match(**regex, std::string(40, 'a'))));
}

}  // namespace
}  // namespace pello::url
