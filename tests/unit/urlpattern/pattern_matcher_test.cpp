// The matcher of components without regexp groups: the same answers and groups as the regular
// expression engine on the generated expression, and no blow-up where that engine backtracks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pello/url/pattern_generate.h"
#include "pello/url/pattern_matcher.h"
#include "pello/url/pattern_regex.h"

namespace pello::url {
namespace {

// Encoding callback for parse_pattern_string that changes nothing, so fixed text reaches both
// matchers exactly as the pattern spells it.
Result<std::string> keep(std::string_view text) { return std::string(text); }

// Random pattern texts over fixed characters, wildcards, named groups, groups with a prefix and
// suffix and every modifier.
std::string random_pattern(std::mt19937& rng) {
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // The empty entry stands twice, so below(5) leaves an item without a modifier two times in five.
  static const char* const kModifiers[] = {"", "", "?", "*", "+"};
  std::string out;
  int name = 0;
  for (std::size_t items = 1 + below(4); items > 0; --items) {
    switch (below(5)) {
      case 0: out += "ab/."[below(4)]; break;
      case 1:
        out += "*";
        out += kModifiers[below(5)];
        break;
      case 2:
        // The counter keeps names apart within one pattern; a repeated name would make the parse
        // fail.
        out += ":n" + std::to_string(name++);
        out += kModifiers[below(5)];
        break;
      case 3:
        out += "{" + std::string(1, "a/."[below(3)]) + ":n" + std::to_string(name++) + std::string(below(2), 'b') + "}";
        out += kModifiers[below(5)];
        break;
      default:
        out += "{a" + std::string(below(2), 'b') + "}";
        // Adding 1 skips the first empty entry, so none, "?", "*" and "+" are equally likely here.
        out += kModifiers[below(4) + 1];
        break;
    }
  }
  return out;
}

std::string random_input(std::mt19937& rng) {
  // The line feed tells "." from "[^]" in the generated expressions, and "A" matters when case is
  // ignored. The two-byte character is added whole, so inputs stay valid UTF-8.
  static const std::vector<std::string> kPieces = {"a", "b", "A", "/", ".", "\n", "\xC3\xA9", "ab"};
  std::string out;
  for (std::size_t n = rng() % 9; n > 0; --n) out += kPieces[rng() % kPieces.size()];
  return out;
}

// The engine may report an empty text for a bare optional group where JavaScript reports none;
// the component code settles that, so it is no difference here.
bool same_groups(const GroupTexts& ours, const GroupTexts& engine, const std::vector<Part>& parts) {
  if (ours.size() != engine.size()) return false;
  std::size_t group = 0;
  for (const Part& part : parts) {
    // Fixed text captures nothing, so group moves on only for the other parts and stays in step
    // with the capture lists.
    if (part.type == PartType::FixedText) continue;
    const bool bare_optional = part.modifier == PartModifier::Optional && part.prefix.empty() && part.suffix.empty();
    // Both sides go through this, so an empty text and no text compare equal for a bare optional
    // group. Groups with a prefix, a suffix or another modifier must agree exactly.
    auto settled = [&](const std::optional<std::string>& g) {
      return bare_optional && g && g->empty() ? std::nullopt : g;
    };
    if (settled(ours[group]) != settled(engine[group])) return false;
    ++group;
  }
  return true;
}

TEST(PatternMatcher, SameAnswersAndGroupsAsTheRegularExpressionEngine) {
  // The fixed seed brings the same cases back on each run, so a reported failure can be repeated.
  std::mt19937 rng(4242);
  const PatternOptions option_sets[] = {default_pattern_options(), pathname_pattern_options(),
                                        hostname_pattern_options()};
  int compared = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string text = random_pattern(rng);
    PatternOptions options = option_sets[rng() % 3];
    options.ignore_case = rng() % 4 == 0;
    auto parts = parse_pattern_string(text, options, keep);
    // Texts that do not parse are skipped here, and the count checked at the end keeps such skips
    // from emptying the test.
    if (!parts) continue;
    const RegexSource source = generate_regular_expression(*parts, options);
    auto regex = regex_compile(source.expression, options.ignore_case);
    ASSERT_TRUE(regex.ok()) << source.expression;
    const auto matcher = compile_part_matcher(*parts, options);
    for (int k = 0; k < 12; ++k) {
      const std::string input = random_input(rng);
      auto ours = part_match_groups(*matcher, input);
      auto engine = regex_match_groups(**regex, input);
      ASSERT_TRUE(ours.ok());
      if (!engine.ok()) continue;  // the engine gave up; nothing to compare
      ++compared;
      const std::string where = text + " as " + source.expression + " on \"" + input + "\"";
      // This has to be an ASSERT: the group comparison below reads both results whenever ours has
      // a value.
      ASSERT_EQ(ours->has_value(), engine->has_value()) << where;
      // part_match gives only a yes or no, and it must agree with the call that also collects
      // groups.
      const auto verdict = part_match(*matcher, input);
      ASSERT_TRUE(verdict.ok());
      EXPECT_EQ(*verdict, ours->has_value()) << where;
      if (ours->has_value()) {
        EXPECT_TRUE(same_groups(**ours, **engine, *parts)) << where;
      }
    }
  }
  // At most 1500 patterns times 12 inputs, 18000 pairs, can be compared; falling to 5000 or fewer
  // means too much was skipped for the agreement to count.
  EXPECT_GT(compared, 5000);
}

TEST(PatternMatcher, GreedyFullAndLazySegmentWildcards) {
  struct Case {
    const char* pattern;
    PatternOptions options;
    const char* input;
    std::vector<std::optional<std::string>> groups;  // empty: no match
  };
  const PatternOptions path = pathname_pattern_options();
  const PatternOptions host = hostname_pattern_options();
  // The rows settle who gets contested text. In "*.*" on "a.b.c" the first star runs to the last
  // dot, giving "a.b" and "c", while ":sub" under the host options cannot cross a dot and takes
  // only "a". In "{/:a}?/b" on "/b" the optional group must stay out, since the only "/b" is
  // needed by the fixed text.
  const Case cases[] = {
      {"*.*", default_pattern_options(), "a.b.c", {"a.b", "c"}},  // ".*" takes all it can
      {"/:a/*", path, "/x/y/z", {"x", "y/z"}},
      {"/:a+", path, "/x/y/z", {"x/y/z"}},  // a repeated group, one text
      {"/:a*", path, "", {std::nullopt}},
      {"{/:a}?/b", path, "/b", {std::nullopt}},
      {":sub.*", host, "a.b.c", {"a", "b.c"}},
      {"*", default_pattern_options(), "a\nb", {}},         // "." stops at line ends
      {":x", default_pattern_options(), "a\nb", {"a\nb"}},  // "[^]" does not
      {"**", default_pattern_options(), "abc", {"abc"}},
  };
  for (const Case& c : cases) {
    auto parts = parse_pattern_string(c.pattern, c.options, keep);
    ASSERT_TRUE(parts.ok()) << c.pattern;
    auto match = part_match_groups(*compile_part_matcher(*parts, c.options), c.input);
    ASSERT_TRUE(match.ok()) << c.pattern;
    // As an empty list means no match, a row for a pattern without groups could not express a fit.
    if (c.groups.empty()) {
      EXPECT_FALSE(match->has_value()) << c.pattern << " on " << c.input;
      continue;
    }
    ASSERT_TRUE(match->has_value()) << c.pattern << " on " << c.input;
    EXPECT_EQ(**match, c.groups) << c.pattern << " on " << c.input;
  }
}

TEST(PatternMatcher, IgnoreCaseFoldsFixedText) {
  PatternOptions options = pathname_pattern_options();
  options.ignore_case = true;
  auto parts = parse_pattern_string("/Caf\xC3\x89/:x", options, keep);
  ASSERT_TRUE(parts.ok());
  const auto matcher = compile_part_matcher(*parts, options);
  // Folding reaches beyond ASCII: the pattern's C3 89 and the input's C3 A9 are the two cases of
  // one letter. It does not drop accents, so the plain "e" below fails.
  EXPECT_TRUE(*part_match(*matcher, "/cAF\xC3\xA9/y"));
  EXPECT_FALSE(*part_match(*matcher, "/cafe/y"));
}

// Stacked wildcards make a backtracking engine try every way to split the input among them.
TEST(PatternMatcher, StackedWildcardsOnLongInput) {
  const PatternOptions options = default_pattern_options();
  // A star right after a star is read as its modifier, so the 40 stars become 20 repeated
  // wildcards, followed by "x", one more wildcard and "y".
  auto parts = parse_pattern_string(std::string(40, '*') + "x*y", options, keep);
  ASSERT_TRUE(parts.ok());
  const auto matcher = compile_part_matcher(*parts, options);
  const std::string fitting = "x" + std::string(5000, 'z') + "y";
  // Without the final "y" no split can succeed, so a backtracking engine would have to exhaust
  // them all before saying no.
  const std::string failing = "x" + std::string(5000, 'z');
  EXPECT_TRUE(*part_match(*matcher, fitting));
  EXPECT_FALSE(*part_match(*matcher, failing));
  auto groups = part_match_groups(*matcher, fitting);
  ASSERT_TRUE(groups.ok() && groups->has_value());
  // The only "x" is the first byte, so the wildcards before it get nothing and the last group
  // holds all 5000 "z" bytes.
  EXPECT_EQ((**groups).back(), std::string(5000, 'z'));
}

}  // namespace
}  // namespace pello::url
