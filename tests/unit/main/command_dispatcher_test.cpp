// The command handler as the shell calls it: names, parameter reading, answers, events, exit.
#include "src/main/command_dispatcher.h"
#include "src/update/updater.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pello/core/events.h"
#include "pello/core/main_thread.h"
#include "tests/support/fake_tool_env.h"
#include "tests/support/temp_dir.h"

namespace quvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quvel::testing::FakeToolEnv;

struct Answers {
  std::mutex mutex;
  std::vector<pello::Answer> seen;
};

class PageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = std::make_unique<quvel_test::TempDir>("quvel-commands-test-");
    setenv("TMPDIR", tmp_->str().c_str(), 1);
    app_.manage_state(UpdateSlot{});
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    tmp_.reset();
  }

  // Runs one command; gives whether it was taken. The answer, if any, is in answers_.
  bool run(const std::string& name, pello::InvokeBody args) {
    pello::Invoke invoke;
    invoke.name = name;
    invoke.args = std::move(args);
    invoke.window_label = "main";
    invoke.webview_label = "main";
    invoke.app = &app_;
    invoke.answerer = pello::Answerer([answers = answers_](pello::Answer answer) {
      std::lock_guard lock(answers->mutex);
      answers->seen.push_back(std::move(answer));
    });
    bool taken = handle_page_command(invoke);
    answered_before_return_ = invoke.answerer.answered();
    answers_given_ = invoke.answerer.answer_count();
    return taken;
  }

  // The one answer of the last command: "ok <json>" or "error <text>".
  std::string answer() {
    std::lock_guard lock(answers_->mutex);
    if (answers_->seen.size() != 1) return "answers: " + std::to_string(answers_->seen.size());
    auto a = answers_->seen.front();
    answers_->seen.clear();
    return (a.kind == pello::Answer::Kind::error ? "error " : "ok ") + a.body;
  }

  std::unique_ptr<quvel_test::TempDir> tmp_;
  pello::App app_;
  std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
  bool answered_before_return_ = false;
  unsigned answers_given_ = 0;  // including those the answerer ignored
};

const pello::InvokeBody kBytes = std::vector<std::uint8_t>{1, 2, 3};

TEST_F(PageCommandsTest, OnlyExactNamesAreTaken) {
  for (std::string name : std::vector<std::string>{"ulvo_devtools", "ulvo_private_window", "ulvo_set_options",
                                                   "TTS_STOP", "tts_stop ", " tts_stop", "tts_sto", "tts_stopx",
                                                   "plugin:event|listen", "", std::string("tts_stop\0", 9)}) {
    EXPECT_FALSE(run(name, json::object())) << name;
    EXPECT_FALSE(answered_before_return_) << name;  // left for the shell's not-found answer
    answers_->seen.clear();
  }
}

TEST_F(PageCommandsTest, SpeechArgumentsAreReadBeforeAnythingRuns) {
  FakeToolEnv tools;
  tools.install("which");
  tools.install("spd-say");

  ASSERT_TRUE(run("tts_speak", json::object()));
  EXPECT_EQ(answer(),
            "error invalid args `text` for command `tts_speak`: command tts_speak missing required "
            "key text");
  ASSERT_TRUE(run("tts_speak", json{{"text", "hi"}, {"rate", "fast"}}));
  EXPECT_EQ(answer().rfind("error invalid args `rate` for command `tts_speak`: ", 0), 0u);
  ASSERT_TRUE(run("tts_speak", json{{"text", "hi"}, {"lang", 5}}));
  EXPECT_EQ(answer().rfind("error invalid args `lang` for command `tts_speak`: ", 0), 0u);
  ASSERT_TRUE(run("tts_speak", kBytes));
  EXPECT_EQ(answer(),
            "error invalid args `text` for command `tts_speak`: command tts_speak expected a value "
            "for key text but the IPC call used a bytes payload");
  EXPECT_TRUE(tools.calls().empty());  // not even the look-up ran

  ASSERT_TRUE(run("tts_speak", json{{"text", "hi"}, {"lang", nullptr}, {"rate", nullptr}, {"x", 1}}));
  EXPECT_TRUE(answered_before_return_);
  EXPECT_EQ(answer(), "ok null");
  auto calls = tools.wait_for_calls(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].argv, (std::vector<std::string>{"spd-say", "-r", "0", "--", "hi"}));
}

TEST_F(PageCommandsTest, SpeechCommandsWithoutArgumentsIgnoreThem) {
  FakeToolEnv tools;
  tools.install("which");
  ASSERT_TRUE(run("tts_stop", json::array({1, 2})));
  EXPECT_EQ(answer(), "ok null");
  ASSERT_TRUE(run("tts_available", kBytes));
  EXPECT_EQ(answer(), "ok false");
  ASSERT_TRUE(run("tts_speak", json{{"text", ""}}));
  EXPECT_EQ(answer(), "error no tts backend");
}

