/*
 * Checks glob matching, where "*" stands for a run of bytes, possibly an empty one, and other
 * characters stand for themselves. Patterns go through parse_glob_pattern and match_glob in the
 * first test and through GlobPattern::matches in the rest; a verdict covers the whole label. Two
 * tables hold fixed verdicts, and a seeded random test compares the compiled matcher with a small
 * table-filling one. The last test feeds in NUL bytes, invalid UTF-8 and very long labels.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pello/url/glob.h"

namespace pello::url {
namespace {

struct GlobCase {
  const char* pattern;
  const char* label;
  bool fits;
};

TEST(Glob, LabelsOfTheAccessRules) {
  const GlobCase cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "xmain", false},
      {"main", "", false},
      {"quvel-battle-*", "quvel-battle-1", true},
      {"quvel-battle-*", "quvel-battle-", true},
      {"quvel-battle-*", "quvel-battle-a-b/c", true},
      {"quvel-battle-*", "quvel-battle", false},
      {"quvel-battle-*", "Quvel-battle-1", false},
      {"quvel-battle-*", "x-quvel-battle-1", false},
      {"quvel-battle-*", "quvel-game", false},
      {"private-*", "private-x", true},
      {"private-*", "private-", true},
      {"private-*", "private", false},
      {"private-*", "PRIVATE-x", false},
  };
  for (const GlobCase& c : cases) {
    EXPECT_EQ(match_glob(parse_glob_pattern(c.pattern), c.label), c.fits) << c.pattern << " vs " << c.label;
  }
}

TEST(Glob, StarsAnywhere) {
  const GlobCase cases[] = {
      {"*", "", true},
      {"*", "anything at all", true},
      {"**", "x", true},
      {"", "", true},
      {"", "a", false},
      {"*-end", "the-end", true},
      {"*-end", "-end", true},
      {"*-end", "the-end-", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "a-b-c", true},
      {"a*b*c", "a-c-b", false},
      {"a*a", "a", false},
      {"a*a", "aa", true},
      {"a*b*b", "abbb", true},
      {"a*b*b", "ab", false},
      // Only "*" is special: other glob syntax stands for itself.
      {"?", "x", false},
      {"?", "?", true},
      {"[ab]", "a", false},
      {"[ab]", "[ab]", true},
      {"a\\*", "a\\anything", true},
      // Multi-byte characters are matched as they stand.
      {"caf\xc3\xa9-*", "caf\xc3\xa9-1", true},
      {"caf\xc3\xa9-*", "cafe-1", false},
  };
  for (const GlobCase& c : cases) {
    EXPECT_EQ(GlobPattern(c.pattern).matches(c.label), c.fits) << c.pattern << " vs " << c.label;
  }
}

// A plain dynamic-programming matcher to hold the compiled one against.
bool reference_match(const std::string& pattern, const std::string& label) {
  // fit[i][j] tells whether the first i pattern bytes match the first j label bytes. Row 0 stays
  // false after column 0, because an empty pattern fits only an empty label.
  std::vector<std::vector<bool>> fit(pattern.size() + 1, std::vector<bool>(label.size() + 1));
  fit[0][0] = true;
  for (std::size_t i = 1; i <= pattern.size(); ++i) {
    for (std::size_t j = 0; j <= label.size(); ++j) {
      if (pattern[i - 1] == '*') {
        // A star takes nothing (the cell above) or one more byte (the cell to the left, in the
        // same row, so it can go on taking). For "a*" on "abb", fit[1][1] makes fit[2][1] true,
        // and that carries on to fit[2][3].
        fit[i][j] = fit[i - 1][j] || (j > 0 && fit[i][j - 1]);
      } else {
        fit[i][j] = j > 0 && fit[i - 1][j - 1] && pattern[i - 1] == label[j - 1];
      }
    }
  }
  return fit[pattern.size()][label.size()];
}

TEST(Glob, AgreesWithAReferenceMatcher) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> length(0, 8);
  // pick indexes the alphabet with 0 to 2, so each alphabet given to random_text needs at least
  // three characters.
  std::uniform_int_distribution<int> pick(0, 2);
  auto random_text = [&](const char* alphabet) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text.push_back(alphabet[pick(rng)]);
    return text;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string pattern = random_text("ab*");
    // The doubled "a" makes repeated letters common, so a star often has several places where it
    // could end.
    const std::string label = random_text("aab");
    EXPECT_EQ(GlobPattern(pattern).matches(label), reference_match(pattern, label)) << pattern << " vs " << label;
  }
}

TEST(Glob, AnyBytesGiveAVerdict) {
  const GlobPattern battle("quvel-battle-*");
  std::string label("quvel-battle-");
  label.push_back('\0');
  label += "\xff\xfe";
  EXPECT_TRUE(battle.matches(label));
  // The explicit length 5 keeps the NUL in the label. Built from the bare literal, the string
  // would end at "main" and fit.
  EXPECT_FALSE(GlobPattern("main").matches(std::string("main\0", 5)));
  EXPECT_TRUE(GlobPattern(std::string("a\0*", 3)).matches(std::string("a\0zz", 4)));
  const std::string long_label(100000, '-');
  EXPECT_FALSE(battle.matches(long_label));
  // Three dashes have to be placed among 100000 equal ones, with the four stars sharing the rest.
  EXPECT_TRUE(GlobPattern("*-*-*-*").matches(long_label));
}

}  // namespace
}  // namespace pello::url
