// The sign-out poll, the focus hook and the watcher loop against a recording window and a real
// sign-in directory.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/signin/signout_watch.h"
#include "src/signin/watermark.h"
#include "stderr_capture.h"

namespace {

using namespace quvel::signin;
using signin_session_test::StderrCapture;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Already in the form the address parser gives, so the tests can compare "navigate " + kStartUrl
// with the recorded call byte for byte.
const std::string kStartUrl = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14";
const std::string kLogLine =
    "[quvel-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall\n";

// Records each call as "url", "clear", "cleared" or "navigate <address>". A clearing finishes only
// when the test says so (finish_clearing), as WebKit's removal finishes some time after it began.
struct RecordingWindow {
  std::mutex mutex;
  std::vector<std::string> calls;
  // Continuations accepted by the clear callback, held until finish_clearing. A refused clearing
  // adds nothing here.
  std::vector<std::function<void()>> pending_clearings;
  // Decides both what the "url" callback gives and whether a clearing is accepted.
  bool reachable = true;
  // Only the result given to the caller: the navigation is recorded whether this is true or false.
  bool navigation_reaches = true;

  void note(std::string call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::move(call));
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(calls, {});
  }
  // Runs what waits for the clearings begun so far, as the event loop would once they finished.
  void finish_clearing() {
    // The list is moved out under the lock but run after it is released. note() takes the same
    // non-recursive mutex, and so does a continuation that navigates, so running them with the
    // lock held would deadlock.
    std::vector<std::function<void()>> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = std::exchange(pending_clearings, {});
    }
    for (auto& then : done) {
      note("cleared");
      if (then) then();
    }
  }

  // The callbacks hold a pointer to this window, so the handle and its copies must not be used
  // after the window is destroyed.
  WatchedWindow handle() {
    return WatchedWindow{
        [this] {
          note("url");
          return reachable;
        },
        [this](std::function<void()> then) {
          note("clear");
          // The attempt is noted before this check, so a refused clearing still appears as "clear"
          // in the calls.
          if (!reachable) return false;
          std::lock_guard<std::mutex> lock(mutex);
          pending_clearings.push_back(std::move(then));
          return true;
        },
        [this](const std::string& url) {
          note("navigate " + url);
          return navigation_reaches;
        },
    };
  }
};

class SignoutPoll : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = signin_session_test::make_private_dir();
    ::setenv("QUVEL_SIGNIN_DIR", dir_.c_str(), 1);
    // The watermark belongs to the process and outlasts each test. Without the reset, a mark of
    // 1735600000001 left by one test would hide the stamp 7 written by another.
    signed_out_watermark.exchange(0);
  }
  void TearDown() override {
    ::unsetenv("QUVEL_SIGNIN_DIR");
    signin_session_test::remove_tree(dir_);
  }
  void write_stamp(const std::string& text) { signin_session_test::write_text(dir_ + "/signed-out-at", text); }

  // One poll; gives its result and what it logged.
  std::pair<bool, std::string> poll(const std::string& start_url = kStartUrl) {
    StderrCapture capture;
    // The handle is a temporary that is gone before finish_clearing runs, so a continuation that
    // navigates later must hold its own copies of the callback and the address.
    const bool result = poll_signed_out_elsewhere(window_.handle(), start_url);
    return {result, capture.finish()};
  }

  std::string dir_;
  RecordingWindow window_;
};

using Calls = std::vector<std::string>;

TEST_F(SignoutPoll, NoStampFileChangesNothing) {
  auto [result, log] = poll();
  EXPECT_TRUE(result);
  EXPECT_EQ(log, "");
  EXPECT_EQ(window_.take(), Calls{"url"});
  EXPECT_EQ(signed_out_watermark.load(), 0);
}

