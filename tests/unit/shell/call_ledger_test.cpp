// Call numbers: their form, one run per number, stale documents; the channel store's ids and
// owners.
#include <gtest/gtest.h>

#include <set>

#include "pello/ipc/call_ledger.h"
#include "pello/ipc/channel_store.h"

namespace pello {
namespace {

const std::string kToken(32, 'a');
const std::string kOtherToken = std::string(31, 'b') + "c";

TEST(CallId, OnlyTheBridgesForm) {
  auto id = parse_call_id(kToken + ":17");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->document, kToken);
  EXPECT_EQ(id->seq, 17u);
  EXPECT_EQ(parse_call_id(kToken + ":18446744073709551615")->seq, UINT64_MAX);
  for (std::string bad :
       {std::string(), kToken, kToken + ":", kToken + ":0", kToken + ":01", kToken + ":-1", kToken + ":1x",
        kToken + ": 1", kToken + ":18446744073709551616", std::string(31, 'a') + ":1", std::string(33, 'a') + ":1",
        std::string(32, 'A') + ":1", std::string(31, 'a') + "g:1", kToken + std::string(":1\0", 3)}) {
    EXPECT_FALSE(parse_call_id(bad)) << bad;
  }
}

TEST(CallLedger, EachNumberRunsOnceAndEarlierDocumentsAreStale) {
  const std::string view = "ledger-view-1";
  EXPECT_EQ(note_call(view, 1, {kToken, 1}), Arrival::first);
  EXPECT_EQ(note_call(view, 1, {kToken, 2}), Arrival::first);
  EXPECT_EQ(note_call(view, 1, {kToken, 1}), Arrival::repeated);
  EXPECT_EQ(note_call(view, 1, {kToken, 2}), Arrival::repeated);
  // Another webview keeps its own ledger.
  EXPECT_EQ(note_call("ledger-view-2", 1, {kToken, 1}), Arrival::first);
  // The webview has a new document: calls of the old one's token are stale, the new one's run.
  EXPECT_EQ(note_call(view, 2, {kToken, 3}), Arrival::stale);
  EXPECT_EQ(note_call(view, 2, {kOtherToken, 1}), Arrival::first);
  EXPECT_EQ(note_call(view, 2, {kOtherToken, 1}), Arrival::repeated);
}

TEST(CallLedger, OldNumbersBeyondTheWindowCountAsRepeated) {
  const std::string view = "ledger-view-3";
  for (std::uint64_t seq = 1; seq <= 5000; ++seq) ASSERT_EQ(note_call(view, 1, {kToken, seq}), Arrival::first) << seq;
  EXPECT_EQ(note_call(view, 1, {kToken, 1}), Arrival::repeated);
  EXPECT_EQ(note_call(view, 1, {kToken, 4999}), Arrival::repeated);
  EXPECT_EQ(note_call(view, 1, {kToken, 5001}), Arrival::first);
}

TEST(CallLedger, AClosedWebviewLeavesNothingBehind) {
  const std::string closed = "ledger-view-4";
  const std::string open = "ledger-view-5";
  for (std::uint64_t seq = 1; seq <= 3; ++seq) {
    ASSERT_EQ(note_call(closed, 2, {kToken, seq}), Arrival::first);
    ASSERT_EQ(note_call(open, 2, {kToken, seq}), Arrival::first);
  }
  forget_webview_calls(closed);
  // Nothing of the closed webview is kept: a later webview of that label starts afresh, even at
  // an earlier document number, while the other webview still knows its calls.
  EXPECT_EQ(note_call(closed, 1, {kToken, 1}), Arrival::first);
  EXPECT_EQ(note_call(closed, 1, {kToken, 3}), Arrival::first);
  EXPECT_EQ(note_call(open, 2, {kToken, 3}), Arrival::repeated);
  forget_webview_calls("ledger-view-never-seen");
  EXPECT_EQ(note_call(open, 2, {kToken, 1}), Arrival::repeated);
}

TEST(ChannelStore, RandomIdsOfTheirOwnWebviewDroppedWithItsPage) {
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 200; ++i) {
    std::uint64_t id = channel_store_put("channel-a", Answer{Answer::Kind::json, std::to_string(i)});
    EXPECT_GT(id, 0u);
    EXPECT_LT(id, std::uint64_t{1} << 53);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 200u);
  std::uint64_t kept = channel_store_put("channel-b", Answer{Answer::Kind::json, "\"b\""});
  EXPECT_FALSE(channel_store_take("channel-a", kept)) << "another webview's answer";
  auto taken = channel_store_take("channel-b", kept);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->body, "\"b\"");
  EXPECT_FALSE(channel_store_take("channel-b", kept)) << "fetched once";

  drop_channel_answers("channel-a");
  for (std::uint64_t id : ids) EXPECT_FALSE(channel_store_take("channel-a", id));
}

}  // namespace
}  // namespace pello
