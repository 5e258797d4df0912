/*
 * Exercises the shared sign-in record: building one from a user id and a token, writing it as JSON
 * text, reading it back, and the millisecond clock used for its time. Tables pair an input with
 * the expected verdict, and a loop passes each row to the function and looks at the fields only
 * when a record came back. Limits on user id and token are tested both on building and on reading,
 * so a change to either rule has to be made in both tables. The tests share only the constant
 * kToken and may run in any order.
 */
#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "shared_signin/record.h"

namespace shared_signin {
namespace {

// Sixteen is the shortest accepted length, as the first table refuses 15, so cutting one character
// here would turn the accepting rows into refusals.
const std::string kToken = "abcdefghijklmnop";  // 16 bytes

// User ids are tested at 0, 64 and 65 bytes, tokens at 15, 16, 4096 and 4097, so both sides of
// each limit are covered.
TEST(SharedRecord, NewRecordChecksBothTexts) {
  struct Case {
    std::string user_id;
    std::string token;
    bool ok;
  };
  // The refused tokens with a space, a non-ASCII letter or a NUL are still 16 bytes long, so only
  // the odd byte can be the reason. The NUL row passes its length explicitly, because a plain
  // literal would end after 8 bytes and fail for being short.
  const Case cases[] = {
      {"u", kToken, true},
      {std::string(64, 'a'), kToken, true},
      {std::string(65, 'a'), kToken, false},
      {"", kToken, false},
      {"A-z_09", kToken, true},
      {"user.name", kToken, false},
      {"us er", kToken, false},
      {"\xC3\xBC"
       "ser",
       kToken, false},  // non-ASCII letter
      {"u", std::string(15, 'a'), false},
      {"u", std::string(4096, 'a'), true},
      {"u", std::string(4097, 'a'), false},
      {"u", "+abcdefghijklmn/", true},
      {"u", "abcdefgh=ijklmn~", true},
      {"u", "abc.efgh_ijk-mno", true},
      {"u", "abcdefgh ijklmno", false},
      {"u", "abcdefgh\xC3\xBCijklmn", false},
      {"u", std::string("abcdefgh\0ijklmno", 16), false},
  };
  for (const Case& c : cases) {
    // The exact time cannot be known, so the clock is read before and after and updated_at has to
    // fall between the two, ends included.
    const auto before = now_ms();
    auto record = new_shared_record(c.user_id, c.token);
    ASSERT_EQ(record.has_value(), c.ok) << c.user_id << " / " << c.token;
    if (record) {
      EXPECT_EQ(record->v, 1);
      EXPECT_EQ(record->user_id, c.user_id);
      EXPECT_EQ(record->refresh_token, c.token);
      EXPECT_GE(record->updated_at, before);
      EXPECT_LE(record->updated_at, now_ms());
    }
  }
}

// The empty text gives false because no byte offends; length is not this function's concern.
TEST(SharedRecord, TokenSetTest) {
  EXPECT_FALSE(has_non_token_byte(""));
  EXPECT_FALSE(has_non_token_byte("AZaz09+-./=_~"));
  // Space, DEL, a control byte and the ASCII punctuation outside the allowed seven marks. Each
  // follows two good bytes, so a check that stopped at the first byte would fail.
  for (char c : std::string(" !\"#$%&'()*,:;<>?@[\\]^`{|}\x7f\x01")) {
    EXPECT_TRUE(has_non_token_byte(std::string("ab") + c)) << int(c);
  }
  // Where char is signed this byte is negative, so it shows whether the lookup treats bytes as
  // unsigned.
  EXPECT_TRUE(has_non_token_byte("\x80"));
}

// The whole text is compared, which fixes the key order, the absence of spaces and the unescaped
// slash.
TEST(SharedRecord, StoredTextIsCompactAndOrdered) {
  SharedRecord r{1, "user-1", "tok/en+with=signs", -42};
  EXPECT_EQ(record_to_json(r), R"({"v":1,"user_id":"user-1","refresh_token":"tok/en+with=signs","updated_at":-42})");
  // Too large for 32 bits, so a narrowed time would not survive the round trip.
  r.updated_at = 1767170000123;
  const std::string text = record_to_json(r);
  EXPECT_EQ(text.find_first_of(" \t\n\r"), std::string::npos);
  auto back = record_from_json(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->v, 1);
  EXPECT_EQ(back->user_id, r.user_id);
  EXPECT_EQ(back->refresh_token, r.refresh_token);
  EXPECT_EQ(back->updated_at, r.updated_at);
}

TEST(SharedRecord, StringEscapesAreStandard) {
  // Texts that break the rules never become records, but the writer still escapes them properly.
  SharedRecord r{1, "a\"b\\c\n", "x", 0};
  // The expected text is a raw string, so each backslash in it is a real byte: the newline in the
  // user id must come out as a backslash and an n.
  EXPECT_EQ(record_to_json(r), R"({"v":1,"user_id":"a\"b\\c\n","refresh_token":"x","updated_at":0})");
}

// Stored texts and whether they read as a record (with the updated_at they give).
TEST(SharedRecord, AcceptanceRules) {
  // The token with its JSON quotes, ready to be spliced between the raw string pieces.
  const std::string tok = "\"" + kToken + "\"";
  struct Case {
    std::string text;
    bool ok;
    // Compared only for accepted rows; refused rows carry 0 as filler. The lowest value is written
    // as a subtraction because 9223372036854775808 does not fit in long long before the minus is
    // applied.
    long long updated_at;
  };
  // Two shapes are accepted: an object with its keys in any order, or an array in the order v,
  // user_id, refresh_token, updated_at. A missing time reads as 0, but one of the wrong type or
  // outside 64 bits refuses the whole text. Repeating a known key refuses it too, while unknown
  // keys are passed over even when repeated. Version 257 is there because narrowing it to 8 bits
  // would give 1. Only JSON white space may surround the value, so a form feed, a NUL or a byte
  // order mark refuses it.
  const Case cases[] = {
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":5})", true, 5},
      {R"({"updated_at":7,"refresh_token":)" + tok + R"(,"user_id":"u1","v":1,"extra":{"a":[1,{"b":null}]}})", true, 7},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}", true, 0},
      {R"({"extra":[],"v":1,"x":"y","user_id":"u1","n":1.5e3,"refresh_token":)" + tok + R"(,"t":true})", true, 0},
      {R"([1,"u1",)" + tok + "]", true, 0},
      {R"([1,"u1",)" + tok + ",9]", true, 9},
      {R"([1,"u1",)" + tok + ",9,10]", false, 0},
      {R"([1,"u1"])", false, 0},
      {"[]", false, 0},
      {R"([1,"u1",)" + tok + ",null]", false, 0},
      {R"([1,"u1",)" + tok + ",[9]]", false, 0},
      {R"({"v":2,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1.0,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1e0,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":-1,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":256,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":257,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":"1","user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":true,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":"u1"})", false, 0},
      {R"({"v":1,"user_id":"u1","user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"v":1,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":1,"updated_at":1})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"x":1,"x":2})", true, 0},
      {R"({"v":1,"user_id":1,"refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":["u1"],"refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":{"t":1}})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":"5"})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":1.5})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":null})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":-9223372036854775808})", true,
       -9223372036854775807LL - 1},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":9223372036854775807})", true,
       9223372036854775807LL},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":9223372036854775808})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + R"(,"updated_at":-9223372036854775809})", false, 0},
      {R"({"v":1,"user_id":"u\u0031","refresh_token":)" + tok + "}", true, 0},  // escapes decoded
      {R"({"v":1,"user_id":"u\u00fc","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":"","refresh_token":)" + tok + "}", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":"short"})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":"abcdefgh ijklmnop"})", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}\n", true, 0},
      {" \t\r\n"
       R"({"v":1,"user_id":"u1","refresh_token":)" +
           tok + "} \t\r\n",
       true, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}x", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}{}", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}\f", false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}" + std::string("\0garbage", 8), false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}" + std::string("\0", 1), false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "} " + std::string("\0\n", 2), false, 0},
      {std::string("\0", 1) + R"({"v":1,"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {"\xEF\xBB\xBF"
       R"({"v":1,"user_id":"u1","refresh_token":)" +
           tok + "}",
       false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok, false, 0},
      {R"({"v":1,"user_id":"u1","refresh_token":)" + tok + ",}", false, 0},
      {R"({"v":1,/*c*/"user_id":"u1","refresh_token":)" + tok + "}", false, 0},
      {"", false, 0},
      {"  \n", false, 0},
      {"null", false, 0},
      {"true", false, 0},
      {"1", false, 0},
      {"\"text\"", false, 0},
      {"{}", false, 0},
      {"\xFF\xFE", false, 0},
  };
  for (const Case& c : cases) {
    auto record = record_from_json(c.text);
    ASSERT_EQ(record.has_value(), c.ok) << c.text;
    if (record) {
      EXPECT_EQ(record->user_id, "u1");
      EXPECT_EQ(record->refresh_token, kToken);
      EXPECT_EQ(record->updated_at, c.updated_at) << c.text;
    }
  }
}

