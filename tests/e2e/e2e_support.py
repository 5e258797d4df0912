"""Support for the end-to-end suite: the fake platform's control API, the page driver's reports,
the program under test and bounded waits. Everything here runs inside tests/harness/qenv.py."""

import argparse
import html
import json
import os
import shutil
import subprocess
import sys
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(os.path.dirname(HERE), "harness")
DRIVER_JS = os.path.join(HERE, "pages", "driver.js")

RESULT_PATH = "/__e2e/result"
STEP_PREFIX = "/__e2e/step/"
DRIVER_PATH = "/__e2e/driver.js"


class TimedOut(AssertionError):
    pass


def wait_until(what, check, seconds, interval=0.1):
    """Calls check() until it gives a truthy value and returns that value; fails after `seconds`,
    naming what it waited for."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= end:
            raise TimedOut("timed out after %.1fs waiting for %s" % (seconds, what))
        time.sleep(interval)


def inside_environment():
    return bool(os.environ.get("QUVEL_ENV_DIR")) and bool(os.environ.get("QUVEL_FAKE_CONTROL"))


def reexec_inside(script, argv):
    """Runs `script` again inside a fresh private environment with an Xvfb display."""
    command = [sys.executable, os.path.join(HARNESS, "qenv.py"), "--xvfb", "--",
               sys.executable, os.path.abspath(script)] + list(argv)
    os.execv(sys.executable, command)


BINARY = None  # the program under test, set by run_suite
FIRST_START_SECONDS = 45

def run_suite(script, argv, use_binary=lambda path: None):
    """The main of a suite run as `<script> --binary <program> [unittest arguments]`: hands the
    program's path to `use_binary`, moves into the private environment, runs the tests and gives
    the exit status (a failure also when no test ran)."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--binary", required=True)
    known, rest = parser.parse_known_args(argv)
    global BINARY
    BINARY = os.path.abspath(known.binary)
    use_binary(BINARY)
    if not inside_environment():
        reexec_inside(script, argv)
    result = unittest.main(module="__main__", argv=[sys.argv[0]] + rest, exit=False,
                           testRunner=unittest.TextTestRunner(verbosity=2)).result
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


# ---- the fake platform -------------------------------------------------------------------------

class Platform:
    """Client of the fake server's control API (see tests/harness/fake_server.py)."""

    def __init__(self):
        self.base = os.environ["QUVEL_FAKE_CONTROL"]
        self.cursor = 0

    def _call(self, method, path, value=None):
        data = None if value is None else json.dumps(value).encode("utf-8")
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read() or b"null")

    def reset(self):
        self._call("POST", "/reset", {})
        self.cursor = 0
        with open(DRIVER_JS, encoding="utf-8") as f:
            self.route(DRIVER_PATH, body=f.read(),
                       headers=[["Content-Type", "text/javascript; charset=utf-8"], ["Cache-Control", "no-store"]])
        self.route(RESULT_PATH, status=204, body="")

    def route(self, path, **fields):
        self._call("POST", "/route", dict(fields, path=path))

    def queue(self, path, routes):
        self._call("POST", "/queue", {"path": path, "routes": routes})

    def page(self, path, role, title="fake panel", headers=()):
        """Serves an HTML page that runs the driver at `path` (on every host: routes go by path)."""
        body = ("<!doctype html><html data-role=\"%s\"><head><meta charset=\"utf-8\"><title>%s</title>"
                "<script src=\"%s\"></script></head><body><p>%s</p></body></html>"
                % (html.escape(role), html.escape(title), DRIVER_PATH, html.escape(role)))
        self.route(path, body=body, headers=[["Content-Type", "text/html; charset=utf-8"],
                                             ["Cache-Control", "no-store"]] + [list(h) for h in headers])

    def requests(self, since=0):
        return self._call("GET", "/requests?since=%d" % since)

    def mark(self):
        """The number of requests recorded so far; later look-ups can start there."""
        return len(self.requests())


def header(request, name):
    for key, value in request["headers"]:
        if key.lower() == name.lower():
            return value
    return None


