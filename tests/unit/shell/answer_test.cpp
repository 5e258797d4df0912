// One answer per command, whichever thread answers; script payloads that cannot break out.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "pello/ipc/answer.h"
#include "pello/ipc/script_literal.h"

namespace pello {
namespace {

// Odd threads reject and even ones resolve, all racing for one call. The method returns true only
// to the thread whose answer was taken, so the winners and the deliveries must both number one.
TEST(Answerer, AnswersExactlyOnceAcrossThreads) {
  std::atomic<int> delivered{0};
  Answerer answerer([&](Answer) { ++delivered; });
  std::vector<std::thread> threads;
  std::atomic<int> won{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      if (t % 2 ? answerer.reject("no") : answerer.resolve_json_text("null")) ++won;
    });
  // The threads use the locals above by reference, so they must end before the counters are read
  // or go out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(delivered.load(), 1);
  EXPECT_EQ(won.load(), 1);
  EXPECT_TRUE(answerer.answered());
}

TEST(Answerer, DroppedUnansweredEndsTheCallWithAnError) {
  std::vector<Answer> got;
  {
    Answerer answerer([&](Answer a) { got.push_back(std::move(a)); });
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Answer::Kind::error);

  got.clear();
  {
    Answerer answerer([&](Answer a) { got.push_back(std::move(a)); });
    // Copies share one answered state: the answer given through the copy also settles the
    // original, and neither adds an error when it is destroyed.
    Answerer copy = answerer;
    copy.resolve_bytes({1, 2});
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Answer::Kind::bytes);
  EXPECT_EQ(got[0].body, std::string("\x01\x02", 2));
}

// The input mixes quotes, a closing script tag, line separators, a control byte and broken UTF-8.
// Inside its outer quotes the result may hold only printable ASCII, with no bare quote or angle
// bracket.
TEST(ScriptLiteral, NothingEndsTheLiteral) {
  std::string nasty = "\"); alert(1); (\"</script>\\\n\r\u2028\u2029 \x01 \xff \xe2\x82";
  std::string lit = script_string_literal(nasty);
  ASSERT_GE(lit.size(), 2u);
  EXPECT_EQ(lit.front(), '"');
  EXPECT_EQ(lit.back(), '"');
  std::string inner = lit.substr(1, lit.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    auto c = static_cast<unsigned char>(inner[i]);
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " at " << i;
    EXPECT_NE(c, '"');
    EXPECT_NE(c, '<');
    if (c == '\\') {
      ASSERT_LT(i + 1, inner.size());
      EXPECT_EQ(inner[i + 1], 'u') << "only \\u escapes";
      // Skips the u and four hex digits; with the loop's own step that passes the six characters
      // of one escape.
      i += 5;
    }
  }
  // U+1F600 lies beyond 16 bits, so it is written as the surrogate pair d83d and de00.
  EXPECT_EQ(script_string_literal("a\xf0\x9f\x98\x80"), "\"a\\ud83d\\ude00\"");
  EXPECT_EQ(script_json_value("{\"a\":1}"), "JSON.parse(\"{\\u0022a\\u0022:1}\")");
}

TEST(ScriptLiteral, IllFormedUtf8BecomesReplacementCharacters) {
  const std::string r = "\\ufffd";
  struct Case {
    std::string bytes;
    std::string literal;
  };
  // A sequence that starts validly but is cut off gives one replacement, while bytes that cannot
  // continue each other give one apiece: e0 80 af yields three, f0 9f 98 yields one.
  for (const Case& c : {
           Case{"\"\xc0\xa2\"", "\\u0022" + r + r + "\\u0022"},  // an overlong quote stays two bytes of junk
           Case{"\xe0\x80\xaf", r + r + r},                      // overlong "/"
           Case{"\xed\xa0\x80", r + r + r},                      // a surrogate
           Case{"\xf4\x90\x80\x80", r + r + r + r},              // above U+10FFFF
           Case{"\xf0\x9f\x98", r},                              // a cut-off sequence is one
           Case{"\xe2\x82x", r + "x"}, Case{"\xef\xbf\xbd", r},  // U+FFFD itself
       }) {
    EXPECT_EQ(script_string_literal(c.bytes), "\"" + c.literal + "\"") << c.literal;
  }
}

}  // namespace
}  // namespace pello
