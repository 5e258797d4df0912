// Events: named messages with a JSON payload, to page listeners and to native listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello {

class App;

using EventId = std::uint64_t;

// Event names hold only ASCII letters, digits, "-", "/", ":" and "_", and are not empty.
bool is_valid_event_name(std::string_view name);
// The error of an invalid name.
std::string invalid_event_name_text(std::string_view name);

// A native listener: given the event's name and its payload as JSON text; called on the thread
// that emits.
using NativeListener = std::function<void(std::string_view name, std::string_view payload_json)>;

EventId listen_event(App& app, std::string name, NativeListener listener);
void unlisten_event(App& app, EventId id);

// Checks the name, then hands a delivery script to every webview whose page listens for `name`
// (carried out by the main loop; not waited for), then calls the native listeners of `name`.
// `payload_json` must be JSON text. `target` limits the page delivery to webviews (and windows)
// of that label; empty means every webview.
Result<Ok> emit_event(App& app, std::string_view name, std::string_view payload_json);
Result<Ok> emit_event_to(App& app, std::string_view target, std::string_view name, std::string_view payload_json);

// How the page side is reached: set once by the event plugin.
using PageEventSink = std::function<void(std::string target, std::string name, std::string payload_json)>;
void set_page_event_sink(App& app, PageEventSink sink);

}  // namespace pello
