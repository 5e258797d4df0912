/*
 * Pins down, by tables of code points, two questions asked when a character is written into script
 * text: whether it has a one-letter escape, and whether it counts as unprintable. The two are
 * independent: a double quote has a short escape and is still printable, while NUL has one and is
 * not.
 */
#include "pello/text/script_chars.h"

#include <gtest/gtest.h>

namespace {

using pello::text::is_unprintable;
using pello::text::short_escape_letter;

TEST(ScriptChars, ShortEscapes) {
  EXPECT_EQ(short_escape_letter(U'"'), '"');
  EXPECT_EQ(short_escape_letter(U'\\'), '\\');
  EXPECT_EQ(short_escape_letter(U'\t'), 't');
  EXPECT_EQ(short_escape_letter(U'\r'), 'r');
  EXPECT_EQ(short_escape_letter(U'\n'), 'n');
  EXPECT_EQ(short_escape_letter(U'\0'), '0');
  // None of these has a short escape, not even the single quote or the vertical tab and form feed,
  // which C would write as \v and \f.
  for (char32_t cp : {U'\'', U'a', U' ', U'\x0B', U'\x0C', U'\x7F', U'\u2028', U'\u0641'}) {
    // The cast makes a failure show the code point as a number.
    EXPECT_FALSE(short_escape_letter(cp).has_value()) << static_cast<uint32_t>(cp);
  }
}

struct PrintCase {
  char32_t code_point;
  bool unprintable;
  const char* what;
};

TEST(ScriptChars, Unprintable) {
  // The Unicode general category decides: separators, marks and the control, format, private-use,
  // surrogate and unassigned groups are unprintable, with the ASCII space as the one exception
  // among separators. The surrogate and the value above U+10FFFF are cast from integers because a
  // character literal cannot name them.
  const PrintCase cases[] = {
      {U'\0', true, "NUL"},
      {U'\x01', true, "SOH"},
      {U'\x1B', true, "ESC"},
      {U'\x1F', true, "US"},
      {U'\x7F', true, "DEL"},
      {U' ', false, "ASCII space"},
      {U'~', false, "tilde"},
      {U'\'', false, "single quote"},
      {U'"', false, "double quote (short escape, printable)"},
      {U'\x85', true, "NEL, a C1 control"},
      {U'\u00A0', true, "no-break space (Zs)"},
      {U'\u3000', true, "ideographic space (Zs)"},
      {U'\u2028', true, "line separator (Zl)"},
      {U'\u2029', true, "paragraph separator (Zp)"},
      {U'\u200C', true, "zero-width non-joiner (Cf)"},
      {U'\u200F', true, "right-to-left mark (Cf)"},
      {U'\uFEFF', true, "byte order mark (Cf)"},
      {U'\uE000', true, "private use (Co)"},
      {U'\U000F0000', true, "plane 15 private use (Co)"},
      {U'\u0378', true, "unassigned (Cn)"},
      {U'\uFFFF', true, "noncharacter (Cn)"},
      {U'\u0301', true, "combining acute (Mn)"},
      {U'\u064E', true, "Arabic fatha (Mn)"},
      {U'\u0903', true, "Devanagari visarga (Mc)"},
      {U'\u20DD', true, "combining enclosing circle (Me)"},
      {static_cast<char32_t>(0xD800), true, "surrogate (Cs)"},
      {static_cast<char32_t>(0x110000), true, "above the code space"},
      {U'\u00E9', false, "e acute"},
      {U'\u0641', false, "Arabic feh"},
      {U'\u06CC', false, "Farsi yeh"},
      {U'\u06F1', false, "extended Arabic-Indic digit one"},
      {U'\u20AC', false, "euro sign"},
      {U'\U0001F600', false, "emoji"},
      {U'\uFFFD', false, "replacement character"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_unprintable(c.code_point), c.unprintable) << c.what;
  }
}

}  // namespace
