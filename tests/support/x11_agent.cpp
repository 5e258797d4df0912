// Starts a program and acts on its windows from outside, as the desktop would, for the shell's
// GTK cases under Xvfb (no window manager there):
//
//   pello_x11_agent [--drag-to TITLE [--ready TITLE] [--leave] [--at X,Y]] [--wm-state] -- PROGRAM ARGS...
//
// --drag-to  drags two files over the window of that title (hand-written XDND messages from a
//            window of its own), again and again until the program ends: enter, three positions
//            ending at --at (in the window, default 70,60), then a drop, or with --leave a leave.
//            The files are "pello drop ü.txt" and "second.txt" in $TMPDIR (made by the agent).
//            --ready: start only once a window of that title is on screen (default: the target).
// --wm-state answers the _NET_WM_STATE requests of the program's windows as a window manager
//            would, by setting the property (so that maximizing takes effect).
// Ends with the program's exit code. Every window title is matched exactly ("" is a window
// whose title is empty).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::optional<std::string> drag_to;
  std::optional<std::string> ready;
  bool leave = false;
  int at_x = 70, at_y = 60;
  bool wm_state = false;
  std::vector<char*> program;
};

struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, action_copy, uri_list, targets, net_wm_name,
      utf8, net_wm_state, maximized_vert, maximized_horz;
};

struct Agent {
  Display* display = nullptr;
  Window root = 0;
  Window source = 0;
  Atoms atoms{};
  std::string uri_list;
  Options options;
  pid_t child = 0;
  std::optional<int> exit_code;
};

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }  // windows of the program may go at any time

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--leave") {
      o.leave = true;
    } else if (arg == "--wm-state") {
      o.wm_state = true;
    } else if (i + 1 < argc && arg == "--drag-to") {
      o.drag_to = argv[++i];
    } else if (i + 1 < argc && arg == "--ready") {
      o.ready = argv[++i];
    } else if (i + 1 < argc && arg == "--at") {
      if (std::sscanf(argv[++i], "%d,%d", &o.at_x, &o.at_y) != 2) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  for (; i < argc; ++i) o.program.push_back(argv[i]);
  if (o.program.empty()) return std::nullopt;
  o.program.push_back(nullptr);
  return o;
}

std::string percent_encoded(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Makes the two files and gives their text/uri-list.
std::string make_files() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  std::string list;
  for (const char* name : {"pello drop \xc3\xbc.txt", "second.txt"}) {
    std::string path = folder + "/" + name;
    std::ofstream(path) << "dropped\n";
    list += "file://" + percent_encoded(path) + "\r\n";
  }
  return list;
}

// ---- the program ----

bool program_running(Agent& a) {
  if (a.exit_code) return false;
  int status = 0;
  if (waitpid(a.child, &status, WNOHANG) != a.child) return true;
  a.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

// ---- windows ----

std::optional<std::string> title_of(Agent& a, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(a.display, w, a.atoms.net_wm_name, 0, 4096, False, a.atoms.utf8, &type, &format, &count,
                         &after, &data) == Success &&
      type == a.atoms.utf8) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  if (data) XFree(data);
  XTextProperty text{};
  if (!XGetWMName(a.display, w, &text)) return std::nullopt;
  std::string title(reinterpret_cast<char*>(text.value), text.nitems);
  XFree(text.value);
  return title;
}

int xdnd_version(Agent& a, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int version = 0;
  if (XGetWindowProperty(a.display, w, a.atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_ATOM && count == 1)
    version = static_cast<int>(*reinterpret_cast<Atom*>(data));
  if (data) XFree(data);
  return version;
}

// A top-level window on screen with that title (no window manager: children of the root).
std::optional<Window> find_window(Agent& a, const std::string& title) {
  Window root_back = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(a.display, a.root, &root_back, &parent, &children, &n)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = n; i-- > 0 && !found;) {  // top of the stack first
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(a.display, children[i], &attrs)) continue;
    if (attrs.map_state != IsViewable || attrs.override_redirect || attrs.c_class != InputOutput) continue;
    auto name = title_of(a, children[i]);
    if (name && *name == title) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// ---- events ----

void send_client_message(Agent& a, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = a.display;
  ev.xclient.window = to;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  long data[5] = {l0, l1, l2, l3, l4};
  for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = data[i];
  XSendEvent(a.display, to, False, NoEventMask, &ev);
  XFlush(a.display);
}

void answer_selection(Agent& a, const XSelectionRequestEvent& r) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = a.display;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = None;
  Atom property = r.property != None ? r.property : r.target;
  if (r.target == a.atoms.uri_list) {
    XChangeProperty(a.display, r.requestor, property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(a.uri_list.data()), static_cast<int>(a.uri_list.size()));
    reply.xselection.property = property;
  } else if (r.target == a.atoms.targets) {
    Atom list[] = {a.atoms.targets, a.atoms.uri_list};
    XChangeProperty(a.display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list), 2);
    reply.xselection.property = property;
  }
  XSendEvent(a.display, r.requestor, False, NoEventMask, &reply);
  XFlush(a.display);
}

