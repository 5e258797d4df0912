// The JSON reader of page calls against nlohmann's own parse: the same verdicts, values and types.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "pello/ipc/json_text.h"

namespace pello {
namespace {

// A value written out with the kind of every number (unsigned, signed, float), so values that
// compare equal across kinds (0u and 0, 0 and -0.0) still tell apart. A float's text round-trips.
std::string typed(const nlohmann::json& v) {
  // The letter put before a number is what keeps the kinds apart: the text 0 gives "u0", -0 gives
  // "i0" and -0.0 gives "f-0.0", although nlohmann's own comparison calls all three equal.
  switch (v.type()) {
    case nlohmann::json::value_t::object: {
      std::string out = "{";
      // Each member is followed by a comma, the last one too, so {"a":1,"a":2} is written
      // {"a":u2,}. The object hands out its members in sorted key order, so the order in the
      // source text does not show. Keys go through dump() to have their quotes and NUL characters
      // escaped.
      for (const auto& [key, member] : v.items()) out += nlohmann::json(key).dump() + ":" + typed(member) + ",";
      return out + "}";
    }
    case nlohmann::json::value_t::array: {
      std::string out = "[";
      for (const auto& item : v) out += typed(item) + ",";
      return out + "]";
    }
    case nlohmann::json::value_t::number_unsigned: return "u" + v.dump();
    case nlohmann::json::value_t::number_integer: return "i" + v.dump();
    case nlohmann::json::value_t::number_float: return "f" + v.dump();
    // Strings, booleans and null come here. The strict handler throws on ill-formed UTF-8, so a
    // reader that let bad bytes into a string fails the test instead of having them quietly
    // replaced.
    default: return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  }
}

// nlohmann's verdict as text: "reject" or the typed value.
std::string nlohmann_reading(std::string_view text) {
  // The last argument turns exceptions off, and a parse failure comes back as a discarded value.
  // The bare word "reject" cannot be mistaken for a parsed string, since typed() leaves the quotes
  // around those.
  auto v = nlohmann::json::parse(text, nullptr, false);
  return v.is_discarded() ? "reject" : typed(v);
}

std::string our_reading(std::string_view text) {
  // An empty optional is the rejection, and it maps to the same word as in nlohmann_reading, so a
  // verdict and a value can be compared as one string.
  auto v = parse_json_text(text);
  return v ? typed(*v) : "reject";
}

// The quick reader may give up, but what it gives must be nlohmann's value.
void expect_same(std::string_view text) {
  std::string want = nlohmann_reading(text);
  EXPECT_EQ(our_reading(text), want) << testing::PrintToString(std::string(text));
  // An empty result passes here without a check, so this helper does not notice when the quick
  // reader starts to give up more often. The table of edges and the update chunk test pin that
  // down.
  if (auto quick = quick_json_value(text)) {
    EXPECT_EQ(typed(*quick), want) << testing::PrintToString(std::string(text));
  }
}

// A quick row needs a value from the quick reader. A slow row needs none from it but a value from
// parse_json_text, and a reject row needs none from either.
enum class Path { quick, slow, reject };

TEST(JsonText, EdgesWhereParsersDiffer) {
  using namespace std::string_literals;
  struct Case {
    // A std::string and not a C string, because some rows hold NUL bytes. Those rows use the s
    // suffix, which keeps the whole length of the literal; without it the text would end at the
    // first NUL.
    std::string text;
    Path path;          // who decides: the quick reader, nlohmann behind it, or a rejection
    const char* value;  // nlohmann's value (typed), also ours; null for a rejection
  };
  // In the raw literals a backslash reaches the parser as an escape; in the ordinary ones \x puts
  // the byte itself into the text. The number rows sit on both sides of the 64-bit limits:
  // 18446744073709551615 still fits an unsigned integer, and one more turns into a float.
  const Case cases[] = {
      // Duplicate keys: the last wins, also over a nested value.
      {R"({"a":1,"a":2})", Path::quick, "{\"a\":u2,}"},
      {R"({"a":{"b":1},"a":"x"})", Path::quick, "{\"a\":\"x\",}"},
      // Numbers: the kinds nlohmann gives, big ones included.
      {R"([0,-0,-0.0,1.0,1e2,1E+2,-5])", Path::quick, "[u0,i0,f-0.0,f1.0,f100.0,f100.0,i-5,]"},
      {R"([18446744073709551615,18446744073709551616])", Path::quick,
       "[u18446744073709551615,f1.8446744073709552e+19,]"},
      {R"([-9223372036854775808,-9223372036854775809])", Path::quick,
       "[i-9223372036854775808,f-9.223372036854776e+18,]"},
      {R"([12345678901234567890123,1e-400,4.9e-324])", Path::quick, "[f1.2345678901234568e+22,f0.0,f5e-324,]"},
      {R"({"a":1e400})", Path::reject, nullptr},
      {R"({"a":-1e400})", Path::reject, nullptr},
      {R"([01])", Path::reject, nullptr},
      {R"([1.])", Path::reject, nullptr},
      {R"([.5])", Path::reject, nullptr},
      {R"([+1])", Path::reject, nullptr},
      {R"([1-2])", Path::reject, nullptr},
      {R"([1e])", Path::reject, nullptr},
      // Escapes and surrogates.
      {R"(["\ud83d\ude00\u00e9\u0041\/\b\f\n\r\t\"\\"])", Path::quick, nullptr},
      {R"({"a\u0000b":"\u0000"})", Path::quick, "{\"a\\u0000b\":\"\\u0000\",}"},
      {R"(["\ud800"])", Path::reject, nullptr},
      {R"(["\udc00"])", Path::reject, nullptr},
      {R"(["\ude00\ud83d"])", Path::reject, nullptr},
      {R"(["\ud800\u0041"])", Path::reject, nullptr},
      {R"(["\ud800\ud800"])", Path::reject, nullptr},
      {R"(["\ud800x"])", Path::reject, nullptr},
      {R"({"\udfff":1})", Path::reject, nullptr},
      {R"(["\u00G0"])", Path::reject, nullptr},
      {R"(["\u00e"])", Path::reject, nullptr},
      {R"(["\x41"])", Path::reject, nullptr},
      {R"(["\'"])", Path::reject, nullptr},
      // UTF-8 as it stands in strings.
      {"[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\x7f\"]", Path::quick, nullptr},
      {"[\"\xff\"]", Path::reject, nullptr},
      {"[\"\xc0\xaf\"]", Path::reject, nullptr},          // overlong
      {"[\"\xe0\x80\xaf\"]", Path::reject, nullptr},      // overlong
      {"[\"\xed\xa0\x80\"]", Path::reject, nullptr},      // an encoded surrogate
      {"[\"\xf4\x90\x80\x80\"]", Path::reject, nullptr},  // past U+10FFFF
      {"[\"\xc3\"]", Path::reject, nullptr},              // cut short
      {"[\"\xe2\x82\"]", Path::reject, nullptr},
      {"[\"\x80\"]", Path::reject, nullptr},
      {"\xc3\xa9", Path::reject, nullptr},  // outside a string
      // Control characters and NUL.
      {"[\"a\tb\"]", Path::reject, nullptr},
      {"[\"a\x01\"]", Path::reject, nullptr},
      {"[\"a\0b\"]"s, Path::reject, nullptr},
      {"{\"a\":1}\0"s, Path::slow, "{\"a\":u1,}"},  // nlohmann stops at a NUL byte
      {"{\"a\":1}\0garbage"s, Path::slow, "{\"a\":u1,}"},
      {"{\"a\":\0}"s, Path::reject, nullptr},
      // Byte-order mark, white space, structure.
      {"\xef\xbb\xbf{\"a\":true}", Path::slow, "{\"a\":true,}"},
      {"{\"a\":1}\xef\xbb\xbf", Path::reject, nullptr},
      {" \t\r\n{ \"a\" : [ 1 , 2 ] } \n", Path::quick, "{\"a\":[u1,u2,],}"},
      {"{\"a\":1}\x0c", Path::reject, nullptr},
      {"{\"a\":1}\xc2\xa0", Path::reject, nullptr},
      {" ", Path::reject, nullptr},
      {"{\"a\":1}{}", Path::reject, nullptr},
      {"{\"a\":1,}", Path::reject, nullptr},
      {"[1,]", Path::reject, nullptr},
      {"{\"a\" 1}", Path::reject, nullptr},
      {"{a:1}", Path::reject, nullptr},
      {"{'a':1}", Path::reject, nullptr},
      {"{/*c*/}", Path::reject, nullptr},
      {"[tru]", Path::reject, nullptr},
      {"[truex]", Path::reject, nullptr},
      {"[nul]", Path::reject, nullptr},
      {"[NaN]", Path::reject, nullptr},
      {"{\"text\": ", Path::reject, nullptr},
      {"[true,false,null]", Path::quick, "[true,false,null,]"},
      {"\"just a string\"", Path::quick, "\"just a string\""},
      {"7", Path::quick, "u7"},
      // Depth: the quick reader takes 128 levels; nlohmann has no limit.
      {std::string(128, '[') + std::string(128, ']'), Path::quick, nullptr},
      {std::string(129, '[') + std::string(129, ']'), Path::slow, nullptr},
      {std::string(1000, '[') + std::string(1000, ']'), Path::slow, nullptr},
      {std::string(1000, '[') + std::string(999, ']'), Path::reject, nullptr},
  };
  for (const Case& c : cases) {
    // Only the first 80 bytes go into the trace, so a failure in a row of 1000 brackets stays
    // readable.
    SCOPED_TRACE(testing::PrintToString(c.text.size() > 80 ? c.text.substr(0, 80) + "..." : c.text));
    std::string old_reading = nlohmann_reading(c.text);
    // The row itself is held against nlohmann before our reader is looked at. If a row is mistaken
    // or the library changes its verdict, this check fails, not just the comparison of the two
    // readers.
    EXPECT_EQ(old_reading == "reject", c.path == Path::reject);
    // An accepted row may leave the value null as well, as the surrogate pair and the deep arrays
    // do. That drops only the fixed text; the readings are still compared with each other below.
    if (c.value) {
      EXPECT_EQ(old_reading, c.value);
    }
    EXPECT_EQ(our_reading(c.text), old_reading);
    auto quick = quick_json_value(c.text);
    // This works in both directions: a slow or rejected text must get nothing from the quick
    // reader, and a quick row fails if the reader falls back, even when the final value would be
    // right.
    EXPECT_EQ(quick.has_value(), c.path == Path::quick);
    if (quick) {
      EXPECT_EQ(typed(*quick), old_reading);
    }
  }
}

TEST(JsonText, LongStringsWithSpecialBytesAtEveryOffset) {
  std::string plain;
  const char* base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 7 and 64 share no factor, so the index walks through all 64 characters before it repeats: 0,
  // 7, 14 and on to 63, then 6. Neighbours differ, so a lost or shifted byte changes the value.
  for (int i = 0; i < 1000; ++i) plain += base64[i * 7 % 64];
  // The list mixes valid escapes, valid raw UTF-8, control bytes, broken UTF-8 and bad escapes.
  // The lone quote at the end closes the string early and leaves the rest as trailing text. No
  // verdict is written down here; expect_same takes it from nlohmann.
  const std::string specials[] = {"\\n",  "\\\"", "\\\\", "\\u00e9", "\\ud83d\\ude00", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                  "\x7f", "\x1f", "\t",   "\xff",    "\xc3",           "\\ud800",  "\\q",
                                  "\""};
  for (const std::string& special : specials) {
    // The offsets crowd at the start, around 16 and at the last bytes of the 1000, so a special
    // byte falls at different places in whatever blocks a reader may take. At 1000 the second
    // substr is empty, which is allowed, and the special comes last.
    for (std::size_t at : std::initializer_list<std::size_t>{0,  1,  2,  3,   4,   5,   6,   7,   8,   9,
                                                             15, 16, 17, 500, 991, 992, 993, 998, 999, 1000}) {
      std::string text = "{\"data\":\"" + plain.substr(0, at) + special + plain.substr(at) + "\"}";
      expect_same(text);
      // The two bytes cut off are the closing quote and the brace. A special at offset 1000 then
      // stands at the very end of the input, where an escape or a UTF-8 sequence has nothing after
      // it.
      expect_same(text.substr(0, text.size() - 2));  // unterminated
    }
  }
}

TEST(JsonText, UpdateChunkBodyTakesTheQuickPath) {
  // The generator's output is fixed by the standard, so seed 7 gives the same body on each run.
  std::mt19937 random(7);
  std::string data;
  for (int i = 0; i < 1398104; ++i)
    data += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[random() % 64];
  data += "==";
  std::string body = "{\"data\":\"" + data + "\"}";
  auto quick = quick_json_value(body);
  // The reason for this test: parse_json_text would give the right value through nlohmann too, so
  // only asking the quick reader directly shows that a body of this size does not fall back.
  ASSERT_TRUE(quick.has_value());
  EXPECT_EQ((*quick)["data"].get_ref<const std::string&>(), data);
  EXPECT_EQ(typed(*parse_json_text(body)), nlohmann_reading(body));
}

// The text comes by value, so the caller's string stays whole and this function gives away its own
// copy. The test below relies on that when it reads the same text with nlohmann afterwards.
std::string taken_reading(std::string text) {
  auto v = take_json_text(std::move(text));
  return v ? typed(*v) : "reject";
}

// A long string that makes up most of a taken text keeps the text's buffer; every other shape
// reads as nlohmann reads it.
TEST(JsonText, TakenTextLendsItsBufferToTheLongString) {
  std::string big(100000, 'x');
  // Changing each seventh byte gives the string a pattern, so characters moved by the wrong
  // distance would not compare equal, as they would in a run of plain x.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('A' + i % 26);
  std::string body = "{\"data\":\"" + big + "\"}";
  // The address has to be noted before the move, since body no longer owns the buffer afterwards.
  const char* buffer = body.data();
  auto taken = take_json_text(std::move(body));
  ASSERT_TRUE(taken.has_value());
  const std::string& data = (*taken)["data"].get_ref<const std::string&>();
  EXPECT_EQ(data, big);
  // Equal addresses mean the buffer was kept and not copied. The long string starts nine bytes
  // into the text, after {"data":", so its characters must also have been moved to the front of
  // that buffer.
  EXPECT_EQ(data.data(), buffer);

  const std::string q = "\"" + big + "\"";
  const std::string shapes[] = {
      q,
      "[" + q + "]",
      "[1,{\"a\":[" + q + "]},null]",
      "{\"a\":1,\"data\":" + q + ",\"b\":\"x\"}",
      "{\"data\":" + q + ",\"data\":\"small\"}",  // a repeated key drops the long string
      "{\"data\":\"small\",\"data\":" + q + "}",
      "{\"o\":{\"data\":" + q + "},\"o\":1}",
      "{\"data\":" + q + ",\"k\":1,\"k\":2}",
      "{" + q + ":1}",  // a long key is copied
      "{\"data\":\"" + big + "\\n\"}",
      "{\"data\":\"\\t" + big + "\"}",
      "{\"data\":" + q + "}x",
      "{\"data\":" + q,
      "{\"data\":\"" + big,
      "[" + q + "," + q + "]",  // neither is most of the text
      "[\"" + big.substr(0, 70000) + "\",\"" + big.substr(0, 30000) + "\"]",
      "{\"data\":\"" + big.substr(0, 50000) + "\\u0000" + big.substr(50000) + "\"}",
      "\xef\xbb\xbf" + q,
  };
  for (const std::string& text : shapes) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)));
    // Both the kept buffer and the ordinary path must give the same result, so this loop compares
    // values only and does not ask which of the two was taken.
    EXPECT_EQ(taken_reading(text), nlohmann_reading(text));
  }
}

