#!/usr/bin/env python3
"""End-to-end checks of the window and gate commands: the real program under Xvfb in the private
environment, driven from its pages, with the windows read as an X client sees them (xwininfo,
xprop, the input focus, and the requests that the program sends to a window manager).

    windows_test.py --binary <path of quvel-ostrel> [unittest arguments]

Xvfb runs without a window manager: nobody acts on maximize and fullscreen requests, so for those
the test checks that the request went out, not that the window changed.
"""

import ctypes
import http.server
import json
import os
import re
import signal
import struct
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BINARY = None
FIRST_START_SECONDS = 45
SCREEN = (1280, 800)  # the Xvfb screen of tests/harness/qenv.py

PANEL_URL = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14"
MAIN_TITLE = "Ostrel"
DEFAULT_TITLE = "\u06a9\u0648\u0648\u0644"
GATE_REFUSED = "gate: not the application's own page"
READY_REFUSED = "ready: not the application's own page"


# "close" on the calling window: the page goes with it, so the step does not wait for the answer.
CLOSE_NOW = "window.__PELLO__.core.invoke('quvel_window_ctl', {op: 'close'}); return true;"


def reader_text(key, command, inner=None):
    head = "invalid args `%s` for command `%s`: " % (key, command)
    return head if inner is None else head + inner


# ---- the X display ------------------------------------------------------------------------------

def _xlib():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XGetAtomName.restype = ctypes.c_void_p
    xlib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    return xlib


def input_focus():
    """The window that has the X input focus."""
    xlib = _xlib()
    dpy = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    try:
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        xlib.XGetInputFocus(dpy, ctypes.byref(window), ctypes.byref(revert))
        return window.value
    finally:
        xlib.XCloseDisplay(dpy)


class RootEvents(threading.Thread):
    """Records what reaches the root window as a window manager would see it without taking over:
    the state and activation requests that clients send (ClientMessage) and the windows' changes
    of size and place (ConfigureNotify)."""

    CONFIGURE_NOTIFY, CLIENT_MESSAGE = 22, 33
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self):
        super().__init__(daemon=True)
        self.lock = threading.Lock()
        self.events = []
        self.stopping = threading.Event()
        self.ready = threading.Event()

    def run(self):
        xlib = _xlib()
        dpy = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        names = {}

        def atom(value):
            if value not in names:
                raw = xlib.XGetAtomName(dpy, value) if value else None
                names[value] = ctypes.string_at(raw).decode() if raw else None
                if raw:
                    xlib.XFree(raw)
            return names[value]

        xlib.XSelectInput(dpy, xlib.XDefaultRootWindow(dpy), self.SUBSTRUCTURE_NOTIFY_MASK)
        xlib.XFlush(dpy)
        self.ready.set()
        event = (ctypes.c_long * 24)()
        try:
            while not self.stopping.is_set():
                if not xlib.XPending(dpy):
                    time.sleep(0.01)
                    continue
                xlib.XNextEvent(dpy, event)
                raw = bytes(event)
                kind = struct.unpack_from("i", raw, 0)[0]
                if kind == self.CLIENT_MESSAGE:
                    window, message = struct.unpack_from("LL", raw, 32)
                    data = struct.unpack_from("5l", raw, 56)
                    record = {"kind": "message", "window": window, "message": atom(message),
                              "data": [data[0], atom(data[1]), atom(data[2])]}
                elif kind == self.CONFIGURE_NOTIFY:
                    window = struct.unpack_from("L", raw, 40)[0]
                    x, y, width, height = struct.unpack_from("4i", raw, 48)
                    record = {"kind": "configure", "window": window, "x": x, "y": y, "width": width,
                              "height": height}
                else:
                    continue
                with self.lock:
                    self.events.append(record)
        finally:
            xlib.XCloseDisplay(dpy)

    def mark(self):
        with self.lock:
            return len(self.events)

    def since(self, mark, window=None):
        with self.lock:
            return [e for e in self.events[mark:] if window is None or e["window"] == window]


def run_x(argv):
    return subprocess.run(argv, capture_output=True, timeout=10, env=dict(os.environ, LC_ALL="C.UTF-8")
                          ).stdout.decode("utf-8", "replace")