def is_driver_traffic(request):
    return request["path"] in (RESULT_PATH, DRIVER_PATH) or request["path"].startswith(STEP_PREFIX)


def page_requests(platform, since=0):
    """Recorded requests other than the driver's own traffic."""
    return [r for r in platform.requests(since) if not is_driver_traffic(r)]


# ---- the page driver ---------------------------------------------------------------------------

class Driver:
    """Reads the driver's posts and hands steps to one page load."""

    def __init__(self, platform):
        self.platform = platform
        self.step_count = 0

    def reports(self, since=0, kind=None):
        out = []
        for index, request in enumerate(self.platform.requests(since)):
            if request["path"] != RESULT_PATH or request["method"] != "POST":
                continue
            try:
                report = json.loads(request["body"])
            except ValueError:
                continue
            report["index"] = since + index
            report["host"] = header(request, "Host")
            if kind is None or report.get("kind") == kind:
                out.append(report)
        return out

    def hellos(self, since=0):
        return self.reports(since, "hello")

    def wait_hello(self, what, match=lambda h: True, since=0, seconds=20):
        """The first page report after `since` that `match` accepts."""
        def found():
            for hello in self.hellos(since):
                if match(hello):
                    return hello
            return None
        return wait_until(what, found, seconds)

    def run(self, hello, js, seconds=15, what=None):
        """Runs `js` (the body of an async function) on the page load of `hello`; gives its value,
        or raises with the page's error."""
        outcome = self.run_outcome(hello, js, seconds, what)
        if not outcome["ok"]:
            raise AssertionError("page step failed: %s" % (outcome["error"],))
        return outcome.get("value")

    def run_outcome(self, hello, js, seconds=15, what=None):
        self.step_count += 1
        step_id = "s%d" % self.step_count
        since = self.platform.mark()
        self.platform.queue(STEP_PREFIX + hello["load"], [{
            "body": json.dumps({"id": step_id, "js": js}),
            "headers": [["Cache-Control", "no-store"]],
        }])

        def done():
            for report in self.reports(since, "result"):
                if report.get("data", {}).get("id") == step_id:
                    return report["data"]
            return None
        return wait_until(what or ("the page to run step %s" % step_id), done, seconds)


# ---- the program under test --------------------------------------------------------------------

def home_hash(home):
    h = 0x84222325
    for b in home.encode("utf-8"):
        h = ((h ^ b) * 0x1B3) & 0xFFFFFFFF
    return h


FAKE_TOOL = """#!/bin/sh
# Records its arguments, one per line, then a blank line.
for a in "$@"; do printf '%s\\n' "$a"; done >> "{log}"
printf '\\n' >> "{log}"
exit 0
"""


class Program:
    """One run of the program with folders of its own, fake `spd-say` and `xdg-open` first on
    PATH, and its standard output and error in files."""

    def __init__(self, binary, name, args=(), env=None, unset=()):
        self.folder = os.path.join(os.environ["QUVEL_ENV_DIR"], "run-" + name)
        if os.path.exists(self.folder):
            shutil.rmtree(self.folder)
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "run")
        tmp = os.path.join(self.folder, "tmp")
        tools = os.path.join(self.folder, "bin")
        for d in (self.home, self.runtime, tmp, tools):
            os.makedirs(d, mode=0o700)
        for tool in ("spd-say", "xdg-open"):
            path = os.path.join(tools, tool)
            with open(path, "w") as f:
                f.write(FAKE_TOOL.replace("{log}", os.path.join(self.folder, tool + ".log")))
            os.chmod(path, 0o755)

        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QUVEL_SHARED_SIGNIN",
                                 "QUVEL_SIGNIN_DIR")}
        self.env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "TMPDIR": tmp,
            "PATH": tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "GTK_A11Y": "none",
        })
        self.env.update(env or {})
        for key in unset:
            self.env.pop(key, None)
        self.stdout_path = os.path.join(self.folder, "stdout.txt")
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        self.argv = [binary] + list(args)
        self.proc = None

    def start(self):
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(self.argv, env=self.env, stdout=out, stderr=err,
                                         stdin=subprocess.DEVNULL)
        return self

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr_lines(self, prefix=""):
        return [line for line in self.stderr().splitlines() if line.startswith(prefix)]

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def default_signin_dir(self):
        return os.path.join(self.runtime, "quvel-signin-%08x" % home_hash(self.home))

    def stop(self):
        if self.proc is None:
            return None
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode

    def describe(self):
        """Its state for a failure message."""
        state = "running" if self.alive() else "ended with %s" % (self.proc.returncode if self.proc else None)
        tail = "\n".join(self.stderr().splitlines()[-15:])
        return "program %s; last lines of its standard error:\n%s" % (state, tail)


