// The answers of the window and webview plugins as JSON, and the plain decisions behind them.
// Keys are camelCase; positions {"x", "y"} and sizes {"width", "height"} in physical pixels.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/webview/window.h"

namespace pello {

nlohmann::json position_json(PhysicalPosition p);
nlohmann::json size_json(PhysicalSize s);

// {"name", "position", "size", "workArea": {"position", "size"}, "scaleFactor"}; name may be null.
nlohmann::json monitor_json(const MonitorFacts& m);
// The monitor, or null.
nlohmann::json monitor_json(const std::optional<MonitorFacts>& m);

// The answer of a window query that reads only the window's facts (scale_factor, the positions
// and sizes, the states, title, is_always_on_top), or nothing for another command.
std::optional<nlohmann::json> window_fact_answer(std::string_view command, const WindowFacts& facts);
// The commands window_fact_answer answers.
const std::vector<std::string_view>& window_fact_commands();

// The first monitor whose area holds the point (physical pixels), or nothing.
std::optional<std::size_t> monitor_at_point(const std::vector<MonitorFacts>& monitors, double x, double y);

// "dark" when the settings prefer a dark theme or the theme's name ends in "-dark" (any case),
// else "light".
std::string_view theme_of(const ThemeSettings& settings);

// [{"label", "windowLabel"}] from (window label, webview label) pairs.
nlohmann::json webview_list_json(const std::vector<std::pair<std::string, std::string>>& labels);

// "<command> is not supported on Linux".
std::string unsupported_text(std::string_view command);

}  // namespace pello
