// The window commands that run on the run time's workers, on real windows under Xvfb. A checker
// thread hands each call to the page-command dispatcher on the main loop, as the shell does; the
// dispatcher runs the body on a worker, which carries its window operations over to the main loop
// and answers from there. Several calls are in flight at once. Prints "RESULT <json>" and exits 0
// when every check held.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "pello/app/build_app.h"
#include "pello/core/exit.h"
#include "pello/core/main_thread.h"
#include "pello/webview/window.h"
#include "src/main/command_dispatcher.h"
#include "src/windows/opened_window.h"
#include "src/windows/window_op.h"

namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// One call's answer: "ok <json>" or "error <text>", and how many answers it got.
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> answers;
};

struct Call {
  std::string name;
  json args;
  std::string window;
};

// Hands the calls to the dispatcher in one turn of the main loop, so that their workers start
// together; gives their slots in the same order.
std::vector<std::shared_ptr<Slot>> dispatch_all(pello::App& app, std::vector<Call> calls) {
  std::vector<std::shared_ptr<Slot>> slots;
  std::vector<pello::Invoke> invokes;
  for (auto& call : calls) {
    auto slot = slots.emplace_back(std::make_shared<Slot>());
    pello::Invoke& invoke = invokes.emplace_back();
    invoke.name = std::move(call.name);
    invoke.args = std::move(call.args);
    invoke.window_label = call.window;
    invoke.webview_label = call.window;
    invoke.app = &app;
    invoke.answerer = pello::Answerer([slot](pello::Answer a) {
      std::lock_guard lock(slot->mutex);
      slot->answers.push_back((a.kind == pello::Answer::Kind::error ? "error " : "ok ") + a.body);
      slot->changed.notify_all();
    });
  }
  auto taken = pello::run_on_main_and_wait([&invokes] {
    std::vector<bool> each;
    for (auto& invoke : invokes) each.push_back(quvel::handle_page_command(invoke));
    return each;
  });
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (taken && (*taken)[i]) continue;
    std::lock_guard lock(slots[i]->mutex);
    slots[i]->answers.push_back("not taken");
  }
  return slots;
}

std::shared_ptr<Slot> dispatch(pello::App& app, std::string name, json args, std::string window) {
  return dispatch_all(app, {{std::move(name), std::move(args), std::move(window)}}).front();
}

// The call's one answer, or what went wrong with it.
std::string answer_of(Slot& slot) {
  std::unique_lock lock(slot.mutex);
  slot.changed.wait_for(lock, std::chrono::seconds(30), [&] { return !slot.answers.empty(); });
  lock.unlock();
  std::this_thread::sleep_for(milliseconds(20));  // room for a second answer, which is a fault
  lock.lock();
  if (slot.answers.size() != 1) return "answers: " + std::to_string(slot.answers.size());
  return slot.answers.front();
}