// Random edits of small documents, each read by both: verdicts, values and number kinds agree.
TEST(JsonText, MatchesNlohmannOnEditedDocuments) {
  const std::string seeds[] = {
      R"({"text":"hi","lang":"fa-IR","rate":1.5})",
      R"({"filename":"quvel.deb","total":67108864})",
      R"({"op":"size","width":800,"height":-600.25e-1,"label":null})",
      R"([{"a":[1,2,{"b":"\u00e9\ud83d\ude00"}]},true,false,null,"x\"y\\z",-0,1e308])",
      "{\"t\":\"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe2\x82\xac \xf0\x9f\x98\x80\",\"k\":\"\\n\\t\\/\"}",
      R"({"a":{"a":{"a":{"a":[[[[]]]],"a":18446744073709551615}}},"n":-9223372036854775808})",
  };
  // Structure characters, pieces of numbers and literals, white space, control bytes, and lead and
  // continuation bytes of UTF-8. Drawing from these makes an edit more likely to land near a
  // grammar rule than a random byte would.
  const char alphabet[] = {'{',    '}',    '[',    ']',    '"',    '\\',   ',',    ':',    '-',    '+',
                           '0',    '1',    '9',    '.',    'e',    'E',    't',    'n',    'u',    'd',
                           '8',    'a',    'f',    ' ',    '\t',   '\n',   '\0',   '\x1f', '\x7f', '\x80',
                           '\xbf', '\xc2', '\xc3', '\xe0', '\xed', '\xef', '\xf0', '\xf4', '\xff'};
  std::mt19937 random(20261231);
  int accepted = 0, rejected = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string text = seeds[random() % std::size(seeds)];
    int edits = 1 + static_cast<int>(random() % 3);
    // Erasing can empty the text, and the next edit would then take a remainder by zero, so the
    // loop stops there.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // The place is always below the size, so the two inserting edits put bytes in front of an
      // existing one and never append at the end.
      std::size_t at = random() % text.size();
      char c = alphabet[random() % sizeof(alphabet)];
      switch (random() % 4) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        // Asks for one to three bytes; erase itself stops at the end of the string.
        case 2: text.erase(at, 1 + random() % 3); break;
        default: text.insert(at, text.substr(random() % text.size(), random() % 6)); break;
      }
    }
    std::string want = nlohmann_reading(text);
    (want == "reject" ? rejected : accepted)++;
    // ASSERT ends the test at the first difference, so a broken reader does not print thousands of
    // failing rounds.
    ASSERT_EQ(our_reading(text), want) << testing::PrintToString(text);
    if (auto quick = quick_json_value(text)) {
      ASSERT_EQ(typed(*quick), want) << testing::PrintToString(text);
    }
  }
  // Both sides of the verdict were exercised.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(rejected, 1000);
}

}  // namespace
}  // namespace pello
