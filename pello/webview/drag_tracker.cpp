/*
 * Keeps the phase of a drag and turns each signal into a DragStep: the events to send and whether
 * to ask for the file list. The first motion asks for the list, its arrival in drag_data() brings
 * enter, and later motions bring over. A drop ends the drag at once when the list is there, or
 * waits in the dropping phase until it comes.
 */
#include "pello/webview/drag_tracker.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace pello::drag {
namespace {

using Phase = DragTracker::Phase;

// Copies the paths out of the tracker, so it must run before reset() clears them.
DragEvent event_of(DragEventKind kind, const DragTracker& t) {
  DragEvent ev;
  ev.kind = kind;
  ev.position = t.position;
  if (kind == DragEventKind::enter || kind == DragEventKind::drop) ev.paths = t.paths;
  return ev;
}

void reset(DragTracker& t) {
  t.phase = Phase::outside;
  t.paths.clear();
}

}  // namespace

std::string_view drag_event_name(DragEventKind kind) {
  switch (kind) {
    case DragEventKind::enter: return "pello://drag/enter";
    case DragEventKind::over: return "pello://drag/over";
    case DragEventKind::drop: return "pello://drag/drop";
    case DragEventKind::leave: return "pello://drag/leave";
  }
  return "pello://drag/leave";
}

std::string drag_event_payload(const DragEvent& event) {
  if (event.kind == DragEventKind::leave) return "null";
  nlohmann::json payload = {{"position", {{"x", event.position.x}, {"y", event.position.y}}}};
  if (event.kind != DragEventKind::over) payload["paths"] = event.paths;
  // File names need not be UTF-8; the replace handler puts U+FFFD for bad bytes where dump() would
  // otherwise throw.
  return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DragStep drag_motion(DragTracker& t, Point at) {
  DragStep step;
  switch (t.phase) {
    case Phase::outside:
      t.phase = Phase::entering;
      t.position = at;
      step.request_data = true;
      break;
    // Makes no second request and just keeps the latest point, which enter will carry.
    case Phase::entering: t.position = at; break;
    case Phase::inside:
      t.position = at;
      step.events.push_back(event_of(DragEventKind::over, t));
      break;
    case Phase::dropping: break;
  }
  return step;
}

DragStep drag_data(DragTracker& t, std::vector<std::string> paths) {
  DragStep step;
  if (t.phase == Phase::entering) {
    t.paths = std::move(paths);
    t.phase = Phase::inside;
    step.events.push_back(event_of(DragEventKind::enter, t));
  } else if (t.phase == Phase::dropping) {
    t.paths = std::move(paths);
    // The drop overtook the data, so enter and drop go out together, in that order.
    step.events.push_back(event_of(DragEventKind::enter, t));
    step.events.push_back(event_of(DragEventKind::drop, t));
    reset(t);
  }
  return step;
}

DragStep drag_leave(DragTracker& t) {
  DragStep step;
  // A leave while dropping is ignored, or the drop waiting for its data would be lost.
  if (t.phase == Phase::entering || t.phase == Phase::inside) {
    // A drag whose data never came has told the page nothing: it leaves without a word.
    if (t.phase == Phase::inside) step.events.push_back(event_of(DragEventKind::leave, t));
    reset(t);
  }
  return step;
}

DragStep drag_drop(DragTracker& t, Point at) {
  DragStep step;
  switch (t.phase) {
    case Phase::inside:
      t.position = at;
      step.events.push_back(event_of(DragEventKind::drop, t));
      reset(t);
      break;
    case Phase::outside:
      // No motion came first, so nothing has asked for the data yet; in the entering phase a
      // request is already out.
      step.request_data = true;
      [[fallthrough]];
    case Phase::entering:
      t.position = at;
      t.phase = Phase::dropping;
      break;
    case Phase::dropping: break;
  }
  return step;
}

// True at once for a drop made inside, otherwise only for the later drag_data() step.
bool has_drop(const DragStep& step) {
  return std::any_of(step.events.begin(), step.events.end(),
                     [](const DragEvent& e) { return e.kind == DragEventKind::drop; });
}

}  // namespace pello::drag
