// The drag events a page hears from the toolkit's drag steps, and their payloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/webview/drag_tracker.h"

namespace pello::drag {
namespace {

using nlohmann::json;

// One toolkit step: 'm' motion at (x,y), 'd' the data with the paths, 'x' drop at (x,y), 'l' leave.
struct Step {
  char kind;
  // The position is read for 'm' and 'x' only and the paths for 'd' only, so the defaults let a
  // row write just {'l'}.
  int x = 0, y = 0;
  std::vector<std::string> paths = {};
};

// What the page heard, one line per step: "+" when the step asks for the data, then each event
// as "<what> <payload>" ("what" without "pello://drag/").
std::vector<std::string> run(const std::vector<Step>& steps) {
  // One tracker lives through the whole sequence, so a row also shows what a finished or abandoned
  // drag leaves behind for the next one.
  DragTracker tracker;
  std::vector<std::string> out;
  for (const auto& s : steps) {
    DragStep step;
    switch (s.kind) {
      case 'm': step = drag_motion(tracker, {s.x, s.y}); break;
      case 'd': step = drag_data(tracker, s.paths); break;
      case 'x': step = drag_drop(tracker, {s.x, s.y}); break;
      default: step = drag_leave(tracker); break;
    }
    // A silent step still adds an empty line, which keeps the wanted list at one entry per step.
    std::string line = step.request_data ? "+" : "";
    for (const auto& ev : step.events) {
      std::string name(drag_event_name(ev.kind));
      line += (line.empty() ? "" : " | ") + name.substr(name.rfind('/') + 1) + " " + drag_event_payload(ev);
    }
    // has_drop must agree with the step's events. The search runs over the finished line, payload
    // included, so no path in the table may contain "drop ".
    EXPECT_EQ(has_drop(step), line.find("drop ") != std::string::npos) << line;
    out.push_back(line);
  }
  return out;
}

const std::vector<std::string> kFiles = {"/tmp/a b.txt", "/home/u/\xc3\xbc"};
// The text stops after "x": so that a row can add its own numbers and close both objects. Payloads
// are compared as text, so the order of the keys counts and the ü must come out as raw UTF-8, not
// as an escape.
const std::string kEnter = R"(enter {"paths":["/tmp/a b.txt","/home/u/ü"],"position":{"x":)";
const std::string kDrop = R"(drop {"paths":["/tmp/a b.txt","/home/u/ü"],"position":{"x":)";

// The data is asked for once per drag, at its first step, and the page hears nothing until it
// comes. Enter then carries the latest position: motions to (1,1), (2,2) and (3,4) give an enter
// at (3,4). A drop that is still waiting for the data fixes the position, so the later steps at
// (9,9) change nothing and both events say (3,4). After a leave or a finished drop the next motion
// asks again.
TEST(DragTracker, Sequences) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> want;
  } table[] = {
      {"a drop",
       {{'m', 5, 6}, {'d', 0, 0, kFiles}, {'m', 7, 8}, {'m', 9, 10}, {'x', 11, 12}},
       {"+", kEnter + R"(5,"y":6}})", R"(over {"position":{"x":7,"y":8}})", R"(over {"position":{"x":9,"y":10}})",
        kDrop + R"(11,"y":12}})"}},
      {"motions before the data: enter is where the drag is when the data comes",
       {{'m', 1, 1}, {'m', 2, 2}, {'m', 3, 4}, {'d', 0, 0, kFiles}, {'m', 5, 5}},
       {"+", "", "", kEnter + R"(3,"y":4}})", R"(over {"position":{"x":5,"y":5}})"}},
      {"a drag that leaves",
       {{'m', 1, 2}, {'d', 0, 0, kFiles}, {'l'}, {'m', 3, 3}},
       {"+", kEnter + R"(1,"y":2}})", "leave null", "+"}},
      {"a leave before the data tells nothing, and the late data neither",
       {{'m', 1, 2}, {'l'}, {'d', 0, 0, kFiles}, {'l'}},
       {"+", "", "", ""}},
      {"a drop before the data: enter and drop together when it comes",
       {{'m', 1, 2}, {'x', 3, 4}, {'m', 9, 9}, {'x', 9, 9}, {'d', 0, 0, kFiles}},
       {"+", "", "", "", kEnter + R"(3,"y":4}} | )" + kDrop + R"(3,"y":4}})"}},
      {"a drop with no motion first asks for the data",
       {{'x', 7, 7}, {'d', 0, 0, {}}},
       {"+", R"(enter {"paths":[],"position":{"x":7,"y":7}} | drop {"paths":[],"position":{"x":7,"y":7}})"}},
      {"a second drag after a drop starts afresh, with its own files",
       {{'m', 1, 1}, {'d', 0, 0, kFiles}, {'x', 2, 2}, {'m', 3, 3}, {'d', 0, 0, {"/x"}}, {'x', 4, 4}},
       {"+", kEnter + R"(1,"y":1}})", kDrop + R"(2,"y":2}})", "+", R"(enter {"paths":["/x"],"position":{"x":3,"y":3}})",
        R"(drop {"paths":["/x"],"position":{"x":4,"y":4}})"}},
      {"data again inside the drag is no second enter",
       {{'m', 1, 1}, {'d', 0, 0, kFiles}, {'d', 0, 0, {"/other"}}, {'x', 2, 2}},
       {"+", kEnter + R"(1,"y":1}})", "", kDrop + R"(2,"y":2}})"}},
      {"steps with no drag", {{'l'}, {'d', 0, 0, kFiles}, {'l'}}, {"", "", ""}},
      {"negative and large positions",
       {{'m', -3, 70000}, {'d', 0, 0, {"/"}}, {'l'}},
       {"+", R"(enter {"paths":["/"],"position":{"x":-3,"y":70000}})", "leave null"}},
  };
  for (const auto& row : table) EXPECT_EQ(run(row.steps), row.want) << row.what;
}

