// A small application on the shell for the GTK tests. It opens one window "main" on the local page
// of the case given as its argument; the page runs the case and reports through "report".
//
// Its command handler (the test access table grants these names):
//   echo            echoes its JSON arguments, or rejects with the reader's text for "text"
//   echo_count      answers how many calls of echo were taken
//   reverse_bytes   echoes raw bytes (reversed), or rejects with the reader's text for "data"
//   long_answer     answers a long string of "len" characters (the channel on the message road)
//   late_answer     answers "late" from a worker after "delay_ms"
//   call_count      answers how many calls of the command "name" were taken (echo, late_answer), or
//                   for "echo repeated" how many texts echo took more than once
//   listener_count  answers the calling webview's count of page listeners
//   resource_count  answers how many resources the webview "webview" (default: the caller) holds
//   emit_native     emits "test-event" with the given payload from native code
//   open_peer       opens a second window "peer-window" on the given page
//   close_me        closes the calling window from a worker thread
//   exit_with       asks, from a worker thread, for the exit with "code"
//   window_ops      runs window operations on the calling window from a worker and answers
//                   {"ok": ..., "detail": ...}
//   clear_data      clears the calling webview's site data, answers after a moment
//   report          prints "RESULT <json>" and ends the run (0 when "ok" is true, else 1)
//   not_taken       not taken
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "pello/app/build_app.h"
#include "pello/core/async.h"
#include "pello/core/events.h"
#include "pello/core/exit.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/resources.h"
#include "pello/webview/window.h"
#include "tests/support/shell_test_context.h"

namespace shell_test {
pello::AssetTable make_test_pages();
}

