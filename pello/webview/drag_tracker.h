// What a page hears of one native drag over its webview: the shell's drag events that each step
// of the toolkit's drag protocol becomes. Plain logic; drag_drop.cpp feeds it.
//
// The toolkit has no "enter": the first motion of a drag is one. The paths are not known until
// the drag's data has arrived, so "enter" waits for them, and a drop that comes first gives
// "enter" and "drop" together. Every drag the page sees starts with "enter" and ends with "drop"
// or "leave".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pello::drag {

struct Point {
  int x = 0;
  int y = 0;
};

enum class DragEventKind { enter, over, drop, leave };

struct DragEvent {
  DragEventKind kind{};
  std::vector<std::string> paths;  // enter and drop
  Point position;                  // in the webview, physical pixels; not for leave
};

// "pello://drag/enter", "pello://drag/over", "pello://drag/drop", "pello://drag/leave".
std::string_view drag_event_name(DragEventKind kind);

// The payload as JSON text: {"paths": [...], "position": {"x": .., "y": ..}} for enter and drop,
// {"position": {..}} for over, null for leave. Bytes of a path that are not UTF-8 become U+FFFD.
std::string drag_event_payload(const DragEvent& event);

struct DragTracker {
  enum class Phase {
    outside,   // no drag over the webview
    entering,  // a drag has come in; its data is on the way
    inside,    // "enter" is out, motions are "over"
    dropping,  // dropped before the data came
  };
  Phase phase = Phase::outside;
  std::vector<std::string> paths;
  Point position;
};

// What the interception does after a step: ask for the drag's data, and send the events.
struct DragStep {
  bool request_data = false;
  std::vector<DragEvent> events;
};

DragStep drag_motion(DragTracker& tracker, Point at);
DragStep drag_data(DragTracker& tracker, std::vector<std::string> paths);
// A leave that is not the toolkit's leave before a drop.
DragStep drag_leave(DragTracker& tracker);
DragStep drag_drop(DragTracker& tracker, Point at);

// Whether the step hands a drop to the page (the drag is then finished).
bool has_drop(const DragStep& step);

}  // namespace pello::drag