// File names are raw bytes while JSON text is UTF-8, so each byte that does not decode becomes
// U+FFFD, the bytes EF BF BD: the two bytes FF FE give two of them.
TEST(DragEventPayload, PathsThatAreNotUtf8OrNeedEscapes) {
  DragEvent ev;
  ev.kind = DragEventKind::drop;
  ev.position = {1, 2};
  // The explicit length 7 counts "/nul", the NUL and "in"; without it the string would end at the
  // NUL.
  ev.paths = {std::string("/tmp/bad\xff\xfe.txt"), "/tmp/q\"uote\\\n", std::string("/nul\0in", 7)};
  json got = json::parse(drag_event_payload(ev));
  EXPECT_EQ(got["paths"][0], "/tmp/bad\xef\xbf\xbd\xef\xbf\xbd.txt");
  EXPECT_EQ(got["paths"][1], "/tmp/q\"uote\\\n");
  EXPECT_EQ(got["paths"][2], std::string("/nul\0in", 7));
  EXPECT_EQ(got["position"], json({{"x", 1}, {"y", 2}}));
  // The event still holds its paths here, so this shows that an over payload leaves them out. As a
  // leave, the same event loses its position too.
  ev.kind = DragEventKind::over;
  EXPECT_EQ(json::parse(drag_event_payload(ev)), json({{"position", {{"x", 1}, {"y", 2}}}}));
  ev.kind = DragEventKind::leave;
  EXPECT_EQ(drag_event_payload(ev), "null");
}

// These are the full names; the sequences above compare only the part after the last slash.
TEST(DragEventName, OnePerKind) {
  EXPECT_EQ(drag_event_name(DragEventKind::enter), "pello://drag/enter");
  EXPECT_EQ(drag_event_name(DragEventKind::over), "pello://drag/over");
  EXPECT_EQ(drag_event_name(DragEventKind::drop), "pello://drag/drop");
  EXPECT_EQ(drag_event_name(DragEventKind::leave), "pello://drag/leave");
}

}  // namespace
}  // namespace pello::drag