def top_windows():
    """The mapped top-level windows: {id: {"title", "x", "y", "width", "height", "props"}}."""
    out = {}
    for line in run_x(["xwininfo", "-root", "-children"]).splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window = line.split()[0]
        info = run_x(["xwininfo", "-id", window])
        if "IsViewable" not in info:
            continue
        geometry = {}
        for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("width", "Width"),
                          ("height", "Height")):
            found = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(name), info, re.M)
            geometry[key] = int(found.group(1)) if found else None
        props = run_x(["xprop", "-id", window])
        title = re.search(r'^_NET_WM_NAME\(UTF8_STRING\) = (".*")?$', props, re.M)
        geometry["title"] = None if not title else json.loads(title.group(1)) if title.group(1) else ""
        geometry["props"] = props
        out[int(window, 16)] = geometry
    return out


def windows_titled(title):
    return [w for w, info in top_windows().items() if info["title"] == title]


def motif_decorations(window):
    """The decorations field of the window's _MOTIF_WM_HINTS, or None when it has none."""
    found = re.search(r"^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)$", run_x(["xprop", "-id", hex(window)]), re.M)
    if not found:
        return None
    return int(found.group(1).split(",")[2].strip(), 16)


def min_size_hint(window):
    found = re.search(r"program specified minimum size: (\d+) by (\d+)", run_x(["xprop", "-id", hex(window)]))
    return (int(found.group(1)), int(found.group(2))) if found else None


def centred(width, height):
    return ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2)


# ---- processes ----------------------------------------------------------------------------------

def children_running(parent, binary):
    """Process ids of the children of `parent` that run `binary`."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            if int(stat.rsplit(")", 1)[1].split()[1]) != parent:
                continue
            if os.readlink("/proc/%s/exe" % entry) == binary:
                out.append(int(entry))
        except (OSError, ValueError, IndexError):
            continue
    return out


def command_line(pid):
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        return [a.decode("utf-8", "replace") for a in f.read().split(b"\0")[:-1]]


# ---- a plain http page on the panel host ---------------------------------------------------------

PLAIN_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>plain</title><script>
(async function () {
  for (let i = 0; i < 200 && !(window.__PELLO__ && window.__PELLO__.core); i++) {
    await new Promise((r) => setTimeout(r, 25));
  }
  const out = {href: location.href};
  for (const name of ["quvel_gate_open", "quvel_gate_show", "quvel_app_ready"]) {
    try {
      out[name] = {value: await window.__PELLO__.core.invoke(name, {})};
    } catch (e) {
      out[name] = {error: String(e)};
    }
  }
  await fetch("/result", {method: "POST", body: JSON.stringify(out)});
  location.replace(%s);
})();
</script></head><body>plain</body></html>
"""


class PlainHttp:
    """Port 80 on this namespace's loopback: one page that calls the gate commands and posts their
    answers back here, then goes to the panel page."""

    def __init__(self):
        results = self.results = []
        page = (PLAIN_PAGE % json.dumps(PANEL_URL)).encode("utf-8")

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                results.append(json.loads(body))
                self.send_response(204)
                self.end_headers()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# ---- the cases ----------------------------------------------------------------------------------