namespace {

std::atomic<int> g_speak_calls{0};
std::atomic<int> g_late_calls{0};
std::map<std::string, int> g_echo_texts;  // main thread

// Waits (bounded) until the window's state satisfies `test`.
template <class F>
bool eventually(const pello::WebviewWindow& w, F test) {
  for (int i = 0; i < 200; ++i) {
    auto state = pello::window_state(w);
    if (state && test(*state)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Window operations from a worker thread; gives the first thing that went wrong, or nothing.
std::string window_operations(pello::App& app, const pello::WebviewWindow& w) {
  auto resized = std::make_shared<std::atomic<int>>(0);
  if (!pello::on_window_event(w, [resized](const pello::WindowEvent& e) {
        if (e.kind == pello::WindowEventKind::resized) ++*resized;
      }))
    return "on_window_event failed";
  if (!pello::set_window_title(w, "renamed") || !eventually(w, [](auto& s) { return s.title == "renamed"; }))
    return "title";
  if (!pello::set_window_size(w, {640, 480}) ||
      !eventually(w, [](auto& s) { return s.inner_size.width == 640 && s.inner_size.height == 480; }))
    return "size";
  for (int i = 0; i < 200 && resized->load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (resized->load() == 0) return "no resized event";
  if (!pello::center_window(w)) return "center";
  if (!pello::set_window_decorations(w, false) || !eventually(w, [](auto& s) { return !s.decorated; }))
    return "decorations off";
  if (!pello::set_window_decorations(w, true) || !eventually(w, [](auto& s) { return s.decorated; }))
    return "decorations on";
  if (!pello::hide_window(w) || !eventually(w, [](auto& s) { return !s.visible; })) return "hide";
  if (!pello::show_window(w) || !eventually(w, [](auto& s) { return s.visible; })) return "show";
  if (!pello::focus_window(w)) return "focus";
  auto url = pello::webview_url(w);
  if (!url || url->rfind("pello://localhost/index.html?case=window_ops", 0) != 0)
    return "webview_url " + (url ? *url : url.error());
  pello::WebviewWindow gone{&app, "nope"};
  auto missing = pello::show_window(gone);
  if (missing || missing.error() != "window `nope` not found") return "an operation on a window that is gone";
  if (pello::webview_url(gone)) return "webview_url of a window that is gone";
  if (pello::get_webview_window(app, "nope")) return "get_webview_window of a window that is gone";
  if (!pello::get_webview_window(app, "main")) return "get_webview_window main";
  pello::WindowSettings again;
  again.label = "main";
  auto twice = pello::create_webview_window(app, again);
  if (twice || twice.error() != "a window labelled `main` already exists") return "a second window of one label";
  return {};
}

bool handle(pello::Invoke& invoke) {
  const std::string& name = invoke.name;
  if (name == "echo") {
    auto text = pello::arg_required_string(invoke, "text");
    if (!text) return pello::reject_command(invoke, text.error()), true;
    ++g_speak_calls;
    ++g_echo_texts[*text];
    pello::resolve_command(invoke, std::get<nlohmann::json>(invoke.args));
    return true;
  }
  if (name == "echo_count") {
    pello::resolve_command(invoke, g_speak_calls.load());
    return true;
  }
  if (name == "reverse_bytes") {
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&invoke.args)) {
      std::vector<std::uint8_t> reversed(bytes->rbegin(), bytes->rend());
      pello::resolve_command_bytes(invoke, std::move(reversed));
      return true;
    }
    auto data = pello::arg_required_string(invoke, "data");
    if (!data) return pello::reject_command(invoke, data.error()), true;
    pello::resolve_command(invoke, *data);
    return true;
  }
  if (name == "long_answer") {
    auto len = pello::arg_optional_u64(invoke, "len");
    if (!len) return pello::reject_command(invoke, len.error()), true;
    pello::resolve_command(invoke, std::string(len->value_or(0), 'q'));
    return true;
  }
  if (name == "call_count") {
    auto of = pello::arg_required_string(invoke, "name");
    if (!of) return pello::reject_command(invoke, of.error()), true;
    if (*of == "echo repeated") {  // texts that echo took more than once
      int repeated = 0;
      for (const auto& [text, n] : g_echo_texts) repeated += n > 1 ? 1 : 0;
      return pello::resolve_command(invoke, repeated), true;
    }
    pello::resolve_command(invoke, *of == "echo"          ? g_speak_calls.load()
                                   : *of == "late_answer" ? g_late_calls.load()
                                                          : -1);
    return true;
  }
  if (name == "late_answer") {
    auto delay = pello::arg_optional_u64(invoke, "delay_ms");
    if (!delay) return pello::reject_command(invoke, delay.error()), true;
    ++g_late_calls;
    pello::spawn_async([invoke, ms = delay->value_or(0)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      pello::resolve_command(invoke, "late");
    });
    return true;
  }
  if (name == "listener_count") {
    pello::resolve_command(invoke, pello::page_listener_count(invoke.webview_label));
    return true;
  }
  if (name == "resource_count") {
    auto webview = pello::arg_optional_string(invoke, "webview");
    if (!webview) return pello::reject_command(invoke, webview.error()), true;
    pello::resolve_command(invoke, pello::resource_count(webview->value_or(invoke.webview_label)));
    return true;
  }
  if (name == "emit_native") {
    nlohmann::json payload = std::get<nlohmann::json>(invoke.args).value("payload", nlohmann::json());
    auto sent = pello::emit_event(*invoke.app, "test-event", payload.dump());
    if (!sent) return pello::reject_command(invoke, sent.error()), true;
    pello::resolve_command(invoke, nullptr);
    return true;
  }
  if (name == "open_peer") {
    auto url = pello::arg_required_string(invoke, "url");
    if (!url) return pello::reject_command(invoke, url.error()), true;
    pello::WindowSettings settings;
    settings.label = "peer-window";
    settings.url = *url;
    settings.inner_size = {400, 300};
    auto made = pello::create_webview_window(*invoke.app, settings);
    if (!made) return pello::reject_command(invoke, made.error()), true;
    pello::resolve_command(invoke, nullptr);
    return true;
  }
  if (name == "close_me") {
    pello::spawn_async([invoke]() mutable {
      auto window = pello::calling_window(invoke);
      if (!window) return (void)pello::reject_command(invoke, window.error());
      auto closed = pello::close_window(*window);
      if (!closed) return (void)pello::reject_command(invoke, closed.error());
      // The page is going away: this answer is dropped or lands nowhere, and must not crash.
      pello::resolve_command(invoke, nullptr);
    });
    return true;
  }
  if (name == "exit_with") {
    auto code = pello::arg_optional_number(invoke, "code");
    if (!code) return pello::reject_command(invoke, code.error()), true;
    pello::resolve_command(invoke, nullptr);
    pello::spawn_async([app = invoke.app, c = static_cast<int>(code->value_or(0))] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!pello::request_exit(*app, c)) pello::exit_process(99);
    });
    return true;
  }
  if (name == "window_ops") {
    pello::spawn_async([invoke]() mutable {
      auto window = pello::calling_window(invoke);
      std::string failed = window ? window_operations(*invoke.app, *window) : window.error();
      pello::resolve_command(invoke, {{"ok", failed.empty()}, {"detail", failed}});
    });
    return true;
  }
  if (name == "clear_data") {
    pello::spawn_async([invoke]() mutable {
      auto window = pello::calling_window(invoke);
      auto cleared =
          window ? pello::clear_browsing_data(*window) : pello::Result<pello::Ok>(pello::Err{window.error()});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!cleared) return (void)pello::reject_command(invoke, cleared.error());
      pello::resolve_command(invoke, nullptr);
    });
    return true;
  }
  if (name == "report") {
    const auto& args = std::get<nlohmann::json>(invoke.args);
    bool ok = args.is_object() && args.value("ok", false);
    std::printf("RESULT %s\n", args.dump().c_str());
    std::fflush(stdout);
    pello::resolve_command(invoke, nullptr);
    (void)pello::request_exit(*invoke.app, ok ? 0 : 1);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string test_case = argc > 1 ? argv[1] : "smoke";
  pello::Builder builder;
  std::printf("KEY %s\n", builder.invoke_key().c_str());
  std::fflush(stdout);
  std::string key = builder.invoke_key();
  builder.command_handler(handle);
  builder.setup([test_case, key](pello::App& app) -> pello::Result<pello::Ok> {
    if (test_case == "setup_fails") return pello::Err{std::string("no window today")};
    pello::WindowSettings settings;
    settings.label = "main";
    // "csp:<case>" runs the case on the page whose content policy keeps calls on the message road.
    bool message_road = test_case.rfind("csp:", 0) == 0;
    settings.url = std::string(message_road ? "csp.html" : "index.html") +
                   "?case=" + (message_road ? test_case.substr(4) : test_case);
    settings.title = "shell test";
    settings.inner_size = {800, 600};
    settings.min_inner_size = pello::LogicalSize{480, 360};
    settings.drag_drop_interception = false;
    // The application's own script: records what it finds of the shell's page object, and gives
    // the bad-input cases the run's key so that they can forge calls of their own.
    settings.add_initialization_script(
        "window.__seenAtStart = typeof window.__PELLO__ === 'object' && "
        "typeof window.__PELLO__.core.invoke === 'function';\n"
        "window.__testKey = " +
        nlohmann::json(test_case.rfind("bad_", 0) == 0 ? key : "").dump() + ";\n");
    auto made = pello::create_webview_window(app, settings);
    if (!made) return pello::Err{made.error()};
    return pello::Ok{};
  });
  pello::AppContext context = pello_test::shell_test_context(shell_test::make_test_pages());
  pello::App& app = pello::build_app(std::move(builder), std::move(context));
  pello::run_event_loop(app);
}
