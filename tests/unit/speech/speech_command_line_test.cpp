/*
 * Checks the pure functions that turn a speech request into a command line. Rate, language and
 * text are each tested alone, then speak_command is checked for the exact argument vector it
 * builds from such parts. No program is started here, so the results depend only on the arguments.
 */
#include "src/speech/speech_command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quvel {
namespace {

// The text is (rate - 1) * 100, rounded and held between -90 and 100. Halves round away from zero:
// 1.125 gives 12.5 and so "13", 0.875 gives "-13".
TEST(SpeechRate, MapsOntoTheClientScale) {
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float rate;
    const char* text;
  } cases[] = {
      {1.0f, "0"},    {0.5f, "-50"}, {1.5f, "50"},    {1.125f, "13"},    {0.875f, "-13"},
      {2.0f, "100"},  {3.0f, "100"}, {100.0f, "100"}, {0.1f, "-90"},     {0.0f, "-90"},
      {-1.0f, "-90"}, {1.004f, "0"}, {1.006f, "1"},   {infinity, "100"}, {-infinity, "-90"},
  };
  for (const auto& c : cases) EXPECT_EQ(speech_rate_text(c.rate), c.text) << "rate " << c.rate;
}

// Both "-" and "_" separate, and whichever comes first wins: "sr_Latn-RS" is cut at the
// underscore.
TEST(SpeechLanguage, KeepsThePartBeforeTheFirstSeparator) {
  struct Case {
    const char* lang;
    const char* code;
  } cases[] = {
      {"fa-IR", "fa"}, {"en_US", "en"}, {"fa", "fa"},         {"", ""},
      {"-IR", ""},     {"_US", ""},     {"zh-Hant_TW", "zh"}, {"sr_Latn-RS", "sr"},
  };
  for (const auto& c : cases) EXPECT_EQ(speech_language_code(c.lang), c.code) << c.lang;
}

TEST(SpeechText, CutsAtCodePointsNotBytes) {
  EXPECT_EQ(first_code_points("hello", 400), "hello");
  EXPECT_EQ(first_code_points(std::string(500, 'a'), 400), std::string(400, 'a'));
  EXPECT_EQ(first_code_points(std::string(400, 'a'), 400), std::string(400, 'a'));

  std::string persian;
  for (int i = 0; i < 450; ++i) persian += "\xD8\xB3";  // U+0633, two bytes
  // 450 letters of two bytes make 900 bytes; the first 400 letters take 800.
  EXPECT_EQ(first_code_points(persian, 400).size(), 800u);

  std::string emoji;
  for (int i = 0; i < 401; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  // 400 emoji of four bytes each. Counting UTF-16 units would have kept only 200 of them, or 800
  // bytes.
  EXPECT_EQ(first_code_points(emoji, 400).size(), 1600u);
  EXPECT_EQ(first_code_points("", 400), "");
}

TEST(SpeechText, BlankMeansUnicodeWhiteSpaceOnly) {
  struct Case {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"\t\n\v\f\r ", true},
      {"\xC2\xA0\xE3\x80\x80\xE2\x80\xA8\xE1\x9A\x80\xC2\x85", true},  // NBSP, ideographic, LS, ogham, NEL
      {" a ", false},
      {"\xE2\x80\x8B", false},  // zero-width space is not white space
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank_text(c.text), c.blank) << c.text;
}

// After "--" a text such as "-C" is spoken instead of being read as the cancel option. A missing
// language leaves "-l" out, while an empty one keeps it with an empty value.
TEST(SpeakCommand, PutsTheTextAfterTheEndOfOptions) {
  using Argv = std::vector<std::string>;
  EXPECT_EQ(speak_command("spd-say", "0", std::nullopt, "hi"), (Argv{"spd-say", "-r", "0", "--", "hi"}));
  EXPECT_EQ(speak_command("spd-say", "-50", std::string("fa"), "-C"),
            (Argv{"spd-say", "-r", "-50", "-l", "fa", "--", "-C"}));
  EXPECT_EQ(speak_command("spd-say", "100", std::string(), " x"), (Argv{"spd-say", "-r", "100", "-l", "", "--", " x"}));
}

// A program argument ends at its first NUL, so "one\0two" passed on unchanged would be spoken as
// "one". The s suffix keeps the NULs inside the test strings.
TEST(SpeakCommand, NulBytesAreLeftOutSoTheRestIsSpoken) {
  using namespace std::string_literals;
  using Argv = std::vector<std::string>;
  EXPECT_EQ(speak_command("spd-say", "0", "f\0a"s, "one\0two\0"s),
            (Argv{"spd-say", "-r", "0", "-l", "fa", "--", "onetwo"}));
  EXPECT_EQ(speak_command("spd-say", "0", "\0"s, "\0\0"s), (Argv{"spd-say", "-r", "0", "-l", "", "--", ""}));
}

}  // namespace
}  // namespace quvel