class WindowsCase(unittest.TestCase):
    program = None

    @classmethod
    def start(cls, name):
        cls.platform = e2e.Platform()
        cls.platform.reset()
        for path, role in (("/app/ostrel", "panel"), ("/app/ostrel/game", "game"), ("/app/ostrel/battle", "battle"),
                           ("/app/ostrel/second", "second"), ("/app/ostrel/private", "private"),
                           ("/foreign", "foreign")):
            cls.platform.page(path, role)
        cls.driver = e2e.Driver(cls.platform)
        cls.x = RootEvents()
        cls.x.start()
        cls.x.ready.wait(5)
        program = e2e.Program(BINARY, name, env={"QUVEL_SHARED_SIGNIN": "0", "LANG": "en_US.UTF-8"})
        cls.program = program.start()
        try:
            cls.main = cls.driver.wait_hello("the panel page", lambda h: h["data"]["role"] == "panel", 0,
                                             FIRST_START_SECONDS)
            cls.main_window = e2e.wait_until("the main window on the display", lambda: windows_titled(MAIN_TITLE),
                                             10)[0]
        except e2e.TimedOut as timed_out:
            state = program.describe()
            program.stop()
            cls.x.stopping.set()
            raise AssertionError("%s\n%s" % (timed_out, state)) from None

    @classmethod
    def tearDownClass(cls):
        if cls.program is not None:
            cls.program.stop()
        cls.x.stopping.set()

    def call(self, name, args=None, hello=None):
        return self.driver.run(hello or self.main, e2e.CALL % (json.dumps(name), json.dumps(args if args is not None else {})))

    def call_js(self, name, args_js, hello=None):
        """A call whose arguments are a script expression (for values JSON cannot write)."""
        return self.driver.run(hello or self.main, e2e.CALL % (json.dumps(name), args_js))

    def ctl(self, args, hello=None):
        return self.call("quvel_window_ctl", args, hello)

    def geometry(self, window):
        info = top_windows().get(window)
        return None if info is None else (info["x"], info["y"], info["width"], info["height"])

    def wait_geometry(self, window, want, what):
        try:
            return e2e.wait_until(what, lambda: self.geometry(window) == want, 5)
        except e2e.TimedOut:
            self.fail("%s: the window is at %s, not %s" % (what, self.geometry(window), want))

    def page_focused(self, hello):
        return self.driver.run(hello, "return document.hasFocus();")

    def open_window(self, args, role, since):
        """Opens a window and gives its page's first report and its X window."""
        self.assertEqual(self.call("quvel_open_window", args), {"value": None})
        hello = self.driver.wait_hello("the %s page of the opened window" % role, lambda h: h["data"]["role"] == role,
                                       since)
        return hello

    def no_new_pages(self, since, seconds=1.5):
        time.sleep(seconds)
        return [h["href"] for h in self.driver.hellos(since)]


