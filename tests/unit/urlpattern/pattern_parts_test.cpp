/*
 * Follows a pattern string through its stages: code points become tokens, tokens become parts, and
 * parts become a regular expression and a normalized pattern string. The tokenizer tests look at
 * the first stage alone, under the strict and the lenient policy. The parser tests start from the
 * text, pass an encoding callback for fixed text, and check the parts or what is generated from
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pello/url/pattern_generate.h"
#include "pello/url/pattern_parser.h"
#include "pello/url/pattern_text.h"
#include "pello/url/pattern_tokenizer.h"

namespace pello::url {
namespace {

std::vector<Token> tokens_of(std::string_view input, TokenizePolicy policy) {
  auto tokens = tokenize(to_code_points(input), policy);
  EXPECT_TRUE(tokens.ok()) << input;
  return tokens.ok() ? tokens.value() : std::vector<Token>{};
}

TEST(PatternTokenizer, EveryKindOfToken) {
  // The escaped ")" does not close the regexp group, and its backslash stays in the token because
  // the text is regexp source. Outside a group, an escape such as "\." yields just the character.
  const std::vector<Token> tokens = tokens_of("/:foo(ba\\)r)?*{x}\\.+", TokenizePolicy::Strict);
  const std::vector<std::pair<TokenType, std::string>> expected = {
      {TokenType::Char, "/"},          {TokenType::Name, "foo"},   {TokenType::Regexp, "ba\\)r"},
      {TokenType::OtherModifier, "?"}, {TokenType::Asterisk, "*"}, {TokenType::Open, "{"},
      {TokenType::Char, "x"},          {TokenType::Close, "}"},    {TokenType::EscapedChar, "."},
      {TokenType::OtherModifier, "+"}, {TokenType::End, ""},
  };
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(tokens.size(), expected.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].type, expected[i].first) << i;
    EXPECT_EQ(tokens[i].value, expected[i].second) << i;
  }
}

TEST(PatternTokenizer, IndexesCountCodePointsAndNamesTakeUnicode) {
  const std::vector<Token> tokens = tokens_of("\xc3\xa9:caf\xc3\xa9/", TokenizePolicy::Strict);
  ASSERT_EQ(tokens.size(), 4U);
  EXPECT_EQ(tokens[1].type, TokenType::Name);
  // Indexes count code points, not bytes: the first letter takes two bytes but one position. The
  // name with its colon covers positions 1 to 5, so "/" is at 6 and the end token at 7.
  EXPECT_EQ(tokens[1].index, 1U);
  EXPECT_EQ(tokens[1].value, "caf\xc3\xa9");
  EXPECT_EQ(tokens[2].index, 6U);
  EXPECT_EQ(tokens[3].index, 7U);
}

TEST(PatternTokenizer, MalformedSyntaxFailsStrictlyAndIsMarkedLeniently) {
  // These cover unclosed, empty and capturing groups, a group starting with "?", a colon without a
  // name, a trailing backslash, and non-ASCII text inside a group, bare or escaped.
  for (const char* bad : {"(", "(?x)", "()", "(a(b))", "(a", ":", ":-", "a\\", "(\xc3\xa9)", "(a\\\xc3\xa9)"}) {
    EXPECT_FALSE(tokenize(to_code_points(bad), TokenizePolicy::Strict).ok()) << bad;
    const std::vector<Token> lenient = tokens_of(bad, TokenizePolicy::Lenient);
    bool marked = false;
    for (const Token& token : lenient) marked = marked || token.type == TokenType::InvalidChar;
    EXPECT_TRUE(marked) << bad;
    // Lenient tokenizing goes on after a bad character, so the list still finishes with an end
    // token.
    EXPECT_EQ(lenient.back().type, TokenType::End) << bad;
  }
  // Inner groups are fine when they do not capture.
  EXPECT_TRUE(tokenize(to_code_points("(a(?:b))"), TokenizePolicy::Strict).ok());
}

Result<std::string> identity(std::string_view text) { return std::string(text); }

// One row: input is parsed once under options, and both regex and pattern are generated from those
// same parts.
struct ParseCase {
  const char* input;
  PatternOptions options;
  const char* regex;
  const char* pattern;
};

TEST(PatternParser, RegexAndPatternStringRoundTrip) {
  const PatternOptions path = pathname_pattern_options();
  const PatternOptions host = hostname_pattern_options();
  const PatternOptions none = default_pattern_options();
  // Under the path options a slash before a group becomes its prefix, and a repeated group repeats
  // it between items. "/:p+" therefore captures "x/y" from "/x/y", without the first slash. The
  // pattern string is a normal form and may differ from the input: "(.*)" comes back as "*" and
  // "{abc}" as "abc".
  const ParseCase cases[] = {
      {"/foo/bar", path, "^\\/foo\\/bar$", "/foo/bar"},
      {"/:id", path, "^(?:\\/([^\\/]+?))$", "/:id"},
      {"/:id?", path, "^(?:\\/([^\\/]+?))?$", "/:id?"},
      {"/:p+", path, "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))$", "/:p+"},
      {"/:p*", path, "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))?$", "/:p*"},
      {"/*", path, "^(?:\\/(.*))$", "/*"},
      {"/(\\d+)", path, "^(?:\\/(\\d+))$", "/(\\d+)"},
      {"*", none, "^(.*)$", "*"},
      {"*+", none, "^((?:.*)+)$", "*+"},
      {"{a:x(b)c}?", none, "^(?:a(b)c)?$", "{a:x(b)c}?"},
      {"{abc}", none, "^abc$", "abc"},
      {"{abc}?", none, "^(?:abc)?$", "{abc}?"},
      {"*.example.com", host, "^(.*)\\.example\\.com$", "*.example.com"},
      {"{*.}?example.com", host, "^(?:(.*)\\.)?example\\.com$", "{*.}?example.com"},
      {":sub.example.com", host, "^([^\\.]+?)\\.example\\.com$", ":sub.example.com"},
      // A name followed by name characters needs braces to stay apart.
      {"{:foo}bar", none, "^([^]+?)bar$", "{:foo}bar"},
      {"(.*)", none, "^(.*)$", "*"},
      {"a\\+b", none, "^a\\+b$", "a\\+b"},
  };
  for (const ParseCase& c : cases) {
    auto parts = parse_pattern_string(c.input, c.options, identity);
    ASSERT_TRUE(parts.ok()) << c.input;
    EXPECT_EQ(generate_regular_expression(*parts, c.options).expression, c.regex) << c.input;
    EXPECT_EQ(generate_pattern_string(*parts, c.options), c.pattern) << c.input;
  }
}

TEST(PatternParser, PartsNamesAndModifiers) {
  auto parts = parse_pattern_string("/a/:x(\\d+)?/*", pathname_pattern_options(), identity);
  ASSERT_TRUE(parts.ok());
  ASSERT_EQ(parts->size(), 3U);
  EXPECT_EQ((*parts)[0].type, PartType::FixedText);
  EXPECT_EQ((*parts)[0].value, "/a");
  EXPECT_EQ((*parts)[1].type, PartType::Regexp);
  EXPECT_EQ((*parts)[1].name, "x");
  // The slash belongs to the optional part and vanishes with it, so both "/a/5/b" and "/a/b" fit
  // this pattern.
  EXPECT_EQ((*parts)[1].prefix, "/");
  EXPECT_EQ((*parts)[1].modifier, PartModifier::Optional);
  EXPECT_EQ((*parts)[2].type, PartType::FullWildcard);
  // Unnamed groups are numbered from 0, and the named "x" before this one uses up no number.
  EXPECT_EQ((*parts)[2].name, "0");
  const RegexSource source = generate_regular_expression(*parts, pathname_pattern_options());
  // Names follow the order of the capture groups and leave out fixed text, so a position here is
  // also a group's position.
  EXPECT_EQ(source.names, (std::vector<std::string>{"x", "0"}));
}

TEST(PatternParser, Errors) {
  // The failures come from both stages: "(?x)" and ":" already fail as tokens, while repeated
  // names, unbalanced or nested braces and a modifier with nothing to modify fail in the parser.
  for (const char* bad : {"/:a/:a", "{a", "{a{b}}", "a}", "(?x)", ":", "a+b", "?", "{:a}{:a}"}) {
    EXPECT_FALSE(parse_pattern_string(bad, pathname_pattern_options(), identity).ok()) << bad;
  }
  // The encoding callback's failure ends the parse.
  auto refuse = [](std::string_view text) -> Result<std::string> {
    if (text.find('!') != std::string_view::npos) return Err{std::string("no")};
    return std::string(text);
  };
  EXPECT_FALSE(parse_pattern_string("/a!b", pathname_pattern_options(), refuse).ok());
  // Fixed text inside braces goes through the callback too, even when the group is optional.
  EXPECT_FALSE(parse_pattern_string("/{a!}?", pathname_pattern_options(), refuse).ok());
  EXPECT_TRUE(parse_pattern_string("/ab/:c", pathname_pattern_options(), refuse).ok());
}

}  // namespace
}  // namespace pello::url