template <class F>
bool eventually(F test) {
  for (int i = 0; i < 500; ++i) {
    if (test()) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

bool state_is(pello::App& app, const std::string& label, auto test) {
  return eventually([&] {
    auto state = pello::window_state({&app, label});
    return state && test(*state);
  });
}

bool gone(pello::App& app, const std::string& label) {
  return eventually([&] { return !pello::get_webview_window(app, label); });
}

std::vector<std::string> failures;

void expect(bool held, const std::string& what) {
  if (!held) failures.push_back(what);
}

void expect_answer(Slot& slot, const std::string& want, const std::string& what) {
  std::string got = answer_of(slot);
  if (got != want) failures.push_back(what + ": " + got);
}

const json kPanelPage = "https://app.quvel.io/app/ostrel?game=1";

void check(pello::App& app) {
  expect(state_is(app, "main", [](auto&) { return true; }), "main window");

  // Several sizes of one window at once: each is answered, the window ends at one of them.
  std::vector<Call> size_calls;
  for (int i = 0; i < 4; ++i) {
    size_calls.push_back({"quvel_window_ctl", {{"op", "size"}, {"width", 600 + 20 * i}, {"height", 400}}, "main"});
  }
  auto sizes = dispatch_all(app, std::move(size_calls));
  for (auto& slot : sizes) expect_answer(*slot, "ok null", "concurrent size");
  expect(state_is(app, "main",
                  [](const pello::WindowState& s) {
                    return s.inner_size.height == 400 && s.inner_size.width >= 600 && s.inner_size.width <= 660;
                  }),
         "size after the concurrent sizes");

  // One op after another, each checked on the window where the display shows it.
  expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", "size"}, {"width", 100}, {"height", 5000}}, "main"),
                "ok null", "size held within limits");
  expect(state_is(app, "main",
                  [](const pello::WindowState& s) { return s.inner_size.width == 320 && s.inner_size.height == 4320; }),
         "size held within limits on the window");
  expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", "frameless"}}, "main"), "ok null", "frameless");
  expect(state_is(app, "main", [](const pello::WindowState& s) { return !s.decorated; }), "frameless on the window");
  expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", "framed"}}, "main"), "ok null", "framed");
  expect(state_is(app, "main", [](const pello::WindowState& s) { return s.decorated; }), "framed on the window");
  for (const char* op : {"maximize", "fullscreen", "front"}) {
    expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", op}}, "main"), "ok null", op);
  }
  expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", "Size"}}, "main"),
                "error " + std::string(quvel::windows::unknown_op_text), "unknown op");
  expect_answer(*dispatch(app, "quvel_window_ctl", {{"op", "front"}}, "nope"), "error window `nope` not found",
                "op on a window that is gone");

  // Three windows opened at once from workers, each label asked for more than once: one window a label.
  std::vector<Call> open_calls;
  for (const char* label : {"quvel-a", "quvel-b", "quvel-c", "quvel-a", "quvel-b", "quvel-a", "quvel-c", "quvel-a"}) {
    open_calls.push_back(
        {"quvel_open_window", {{"url", kPanelPage}, {"label", label}, {"width", 500}, {"height", 400}}, "main"});
  }
  auto opens = dispatch_all(app, std::move(open_calls));
  for (auto& slot : opens) expect_answer(*slot, "ok null", "open");
  auto labels = pello::webview_window_labels(app);
  expect(labels.size() == 4, "windows after the opens: " + std::to_string(labels.size()));
  for (const char* label : {"quvel-a", "quvel-b", "quvel-c"}) {
    expect(state_is(app, label,
                    [](const pello::WindowState& s) {
                      return s.title == quvel::windows::default_window_title && s.inner_size.width == 500 &&
                             s.inner_size.height == 400;
                    }),
           std::string("opened ") + label);
  }

  // Each opened window sized and closed by its own call, all at once.
  struct Pair {
    std::string label;
    std::shared_ptr<Slot> size, close;
  };
  std::vector<Call> pair_calls;
  for (const char* label : {"quvel-a", "quvel-b", "quvel-c"}) {
    pair_calls.push_back({"quvel_window_ctl", {{"op", "size"}, {"width", 700}, {"height", 500}}, label});
    pair_calls.push_back({"quvel_window_ctl", {{"op", "close"}}, label});
  }
  auto pair_slots = dispatch_all(app, std::move(pair_calls));
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < 3; ++i) {
    pairs.push_back({std::string("quvel-") + static_cast<char>('a' + i), pair_slots[2 * i], pair_slots[2 * i + 1]});
  }
  for (auto& pair : pairs) {
    // A size that reaches its window after the close fails with the window's absence.
    std::string sized = answer_of(*pair.size);
    expect(sized == "ok null" || sized == "error window `" + pair.label + "` not found",
           "size " + pair.label + ": " + sized);
    expect_answer(*pair.close, "ok null", "close " + pair.label);
  }
  for (const char* label : {"quvel-a", "quvel-b", "quvel-c"}) expect(gone(app, label), std::string("closed ") + label);
  expect(pello::webview_window_labels(app) == std::vector<std::string>{"main"}, "only main is left");

  json result = {{"ok", failures.empty()}, {"failures", failures}};
  std::printf("RESULT %s\n", result.dump().c_str());
  std::fflush(stdout);
  (void)pello::request_exit(app, failures.empty() ? 0 : 1);
}

}  // namespace

int main() {
  pello::Builder builder;
  builder.command_handler([](pello::Invoke&) { return false; });
  builder.setup([](pello::App& app) -> pello::Result<pello::Ok> {
    pello::WindowSettings settings;
    settings.label = "main";
    settings.url = "pello://localhost/index.html";
    settings.title = "window workers";
    auto made = pello::create_webview_window(app, settings);
    if (!made) return pello::Err{made.error()};
    std::thread(check, std::ref(app)).detach();
    return pello::Ok{};
  });
  pello::App& app =
      pello::build_app(std::move(builder), quvel::config::build_app_context(quvel::config::make_asset_table()));
  pello::run_event_loop(app);
}