# ---- the X display -----------------------------------------------------------------------------

def window_titles(display_env=None):
    """UTF-8 titles (_NET_WM_NAME) of the top-level windows on the display."""
    env = dict(display_env or os.environ)
    env["LC_ALL"] = "C.UTF-8"
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, env=env, timeout=10)
    titles = []
    for line in tree.stdout.decode("utf-8", "replace").splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window = line.split()[0]
        prop = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, env=env,
                              timeout=10)
        text = prop.stdout.decode("utf-8", "replace").strip()
        if "=" in text and "not found" not in text:
            value = text.split("=", 1)[1].strip()
            if value.startswith('"') and value.endswith('"'):
                titles.append(json.loads(value) if "\\" not in value else value[1:-1])
    return titles


def x_window(title, display_env=None):
    """What an X client reads of the top-level window with that title: {"id", "width", "height",
    "map_state", "props"} with props the text of `xprop -id`, or None when no such window is there."""
    env = dict(display_env or os.environ)
    env["LC_ALL"] = "C.UTF-8"
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, env=env, timeout=10)
    for line in tree.stdout.decode("utf-8", "replace").splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window = line.split()[0]
        props = subprocess.run(["xprop", "-id", window], capture_output=True, env=env, timeout=10)
        text = props.stdout.decode("utf-8", "replace")
        if '_NET_WM_NAME(UTF8_STRING) = %s' % json.dumps(title, ensure_ascii=False) not in text:
            continue
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, env=env, timeout=10)
        fields = {}
        for item in info.stdout.decode("utf-8", "replace").splitlines():
            key, _, value = item.strip().partition(":")
            fields[key] = value.strip()
        return {"id": window, "width": int(fields.get("Width", "0")), "height": int(fields.get("Height", "0")),
                "map_state": fields.get("Map State", ""), "props": text}
    return None


def click(x, y, display=None):
    """A real left click at (x, y) on the display, through the XTEST extension: some page calls
    count only inside a user gesture."""
    import ctypes
    xlib = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    name = (display or os.environ["DISPLAY"]).encode()
    dpy = xlib.XOpenDisplay(name)
    if not dpy:
        raise AssertionError("cannot open display %s for a click" % name.decode())
    dpy = ctypes.c_void_p(dpy)
    try:
        xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
        xlib.XSync(dpy, 0)
        time.sleep(0.05)
        xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
        xlib.XSync(dpy, 0)
        time.sleep(0.05)
        xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
        xlib.XSync(dpy, 0)
    finally:
        xlib.XCloseDisplay(dpy)


# ---- the credential store ----------------------------------------------------------------------

VAULT_ATTRIBUTES = ["service", "quvel.desktop.signin", "username", "shared"]


def store_shared_record(text):
    """Writes the shared sign-in entry as a sibling application would (generic schema, the two
    attributes), with `text` as its secret."""
    result = subprocess.run(
        ["secret-tool", "store", "--label=quvel.desktop.signin (shared)",
         "xdg:schema", "org.freedesktop.Secret.Generic"] + VAULT_ATTRIBUTES,
        input=text.encode("utf-8"), capture_output=True, timeout=20)
    if result.returncode != 0:
        raise AssertionError("secret-tool store failed: " + result.stderr.decode(errors="replace"))


