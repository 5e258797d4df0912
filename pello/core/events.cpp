#include "pello/core/events.h"

#include <map>
#include <mutex>
#include <vector>

namespace pello {
namespace {

struct Registry {
  std::mutex mutex;
  EventId next = 1;
  std::map<EventId, std::pair<std::string, NativeListener>> listeners;
  PageEventSink sink;
};

Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

bool name_char_ok(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
         c == ':' || c == '_';
}

Result<Ok> emit(std::string_view target, std::string_view name, std::string_view payload_json) {
  if (!is_valid_event_name(name)) return Err{invalid_event_name_text(name)};
  auto& r = registry();
  PageEventSink sink;
  std::vector<NativeListener> natives;
  {
    std::lock_guard lock(r.mutex);
    sink = r.sink;
    for (auto& [id, entry] : r.listeners)
      if (entry.first == name) natives.push_back(entry.second);
  }
  if (sink) sink(std::string(target), std::string(name), std::string(payload_json));
  for (auto& listener : natives) listener(name, payload_json);
  return Ok{};
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!name_char_ok(c)) return false;
  return true;
}

std::string invalid_event_name_text(std::string_view name) {
  return "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`: `" + std::string(name) + "`";
}

EventId listen_event(App&, std::string name, NativeListener listener) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  EventId id = r.next++;
  r.listeners.emplace(id, std::make_pair(std::move(name), std::move(listener)));
  return id;
}

void unlisten_event(App&, EventId id) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.listeners.erase(id);
}

Result<Ok> emit_event(App&, std::string_view name, std::string_view payload_json) {
  return emit({}, name, payload_json);
}

Result<Ok> emit_event_to(App&, std::string_view target, std::string_view name, std::string_view payload_json) {
  return emit(target, name, payload_json);
}

void set_page_event_sink(App&, PageEventSink sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sink = std::move(sink);
}

}  // namespace pello
