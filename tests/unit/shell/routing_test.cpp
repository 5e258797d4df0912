// The bridge's decision for one call: invoke key, access check, routing and its answers.
#include <gtest/gtest.h>

#include <optional>

#include "pello/ipc/plugin_store.h"
#include "pello/ipc/router.h"
#include "pello/plugins/builtin.h"
#include "tests/support/shell_test_context.h"

namespace pello {
namespace {

// The key the bridge expects. The wrong keys further down are built from it, so they have to
// change along with it.
constexpr const char* kKey = "abcdefghij0123456789";

// What one call left behind. An empty answer means the sink was never called, which is different
// from an error answer, and handler_calls tells whether the command handler was reached at all.
struct Routed {
  std::optional<Answer> answer;
  int handler_calls = 0;
  std::optional<Invoke> seen;
};

// The context, app and bridge are built once and shared by the tests of the suite. What belongs to
// a single call lives in the Routed that current_ points to, so calls must run one after another.
class Routing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = new AppContext(pello_test::shell_test_context({}));
    app_ = new App();
    bridge_ = new CommandBridge();
    bridge_->invoke_key = kKey;
    bridge_->access_authority = &context_->access_authority;
    bridge_->local_base_url = "pello://localhost";
    // Installed once, while each call has its own Routed, so the handler finds it through
    // current_. It counts before it looks at the name: a command it declines, such as not_taken,
    // still shows as one handler call.
    bridge_->command_handler = [](Invoke& invoke) {
      ++current_->handler_calls;
      current_->seen = invoke;
      if (invoke.name == "echo") return resolve_command(invoke, "echoed"), true;
      // The text of the exception must not reach the page; the expected answer is just "command
      // throws failed".
      if (invoke.name == "throws") throw std::runtime_error("secret detail");
      return false;
    };
    AppFacts facts{std::string(pello_test::kTestAppName), std::string(pello_test::kTestAppVersion),
                   std::string(pello_test::kTestAppIdentifier)};
    // No tray plugin is registered here, and that is what the "plugin tray not found" case needs.
    for (Plugin p : {path_plugin(facts), event_plugin(*app_), window_plugin(*app_), webview_plugin(*app_),
                     app_plugin(facts), resources_plugin(), image_plugin(), menu_plugin(*app_), channel_plugin()})
      ASSERT_TRUE(register_plugin(std::move(p)).ok());
  }

  // The defaults describe a call that passes the key check, from the local page in the main
  // window, so a test spells out only the part it wants to vary.
  Routed route(std::string name, std::string origin = "pello://localhost", std::string window = "main",
               std::string body = "{}", std::string type = "application/json", std::string key = kKey) {
    Routed out;
    current_ = &out;
    IncomingCall call;
    call.name = std::move(name);
    call.invoke_key = std::move(key);
    call.origin_address = std::move(origin);
    call.content_type = std::move(type);
    call.body = std::move(body);
    call.window_label = window;
    call.webview_label = window;
    // The sink writes into the local out, so the answer has to arrive before route returns.
    call.sink = [&out](Answer a) { out.answer = std::move(a); };
    deliver_page_command(*app_, *bridge_, std::move(call));
    if (out.seen) out.seen->answerer = Answerer();  // drops the handler's copy of the answer
    current_ = nullptr;
    return out;
  }

  // Gives a fixed text when there is no answer or a successful one, so a test can compare directly
  // without reading an empty optional.
  static std::string error_of(const Routed& r) {
    return r.answer && r.answer->kind == Answer::Kind::error ? r.answer->body : "<no error>";
  }

  static inline AppContext* context_ = nullptr;
  static inline App* app_ = nullptr;
  static inline CommandBridge* bridge_ = nullptr;
  static inline Routed* current_ = nullptr;
};