TEST_F(PageCommandsTest, UpdateRoundTripWithProgressEvents) {
  std::vector<std::string> events;
  auto id = pello::listen_event(app_, "quvel://update-progress",
                                [&](std::string_view, std::string_view payload) { events.emplace_back(payload); });
  ASSERT_TRUE(run("quvel_update_begin", json{{"filename", "q.deb"}, {"total", 6}, {"extra", true}}));
  EXPECT_EQ(answer(), "ok " + json((tmp_->path() / "quvel-update" / "q.deb").string()).dump());
  ASSERT_TRUE(run("quvel_update_chunk", json{{"data", "QUJD"}}));
  EXPECT_EQ(answer(), "ok 3");
  ASSERT_TRUE(run("quvel_update_chunk", json{{"data", "-_"}}));
  EXPECT_EQ(answer(), "error bad base64");
  ASSERT_TRUE(run("quvel_update_chunk", kBytes));
  EXPECT_EQ(answer(),
            "error invalid args `data` for command `quvel_update_chunk`: command quvel_update_chunk "
            "expected a value for key data but the IPC call used a bytes payload");
  ASSERT_TRUE(run("quvel_update_install", kBytes));
  EXPECT_EQ(answer(), "error size mismatch");
  pello::unlisten_event(app_, id);
  EXPECT_EQ(events, (std::vector<std::string>{R"({"received":3,"total":6,"percent":50})"}));
}

TEST_F(PageCommandsTest, BadTotalLeavesEverythingAsItWas) {
  ASSERT_TRUE(run("quvel_update_install", json::object()));
  EXPECT_EQ(answer(), "error no download in progress");
  for (json total : {json(-5), json(1.5), json(1e3), json("10"), json(true)}) {
    ASSERT_TRUE(run("quvel_update_begin", json{{"filename", "q.deb"}, {"total", total}}));
    EXPECT_EQ(answer().rfind("error invalid args `total` for command `quvel_update_begin`: ", 0), 0u) << total;
  }
  EXPECT_FALSE(fs::exists(tmp_->path() / "quvel-update"));
  EXPECT_FALSE(app_.state<UpdateSlot>().download.has_value());

  ASSERT_TRUE(run("quvel_update_begin", json{{"filename", "q.deb"}, {"total", 18446744073709551615u}}));
  EXPECT_EQ(answer().rfind("ok ", 0), 0u);
  EXPECT_EQ(app_.state<UpdateSlot>().download->total, 18446744073709551615u);
  ASSERT_TRUE(run("quvel_update_begin", json::array()));
  EXPECT_EQ(answer(),
            "error invalid args `filename` for command `quvel_update_begin`: command "
            "quvel_update_begin missing required key filename");
}

TEST_F(PageCommandsTest, AnyArgumentsGetExactlyOneAnswer) {
  FakeToolEnv tools;  // "which" absent: nothing is spoken
  const std::vector<pello::InvokeBody> bodies = {
      json(nullptr),
      json(0),
      json(-1.5),
      json("text"),
      json::array({"a", 1}),
      json::object(),
      json{{"text", nullptr}, {"data", 1}, {"filename", json::array()}, {"total", "1"}},
      json{{"text", "hi"}, {"lang", "en"}, {"rate", 1e300}, {"data", "QUJD"}, {"filename", "a.deb"}},
      json{{"filename", std::string(5000, '/')}, {"total", -0.0}},
      json{{"data", std::string(3, '\0')}, {"text", std::string(2, '\xFF')}},
      std::vector<std::uint8_t>{},
      std::vector<std::uint8_t>(70000, 0xFF),
  };
  for (std::string name :
       {"tts_stop", "tts_speak", "tts_available", "quvel_update_begin", "quvel_update_chunk", "quvel_update_install"}) {
    for (const auto& body : bodies) {
      ASSERT_TRUE(run(name, body)) << name;
      EXPECT_TRUE(answered_before_return_) << name;
      EXPECT_EQ(answers_given_, 1u) << name << " " << body.index();
      std::lock_guard lock(answers_->mutex);
      EXPECT_EQ(answers_->seen.size(), 1u) << name;
      answers_->seen.clear();
    }
  }
  EXPECT_TRUE(tools.calls().empty());
}

// Runs in a child process: installs a ".deb" and runs the event loop until the exit request.
[[noreturn]] void install_then_run_loop(pello::App& app, bool loop_alive) {
  UpdateSlot& slot = app.state<UpdateSlot>();
  if (!quvel_update_begin(slot, "q.deb", 3).ok() || !quvel_update_chunk(slot, "QUJD", {}).ok()) {
    std::_Exit(10);
  }
  pello::mark_main_thread();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  app.quit_loop = [loop] { g_main_loop_quit(loop); };
  if (!loop_alive) pello::mark_main_loop_ended();

  pello::Invoke invoke;
  invoke.name = "quvel_update_install";
  invoke.app = &app;
  bool answered = false;
  invoke.answerer = pello::Answerer([&](pello::Answer a) { answered = a.kind == pello::Answer::Kind::json; });
  auto started = std::chrono::steady_clock::now();
  if (!handle_page_command(invoke) || !answered) std::_Exit(11);
  g_timeout_add_seconds(
      10, [](gpointer) -> gboolean { std::_Exit(12); }, nullptr);
  g_main_loop_run(loop);  // without a loop to reach, the exit thread ends the process itself
  if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(900)) std::_Exit(13);
  std::_Exit(app.exit_code() == 0 ? 0 : 14);
}

TEST_F(PageCommandsTest, InstallEndsTheApplicationThroughTheLoop) {
  FakeToolEnv tools;
  tools.install("xdg-open");
  EXPECT_EXIT(install_then_run_loop(app_, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(tools.wait_for_calls(1).size(), 1u);
}

TEST_F(PageCommandsTest, InstallEndsTheProcessWhenTheLoopIsGone) {
  FakeToolEnv tools;
  tools.install("xdg-open");
  EXPECT_EXIT(install_then_run_loop(app_, false), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(tools.wait_for_calls(1).size(), 1u);
}

}  // namespace
}  // namespace quvel
