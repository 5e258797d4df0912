// The path plugin's commands: argument shapes, answers and error texts.
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "pello/acl/core_groups.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "tests/support/env_guard.h"

namespace pello {
namespace {

// Runs plugin command `command` with JSON arguments and gives its one answer.
Answer call(const std::string& command, const nlohmann::json& args) {
  // Built once and shared by the calls of each test. The identifier given here is the last part of
  // the appData paths expected below.
  static const Plugin plugin = path_plugin(AppFacts{"Test", "1.0.0", "org.example.paths"});
  // The callback shares ownership of the list, so it stays valid even if a copy of the answerer
  // outlives this function.
  auto answers = std::make_shared<std::vector<Answer>>();
  Invoke invoke;
  invoke.name = "plugin:path|" + command;
  invoke.args = args;
  invoke.answerer = Answerer([answers](Answer a) { answers->push_back(std::move(a)); });
  auto it = plugin.commands.find(command);
  if (it == plugin.commands.end()) return Answer{Answer::Kind::error, "no command " + command};
  it->second(invoke);
  // A command must answer exactly once and before it returns: an answer that came later would be
  // counted as 0 here. The count is put into the error text so that the failing comparison shows
  // it.
  if (answers->size() != 1) return Answer{Answer::Kind::error, "answers: " + std::to_string(answers->size())};
  return answers->front();
}

// The body is JSON text, so expected strings carry their own quotes. The "error: " prefix keeps a
// refusal from passing as a value.
std::string value(const std::string& command, const nlohmann::json& args) {
  Answer a = call(command, args);
  return a.kind == Answer::Kind::json ? a.body : "error: " + a.body;
}

// The reverse of value: a success is marked with "answered ", so it cannot match an expected error
// text.
std::string error(const std::string& command, const nlohmann::json& args) {
  Answer a = call(command, args);
  return a.kind == Answer::Kind::error ? a.body : "answered " + a.body;
}

TEST(PathPlugin, AnswersEveryCommand) {
  using nlohmann::json;
  // The empty part is skipped, "b/.." cancels out, and the trailing slash of the last part is
  // kept: /a + b/../c + d/ gives "/a/c/d/".
  EXPECT_EQ(value("join", {{"paths", {"/a", "", "b/../c", "d/"}}}), R"("/a/c/d/")");
  // Joining nothing gives ".", not an empty string.
  EXPECT_EQ(value("join", {{"paths", json::array()}}), R"(".")");
  EXPECT_EQ(value("normalize", {{"path", "a//b/./../c/"}}), R"("a/c/")");
  // The trailing slash does not count as a further part, so the parent of "/a/b/" is "/a".
  EXPECT_EQ(value("dirname", {{"path", "/a/b/"}}), R"("/a")");
  EXPECT_EQ(value("extname", {{"path", "x.tar.gz"}}), R"(".gz")");
  EXPECT_EQ(value("basename", {{"path", "/a/b.txt"}}), R"("b.txt")");
  EXPECT_EQ(value("basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), R"("b")");
  // A null ext means the same as leaving it out.
  EXPECT_EQ(value("basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}), R"("b.txt")");
  EXPECT_EQ(value("is_absolute", {{"path", "/x"}}), "true");
  EXPECT_EQ(value("is_absolute", {{"path", "x"}}), "false");
  // Unlike join, resolve drops the trailing slash.
  EXPECT_EQ(value("resolve", {{"paths", {"/r", "s", "../t/"}}}), R"("/r/t")");
  // Unicode survives the round trip (answers are written with ASCII escapes).
  EXPECT_EQ(json::parse(value("normalize", {{"path", "/\xd9\x83\xd9\x88\xd9\x84/./x"}})),
            "/\xd9\x83\xd9\x88\xd9\x84/x");
}

TEST(PathPlugin, ResolveStartsAtTheCurrentDirectory) {
  std::vector<char> cwd(4096);
  ASSERT_NE(getcwd(cwd.data(), cwd.size()), nullptr);
  const std::string here = cwd.data();
  // In the root folder, here + "/a/b" would start with two slashes, so that case has its own
  // expected value.
  EXPECT_EQ(nlohmann::json::parse(value("resolve", {{"paths", {"a", "b/"}}})), here == "/" ? "/a/b" : here + "/a/b");
  // With no parts, the answer is the current directory itself.
  EXPECT_EQ(nlohmann::json::parse(value("resolve", {{"paths", nlohmann::json::array()}})), here);
}

TEST(PathPlugin, ResolveDirectory) {
  test_support::EnvGuard env;
  env.set("HOME", "/home/tester");
  env.set("XDG_DATA_HOME", "/xdg/data");
  // Unset so that the last check gets its error even on a machine with a running session.
  env.set("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(value("resolve_directory", {{"directory", "appData"}}), R"("/xdg/data/org.example.paths")");
  EXPECT_EQ(value("resolve_directory", {{"directory", "appData"}, {"path", nullptr}}),
            R"("/xdg/data/org.example.paths")");
  EXPECT_EQ(value("resolve_directory", {{"directory", "appData"}, {"path", "sub/./file"}}),
            R"("/xdg/data/org.example.paths/sub/file")");
  // The path is joined, never taken as a new root.
  EXPECT_EQ(value("resolve_directory", {{"directory", "home"}, {"path", "/etc/x/"}}), R"("/home/tester/etc/x/")");
  // An empty path adds nothing, not even a trailing slash.
  EXPECT_EQ(value("resolve_directory", {{"directory", "home"}, {"path", ""}}), R"("/home/tester")");
  EXPECT_EQ(error("resolve_directory", {{"directory", "runtime"}}),
            "the runtime directory is not known: XDG_RUNTIME_DIR is not set");
}

TEST(PathPlugin, BadInputIsAnErrorText) {
  using nlohmann::json;
  using namespace std::string_literals;
  // The s suffix takes the length from the literal, so the text keeps its NUL byte instead of
  // ending after "a".
  const std::string nul = "a\0b"s;
  struct Case {
    std::string command;
    json args;
    std::string want;
  };
  // Bad arguments are reported with the argument and the full command name, while an unknown
  // directory name gives a bare text, since the argument itself was well formed. A single string
  // is not accepted as a list of one, and null inside a list is refused, although null is fine for
  // an optional argument. "home\0" must not be cut down to "home" and answered.
  const Case cases[] = {
      {"normalize", json::object(),
       "invalid args `path` for command `plugin:path|normalize`: command plugin:path|normalize missing required key "
       "path"},
      {"dirname",
       {{"path", 7}},
       "invalid args `path` for command `plugin:path|dirname`: invalid type: integer `7`, expected a string"},
      {"extname",
       {{"path", nul}},
       "invalid args `path` for command `plugin:path|extname`: a path may not hold a NUL character"},
      {"is_absolute",
       {{"path", "\0"s}},
       "invalid args `path` for command `plugin:path|is_absolute`: a path may not hold a NUL character"},
      {"basename",
       {{"path", "a"}, {"ext", 1.5}},
       "invalid args `ext` for command `plugin:path|basename`: invalid type: floating point `1.5`, expected a string"},
      {"basename",
       {{"path", "a"}, {"ext", nul}},
       "invalid args `ext` for command `plugin:path|basename`: a path may not hold a NUL character"},
      {"join", json::object(),
       "invalid args `paths` for command `plugin:path|join`: command plugin:path|join missing required key paths"},
      {"join",
       {{"paths", "a/b"}},
       "invalid args `paths` for command `plugin:path|join`: invalid type: string \"a/b\", expected a sequence of "
       "strings"},
      {"join",
       {{"paths", {"a", 3}}},
       "invalid args `paths` for command `plugin:path|join`: invalid type: integer `3`, expected a string"},
      {"join",
       {{"paths", {"a", nullptr}}},
       "invalid args `paths` for command `plugin:path|join`: invalid type: null, expected a string"},
      {"resolve",
       {{"paths", {"/a", nul}}},
       "invalid args `paths` for command `plugin:path|resolve`: a path may not hold a NUL character"},
      {"resolve_directory", json::object(),
       "invalid args `directory` for command `plugin:path|resolve_directory`: command plugin:path|resolve_directory "
       "missing required key directory"},
      {"resolve_directory",
       {{"directory", "home"}, {"path", nul}},
       "invalid args `path` for command `plugin:path|resolve_directory`: a path may not hold a NUL character"},
      {"resolve_directory", {{"directory", "AppData"}}, "unknown base directory `AppData`"},
      {"resolve_directory", {{"directory", ""}}, "unknown base directory ``"},
      {"resolve_directory", {{"directory", "home/.."}}, "unknown base directory `home/..`"},
      {"resolve_directory", {{"directory", "home\0"s}}, "unknown base directory `home\0`"s},
      {"resolve_directory",
       {{"directory", 3}},
       "invalid args `directory` for command `plugin:path|resolve_directory`: invalid type: integer `3`, expected a "
       "string"},
      {"resolve_directory",
       {{"directory", "home"}, {"path", json::array()}},
       "invalid args `path` for command `plugin:path|resolve_directory`: invalid type: sequence, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(error(c.command, c.args), c.want) << c.command << " " << c.args.dump();
}

// The commands the path group's default set grants, each refusing raw bytes with the reader's text.
TEST(PathPlugin, EveryGrantedCommandRefusesBytes) {
  // One list serves all the commands in the loop below; it is emptied after each round.
  auto answers = std::make_shared<std::vector<Answer>>();
  Plugin plugin = path_plugin(AppFacts{"Test", "1.0.0", "org.example.paths"});
  std::vector<std::string> granted;
  for (const auto& group : acl::core_groups) {
    if (group.name != "path") continue;
    // defaults is one string of names separated by single spaces.
    std::string_view rest = group.defaults;
    while (!rest.empty()) {
      std::size_t space = rest.find(' ');
      granted.emplace_back(rest.substr(0, space));
      // For the last name find gives npos, and npos + 1 would wrap to 0 and read the same name
      // forever, so the rest is set to empty to end the loop.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
  }
  // Without this, a renamed group or an empty default set would let the test pass with nothing
  // checked.
  ASSERT_FALSE(granted.empty());
  for (const std::string& name : granted) {
    auto it = plugin.commands.find(name);
    // A granted name must have a command behind it; a name in the group that the plugin does not
    // know fails here.
    ASSERT_NE(it, plugin.commands.end()) << name;
    auto& body = it->second;
    Invoke invoke;
    invoke.name = "plugin:path|" + name;
    // The arguments hold raw bytes in place of JSON, so the command has to check which form it got
    // before it looks up a key.
    invoke.args = std::vector<std::uint8_t>{0, 1, 2};
    invoke.answerer = Answerer([answers](Answer a) { answers->push_back(std::move(a)); });
    body(invoke);
    ASSERT_EQ(answers->size(), 1u) << name;
    EXPECT_EQ(answers->back().kind, Answer::Kind::error) << name;
    EXPECT_NE(answers->back().body.find("but the IPC call used a bytes payload"), std::string::npos) << name;
    // Emptied so that the count of 1 above applies to the next command alone.
    answers->clear();
  }
}

}  // namespace
}  // namespace pello