class WindowsTest(WindowsCase):
    """One program for the gates, every op of quvel_window_ctl, opened windows and new instances."""

    @classmethod
    def setUpClass(cls):
        cls.start("windows")

    def test_01_gates_and_ready_from_the_own_main_page(self):
        for name in ("quvel_gate_open", "quvel_gate_show", "quvel_app_ready"):
            self.assertEqual(self.call(name), {"value": None}, name)
            self.assertEqual(self.call(name, [1, 2]), {"value": None}, name)  # no arguments are read
        self.assertIn(self.main_window, top_windows())

    def test_02_size_leaves_fullscreen_unmaximizes_and_sets_the_size(self):
        window = self.main_window
        mark = self.x.mark()
        self.assertEqual(self.ctl({"op": "size", "width": 1000.4, "height": 700}), {"value": None})
        self.wait_geometry(window, (self.geometry(window)[0], self.geometry(window)[1], 1000, 700), "size 1000 x 700")
        seen = self.x.since(mark, window)
        requests = [(e["message"], e["data"]) for e in seen if e["kind"] == "message"]
        self.assertEqual(requests[:2], [
            ("_NET_WM_STATE", [0, "_NET_WM_STATE_FULLSCREEN", None]),
            ("_NET_WM_STATE", [0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"]),
        ], seen)
        sized = [i for i, e in enumerate(seen) if e["kind"] == "configure" and (e["width"], e["height"]) == (1000, 700)]
        self.assertTrue(sized, seen)
        last_request = max(i for i, e in enumerate(seen) if e["kind"] == "message")
        self.assertLess(last_request, sized[0], seen)  # both requests went out before the resize

        # No width or height: 1280 by 800.
        self.assertEqual(self.ctl({"op": "size"}), {"value": None})
        self.wait_geometry(window, (self.geometry(window)[0], self.geometry(window)[1], 1280, 800), "size 1280 x 800")

    def test_03_size_centres_the_new_size(self):
        for width, height in ((1000, 700), (640, 480)):
            self.assertEqual(self.ctl({"op": "size", "width": width, "height": height}), {"value": None})
            self.wait_geometry(self.main_window, centred(width, height) + (width, height),
                               "%d x %d at the centre" % (width, height))

    def test_04_bad_sizes_and_unknown_ops_touch_nothing(self):
        window = self.main_window
        self.assertEqual(self.ctl({"op": "size", "width": 900, "height": 600}), {"value": None})
        self.wait_geometry(window, self.geometry(window)[:2] + (900, 600), "size 900 x 600")
        before = self.geometry(window)
        mark = self.x.mark()
        for op in ("size", "close", "fullscreen", "Size"):
            for key, value in (("width", "1280"), ("height", [800]), ("width", True), ("height", {})):
                with self.subTest(op=op, key=key, value=value):
                    outcome = self.ctl({"op": op, key: value})
                    self.assertTrue(outcome.get("error", "").startswith(reader_text(key, "quvel_window_ctl")),
                                    outcome)
        for op in ("Size", "size ", " size", "CLOSE", "", "minimize", "size\u0000"):
            self.assertEqual(self.ctl({"op": op, "width": 1e308, "height": -1e308}),
                             {"error": "quvel_window_ctl: unknown op"}, op)
        self.assertEqual(self.ctl({"width": 1}), {"error": reader_text("op", "quvel_window_ctl",
                                                                       "command quvel_window_ctl missing required key op")})
        bytes_outcome = self.driver.run(self.main, e2e.CALL_BYTES % json.dumps("quvel_window_ctl"))
        self.assertEqual(bytes_outcome, {"error": reader_text(
            "op", "quvel_window_ctl",
            "command quvel_window_ctl expected a value for key op but the IPC call used a bytes payload")})
        time.sleep(0.3)
        self.assertEqual(self.geometry(window), before)
        self.assertEqual(self.x.since(mark, window), [])
        self.assertTrue(self.program.alive())

    def test_05_frames_maximize_and_fullscreen(self):
        window = self.main_window
        self.assertEqual(self.ctl({"op": "frameless"}), {"value": None})
        self.assertEqual(motif_decorations(window), 0)
        self.assertEqual(self.ctl({"op": "framed"}), {"value": None})
        self.assertEqual(motif_decorations(window), 1)  # all decorations

        # Nobody honours these without a window manager: the requests themselves are what shows.
        for op, want in (("maximize", [1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"]),
                         ("fullscreen", [1, "_NET_WM_STATE_FULLSCREEN", None])):
            mark = self.x.mark()
            self.assertEqual(self.ctl({"op": op}), {"value": None}, op)
            requests = e2e.wait_until("the %s request" % op, lambda: [
                e["data"] for e in self.x.since(mark, window) if e["kind"] == "message"], 5)
            self.assertEqual(requests, [want], op)
        self.assertEqual(self.ctl({"op": "size", "width": 1280, "height": 800}), {"value": None})

    def test_06_open_window_with_the_default_label(self):
        since = self.platform.mark()
        hello = self.open_window({"url": "https://app.quvel.io/app/ostrel/game?g=1#start", "width": 100,
                                  "height": 361.6}, "game", since)
        self.assertEqual(hello["href"], "https://app.quvel.io/app/ostrel/game?g=1#start")
        data = hello["data"]
        self.assertEqual(data["panel_url"], PANEL_URL)  # panel_url, not the opened address
        self.assertFalse(data["has_boot_lang"], data)
        self.assertTrue(data["bridge_installed"] and data["desktop"] and data["scope_guard"], data)

        game = e2e.wait_until("the opened window on the display", lambda: windows_titled(DEFAULT_TITLE), 5)
        self.assertEqual(len(game), 1)
        game = game[0]
        self.assertEqual(self.geometry(game)[2:], (480, 362))  # 100 raised to 480; 361.6 kept, then rounded
        self.assertIn(min_size_hint(game), (None, (0, 0)))
        self.assertEqual(input_focus(), game)
        self.assertTrue(self.page_focused(hello))
        self.assertFalse(self.page_focused(self.main))

        # Under "quvel-game" the page may call none of the application's commands.
        for name, args in (("quvel_app_ready", {}), ("quvel_gate_open", {}), ("quvel_window_ctl", {"op": "close"}),
                           ("quvel_open_window", {"url": PANEL_URL, "label": "x"}), ("tts_available", {}),
                           ("quvel_open_app_window", {"url": PANEL_URL})):
            self.assertEqual(self.call(name, args, hello), {"error": "Command %s not allowed by ACL" % name})
        self.assertIn(game, top_windows())
        WindowsTest.game = game
        WindowsTest.game_hello = hello

    def test_07_an_open_label_is_raised_not_made_again(self):
        game = self.game
        self.assertEqual(self.ctl({"op": "front"}), {"value": None})
        e2e.wait_until("the focus on the main window", lambda: input_focus() == self.main_window, 5)
        self.assertTrue(self.page_focused(self.main))

        before = top_windows()
        since = self.platform.mark()
        for label in (None, "quvel-game", "quvel-g a m e!", "\u00e9quvel-game\u0000"):
            args = {"url": "https://app.quvel.io/app/ostrel/second", "width": 2000, "height": 1500, "title": "other"}
            if label is not None:
                args["label"] = label
            self.assertEqual(self.call("quvel_open_window", args), {"value": None}, label)
            e2e.wait_until("the focus on the window raised for the label %r" % label, lambda: input_focus() == game, 5)
            self.assertEqual(self.ctl({"op": "front"}), {"value": None})
        # "main" names the main window: shown and focused, nothing made.
        self.assertEqual(self.call("quvel_open_window", {"url": "https://app.quvel.io/app/ostrel/second",
                                                         "label": "main"}), {"value": None})
        self.assertEqual(input_focus(), self.main_window)
        self.assertEqual(self.no_new_pages(since), [])
        after = top_windows()
        self.assertEqual(sorted(after), sorted(before))
        self.assertEqual(after[game]["title"], DEFAULT_TITLE)
        self.assertEqual(self.geometry(game)[2:], (480, 362))
        self.assertEqual(self.driver.run(self.game_hello, "return location.href;"),
                         "https://app.quvel.io/app/ostrel/game?g=1#start")

    def test_08_battle_window_commands_and_close(self):
        since = self.platform.mark()
        hello = self.open_window({"url": "HTTPS://APP.QUVEL.IO:443/app/ostrel/battle?b=1", "title": "",
                                  "label": "quvel-battle-1 \u0000\u00e9#" + "#" * (1 << 20), "width": -1e308,
                                  "height": 5e-324},
                                 "battle", since)
        self.assertEqual(hello["href"], "https://app.quvel.io/app/ostrel/battle?b=1")
        battle = e2e.wait_until("the battle window", lambda: windows_titled(""), 5)
        self.assertEqual(len(battle), 1)
        battle = battle[0]
        self.assertEqual(self.geometry(battle)[2:], (480, 360))
        # Its label is "quvel-battle-1": the access rules let it call the commands.
        self.assertEqual(self.call("quvel_gate_open", {}, hello), {"error": GATE_REFUSED})
        self.assertEqual(self.call("quvel_gate_show", {}, hello), {"error": GATE_REFUSED})
        self.assertEqual(self.call("quvel_app_ready", {}, hello), {"error": READY_REFUSED})
        self.assertEqual(self.call("quvel_open_window", {"url": PANEL_URL, "label": "quvel-battle-1"}, hello),
                         {"value": None})
        self.assertEqual(len(windows_titled("")), 1)

        # Without a minimum size the limits of "size" hold as they are: 320 wide, 4320 high.
        self.assertEqual(self.ctl({"op": "size", "width": 100, "height": 5000}, hello), {"value": None})
        self.wait_geometry(battle, self.geometry(battle)[:2] + (320, 4320), "size 320 x 4320")
        self.assertEqual(self.ctl({"op": "size", "width": -5, "height": 240.4}, hello), {"value": None})
        self.wait_geometry(battle, self.geometry(battle)[:2] + (320, 240), "size 320 x 240")

        # "close" closes the calling window only (its page goes before the answer can reach it).
        self.driver.run(hello, CLOSE_NOW)
        e2e.wait_until("the battle window to go", lambda: battle not in top_windows(), 5)
        self.assertIn(self.main_window, top_windows())
        self.assertIn(self.game, top_windows())
        self.assertTrue(self.program.alive())
        self.assertEqual(self.call("quvel_app_ready"), {"value": None})

    def test_09_bad_open_window_calls_open_nothing(self):
        before = sorted(top_windows())
        since = self.platform.mark()
        foreign = "quvel_open_window: foreign host refused"
        bad = "quvel_open_window: bad address"
        big = "\"L\".repeat(1 << 20)"
        for url_js, want in (
                ('"http://app.quvel.io/app/ostrel"', foreign), ('"https://www.quvel.io/app/ostrel"', foreign),
                ('"https://a.b.quvel.io/"', foreign), ('"https://app.quvel.io.evil.example/"', foreign),
                ('"https://evil.example/app/ostrel"', foreign), ('"pello://localhost/index.html"', foreign),
                ('"javascript:alert(1)"', foreign), ('""', bad), ('"app.quvel.io/app/ostrel"', bad),
                ('"https://app.quvel.io:70000/"', bad), ('"https://app quvel.io/"', bad),
                ('"https://app.quvel.io\\u0000/"', bad)):
            for extra in ('label: "\\u0000\\u00e9" + %s' % big, 'width: 1e308, height: -Number.MAX_VALUE',
                          'title: "\\u0000", width: 5e-324'):
                with self.subTest(url=url_js, extra=extra[:40]):
                    outcome = self.call_js("quvel_open_window", "{url: %s, %s}" % (url_js, extra))
                    self.assertEqual(outcome, {"error": want})
        for args_js, key in (('{url: "%s", width: "640"}' % PANEL_URL, "width"),
                             ('{url: "http://x", height: [1]}', "height"),
                             ('{url: "%s", label: 5}' % PANEL_URL, "label"),
                             ('{url: "%s", title: {}}' % PANEL_URL, "title"),
                             ('{url: 42}', "url"), ('{}', "url"), ('[]', "url")):
            with self.subTest(args=args_js):
                outcome = self.call_js("quvel_open_window", args_js)
                self.assertTrue(outcome.get("error", "").startswith(reader_text(key, "quvel_open_window")), outcome)
        self.assertEqual(self.driver.run(self.main, e2e.CALL_BYTES % json.dumps("quvel_open_window")), {"error": reader_text(
            "url", "quvel_open_window",
            "command quvel_open_window expected a value for key url but the IPC call used a bytes payload")})
        # A text that JSON cannot carry (a lone surrogate) fails in the shell, before any reader.
        outcome = self.call_js("quvel_open_window", '{url: "%s", label: "quvel-battle-3\\ud800"}' % PANEL_URL)
        self.assertIn("error", outcome)
        self.assertEqual(self.no_new_pages(since, 1.0), [])
        self.assertEqual(sorted(top_windows()), before)

    def test_10_gates_from_the_main_window_elsewhere(self):
        for host in ("www.quvel.io", "a.b.quvel.io"):
            since = self.platform.mark()
            self.driver.run(self.main, "setTimeout(() => { location.href = %s; }, 30); return true;"
                            % json.dumps("https://%s/foreign" % host))
            away = self.driver.wait_hello("the main window on %s" % host, lambda h: h["data"]["role"] == "foreign",
                                          since)
            self.assertEqual(self.call("quvel_gate_open", {}, away), {"error": GATE_REFUSED}, host)
            self.assertEqual(self.call("quvel_gate_show", {}, away), {"error": GATE_REFUSED}, host)
            self.assertEqual(self.call("quvel_app_ready", {}, away), {"error": READY_REFUSED}, host)
            WindowsTest.main = away

        # A plain http page on the panel host: the access rules refuse it before any gate runs.
        plain = PlainHttp()
        try:
            since = self.platform.mark()
            self.driver.run(self.main, "setTimeout(() => { location.href = 'http://app.quvel.io/app/ostrel/plain'; },"
                                       " 30); return true;")
            result = e2e.wait_until("the plain page's answers", lambda: plain.results, 20)[0]
            self.assertEqual(result["href"], "http://app.quvel.io/app/ostrel/plain")
            for name in ("quvel_gate_open", "quvel_gate_show", "quvel_app_ready"):
                self.assertEqual(result[name], {"error": "Command %s not allowed by ACL" % name})
            WindowsTest.main = self.driver.wait_hello("the panel page again", lambda h: h["data"]["role"] == "panel",
                                                      since)
        finally:
            plain.close()
        self.assertEqual(self.call("quvel_gate_open"), {"value": None})

    def test_11_open_app_window_starts_this_program(self):
        parent = self.program.proc.pid
        self.assertEqual(children_running(parent, BINARY), [])
        since = self.platform.mark()
        for url, want in (("http://app.quvel.io/", "foreign host refused"),
                          ("https://www.quvel.io/app/ostrel", "foreign host refused"),
                          ("https://app.quvel.io.evil.example/", "foreign host refused"),
                          ("--quvel-signout", "bad address"), ("", "bad address"),
                          ("https://app.quvel.io:99999/", "bad address")):
            self.assertEqual(self.call("quvel_open_app_window", {"url": url}), {"error": want}, url)
        self.assertTrue(self.call("quvel_open_app_window", {}).get("error", "").startswith(
            reader_text("url", "quvel_open_app_window")))
        time.sleep(0.5)
        self.assertEqual(children_running(parent, BINARY), [])

        started = time.monotonic()
        self.assertEqual(self.call("quvel_open_app_window", {"url": "HTTPS://APP.QUVEL.IO/app/ostrel/Second?S=1#T"}),
                         {"value": None})
        self.assertLess(time.monotonic() - started, 5)
        child = e2e.wait_until("the new instance", lambda: children_running(parent, BINARY), 5)
        self.assertEqual(len(child), 1)
        child = child[0]
        try:
            self.assertEqual(command_line(child), [BINARY, "https://app.quvel.io/app/ostrel/Second?S=1#T"])
            self.assertEqual(os.readlink("/proc/%d/fd/0" % child), "/dev/null")
            self.assertEqual(os.readlink("/proc/%d/fd/1" % child), self.program.stdout_path)
            self.assertEqual(os.readlink("/proc/%d/fd/2" % child), self.program.stderr_path)
            # It is a whole instance: its main window opens that address as its start address.
            self.platform.page("/app/ostrel/Second", "second")
            second = self.driver.wait_hello("the new instance's page", lambda h: h["data"]["role"] == "second",
                                            since, 30)
            self.assertEqual(second["href"], "https://app.quvel.io/app/ostrel/Second?S=1#T")
            self.assertEqual(second["data"]["panel_url"], "https://app.quvel.io/app/ostrel/Second?S=1#T")
            self.assertTrue(second["data"]["has_boot_lang"])
        finally:
            os.kill(child, signal.SIGTERM)
        # This process reaps it: no zombie stays behind.
        e2e.wait_until("the ended instance to be reaped", lambda: not os.path.exists("/proc/%d" % child), 10)
        self.assertTrue(self.program.alive())

    def test_12_close_from_the_main_window_while_another_is_open(self):
        self.driver.run(self.main, CLOSE_NOW)
        e2e.wait_until("the main window to go", lambda: self.main_window not in top_windows(), 5)
        time.sleep(0.5)
        self.assertTrue(self.program.alive())  # the opened window still lives
        self.assertIn(self.game, top_windows())


class LastWindowTest(WindowsCase):
    """"close" from the main window ends the program when no other window is open."""

    @classmethod
    def setUpClass(cls):
        cls.start("last-window")

    def test_close_opened_then_main(self):
        since = self.platform.mark()
        hello = self.open_window({"url": "https://app.quvel.io/app/ostrel/private", "label": "private-1",
                                  "title": "private"}, "private", since)
        private = e2e.wait_until("the private window", lambda: windows_titled("private"), 5)[0]
        self.assertEqual(self.geometry(private)[2:], (1280, 800))
        self.driver.run(hello, CLOSE_NOW)
        e2e.wait_until("the private window to go", lambda: private not in top_windows(), 5)
        time.sleep(0.3)
        self.assertTrue(self.program.alive())

        self.driver.run(self.main, CLOSE_NOW)
        try:
            code = self.program.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end after its last window closed\n" + self.program.describe())
        self.assertEqual(code, 0)


def use_binary(path):
    global BINARY
    BINARY = path


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:], use_binary))
