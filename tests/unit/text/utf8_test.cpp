#include "pello/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pello::text::append_utf8;
using pello::text::is_valid_utf8;
using pello::text::next_code_point;
using pello::text::to_valid_utf8;

struct ValidityCase {
  std::string bytes;
  bool valid;
};

TEST(Utf8, Validity) {
  const std::vector<ValidityCase> cases = {
      {"", true},
      {"plain ascii", true},
      {std::string("nul\0inside", 10), true},
      {"\xD8\xA7\xD9\x88\xD8\xB3\xD8\xAA\xD8\xB1\xD9\x84", true},  // Persian letters
      {"\xE2\x82\xAC", true},                                      // U+20AC
      {"\xF0\x9F\x98\x80", true},                                  // U+1F600
      {"\xF4\x8F\xBF\xBF", true},                                  // U+10FFFF
      {"\xEF\xBF\xBE", true},                                      // U+FFFE is a valid scalar
      {"\x80", false},                                             // lone trail byte
      {"\xC0\xAF", false},                                         // overlong '/'
      {"\xC1\xBF", false},                                         // overlong
      {"\xE0\x80\xAF", false},                                     // overlong 3-byte
      {"\xF0\x80\x80\xAF", false},                                 // overlong 4-byte
      {"\xED\xA0\x80", false},                                     // surrogate U+D800
      {"\xED\xBF\xBF", false},                                     // surrogate U+DFFF
      {"\xF4\x90\x80\x80", false},                                 // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"abc\xC3", false},  // truncated at the end
      {"\xE2\x82", false},
      {"\xC3(", false},  // trail replaced by ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, DecodesAndSkipsIllFormedBytes) {
  // "a", a truncated 3-byte lead followed by "b", U+20AC, a lone trail byte, U+1F600.
  const std::string bytes =
      "a\xE2\x82"
      "b\xE2\x82\xAC\x80\xF0\x9F\x98\x80";
  std::vector<std::optional<char32_t>> seen;
  std::size_t offset = 0;
  while (offset < bytes.size()) seen.push_back(next_code_point(bytes, offset));
  const std::vector<std::optional<char32_t>> expected = {U'a',      std::nullopt, U'b',
                                                         U'\u20AC', std::nullopt, U'\U0001F600'};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(offset, bytes.size());
}

TEST(Utf8, AppendRoundTripsAndReplacesNonScalars) {
  for (char32_t cp : {U'\0', U'A', U'\u00E9', U'\u0641', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    std::string out;
    append_utf8(out, cp);
    std::size_t offset = 0;
    EXPECT_EQ(next_code_point(out, offset), cp);
    EXPECT_EQ(offset, out.size());
  }
  std::string out;
  append_utf8(out, 0xD800);
  append_utf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ToValidReplacesEachMaximalInvalidSequence) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"/tmp/quvel-update/a.deb", "/tmp/quvel-update/a.deb"},
      {"/t\xC3\xA9/x", "/t\xC3\xA9/x"},
      {"/\xFF/x", "/\xEF\xBF\xBD/x"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                              // cut three-byte sequence: one
      {"\xF0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong start: each byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_valid_utf8(c.bytes), c.text);
}

}  // namespace