TEST_F(SignoutPoll, NewerStampActsOnceThenOnlyLargerStampsCount) {
  write_stamp("1735600000000\n");
  auto [result, log] = poll();
  EXPECT_TRUE(result);
  EXPECT_EQ(log, kLogLine);
  EXPECT_EQ(window_.take(), Calls{"clear"}) << "no load while the website data is still being cleared";
  EXPECT_EQ(signed_out_watermark.load(), 1735600000000);
  window_.finish_clearing();
  EXPECT_EQ(window_.take(), (Calls{"cleared", "navigate " + kStartUrl}));

  // The same stamp again, then a smaller one: nothing but the reachability check.
  auto [same_result, same_log] = poll();
  EXPECT_TRUE(same_result);
  EXPECT_EQ(same_log, "");
  EXPECT_EQ(window_.take(), Calls{"url"});

  // One below the mark, so it must not count as news even though the file has changed.
  write_stamp("1735599999999\n");
  auto [smaller_result, smaller_log] = poll();
  EXPECT_TRUE(smaller_result);
  EXPECT_EQ(smaller_log, "");
  EXPECT_EQ(window_.take(), Calls{"url"});
  EXPECT_EQ(signed_out_watermark.load(), 1735600000000) << "the watermark keeps the larger value";

  // One above the mark is enough to act again, which also shows that a poll can act more than
  // once.
  write_stamp("1735600000001\n");
  auto [next_result, next_log] = poll();
  EXPECT_EQ(next_log, kLogLine);
  window_.finish_clearing();
  EXPECT_EQ(window_.take(), (Calls{"clear", "cleared", "navigate " + kStartUrl}));
  EXPECT_EQ(signed_out_watermark.load(), 1735600000001);
}

TEST_F(SignoutPoll, StampsCompareAsSignedNumbers) {
  signed_out_watermark.exchange(-10);
  write_stamp("-3");
  auto [result, log] = poll();
  EXPECT_EQ(log, kLogLine);
  EXPECT_EQ(signed_out_watermark.load(), -3);

  // As signed numbers -3 is below 5, so the poll stays idle. An unsigned comparison would take -3
  // for a huge value and clear again.
  signed_out_watermark.exchange(5);
  write_stamp("-3");
  // Drops the "clear" recorded by the first poll, so that the last check sees the second poll
  // alone.
  window_.take();
  auto [later, later_log] = poll();
  EXPECT_EQ(later_log, "");
  EXPECT_EQ(window_.take(), Calls{"url"});
}

TEST_F(SignoutPoll, UnreadableStampCountsAsZero) {
  // The mark has to start below 0 here: a stamp read as 0 is not newer than the usual starting
  // mark of 0, and the poll would look idle.
  signed_out_watermark.exchange(-1);
  write_stamp("12 34");
  auto [result, log] = poll();
  EXPECT_EQ(log, kLogLine) << "0 is newer than -1";
  EXPECT_EQ(signed_out_watermark.load(), 0);
}

TEST_F(SignoutPoll, NavigatesToTheParsedStartAddress) {
  write_stamp("7");
  // Parsing lower-cases scheme and host, drops 443 as the default port of https, resolves "a/.."
  // away and writes the space as %20, while the query and fragment stay.
  auto [result, log] = poll("HTTPS://App.Quvel.IO:443/a/../room?id=4 2#top");
  EXPECT_TRUE(result);
  window_.finish_clearing();
  EXPECT_EQ(window_.take(), (Calls{"clear", "cleared", "navigate https://app.quvel.io/room?id=4%202#top"}));
}

TEST_F(SignoutPoll, UnparsableStartAddressClearsAndReportsReachability) {
  write_stamp("7");
  window_.reachable = false;
  auto [result, log] = poll("not an address");
  EXPECT_FALSE(result);
  EXPECT_EQ(log, kLogLine);
  // With no address to load, the poll asks "url" after the clearing, and that answer becomes its
  // result.
  EXPECT_EQ(window_.take(), (Calls{"clear", "url"}));
  EXPECT_EQ(signed_out_watermark.load(), 7);
}

TEST_F(SignoutPoll, WindowGoneGivesFalse) {
  window_.reachable = false;
  EXPECT_FALSE(poll().first) << "idle poll";

  write_stamp("9");
  window_.take();
  auto [result, log] = poll();
  EXPECT_FALSE(result) << "an acting poll whose clearing cannot reach the window";
  EXPECT_EQ(log, kLogLine);
  // The mark moves even though the clearing was refused, so the same stamp 9 will not start
  // another one.
  EXPECT_EQ(signed_out_watermark.load(), 9);
  window_.finish_clearing();
  EXPECT_EQ(window_.take(), Calls{"clear"}) << "nothing is loaded into a window that is gone";
}

