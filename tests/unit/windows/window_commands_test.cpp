// The six command bodies as the dispatcher runs them, without a display: parameters are read in
// order and every failure is answered before any window is touched. (With no window layer, a body
// that went on to a window operation would answer that operation's error instead.)
#include "src/windows/window_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pello/core/main_thread.h"
#include "src/main/command_dispatcher.h"

namespace quvel {
namespace {

using nlohmann::json;

struct Answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> seen;  // "ok <json>" or "error <text>"
  std::vector<std::thread::id> threads;
};

class WindowCommandsTest : public ::testing::Test {
 protected:
  // Window operations asked for here run at once and fail: no window exists.
  static void SetUpTestSuite() { pello::mark_main_thread(); }

  pello::Invoke call(std::string name, pello::InvokeBody args, std::string window = "main") {
    pello::Invoke invoke;
    invoke.name = std::move(name);
    invoke.args = std::move(args);
    invoke.window_label = window;
    invoke.webview_label = window;
    invoke.app = &app_;
    invoke.answerer = pello::Answerer([answers = answers_](pello::Answer a) {
      std::lock_guard lock(answers->mutex);
      answers->seen.push_back((a.kind == pello::Answer::Kind::error ? "error " : "ok ") + a.body);
      answers->threads.push_back(std::this_thread::get_id());
      answers->changed.notify_all();
    });
    return invoke;
  }

  // Runs `body` on one call and gives its one answer.
  std::string run(void (*body)(pello::Invoke&), std::string name, pello::InvokeBody args, std::string window = "main") {
    pello::Invoke invoke = call(std::move(name), std::move(args), std::move(window));
    body(invoke);
    return take_answer();
  }

  std::string take_answer() {
    std::unique_lock lock(answers_->mutex);
    answers_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !answers_->seen.empty(); });
    if (answers_->seen.size() != 1) return "answers: " + std::to_string(answers_->seen.size());
    std::string a = answers_->seen.front();
    answers_->seen.clear();
    return a;
  }

  pello::App app_;
  std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};

std::string invalid(const std::string& key, const std::string& command, const std::string& inner) {
  return "error invalid args `" + key + "` for command `" + command + "`: " + inner;
}

std::string missing(const std::string& key, const std::string& command) {
  return invalid(key, command, "command " + command + " missing required key " + key);
}

std::string bytes(const std::string& key, const std::string& command) {
  return invalid(key, command,
                 "command " + command + " expected a value for key " + key + " but the IPC call used a bytes payload");
}

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

const pello::InvokeBody kBytes = std::vector<std::uint8_t>{1, 2, 3};

TEST_F(WindowCommandsTest, WindowCtlReadsEveryParameterBeforeLookingAtOp) {
  auto ctl = [&](pello::InvokeBody args, std::string window = "main") {
    return run(quvel_window_ctl_command, "quvel_window_ctl", std::move(args), std::move(window));
  };
  EXPECT_EQ(ctl(json{{"op", "close"}}, ""), "error current webview is not a WebviewWindow");
  EXPECT_EQ(ctl(json{{"width", "x"}}), missing("op", "quvel_window_ctl"));
  EXPECT_EQ(ctl(json::array({"size"})), missing("op", "quvel_window_ctl"));
  EXPECT_EQ(ctl(kBytes), bytes("op", "quvel_window_ctl"));
  EXPECT_TRUE(starts_with(ctl(json{{"op", 5}}), invalid("op", "quvel_window_ctl", "")));
  EXPECT_TRUE(starts_with(ctl(json{{"op", nullptr}}), invalid("op", "quvel_window_ctl", "")));
  // A bad size fails even for ops that do not use it, and before an unknown op is noticed.
  for (const char* op : {"close", "size", "Size", "nonsense"}) {
    EXPECT_TRUE(starts_with(ctl(json{{"op", op}, {"width", "100"}}), invalid("width", "quvel_window_ctl", ""))) << op;
    EXPECT_TRUE(starts_with(ctl(json{{"op", op}, {"height", true}}), invalid("height", "quvel_window_ctl", ""))) << op;
    EXPECT_TRUE(starts_with(ctl(json{{"op", op}, {"width", json::array()}}), invalid("width", "quvel_window_ctl", "")))
        << op;
  }
  for (const char* op : {"Size", "size ", " size", "CLOSE", "", "minimize"}) {
    EXPECT_EQ(ctl(json{{"op", op}, {"width", 1e308}, {"height", nullptr}}), "error quvel_window_ctl: unknown op") << op;
  }
  EXPECT_EQ(ctl(json{{"op", std::string("size\0", 5)}}), "error quvel_window_ctl: unknown op");
}

TEST_F(WindowCommandsTest, WindowCtlPassesOnTheOperationsErrors) {
  // No window is open: every operation fails with the shell's text, which is the answer.
  for (const char* op : {"size", "close", "front", "framed", "frameless", "maximize", "fullscreen"}) {
    EXPECT_EQ(run(quvel_window_ctl_command, "quvel_window_ctl", json{{"op", op}, {"width", -1e308}}),
              "error window `main` not found")
        << op;
  }
}