// A parser that recursed once per bracket could exhaust the stack here, so the depth must not cost
// stack space.
TEST(SharedRecord, DeepOrOddInputNeverCrashes) {
  std::string deep(200000, '[');
  EXPECT_FALSE(record_from_json(deep).has_value());
  // The nesting sits under an unknown key and is well formed, so it has to be skipped and the
  // record still accepted; a depth limit below 50000 would break this.
  std::string nested = R"({"v":1,"user_id":"u1","refresh_token":")" + kToken + R"(","x":)" + std::string(50000, '[') +
                       std::string(50000, ']') + "}";
  EXPECT_TRUE(record_from_json(nested).has_value());
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_FALSE(record_from_json(bytes).has_value());
}

// The wall clock in whole milliseconds since the epoch, between two readings taken around the call.
TEST(SharedRecord, NowMsIsUnixMilliseconds) {
  const auto wall_ms = [] {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Widened before multiplying, and the nanoseconds are cut, not rounded: 5 s and 1999999 ns
    // give 5001.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  };
  for (int i = 0; i < 50; ++i) {
    const std::int64_t before = wall_ms();
    const std::int64_t now = now_ms();
    const std::int64_t after = wall_ms();
    // Equality has to pass, since the three readings often fall within one millisecond.
    ASSERT_GE(now, before);
    ASSERT_LE(now, after);
  }
}

}  // namespace
}  // namespace shared_signin