// The poll's result is settled when the clearing is accepted, before the navigation is tried. The
// failed load therefore cannot change it, and only the "url" check of the next, idle poll gives
// false.
TEST_F(SignoutPoll, LoadFailureAfterTheClearingLeavesTheNextPollToNotice) {
  write_stamp("11");
  window_.navigation_reaches = false;
  EXPECT_TRUE(poll().first) << "the clearing reached the window";
  window_.finish_clearing();
  window_.reachable = false;
  EXPECT_FALSE(poll().first) << "the window is gone by the next poll";
  EXPECT_EQ(window_.take(), (Calls{"clear", "cleared", "navigate " + kStartUrl, "url"}));
}

TEST_F(SignoutPoll, FocusHookPollsOnGainedFocusOnly) {
  write_stamp("100");
  const auto event = [](pello::WindowEventKind kind, bool focused = false) {
    pello::WindowEvent e;
    e.kind = kind;
    e.focused = focused;
    return e;
  };
  using K = pello::WindowEventKind;
  // A stamp of 100 is already waiting, so if one of these events did poll, it would leave a
  // recorded call and move the mark from 0.
  const pello::WindowEvent ignored[] = {event(K::focused, false),  event(K::resized),   event(K::moved),
                                        event(K::close_requested), event(K::destroyed), event(K::scale_factor_changed),
                                        event(K::theme_changed),   event(K::drag_drop)};
  // One capture spans both halves: finding exactly one log line at the end also proves that the
  // ignored events logged nothing.
  StderrCapture capture;
  for (const auto& e : ignored) focus_hook(window_.handle(), kStartUrl, e);
  EXPECT_EQ(window_.take(), Calls{});
  EXPECT_EQ(signed_out_watermark.load(), 0);

  focus_hook(window_.handle(), kStartUrl, event(K::focused, true));
  EXPECT_EQ(capture.finish(), kLogLine);
  EXPECT_EQ(window_.take(), Calls{"clear"});
  window_.finish_clearing();
  EXPECT_EQ(window_.take(), (Calls{"cleared", "navigate " + kStartUrl}));
  EXPECT_EQ(signed_out_watermark.load(), 100);
}

TEST_F(SignoutPoll, WatcherLoopPollsUntilTheWindowIsGone) {
  std::atomic<int> polls{0};
  std::vector<Clock::time_point> times;
  WatchedWindow window{[&] {
                         times.push_back(Clock::now());
                         // Gives true for polls 1 to 3 and false for the fourth, which must end
                         // the loop. No stamp is written, so each poll comes down to this
                         // callback.
                         return ++polls < 4;
                       },
                       [](std::function<void()>) { return true; }, [](const std::string&) { return true; }};
  const auto start = Clock::now();
  signout_watcher_loop(window, kStartUrl, milliseconds(40));
  EXPECT_EQ(polls.load(), 4);
  // Fatal on a mismatch, because the lines below index into times. Only lower bounds are checked
  // there, as a busy machine may wake the loop late.
  ASSERT_EQ(times.size(), 4u);
  EXPECT_GE(times[0] - start, milliseconds(40)) << "the first poll comes one period after the start";
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], milliseconds(40));
}

TEST_F(SignoutPoll, WatcherThreadFirstPollsAfterOneAndAHalfSecondsAndEnds) {
  // Shared with the callback by value, so a watcher thread that outlives a failed test still has
  // valid objects to use.
  auto polled = std::make_shared<std::promise<Clock::time_point>>();
  auto count = std::make_shared<std::atomic<int>>(0);
  WatchedWindow window{[polled, count] {
                         // Only the first poll sets the promise, since a second set_value would
                         // throw inside the watcher thread.
                         if (++*count == 1) polled->set_value(Clock::now());
                         return false;
                       },
                       [](std::function<void()>) { return true; }, [](const std::string&) { return true; }};
  const auto start = Clock::now();
  start_signout_watcher_thread(window, kStartUrl);
  auto first = polled->get_future();
  // The limit turns a watcher that never polls into a failure instead of a hang.
  ASSERT_EQ(first.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto waited = first.get() - start;
  EXPECT_GE(waited, milliseconds(1500));
  EXPECT_LT(waited, milliseconds(2500));
  // Longer than the 1.5 seconds before the first poll, so a thread that kept going would have
  // raised the count to 2.
  std::this_thread::sleep_for(milliseconds(1700));
  EXPECT_EQ(count->load(), 1) << "a poll that gives false ends the thread";
}

}  // namespace