TEST_F(WindowCommandsTest, OpenWindowReadsInOrderThenChecksTheAddress) {
  auto open = [&](pello::InvokeBody args) {
    return run(quvel_open_window_command, "quvel_open_window", std::move(args));
  };
  EXPECT_EQ(open(json{{"width", "x"}}), missing("url", "quvel_open_window"));
  EXPECT_EQ(open(kBytes), bytes("url", "quvel_open_window"));
  EXPECT_TRUE(starts_with(open(json{{"url", 7}}), invalid("url", "quvel_open_window", "")));
  // Every argument is read before the address is looked at.
  const json foreign = "http://app.quvel.io/";
  EXPECT_TRUE(starts_with(open(json{{"url", foreign}, {"width", "1"}}), invalid("width", "quvel_open_window", "")));
  EXPECT_TRUE(starts_with(open(json{{"url", foreign}, {"height", "1"}}), invalid("height", "quvel_open_window", "")));
  EXPECT_TRUE(starts_with(open(json{{"url", foreign}, {"label", 1}}), invalid("label", "quvel_open_window", "")));
  EXPECT_TRUE(starts_with(open(json{{"url", foreign}, {"title", false}}), invalid("title", "quvel_open_window", "")));

  const std::string huge_label(1 << 20, 'L');
  for (const json& url :
       {json("http://app.quvel.io/app/ostrel"), json("https://www.quvel.io/"), json("https://a.app.quvel.io/"),
        json("https://app.quvel.io.evil.example/"), json("javascript:alert(1)")}) {
    EXPECT_EQ(open(json{{"url", url}, {"label", huge_label}, {"width", 1e308}}),
              "error quvel_open_window: foreign host refused")
        << url;
  }
  for (const json& url : {json(""), json("not an address"), json("https://"), json(std::string("https://a\0b", 11)),
                          json("https://app.quvel.io:70000/")}) {
    EXPECT_EQ(open(json{{"url", url}, {"label", std::string("\0\xFF\xFE", 3)}, {"title", nullptr}}),
              "error quvel_open_window: bad address")
        << url;
  }
}

TEST_F(WindowCommandsTest, OpenWindowPassesOnACreationFailure) {
  // The address passes; no window of the label is open; creation fails without a window layer.
  EXPECT_EQ(run(quvel_open_window_command, "quvel_open_window",
                json{{"url", "HTTPS://APP.QUVEL.IO:8443/x"}, {"label", "#"}, {"title", ""}}),
            "error the window layer is not ready");
}

TEST_F(WindowCommandsTest, OpenAppWindowStartsNothingForABadAddress) {
  auto open = [&](pello::InvokeBody args) {
    return run(quvel_open_app_window_command, "quvel_open_app_window", std::move(args));
  };
  EXPECT_EQ(open(json::array({"https://app.quvel.io/"})), missing("url", "quvel_open_app_window"));
  EXPECT_EQ(open(kBytes), bytes("url", "quvel_open_app_window"));
  EXPECT_TRUE(starts_with(open(json{{"url", nullptr}}), invalid("url", "quvel_open_app_window", "")));
  EXPECT_EQ(open(json{{"url", "http://app.quvel.io/"}}), "error foreign host refused");
  EXPECT_EQ(open(json{{"url", "https://evil.example/app/ostrel"}}), "error foreign host refused");
  EXPECT_EQ(open(json{{"url", "--quvel-signout"}}), "error bad address");
  EXPECT_EQ(open(json{{"url", std::string(1 << 20, '\xFF')}}), "error bad address");
}

TEST_F(WindowCommandsTest, GatesAndReadyOnlyForTheOwnMainPage) {
  struct Case {
    void (*body)(pello::Invoke&);
    const char* name;
    const char* refused;
  };
  for (const Case& c :
       {Case{quvel_gate_open_command, "quvel_gate_open", "error gate: not the application's own page"},
        Case{quvel_gate_show_command, "quvel_gate_show", "error gate: not the application's own page"},
        Case{quvel_app_ready_command, "quvel_app_ready", "error ready: not the application's own page"}}) {
    EXPECT_EQ(run(c.body, c.name, json::object(), ""), "error current webview is not a WebviewWindow") << c.name;
    // Not the main window; the main window whose page cannot be read (it is not open).
    EXPECT_EQ(run(c.body, c.name, json::object(), "quvel-battle-1"), c.refused) << c.name;
    EXPECT_EQ(run(c.body, c.name, kBytes, "main"), c.refused) << c.name;
  }
}

TEST_F(WindowCommandsTest, DispatcherRunsCtlAndOpenOnWorkersAndTheRestAtOnce) {
  struct Case {
    const char* name;
    bool on_worker;
    std::string want;
  };
  for (const Case& c : {
           Case{"quvel_window_ctl", true, missing("op", "quvel_window_ctl")},
           Case{"quvel_open_window", true, missing("url", "quvel_open_window")},
           Case{"quvel_open_app_window", false, missing("url", "quvel_open_app_window")},
           Case{"quvel_gate_open", false, "error gate: not the application's own page"},
           Case{"quvel_gate_show", false, "error gate: not the application's own page"},
           Case{"quvel_app_ready", false, "error ready: not the application's own page"},
       }) {
    pello::Invoke invoke = call(c.name, json::object(), "quvel-battle-1");
    ASSERT_TRUE(handle_page_command(invoke)) << c.name;
    if (!c.on_worker) {
      EXPECT_TRUE(invoke.answerer.answered()) << c.name;
    }
    std::thread::id answered_on;
    {
      std::unique_lock lock(answers_->mutex);
      answers_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !answers_->seen.empty(); });
      ASSERT_EQ(answers_->threads.size(), 1u) << c.name;
      answered_on = answers_->threads.front();
      answers_->threads.clear();
    }
    EXPECT_EQ(take_answer(), c.want) << c.name;
    EXPECT_EQ(answered_on != std::this_thread::get_id(), c.on_worker) << c.name;
  }
}

}  // namespace
}  // namespace quvel