void set_wm_state(Agent& a, const XClientMessageEvent& m) {
  Window w = m.window;
  std::vector<Atom> state;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(a.display, w, a.atoms.net_wm_state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_ATOM)
    state.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
  if (data) XFree(data);
  long action = m.data.l[0];  // 0 remove, 1 add, 2 toggle
  for (int i = 1; i <= 2; ++i) {
    Atom which = static_cast<Atom>(m.data.l[i]);
    if (which == None) continue;
    bool has = false;
    for (Atom s : state) has = has || s == which;
    bool want = action == 1 || (action == 2 && !has);
    std::erase(state, which);
    if (want) state.push_back(which);
  }
  XChangeProperty(a.display, w, a.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state.data()), static_cast<int>(state.size()));
  XFlush(a.display);
}

// Handles events until `until(event)` accepts one or `ms` have passed; gives whether it did.
template <class F>
bool pump(Agent& a, int ms, F until) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (XPending(a.display)) {
      XEvent ev;
      XNextEvent(a.display, &ev);
      if (ev.type == SelectionRequest) answer_selection(a, ev.xselectionrequest);
      if (ev.type == ClientMessage && ev.xclient.message_type == a.atoms.net_wm_state && a.options.wm_state)
        set_wm_state(a, ev.xclient);
      if (until(ev)) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0 || !program_running(a)) return false;
    pollfd fd{ConnectionNumber(a.display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

Time server_time(Agent& a) {
  static const unsigned char nothing = 0;
  XChangeProperty(a.display, a.source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
  XFlush(a.display);
  Time t = CurrentTime;
  pump(a, 1000, [&](const XEvent& ev) {
    if (ev.type != PropertyNotify || ev.xproperty.window != a.source) return false;
    t = ev.xproperty.time;
    return true;
  });
  return t;
}

bool is_message(const XEvent& ev, Atom type) { return ev.type == ClientMessage && ev.xclient.message_type == type; }

// One drag over `target`: enter, three positions, then a drop or a leave.
void drag_once(Agent& a, Window target) {
  int version = std::min(xdnd_version(a, target), 5);
  if (version < 3) return;
  Time time = server_time(a);
  XSetSelectionOwner(a.display, a.atoms.selection, a.source, time);
  send_client_message(a, target, a.atoms.enter, static_cast<long>(a.source), static_cast<long>(version) << 24,
                      static_cast<long>(a.atoms.uri_list), None, None);
  for (int step = 2; step >= 0; --step) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(a.display, target, a.root, a.options.at_x - 10 * step, a.options.at_y - 10 * step, &x, &y,
                          &child);
    send_client_message(a, target, a.atoms.position, static_cast<long>(a.source), 0, (long{x} << 16) | y,
                        static_cast<long>(time), static_cast<long>(a.atoms.action_copy));
    pump(a, 1000, [&](const XEvent& ev) { return is_message(ev, a.atoms.status); });
    // A receiver that asks for the data at its first position has it before the next one.
    if (step == 2) pump(a, 1000, [](const XEvent& ev) { return ev.type == SelectionRequest; });
  }
  if (a.options.leave) {
    send_client_message(a, target, a.atoms.leave, static_cast<long>(a.source), 0, 0, 0, 0);
    return;
  }
  send_client_message(a, target, a.atoms.drop, static_cast<long>(a.source), 0, static_cast<long>(time), 0, 0);
  pump(a, 2000, [&](const XEvent& ev) { return is_message(ev, a.atoms.finished); });
}

void intern_atoms(Agent& a) {
  auto atom = [&](const char* name) { return XInternAtom(a.display, name, False); };
  a.atoms = {atom("XdndAware"),
             atom("XdndEnter"),
             atom("XdndPosition"),
             atom("XdndStatus"),
             atom("XdndLeave"),
             atom("XdndDrop"),
             atom("XdndFinished"),
             atom("XdndSelection"),
             atom("XdndActionCopy"),
             atom("text/uri-list"),
             atom("TARGETS"),
             atom("_NET_WM_NAME"),
             atom("UTF8_STRING"),
             atom("_NET_WM_STATE"),
             atom("_NET_WM_STATE_MAXIMIZED_VERT"),
             atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--drag-to TITLE [--ready TITLE] [--leave] [--at X,Y]] [--wm-state] -- PROGRAM ARGS...\n",
                 argv[0]);
    return 2;
  }
  Agent a;
  a.options = std::move(*options);
  a.display = XOpenDisplay(nullptr);
  if (!a.display) {
    std::fprintf(stderr, "x11 agent: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_errors);
  a.root = DefaultRootWindow(a.display);
  intern_atoms(a);
  a.source = XCreateSimpleWindow(a.display, a.root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(a.display, a.source, PropertyChangeMask);
  // Requests to the window manager reach every client that listens to the root's substructure.
  if (a.options.wm_state) XSelectInput(a.display, a.root, SubstructureNotifyMask);
  if (a.options.drag_to) a.uri_list = make_files();
  XFlush(a.display);

  a.child = fork();
  if (a.child < 0) return 2;
  if (a.child == 0) {
    close(ConnectionNumber(a.display));
    execvp(a.options.program[0], a.options.program.data());
    std::perror("x11 agent: exec");
    _exit(127);
  }

  const std::string ready = a.options.ready.value_or(a.options.drag_to.value_or(""));
  while (program_running(a)) {
    std::optional<Window> target;
    if (a.options.drag_to && find_window(a, ready)) target = find_window(a, *a.options.drag_to);
    if (target) drag_once(a, *target);
    pump(a, target ? 400 : 100, [](const XEvent&) { return false; });
  }
  XCloseDisplay(a.display);
  return *a.exit_code;
}
