/*
 * Turns window, monitor and theme values into JSON and makes the small decisions that need no
 * window system, so all of it works on plain values. One table pairs each fact command with the
 * function that reads its fact. window_fact_commands lists the table's names for registration and
 * window_fact_answer searches the same table, so the two cannot drift apart. position_json and
 * size_json are the building blocks of the table rows and of monitor_json.
 */
#include "pello/plugins/window_shapes.h"

#include "pello/text/case.h"

namespace pello {
namespace {

// A plain function pointer, so the row lambdas may not capture. Its return type must match
// exactly, which is why rows that return a bool, number or text spell out `-> nlohmann::json`.
struct FactAnswer {
  std::string_view command;
  nlohmann::json (*answer)(const WindowFacts&);
};

// In the order of the window group's default set.
const FactAnswer kFactAnswers[] = {
    {"scale_factor", [](const WindowFacts& f) -> nlohmann::json { return f.scale_factor; }},
    {"inner_position", [](const WindowFacts& f) { return position_json(f.inner_position); }},
    {"outer_position", [](const WindowFacts& f) { return position_json(f.outer_position); }},
    {"inner_size", [](const WindowFacts& f) { return size_json(f.inner_size); }},
    {"outer_size", [](const WindowFacts& f) { return size_json(f.outer_size); }},
    {"is_fullscreen", [](const WindowFacts& f) -> nlohmann::json { return f.fullscreen; }},
    {"is_minimized", [](const WindowFacts& f) -> nlohmann::json { return f.minimized; }},
    {"is_maximized", [](const WindowFacts& f) -> nlohmann::json { return f.maximized; }},
    {"is_focused", [](const WindowFacts& f) -> nlohmann::json { return f.focused; }},
    {"is_decorated", [](const WindowFacts& f) -> nlohmann::json { return f.decorated; }},
    {"is_resizable", [](const WindowFacts& f) -> nlohmann::json { return f.resizable; }},
    {"is_maximizable", [](const WindowFacts& f) -> nlohmann::json { return f.maximizable; }},
    {"is_minimizable", [](const WindowFacts& f) -> nlohmann::json { return f.minimizable; }},
    {"is_closable", [](const WindowFacts& f) -> nlohmann::json { return f.closable; }},
    {"is_visible", [](const WindowFacts& f) -> nlohmann::json { return f.visible; }},
    {"is_enabled", [](const WindowFacts& f) -> nlohmann::json { return f.enabled; }},
    {"title", [](const WindowFacts& f) -> nlohmann::json { return f.title; }},
    {"is_always_on_top", [](const WindowFacts& f) -> nlohmann::json { return f.always_on_top; }},
};

bool ends_with_dark(std::string_view name) {
  constexpr std::string_view suffix = "-dark";
  // The size test guards the unsigned subtraction, which would wrap for a shorter name. "Foo-Dark"
  // matches; "dark" alone has four characters and does not.
  return name.size() >= suffix.size() && text::ascii_lowercase(name.substr(name.size() - suffix.size())) == suffix;
}

}  // namespace

nlohmann::json position_json(PhysicalPosition p) { return {{"x", p.x}, {"y", p.y}}; }

nlohmann::json size_json(PhysicalSize s) { return {{"width", s.width}, {"height", s.height}}; }

nlohmann::json monitor_json(const MonitorFacts& m) {
  // A monitor without a name keeps the "name" key with null. Both branches are json because the
  // conditional needs one common type.
  return {{"name", m.name ? nlohmann::json(*m.name) : nlohmann::json()},
          {"position", position_json(m.position)},
          {"size", size_json(m.size)},
          {"workArea", {{"position", position_json(m.work_area_position)}, {"size", size_json(m.work_area_size)}}},
          {"scaleFactor", m.scale_factor}};
}

nlohmann::json monitor_json(const std::optional<MonitorFacts>& m) { return m ? monitor_json(*m) : nlohmann::json(); }

std::optional<nlohmann::json> window_fact_answer(std::string_view command, const WindowFacts& facts) {
  // The match is exact and case-sensitive, and a linear search is enough for a table this short.
  for (const auto& a : kFactAnswers)
    if (a.command == command) return a.answer(facts);
  return std::nullopt;
}

const std::vector<std::string_view>& window_fact_commands() {
  // Built from the table on the first call and never freed, so the returned reference stays valid
  // for the whole run.
  static const auto* names = [] {
    auto* out = new std::vector<std::string_view>();
    for (const auto& a : kFactAnswers) out->push_back(a.command);
    return out;
  }();
  return *names;
}

std::optional<std::size_t> monitor_at_point(const std::vector<MonitorFacts>& monitors, double x, double y) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    double left = m.position.x, top = m.position.y;
    // Left and top edges belong to the monitor, right and bottom edges do not. With two monitors
    // 1920 wide side by side from 0, x = 1920 is only in the second. Where monitors overlap, the
    // earlier one in the list wins.
    if (x >= left && y >= top && x < left + m.size.width && y < top + m.size.height) return i;
  }
  return std::nullopt;
}

std::string_view theme_of(const ThemeSettings& settings) {
  // `||` binds tighter than `?:`, so either test alone gives "dark". Both results are literals, so
  // the view does not depend on `settings`.
  return settings.prefer_dark || ends_with_dark(settings.theme_name) ? "dark" : "light";
}

nlohmann::json webview_list_json(const std::vector<std::pair<std::string, std::string>>& labels) {
  nlohmann::json out = nlohmann::json::array();
  // The pair holds the window first, but "label" is the webview's own label; swapping them would
  // still compile.
  for (const auto& [window, webview] : labels) out.push_back({{"label", webview}, {"windowLabel", window}});
  return out;
}

std::string unsupported_text(std::string_view command) {
  return std::string(command) + " is not supported on Linux";
}

}  // namespace pello
