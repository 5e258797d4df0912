// Main-loop posting, managed state, the run time and native events (no display needed).
#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <thread>

#include "pello/core/app.h"
#include "pello/core/async.h"
#include "pello/core/events.h"
#include "pello/core/main_thread.h"
#include "pello/core/state.h"
#include "pello/ipc/invoke_key.h"

namespace pello {
namespace {

TEST(MainThread, RunAndWaitInlineOnMainAndQueuedFromWorkers) {
  // Has to come first: the next call runs inline only on the thread marked as main, and no loop is
  // running yet that could serve a queued one.
  mark_main_thread();
  EXPECT_EQ(run_on_main_and_wait([] { return 41 + 1; }), 42);  // inline: no loop is running

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::atomic<int> answers{0};
  std::thread worker([&] {
    EXPECT_FALSE(on_main_thread());
    for (int i = 0; i < 100; ++i) {
      // The job returns -1 when it runs on the wrong thread, which never equals i, so such a run
      // is not counted.
      auto got = run_on_main_and_wait([i] { return on_main_thread() ? i : -1; });
      if (got == i) ++answers;
    }
    // Each earlier call waited for its result, so all hundred are done before the loop is told to
    // quit.
    post_to_main([loop] { g_main_loop_quit(loop); });
  });
  g_main_loop_run(loop);
  // Joining before the loop had run would deadlock, with the worker waiting for the main thread
  // and the main thread for the worker.
  worker.join();
  g_main_loop_unref(loop);
  EXPECT_EQ(answers.load(), 100);
}

// Values are keyed by type: a second int is refused and the first kept, while a string has a place
// of its own.
TEST(State, FirstValueOfATypeStays) {
  StateStore store;
  EXPECT_EQ(store.get<int>(), nullptr);
  EXPECT_TRUE(store.manage<int>(1));
  EXPECT_FALSE(store.manage<int>(2));
  EXPECT_EQ(*store.get<int>(), 1);
  EXPECT_TRUE(store.manage<std::string>("x"));
  EXPECT_EQ(*store.get<std::string>(), "x");
}

TEST(AsyncRunTime, BlockingJobsAndTasks) {
  auto f = spawn_blocking([] { return std::this_thread::get_id(); });
  EXPECT_NE(f.get(), std::this_thread::get_id());
  // An exception thrown in the job is carried by the future and thrown again from get.
  auto failing = spawn_blocking([]() -> int { throw std::runtime_error("x"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  std::promise<int> done;
  spawn_async([&] { done.set_value(7); });
  EXPECT_EQ(done.get_future().get(), 7);
}

TEST(InvokeKey, TwentyCharactersOfZ85AndFreshEachTime) {
  auto a = make_invoke_key();
  auto b = make_invoke_key();
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(a->size(), kInvokeKeyLength);
  // With 85 possible characters in each place, two equal keys by chance are too unlikely to
  // matter.
  EXPECT_NE(*a, *b);
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  for (char c : *a) EXPECT_NE(alphabet.find(c), std::string::npos) << c;
}

// Names may hold letters, digits, dash, underscore, slash and colon, and may not be empty.
// Emitting a valid name that nobody listens to still succeeds.
TEST(Events, NamesAndNativeListeners) {
  for (const char* ok : {"shell://progress", "a", "A_b-c/d:e9"}) EXPECT_TRUE(is_valid_event_name(ok)) << ok;
  for (const char* bad : {"", "a b", "a.b", "a!", "\xd9\x83"}) EXPECT_FALSE(is_valid_event_name(bad)) << bad;
  App app;
  std::vector<std::string> got;
  EventId id =
      listen_event(app, "shell://progress", [&](std::string_view, std::string_view p) { got.emplace_back(p); });
  EXPECT_TRUE(emit_event(app, "shell://progress", R"({"received":1})").ok());
  EXPECT_TRUE(emit_event(app, "other", "1").ok());
  EXPECT_FALSE(emit_event(app, "bad name", "1").ok());
  unlisten_event(app, id);
  EXPECT_TRUE(emit_event(app, "shell://progress", "2").ok());
  // One payload only: the event of another name and the one sent after unlistening must not
  // arrive.
  EXPECT_EQ(got, std::vector<std::string>{R"({"received":1})"});
}

}  // namespace
}  // namespace pello

#include <cstdlib>

#include "pello/webview/hooks.h"

namespace pello {
namespace {

TEST(DataFolder, XdgDataHomeElseLocalShareUnderHome) {
  const char* saved_xdg = std::getenv("XDG_DATA_HOME");
  const char* saved_home = std::getenv("HOME");
  // Copied before the environment changes, since setenv may invalidate the pointers getenv
  // returned.
  std::string xdg = saved_xdg ? saved_xdg : "", home = saved_home ? saved_home : "";
  setenv("HOME", "/home/u", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  // EXPECT and not ASSERT, so that a mismatch does not leave the test before the variables are put
  // back.
  EXPECT_EQ(default_data_directory("dev.pello.shelltest"), "/data/dev.pello.shelltest");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_data_directory("dev.pello.shelltest"), "/home/u/.local/share/dev.pello.shelltest");
  // If it was unset at the start nothing is needed, as the unsetenv above already left it so.
  if (saved_xdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  if (saved_home) setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace pello
