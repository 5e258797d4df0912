// Starts a program and, on the X display, clicks and types for it through the XTEST extension:
// the menu cases' user. Ends with the program's exit code.
//
//   pello_menu_clicker [--window TITLE] STEP... -- PROGRAM [ARGS...]
//
// Steps, in order (each waits at most 20 s; a step that times out ends the steps):
//   popup:F    waits for a shown popup menu, clicks it in the middle across and at F (0 to 1) of
//              its height, then waits until it has closed
//   bar:X,Y    clicks at (X, Y) of the window titled TITLE ("shell test" unless given) every half
//              second until a popup menu shows (a menu bar's menu)
//   key:COMBO  presses and releases keys such as "ctrl+shift+k" (X key names joined by "+")
//   sleep:MS   waits
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStepLimit = std::chrono::seconds(20);

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  Window window = 0;
};

std::vector<Window> top_windows(Display* d) {
  Window root_back = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(d, DefaultRootWindow(d), &root_back, &parent, &children, &count)) {
    out.assign(children, children + count);
    if (children) XFree(children);
  }
  return out;
}

bool has_menu_type(Display* d, Window w) {
  Atom type_prop = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom popup = XInternAtom(d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  Atom dropdown = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, w, type_prop, 0, 16, False, XA_ATOM, &actual, &format, &n, &after, &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) found = found || atoms[i] == popup || atoms[i] == dropdown;
    XFree(data);
  }
  return found;
}

// The first shown popup menu, or with `only`, that popup while it is shown.
std::optional<Rect> shown_popup(Display* d, Window only = 0) {
  for (Window w : top_windows(d)) {
    if (only && w != only) continue;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || !a.override_redirect) continue;
    if (!has_menu_type(d, w)) continue;
    return Rect{a.x, a.y, a.width, a.height, w};
  }
  return std::nullopt;
}

std::string title_of(Display* d, Window w) {
  Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &actual, &format, &n, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return out;
}

std::optional<Rect> window_titled(Display* d, const std::string& title) {
  for (Window w : top_windows(d)) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || title_of(d, w) != title) continue;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return Rect{x, y, a.width, a.height};
  }
  return std::nullopt;
}

void click(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
  pause_ms(80);
  XTestFakeButtonEvent(d, 1, True, 0);
  XSync(d, False);
  pause_ms(60);
  XTestFakeButtonEvent(d, 1, False, 0);
  XSync(d, False);
}

template <class F>
bool wait_for(F test) {
  auto end = Clock::now() + kStepLimit;
  while (Clock::now() < end) {
    if (test()) return true;
    pause_ms(50);
  }
  return false;
}

bool popup_step(Display* d, double fraction) {
  std::optional<Rect> menu;
  if (!wait_for([&] { return (menu = shown_popup(d)).has_value(); })) return false;
  pause_ms(300);  // let it settle where it is shown
  menu = shown_popup(d);
  if (!menu) return false;
  click(d, menu->x + menu->width / 2, menu->y + static_cast<int>(menu->height * fraction));
  // The page may show its next popup at once: wait for this one to close, not for none.
  Window clicked = menu->window;
  return wait_for([&] { return !shown_popup(d, clicked); });
}

bool bar_step(Display* d, const std::string& title, int x, int y) {
  auto end = Clock::now() + kStepLimit;
  while (Clock::now() < end) {
    if (shown_popup(d)) return true;
    if (auto w = window_titled(d, title)) click(d, w->x + x, w->y + y);
    for (int i = 0; i < 10 && !shown_popup(d); ++i) pause_ms(50);
  }
  return false;
}

bool key_step(Display* d, const std::string& combo) {
  std::vector<KeyCode> codes;
  std::size_t start = 0;
  while (start <= combo.size()) {
    std::size_t plus = combo.find('+', start);
    std::string name = combo.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    if (name == "alt") name = "Alt_L";
    KeySym sym = XStringToKeysym(name.c_str());
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code) {
      std::fprintf(stderr, "menu clicker: no key `%s`\n", name.c_str());
      return false;
    }
    codes.push_back(code);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  for (KeyCode c : codes) XTestFakeKeyEvent(d, c, True, 0), XSync(d, False), pause_ms(30);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(d, *it, False, 0), XSync(d, False);
  pause_ms(30);
  return true;
}

bool run_step(Display* d, const std::string& title, const std::string& step) {
  auto colon = step.find(':');
  std::string kind = step.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
  if (kind == "popup") return popup_step(d, std::atof(arg.c_str()));
  if (kind == "bar") {
    int x = 0, y = 0;
    if (std::sscanf(arg.c_str(), "%d,%d", &x, &y) != 2) return false;
    return bar_step(d, title, x, y);
  }
  if (kind == "key") return key_step(d, arg);
  if (kind == "sleep") {
    pause_ms(std::atoi(arg.c_str()));
    return true;
  }
  std::fprintf(stderr, "menu clicker: unknown step `%s`\n", step.c_str());
  return false;
}

// Windows come and go while they are looked at: a request about one that has gone is no failure.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string title = "shell test";
  std::vector<std::string> steps;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
      title = argv[++i];
      continue;
    }
    steps.emplace_back(argv[i]);
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: pello_menu_clicker [--window TITLE] STEP... -- PROGRAM [ARGS...]\n");
    return 2;
  }
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[i + 1], argv + i + 1);
    std::perror("menu clicker: exec");
    _exit(127);
  }
  int status = 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d) std::fprintf(stderr, "menu clicker: cannot open the display\n");
  XSetErrorHandler(ignore_x_error);
  for (const auto& step : steps) {
    if (!d) break;
    if (waitpid(child, &status, WNOHANG) == child) return exit_code_of(status);  // ended before its steps
    if (!run_step(d, title, step)) {
      std::fprintf(stderr, "menu clicker: step `%s` did not come about\n", step.c_str());
      break;
    }
  }
  if (d) XCloseDisplay(d);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return exit_code_of(status);
}