def lookup_shared_record():
    """The entry's secret, or None when there is no entry."""
    result = subprocess.run(["secret-tool", "lookup"] + VAULT_ATTRIBUTES, capture_output=True, timeout=20)
    if result.returncode != 0:
        return None
    return result.stdout.decode("utf-8")


def clear_shared_record():
    subprocess.run(["secret-tool", "clear"] + VAULT_ATTRIBUTES, capture_output=True, timeout=20)


class BusWithoutSecrets:
    """A session bus of its own on which nothing offers the Secret Service (the configuration of
    tests/harness/qenv.py, with an empty service folder); `address` is its DBUS_SESSION_BUS_ADDRESS."""

    def __init__(self, folder):
        sys.path.insert(0, HARNESS)
        import qenv  # noqa: E402
        os.makedirs(folder, mode=0o700, exist_ok=True)
        self.proc = subprocess.Popen(["dbus-daemon", "--nofork", "--print-address=1", "--config-file",
                                      qenv.session_bus_config(folder)],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            self.stop()
            raise AssertionError("the bus without a Secret Service did not start")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def screenshot(path, display=None):
    """Saves the whole display as a PNG picture at `path` (for failure reports)."""
    import ctypes
    import struct
    import zlib

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDisplayWidth.argtypes = xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = xlib.XOpenDisplay((display or os.environ["DISPLAY"]).encode())
    if not dpy:
        return False
    try:
        width, height = xlib.XDisplayWidth(dpy, 0), xlib.XDisplayHeight(dpy, 0)
        image = xlib.XGetImage(dpy, xlib.XDefaultRootWindow(dpy), 0, 0, width, height, 0xFFFFFFFF, 2)
        if not image or image.contents.bits_per_pixel != 32:
            return False
        info = image.contents
        raw = ctypes.string_at(info.data, info.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = raw[y * info.bytes_per_line: y * info.bytes_per_line + 4 * width]
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX to RGB
            rows.append(b"\0" + bytes(rgb))  # each PNG row starts with its filter type
        xlib.XFree(info.data)
        xlib.XFree(image)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 6)))
            f.write(chunk(b"IEND", b""))
        return True
    finally:
        xlib.XCloseDisplay(dpy)


# ---- a program and its panel page, driven by calls ----------------------------------------------

# The body of an async function: the command's answer, or its rejection.
CALL = """
try {
  return {value: await window.__PELLO__.core.invoke(%s, %s)};
} catch (e) {
  return {error: e};
}
"""

CALL_BYTES = """
try {
  return {value: await window.__PELLO__.core.invoke(%s, new Uint8Array([1, 2, 3]))};
} catch (e) {
  return {error: e};
}
"""


def tool_calls(path):
    """The fake tool's finished records: one argument per line, a blank line after each call (a
    record still being written has no blank line yet and is left out)."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        records = f.read().split("\n\n")[:-1]
    return [record.split("\n") for record in records]


class PanelCase(unittest.TestCase):
    """One run of the program per class (shared sign-in off) and the first report of its panel page."""

    program = None

    @classmethod
    def start(cls, name, before_start=None):
        cls.platform = Platform()
        cls.platform.reset()
        cls.platform.page("/app/ostrel", "panel")
        cls.driver = Driver(cls.platform)
        program = Program(BINARY, name, env={"QUVEL_SHARED_SIGNIN": "0"})
        if before_start:
            before_start(program)
        cls.program = program.start()
        try:
            cls.hello = cls.driver.wait_hello("the panel page", lambda h: h["data"]["role"] == "panel",
                                              0, FIRST_START_SECONDS)
        except TimedOut as timed_out:
            state = program.describe()
            program.stop()
            raise AssertionError("%s\n%s" % (timed_out, state)) from None

    @classmethod
    def tearDownClass(cls):
        if cls.program is not None:
            cls.program.stop()

    def call(self, name, args=None):
        return self.driver.run(self.hello, CALL % (json.dumps(name), json.dumps(args if args is not None else {})))

    def call_bytes(self, name):
        return self.driver.run(self.hello, CALL_BYTES % json.dumps(name))

    def spd_say_calls(self):
        return tool_calls(os.path.join(self.program.folder, "spd-say.log"))