TEST_F(Routing, AnswersOfTheCheckAndTheRoutes) {
  struct Case {
    const char* name;
    const char* error;
  };
  // The first four names are stopped by the access check, which quotes the whole name, extra bar
  // included; the empty name leaves two spaces. The others pass the check and fail later: declined
  // by the handler, no such plugin, no open window, an exception.
  for (const Case& c :
       {Case{"plugin:window|set_title", "Command plugin:window|set_title not allowed by ACL"},
        Case{"no_such_command", "Command no_such_command not allowed by ACL"},
        Case{"plugin:event|listen|x", "Command plugin:event|listen|x not allowed by ACL"},
        Case{"", "Command  not allowed by ACL"}, Case{"not_taken", "Command not_taken not found"},
        Case{"plugin:tray|new", "plugin tray not found"}, Case{"plugin:window|title", "window `main` not found"},
        Case{"throws", "command throws failed"}}) {
    EXPECT_EQ(error_of(route(c.name)), c.error) << c.name;
  }
}

TEST_F(Routing, AllowedCommandsReachTheirHandlers) {
  Routed r = route("echo", "https://app.example.test", "main", R"({"text":"hi"})");
  ASSERT_TRUE(r.answer);
  EXPECT_EQ(r.answer->kind, Answer::Kind::json);
  EXPECT_EQ(r.answer->body, "\"echoed\"");
  EXPECT_EQ(r.handler_calls, 1);
  ASSERT_TRUE(r.seen);
  EXPECT_EQ(r.seen->grants.size(), 2u) << "the test host and the subdomain wildcard fit";
  EXPECT_EQ(r.seen->window_label, "main");

  Routed name = route("plugin:app|name");
  ASSERT_TRUE(name.answer);
  EXPECT_EQ(name.answer->body, "\"Pello-test\"");
  EXPECT_EQ(route("plugin:app|version").answer->body, "\"1.2.3\"");
  EXPECT_EQ(route("plugin:app|identifier").answer->body, "\"dev.pello.shelltest\"");
}

TEST_F(Routing, RefusedCallersNeverReachAHandler) {
  // These three calls differ from the allowed one in the window label or the origin only, so each
  // of the two alone is enough for a refusal.
  EXPECT_EQ(error_of(route("echo", "https://app.example.test", "other")), "Command echo not allowed by ACL");
  EXPECT_EQ(error_of(route("echo", "https://evil.example", "main")), "Command echo not allowed by ACL");
  EXPECT_EQ(error_of(route("echo", "", "main")), "Command echo not allowed by ACL");
  // The channel fetch needs no grant.
  EXPECT_EQ(error_of(route("plugin:__PELLO_CHANNEL__|fetch", "https://app.example.test", "other", R"({"id":77})")),
            "channel 77 not found");
}

TEST_F(Routing, BodiesByContentType) {
  EXPECT_EQ(error_of(route("echo", "pello://localhost", "main", "{\"text\":")),
            "the arguments of the call are not valid JSON");
  EXPECT_EQ(error_of(route("echo", "pello://localhost", "main", "x", "text/plain")),
            "unsupported content type of the call: text/plain");
  // The explicit length keeps the NUL byte in the body. The command is one the handler declines,
  // so the count and not the answer shows that a binary body got through.
  Routed bytes = route("not_taken", "pello://localhost", "main", std::string("\0\1", 2), "application/octet-stream");
  EXPECT_EQ(bytes.handler_calls, 1);
}

TEST_F(Routing, WrongKeyIsDroppedWithOneLineThatHidesTheKeys) {
  // Same length with the last character changed, empty, one character too long, and a correct
  // first half. The last two would pass a comparison that stops at the shorter length.
  for (std::string key :
       {std::string("abcdefghij012345678X"), std::string(), std::string(kKey) + "x", std::string("abcdefghij")}) {
    ::testing::internal::CaptureStderr();
    Routed r = route("echo", "pello://localhost", "main", R"({"text":"hi"})", "application/json", key);
    std::string err = ::testing::internal::GetCapturedStderr();
    // A wrong key gets no answer at all, not even an error.
    EXPECT_FALSE(r.answer.has_value()) << key;
    EXPECT_EQ(r.handler_calls, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find(kKey), std::string::npos);
    // find reports an empty text at position 0, so the check would fail for the empty key whatever
    // was logged.
    if (!key.empty()) {
      EXPECT_EQ(err.find(key), std::string::npos);
    }
  }
  // A name cannot break the one line.
  ::testing::internal::CaptureStderr();
  route("a\nb\rc", "pello://localhost", "main", "{}", "application/json", "wrong");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace pello
