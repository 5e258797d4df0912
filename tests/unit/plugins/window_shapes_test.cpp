// The window plugin's answers: which fact each query reads, the monitor record, the monitor at a
// point, the theme, and that the plugin has exactly the commands of the window group's default set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pello/acl/core_groups.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/window_shapes.h"

namespace pello {
namespace {

using nlohmann::json;

// Splits at white space. Order and repeats are lost, which does not matter as the result is only
// compared as a set.
std::set<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

std::set<std::string> command_names(const Plugin& p) {
  std::set<std::string> out;
  for (const auto& [name, body] : p.commands) out.insert(name);
  return out;
}

// An unknown group gives empty text, which words() turns into an empty set, so the comparison with
// the plugin's commands fails instead of reading a missing entry.
std::string_view defaults_of(std::string_view group) {
  for (const auto& g : acl::core_groups)
    if (g.name == group) return g.defaults;
  return {};
}

TEST(WindowPlugin, HasExactlyTheCommandsOfTheDefaultSet) {
  App app;
  Plugin p = window_plugin(app);
  EXPECT_EQ(p.name, "window");
  EXPECT_EQ(command_names(p), words(defaults_of("window")));
  // The count catches a command that was added to or taken from the plugin and the default set
  // together, which the comparison above lets pass.
  EXPECT_EQ(command_names(p).size(), 28u);
}

// All the numbers differ, so an answer that reads a neighbouring field cannot match by chance. The
// state flags keep their defaults, which the flag test below needs to be false.
WindowFacts distinct_facts() {
  WindowFacts f;
  f.title = "T\xc3\xbc\"tel";
  f.scale_factor = 1.5;
  f.inner_position = {11, -12};
  f.outer_position = {3, -20};
  f.inner_size = {640, 480};
  f.outer_size = {650, 510};
  return f;
}

TEST(WindowFactAnswer, PositionsSizesTitleAndScaleReadTheirOwnFact) {
  const WindowFacts f = distinct_facts();
  const struct {
    const char* command;
    // A braced list of pairs that each begin with a string becomes a JSON object: {{"x", 11},
    // {"y", -12}} is {"x":11,"y":-12}.
    json want;
  } table[] = {
      {"scale_factor", 1.5},
      {"inner_position", {{"x", 11}, {"y", -12}}},
      {"outer_position", {{"x", 3}, {"y", -20}}},
      {"inner_size", {{"width", 640}, {"height", 480}}},
      {"outer_size", {{"width", 650}, {"height", 510}}},
      {"title", "T\xc3\xbc\"tel"},
  };
  for (const auto& row : table) {
    auto got = window_fact_answer(row.command, f);
    // A command that is not a fact query gives an empty answer, so the test has to stop here
    // before *got is read.
    ASSERT_TRUE(got) << row.command;
    EXPECT_EQ(*got, row.want) << row.command;
  }
}

// Each state query against facts where only its own flag is set: it alone answers true.
TEST(WindowFactAnswer, EachStateQueryReadsItsOwnFlag) {
  const struct {
    const char* command;
    // The pointer to member does two jobs: it sets the flag in the facts, and comparing two of
    // them tells whether the asked command owns the flag that was set.
    bool WindowFacts::*flag;
  } states[] = {
      {"is_fullscreen", &WindowFacts::fullscreen},   {"is_minimized", &WindowFacts::minimized},
      {"is_maximized", &WindowFacts::maximized},     {"is_focused", &WindowFacts::focused},
      {"is_decorated", &WindowFacts::decorated},     {"is_resizable", &WindowFacts::resizable},
      {"is_maximizable", &WindowFacts::maximizable}, {"is_minimizable", &WindowFacts::minimizable},
      {"is_closable", &WindowFacts::closable},       {"is_visible", &WindowFacts::visible},
      {"is_enabled", &WindowFacts::enabled},         {"is_always_on_top", &WindowFacts::always_on_top},
  };
  // Twelve flags times twelve queries make 144 checks. A query that read its neighbour's flag
  // would fail twice, once by missing its own flag and once by answering true for the other.
  for (const auto& set : states) {
    // The facts are built anew for each row, or the flags of earlier rows would still be set.
    WindowFacts f = distinct_facts();
    f.*set.flag = true;
    for (const auto& asked : states) {
      auto got = window_fact_answer(asked.command, f);
      ASSERT_TRUE(got) << asked.command;
      EXPECT_EQ(*got, json(asked.flag == set.flag)) << asked.command << " with " << set.command << " set";
    }
  }
}

// Names match exactly, so "Title" and "title " find nothing. Commands such as "theme" belong to
// the plugin but are not answered from these facts.
TEST(WindowFactAnswer, OtherCommandsAreNotFactQueries) {
  for (const char* command :
       {"theme", "current_monitor", "get_all_windows", "internal_toggle_maximize", "", "Title", "title ", "set_title"})
    EXPECT_FALSE(window_fact_answer(command, distinct_facts())) << command;
  for (auto command : window_fact_commands()) EXPECT_TRUE(window_fact_answer(command, distinct_facts())) << command;
  // The six position, size, title and scale queries plus the twelve state queries.
  EXPECT_EQ(window_fact_commands().size(), 18u);
}

// The work area starts 30 lower and is 30 shorter than the monitor, so the two cannot be mixed up
// unnoticed: a height of 1080 gives a work area of 1050.
MonitorFacts monitor(std::optional<std::string> name, int x, int y, int w, int h) {
  MonitorFacts m;
  m.name = std::move(name);
  m.position = {x, y};
  m.size = {w, h};
  m.work_area_position = {x, y + 30};
  m.work_area_size = {w, h - 30};
  m.scale_factor = 2;
  return m;
}

// The wanted record is parsed, not compared as text, so key order and the line break in the
// literal do not matter. With no monitor at all the whole answer is null.
TEST(MonitorJson, RecordShapeWithAndWithoutName) {
  EXPECT_EQ(monitor_json(monitor("HDMI-1", -1920, 0, 1920, 1080)),
            json::parse(R"({"name":"HDMI-1","position":{"x":-1920,"y":0},"size":{"width":1920,"height":1080},
              "workArea":{"position":{"x":-1920,"y":30},"size":{"width":1920,"height":1050}},"scaleFactor":2})"));
  EXPECT_TRUE(monitor_json(monitor(std::nullopt, 0, 0, 1, 1))["name"].is_null());
  EXPECT_TRUE(monitor_json(std::optional<MonitorFacts>()).is_null());
  EXPECT_EQ(monitor_json(std::optional<MonitorFacts>(monitor("a", 1, 2, 3, 4)))["position"],
            json({{"x", 1}, {"y", 2}}));
}

// The left and top edges belong to a monitor, the right and bottom ones do not: (1919.99, 1079) is
// on "main", but (1920, 10) already lies in the gap before "far" at 2000. Where monitors overlap
// the first in the list wins, so (150, 150), inside both "main" and "over", gives 1.
TEST(MonitorAtPoint, EdgesGapsOverlapsAndOddNumbers) {
  // Left of the origin, a gap, then a taller monitor; the last overlaps the second.
  const std::vector<MonitorFacts> monitors = {monitor("left", -1280, 0, 1280, 1024), monitor("main", 0, 0, 1920, 1080),
                                              monitor("far", 2000, -200, 800, 1600),
                                              monitor("over", 100, 100, 200, 200)};
  // Infinities, NaN and 1e308 have no int value, so the point cannot simply be converted to int
  // before it is compared. They must all give no monitor.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, y;
    std::optional<std::size_t> want;
  } table[] = {
      {0, 0, 1},
      {-1, 0, 0},
      {-1280, 1023.9, 0},
      {-1280.5, 10, std::nullopt},
      {1919.99, 1079, 1},
      {1920, 10, std::nullopt},
      {1950, 10, std::nullopt},
      {0, 1080, std::nullopt},
      {2000, -200, 2},
      {2799, 1399, 2},
      {2800, 0, std::nullopt},
      {150, 150, 1},
      {inf, 0, std::nullopt},
      {-inf, -inf, std::nullopt},
      {nan, 0, std::nullopt},
      {0, nan, std::nullopt},
      {1e308, -1e308, std::nullopt},
  };
  for (const auto& row : table) EXPECT_EQ(monitor_at_point(monitors, row.x, row.y), row.want) << row.x << "," << row.y;
  EXPECT_EQ(monitor_at_point({}, 0, 0), std::nullopt);
  // A monitor of size zero contains no point, not even its own corner, since no x is both at least
  // 0 and below 0.
  EXPECT_EQ(monitor_at_point({monitor("empty", 0, 0, 0, 0)}, 0, 0), std::nullopt);
}

// The preference for dark decides first, whatever the name. Otherwise the name must end in "-dark"
// in any letter case: "Yaru-DARK" is dark, while "dark" without the hyphen, "Adwaita-darker" and a
// name with a space after the suffix are light.
TEST(ThemeOf, PreferenceAndThemeName) {
  const struct {
    bool prefer_dark;
    const char* name;
    const char* want;
  } table[] = {
      {false, "Adwaita", "light"},
      {true, "Adwaita", "dark"},
      {false, "Adwaita-dark", "dark"},
      {false, "Yaru-DARK", "dark"},
      {false, "-dark", "dark"},
      {false, "dark", "light"},
      {false, "Adwaita-darker", "light"},
      {false, "dark-Adwaita", "light"},
      {false, "", "light"},
      {true, "", "dark"},
      {false, "Adwaita-dark ", "light"},
  };
  for (const auto& row : table) EXPECT_EQ(theme_of({row.prefer_dark, row.name}), row.want) << row.name;
}

TEST(UnsupportedText, NamesTheCommand) {
  EXPECT_EQ(unsupported_text("activity_name"), "activity_name is not supported on Linux");
  EXPECT_EQ(unsupported_text("scene_identifier"), "scene_identifier is not supported on Linux");
}

}  // namespace
}  // namespace pello
