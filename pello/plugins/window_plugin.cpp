// The "window" plugin: the queries of the windows, of the monitors, the pointer and the theme,
// and the maximize toggle.
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/window_shapes.h"
#include "pello/plugins/window_target.h"

namespace pello {
namespace {

// Answers with `to_json(value)` of a query's result, or rejects with its error.
template <class T, class F>
void answer(Invoke& invoke, Result<T> result, F to_json) {
  // Returning here keeps `*result` from being read on a failure and ensures that only one answer
  // is sent.
  if (reject_if_failed(invoke, result)) return;
  resolve_command(invoke, to_json(*result));
}

// Makes a required number out of the optional reader: a failed read keeps its own error, an absent
// key gets the missing-key text. The test is for presence, so 0 is a valid value.
Result<double> required_number(const Invoke& invoke, std::string_view key) {
  auto value = arg_optional_number(invoke, key);
  if (!value) return Err{value.take_error()};
  if (!*value) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  return **value;
}

// The closure holds only a view of the name, so the text behind it must live as long as the
// command. The names from window_fact_commands are literals and do.
PluginCommand fact_query(std::string_view command) {
  return [command](Invoke& invoke) {
    auto window = window_arg(invoke);
    if (reject_if_failed(invoke, window)) return;
    // The answer is dereferenced unchecked, so `command` must be one that window_fact_commands
    // lists. The facts are read anew on each call.
    answer(invoke, window_facts(*window), [command](const WindowFacts& f) { return *window_fact_answer(command, f); });
  };
}

void get_all_windows(Invoke& invoke) { resolve_command(invoke, webview_window_labels(*invoke.app)); }

void current_monitor_query(Invoke& invoke) {
  auto window = window_arg(invoke);
  if (reject_if_failed(invoke, window)) return;
  // The generic parameter lets the result's type pick the monitor_json overload; an optional that
  // holds no monitor is answered as null, not as an error.
  answer(invoke, current_monitor(*window), [](const auto& m) { return monitor_json(m); });
}

void primary_monitor_query(Invoke& invoke) {
  answer(invoke, primary_monitor(*invoke.app), [](const auto& m) { return monitor_json(m); });
}

void available_monitors_query(Invoke& invoke) {
  answer(invoke, available_monitors(*invoke.app), [](const std::vector<MonitorFacts>& all) {
    // Made an array explicitly, since a default json value is null and an empty list would be
    // answered as null instead of [].
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : all) out.push_back(monitor_json(m));
    return out;
  });
}

// "x" is read before "y", so when both are bad the error is about "x".
void monitor_from_point_query(Invoke& invoke) {
  auto x = required_number(invoke, "x");
  if (reject_if_failed(invoke, x)) return;
  auto y = required_number(invoke, "y");
  if (reject_if_failed(invoke, y)) return;
  answer(invoke, available_monitors(*invoke.app), [x = *x, y = *y](const std::vector<MonitorFacts>& all) {
    auto at = monitor_at_point(all, x, y);
    // `at` is an index into `all`. A point outside all monitors is a normal answer, null, and not
    // a rejection.
    return at ? monitor_json(all[*at]) : nlohmann::json();
  });
}

void cursor_position_query(Invoke& invoke) {
  answer(invoke, cursor_position(*invoke.app), [](PhysicalPosition p) { return position_json(p); });
}

void theme_query(Invoke& invoke) {
  auto window = window_arg(invoke);
  if (reject_if_failed(invoke, window)) return;
  // theme_of gives a view; wrapping it in json copies the text into the answer.
  answer(invoke, window_theme_settings(*window), [](const ThemeSettings& s) { return nlohmann::json(theme_of(s)); });
}

void toggle_maximize(Invoke& invoke) {
  auto window = window_arg(invoke);
  if (reject_if_failed(invoke, window)) return;
  // Success carries no value, so the page gets null.
  answer(invoke, toggle_window_maximize(*window), [](Ok) { return nlohmann::json(); });
}

// The command is registered all the same, so a call is rejected with a text that names it. Like
// fact_query, this keeps a view, and the callers below pass literals.
PluginCommand unsupported(std::string_view command) {
  return [command](Invoke& invoke) { reject_command(invoke, unsupported_text(command)); };
}

}  // namespace

Plugin window_plugin(App&) {
  Plugin p;
  p.name = "window";
  (void)p.add("get_all_windows", get_all_windows);
  // One command per row of the fact table in window_shapes.cpp, so a new row there is registered
  // without a change here.
  for (std::string_view command : window_fact_commands()) (void)p.add(std::string(command), fact_query(command));
  (void)p.add("current_monitor", current_monitor_query);
  (void)p.add("primary_monitor", primary_monitor_query);
  (void)p.add("available_monitors", available_monitors_query);
  (void)p.add("monitor_from_point", monitor_from_point_query);
  (void)p.add("cursor_position", cursor_position_query);
  (void)p.add("theme", theme_query);
  (void)p.add("activity_name", unsupported("activity_name"));
  (void)p.add("scene_identifier", unsupported("scene_identifier"));
  (void)p.add("internal_toggle_maximize", toggle_maximize);
  return p;
}

}  // namespace pello
