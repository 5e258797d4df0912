#!/usr/bin/env python3
"""End-to-end checks of the main window: the real program under Xvfb, in a private environment
with the fake platform on app.quvel.io and friends and a Secret Service of its own.

    main_window_test.py --binary <quvel-ostrel> --gst-plugin-dir <folder of the fake capture
                        devices' plugin> [unittest arguments, e.g. MainWindowTest]

Outside the private environment it starts one (tests/harness/qenv.py) and runs itself in it; each
test class starts the program once and drives its page through tests/e2e/pages/driver.js.
"""

import argparse
import json
import os
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BINARY = None
GST_PLUGIN_DIR = None  # the fake microphone and camera

PANEL_URL = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14"
PANEL_TARGET = "/app/ostrel?standalone=1&sv=2.0.0.14"
PERSIAN_TITLE = "\u0627\u0648\u0633\u062a\u0631\u0644"
SIGNIN_LOG = "[quvel-signin] "
SIGNED_OUT_LINE = (SIGNIN_LOG + "signed out elsewhere: clearing this app's cookies and showing the "
                   "sign-in wall")

# A start address on the panel host full of characters that the page script has to quote: quotes,
# a backslash, angle brackets, Persian letters, a line separator, a tab and a line feed (the URL
# parser drops the last two, so the address is still accepted).
ODD_START = (PANEL_URL + "&note=\"'\\</script>\u0627\u0648\u2028\t\nend")

FIRST_START_SECONDS = 45   # the first WebKit start in a fresh environment is slow

# ---- page steps (bodies of async functions run by the driver) -----------------------------------

GEOLOCATION = """
return await new Promise((resolve) => {
  try {
    navigator.geolocation.getCurrentPosition(
      () => resolve({position: true}),
      (e) => resolve({code: e.code, message: e.message}),
      {timeout: 8000, maximumAge: 0});
  } catch (e) {
    resolve({thrown: String(e)});
  }
});
"""

USER_MEDIA = """
try {
  const stream = await navigator.mediaDevices.getUserMedia(%s);
  stream.getTracks().forEach((t) => t.stop());
  return {stream: true};
} catch (e) {
  return {name: e.name, message: String(e.message)};
}
"""

# Notification.requestPermission counts only inside a user gesture: arm a click handler, click.
ARM_NOTIFICATION = """
window.__e2eNotification = new Promise((resolve) => {
  addEventListener("click", () => {
    try {
      Notification.requestPermission().then(resolve, (e) => resolve("rejected " + e));
    } catch (e) {
      resolve("threw " + e);
    }
  }, {once: true});
});
return true;
"""
AWAIT_NOTIFICATION = """
return await Promise.race([window.__e2eNotification,
                           new Promise((r) => setTimeout(() => r("no click arrived"), 5000))]);
"""


def navigate_js(address):
    return "setTimeout(() => { location.href = %s; }, 30); return true;" % json.dumps(address)


class ProgramCase(unittest.TestCase):
    """Starts the program once for the class; the tests share its window."""

    program = None
    platform = None
    driver = None

    @classmethod
    def panel_only_platform(cls):
        """A fake platform that serves only the panel page, and no stored record."""
        cls.platform = e2e.Platform()
        cls.platform.reset()
        cls.platform.page("/app/ostrel", "panel")
        e2e.clear_shared_record()
        cls.driver = e2e.Driver(cls.platform)

    @staticmethod
    def new_program(name, args=(), env=None):
        program = e2e.Program(BINARY, name, args=args, env=env)
        program.env["GST_PLUGIN_PATH"] = GST_PLUGIN_DIR
        program.env["GST_REGISTRY"] = os.path.join(program.folder, "gst-registry.bin")
        return program

    @classmethod
    def start_program(cls, program, what, match):
        """Starts `program` and gives its first page report that `match` accepts; stops it again
        when that report does not come (tearDownClass does not run after a failed setUpClass)."""
        cls.program = program.start()
        try:
            return cls.driver.wait_hello(what, match, 0, FIRST_START_SECONDS)
        except e2e.TimedOut as timed_out:
            state = program.describe()
            seen = ["%s %s" % (r["method"], r["target"]) for r in e2e.page_requests(cls.platform)]
            program.stop()
            raise AssertionError("%s\n%s\nrequests the platform saw: %s" % (timed_out, state, seen)) from None

    @classmethod
    def tearDownClass(cls):
        if cls.program is not None:
            cls.program.stop()

    @classmethod
    def write_stamp(cls, value):
        """Writes a sign-out stamp into the class's sign-in folder (cls.stamp_dir), as a sibling would."""
        path = os.path.join(cls.stamp_dir, "signed-out-at")
        with open(path + ".new", "w") as f:
            f.write("%d\n" % value)
        os.replace(path + ".new", path)

    def fail_with_state(self, message):
        self.fail("%s\n%s" % (message, self.program.describe()))

    def wait_hello(self, what, match=lambda h: True, since=0, seconds=20):
        try:
            return self.driver.wait_hello(what, match, since, seconds)
        except e2e.TimedOut as timed_out:
            self.fail_with_state(str(timed_out))

    def go(self, hello, address, role, what=None, match=None):
        """Sends the page of `hello` to `address` and gives the next page's report of `role`."""
        since = self.platform.mark()
        self.driver.run(hello, navigate_js(address))
        check = match or (lambda h: h["data"]["role"] == role)
        return self.wait_hello(what or ("the %s page at %s" % (role, address)), check, since)

    def permission_outcomes(self, hello):
        outcomes = {
            "geolocation": self.driver.run(hello, GEOLOCATION, seconds=20),
            "camera+microphone": self.driver.run(hello, USER_MEDIA % "{audio: true, video: true}", seconds=20),
            "microphone": self.driver.run(hello, USER_MEDIA % "{audio: true}", seconds=20),
        }
        self.driver.run(hello, ARM_NOTIFICATION)
        time.sleep(0.2)
        e2e.click(400, 300)
        outcomes["notification"] = self.driver.run(hello, AWAIT_NOTIFICATION, seconds=15)
        return outcomes


class MainWindowTest(ProgramCase):
    """Persian locale, shared sign-in switched off, a start address with odd characters."""

    @classmethod
    def setUpClass(cls):
        platform = e2e.Platform()
        platform.reset()
        for path in ("/app/ostrel", "/app/ostrel/settings", "/app/other"):
            platform.page(path, "panel" if path.startswith("/app/ostrel") else "other-panel")
        for path in ("/", "/index.html", "/home"):
            platform.page(path, "launcher")
        platform.page("/Index.html", "not-launcher")
        platform.page("/foreign", "foreign")
        # A record that the switched-off program must leave alone.
        cls.record = json.dumps({"v": 1, "user_id": "user_7", "refresh_token": "R" * 24,
                                 "updated_at": 1}, separators=(",", ":"))
        e2e.store_shared_record(cls.record)
        cls.platform = platform
        cls.driver = e2e.Driver(platform)
        program = cls.new_program("main-window", args=[ODD_START],
                                  env={"LANG": "fa_IR.UTF-8", "QUVEL_SHARED_SIGNIN": " 0 "})
        cls.first = cls.start_program(program, "the first page of the main window",
                                      lambda h: h["data"]["role"] == "panel")

    def panel(self):
        """A fresh panel page with no bounce record in its session storage."""
        last = self.driver.hellos()[-1]
        hello = self.go(last, PANEL_URL, "panel", "a fresh panel page",
                        match=lambda h: h["data"]["role"] == "panel" and h["load"] != last["load"])
        self.driver.run(hello, "sessionStorage.removeItem('quvel.scope.bounce'); return true;")
        return hello

    def test_first_page_is_start_address_with_page_globals(self):
        first_page = [r for r in e2e.page_requests(self.platform) if r["method"] == "GET"][0]
        self.assertEqual(first_page["path"], "/app/ostrel")
        self.assertTrue(first_page["target"].startswith(PANEL_TARGET + "&note="), first_page["target"])
        self.assertEqual(e2e.header(first_page, "Host"), "app.quvel.io")
        data = self.first["data"]
        # The page sees the start address exactly as given, not the parser's form of it.
        self.assertEqual(data["panel_url"], ODD_START)
        self.assertEqual(data["boot_lang"], "fa")
        self.assertTrue(data["desktop"] and data["bridge_installed"] and data["scope_guard"], data)
        self.assertEqual(data["scope_target"], "function")
        self.assertEqual(data["invoke"], "function")

    def test_title_follows_locale(self):
        titles = e2e.window_titles()
        self.assertIn(PERSIAN_TITLE, titles)
        self.assertNotIn("Ostrel", titles)

    def test_main_window_as_an_x_client_sees_it(self):
        window = e2e.x_window(PERSIAN_TITLE)
        self.assertIsNotNone(window, e2e.window_titles())
        props = window["props"]
        # Without a window manager nothing resizes it: the restored size is what the window has.
        self.assertEqual((window["width"], window["height"]), (1280, 800), props)
        self.assertEqual(window["map_state"], "IsViewable")
        self.assertIn("program specified minimum size: 480 by 360", props)
        self.assertRegex(props, r"_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_MAXIMIZED_VERT")
        self.assertRegex(props, r"_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_MAXIMIZED_HORZ")
        self.assertIn("Icon (32 x 32)", props, "the default window icon")
        self.assertIn('WM_CLASS(STRING) = "quvel-ostrel"', props)
        labels = self.driver.run(self.panel(), "return [window.__PELLO__.windowLabel, window.__PELLO__.webviewLabel];")
        self.assertEqual(labels, ["main", "main"])

    def test_switch_off_leaves_signin_alone(self):
        self.assertEqual(self.program.stderr_lines(SIGNIN_LOG + "start:"), [SIGNIN_LOG + "start: off"])
        api = [r["target"] for r in e2e.page_requests(self.platform) if r["path"].startswith("/api/")]
        self.assertEqual(api, [])
        self.assertEqual(e2e.lookup_shared_record(), self.record)

    def test_permissions_granted_on_panel_host(self):
        outcomes = self.permission_outcomes(self.panel())
        # Granted location reaches the geolocation service, which this environment lacks.
        self.assertNotEqual(outcomes["geolocation"].get("code"), 1, outcomes)
        self.assertIn("code", outcomes["geolocation"], outcomes)
        # The test camera and microphone deliver: a granted request gets its stream.
        for media in ("camera+microphone", "microphone"):
            self.assertEqual(outcomes[media], {"stream": True}, outcomes)
        self.assertEqual(outcomes["notification"], "denied", outcomes)

    def test_permissions_refused_elsewhere(self):
        hello = self.panel()
        for host in ("www.quvel.io", "a.b.quvel.io", "evil.example"):
            with self.subTest(host=host):
                hello = self.go(hello, "https://%s/foreign" % host, "foreign")
                self.assertEqual(urllib.parse.urlsplit(hello["href"]).hostname, host)
                # The page script runs on every host, with the same start address.
                self.assertEqual(hello["data"]["panel_url"], ODD_START)
                outcomes = self.permission_outcomes(hello)
                self.assertEqual(outcomes["geolocation"].get("code"), 1, outcomes)
                self.assertEqual(outcomes["notification"], "denied", outcomes)
                for media in ("camera+microphone", "microphone"):
                    self.assertEqual(outcomes[media].get("name"), "NotAllowedError", outcomes)
        # Back home, requests are judged afresh and granted again.
        hello = self.go(hello, PANEL_URL, "panel")
        self.assertNotEqual(self.driver.run(hello, GEOLOCATION, seconds=20).get("code"), 1)

    def test_scope_guard_sends_launcher_back_three_times(self):
        hello = self.panel()
        for n, path in enumerate(("/", "/index.html", "/home"), start=1):
            since = self.platform.mark()
            hello = self.go(hello, "https://app.quvel.io" + path, "panel", "bounce %d back from %s" % (n, path),
                            match=lambda h: h["data"]["role"] == "panel")
            self.assertEqual(hello["href"], e2e_normalised(ODD_START))
            record = json.loads(hello["data"]["bounce"])
            self.assertEqual(record["n"], n)
            self.assertEqual(list(record), ["n", "t"])
            paths = [r["path"] for r in e2e.page_requests(self.platform, since) if r["method"] == "GET"]
            self.assertEqual(paths, [path, "/app/ostrel"])
        # The fourth arrival within 15 s stays on the launcher.
        since = self.platform.mark()
        launcher = self.go(hello, "https://app.quvel.io/", "launcher")
        time.sleep(1.5)
        state = self.driver.run(launcher, "return {path: location.pathname, "
                                          "bounce: sessionStorage.getItem('quvel.scope.bounce')};")
        self.assertEqual(state["path"], "/")
        self.assertEqual(json.loads(state["bounce"])["n"], 3)
        paths = [r["path"] for r in e2e.page_requests(self.platform, since) if r["method"] == "GET"]
        self.assertEqual(paths, ["/"])

    def test_scope_guard_leaves_own_panel_and_signin_routes(self):
        hello = self.panel()
        # Each page is reached from the one before it, which is its referrer.
        for address, role in (("https://app.quvel.io/Index.html", "not-launcher"),
                              ("https://app.quvel.io/app/ostrel/settings", "panel"),
                              ("https://app.quvel.io/?auth=1&next=%2Fapp%2Fother", "launcher")):
            with self.subTest(address=address):
                hello = self.go(hello, address, role)
                time.sleep(0.5)
                self.assertEqual(self.driver.run(hello, "return location.href;"), address)
        # A page that the launcher's entry page sends the window to counts as the launcher's.
        since = self.platform.mark()
        hello = self.go(hello, "https://app.quvel.io/app/other", "panel", "the bounce back from /app/other")
        self.assertEqual(hello["href"], e2e_normalised(ODD_START))
        paths = [r["path"] for r in e2e.page_requests(self.platform, since) if r["method"] == "GET"]
        self.assertEqual(paths, ["/app/other", "/app/ostrel"])

    def test_scope_guard_counts_in_query_when_record_is_not_json(self):
        hello = self.panel()
        self.driver.run(hello, "sessionStorage.setItem('quvel.scope.bounce', '{not json'); return true;")
        hello = self.go(hello, "https://app.quvel.io/", "panel", "the bounce by the query counter")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(hello["href"]).query)
        self.assertEqual(query.get("qvb"), ["1"], hello["href"])
        self.assertEqual(query.get("standalone"), ["1"])
        self.assertEqual(hello["data"]["bounce"], "{not json")

    def test_hostile_messages_neither_throw_nor_navigate(self):
        hello = self.panel()
        since = self.platform.mark()
        self.driver.run(hello, """
const messages = [null, 0, "quvel.tts.speak", [], {}, {type: 5}, {type: "quvel.tts."},
  {type: "quvel.tts.speak"}, {type: "quvel.tts.speak", text: 12345, lang: 7, rate: "2"},
  {type: "quvel.tts.speak", text: " ".repeat(400) + "words", rate: NaN},
  {type: "quvel.tts.speak", text: "\\u2028</script><img src=x onerror=alert(1)>", lang: "", rate: 2.5},
  {type: "quvel.tts.stop"}, {type: "quvel.tts.ping"}, {type: "quvel.tts.pong"},
  {type: "quvel.tts.unknown"}, {type: "quvel.ttsx"}, {type: ["quvel.tts.speak"], text: "array type"}];
for (const m of messages) postMessage(m, "*");
await new Promise((r) => setTimeout(r, 1500));
return location.href;
""")
        errors = [r for r in self.driver.reports(since) if r["kind"] == "page-error"]
        self.assertEqual(errors, [])
        self.assertEqual(self.driver.run(hello, "return location.href;"), e2e_normalised(PANEL_URL))
        self.assertEqual(self.driver.hellos(since), [])


def e2e_normalised(address):
    """The URL parser's form of the addresses used here (no fragment, nothing to change before the
    query): tab and line feed dropped, the query's bytes percent-encoded as in a special URL."""
    address = address.replace("\t", "").replace("\n", "")
    head, mark, query = address.partition("?")
    encoded = "".join(chr(b) if 0x20 < b < 0x7F and chr(b) not in "\"#<>'" else "%%%02X" % b
                      for b in query.encode("utf-8"))
    return head + mark + encoded


class DefaultStartTest(ProgramCase):
    """No argument, no record, switch on; a locale where title and boot language differ."""

    @classmethod
    def setUpClass(cls):
        cls.panel_only_platform()
        # "C." locales keep the English title; the boot language looks on to LANG.
        program = cls.new_program("default-start", env={"LC_ALL": "C.UTF-8", "LANG": "fa_IR.UTF-8"})
        cls.first = cls.start_program(program, "the first page of the main window", lambda h: True)

    def test_opens_panel_url_with_own_signin(self):
        requests = e2e.page_requests(self.platform)
        self.assertEqual([(r["method"], r["target"]) for r in requests][:1], [("GET", PANEL_TARGET)])
        self.assertEqual([r["path"] for r in requests if r["path"].startswith("/api/")], [])
        self.assertEqual(self.first["data"]["role"], "panel")
        self.assertEqual(self.first["data"]["panel_url"], PANEL_URL)
        self.assertEqual(self.first["data"]["boot_lang"], "fa")
        self.assertEqual(self.program.stderr_lines(SIGNIN_LOG + "start:"),
                         [SIGNIN_LOG + "start: own sign-in (no-record)"])
        self.assertFalse(os.path.exists(os.path.join(self.program.default_signin_dir(), "device.lock")))

    def test_title_for_c_locale(self):
        titles = e2e.window_titles()
        self.assertIn("Ostrel", titles)
        self.assertNotIn(PERSIAN_TITLE, titles)


class UpperCaseStartTest(ProgramCase):
    """A start address on the panel host written "HTTPS://...": it is the start address, but the
    window opens the local page and no permission handler is installed (the test for an external
    address looks at the text as it stands). The sign-out watcher, on a newer stamp, then loads the
    parsed start address, where the page's requests meet no handler."""

    START = "HTTPS://APP.QUVEL.IO/app/ostrel?standalone=1&sv=2.0.0.14"

    @classmethod
    def setUpClass(cls):
        cls.panel_only_platform()
        program = cls.new_program("upper-case-start", args=[cls.START], env={"LANG": "en_US.UTF-8"})
        cls.stamp_dir = program.default_signin_dir()
        os.makedirs(cls.stamp_dir, mode=0o700)
        cls.write_stamp(int(time.time() * 1000) - 60000)
        cls.program = program.start()
        try:
            e2e.wait_until("the main window", lambda: "Ostrel" in e2e.window_titles(), FIRST_START_SECONDS)
        except e2e.TimedOut as timed_out:
            program.stop()
            raise AssertionError("%s\n%s" % (timed_out, program.describe())) from None

    def test_local_page_first_then_no_permission_handler(self):
        time.sleep(1.0)
        self.assertEqual(e2e.page_requests(self.platform), [], "the window opened the local page")
        since = self.platform.mark()
        self.write_stamp(int(time.time() * 1000))
        hello = self.wait_hello("the panel page the watcher loads", lambda h: h["data"]["role"] == "panel", since,
                                seconds=10)
        self.assertEqual(hello["href"], "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14")
        self.assertEqual(hello["data"]["panel_url"], self.START)
        outcomes = self.permission_outcomes(hello)
        self.assertEqual(outcomes["geolocation"].get("code"), 1, outcomes)
        for media in ("camera+microphone", "microphone"):
            self.assertEqual(outcomes[media].get("name"), "NotAllowedError", outcomes)


class SharedSigninTest(ProgramCase):
    """A sibling's record in the keyring, a start address with its own path, query and fragment,
    switch on, English locale."""

    START = "https://app.quvel.io/app/ostrel/room?standalone=1&sv=2.0.0.14&room=7#top"
    START_TARGET = "/app/ostrel/room?standalone=1&sv=2.0.0.14&room=7"
    OLD_REFRESH = "old-refresh-token-0123456789"
    NEW_REFRESH = "new-refresh-token-ABCDEFGHIJ"
    ACCESS = "access-token-for-ticket-42"
    TICKET = "tk_A/b+c=d~e.f-g 0123456789"

    @classmethod
    def setUpClass(cls):
        platform = e2e.Platform()
        platform.reset()
        platform.route("/api/auth/refresh", body=json.dumps({"token": cls.ACCESS, "refreshToken": cls.NEW_REFRESH}))
        platform.route("/api/sso/ticket", body=json.dumps({"ticket": cls.TICKET}))
        platform.page("/app/ostrel/room", "panel")
        platform.page("/app/ostrel/room/lobby", "panel")
        # The hand-off page signs the browser in with a cookie.
        platform.page("/api/sso/session", "handoff",
                      headers=[["Set-Cookie", "qv_session=signed-in; Path=/; Secure; Max-Age=3600"]])
        e2e.store_shared_record(json.dumps({"v": 1, "user_id": "user_42", "refresh_token": cls.OLD_REFRESH,
                                            "updated_at": 1700000000000}, separators=(",", ":")))
        cls.platform = platform
        cls.driver = e2e.Driver(platform)
        program = cls.new_program("shared-signin", args=[cls.START], env={"LANG": "en_US.UTF-8"})
        # A sign-out that happened before the start is the watermark, not a reason to act.
        cls.stamp_dir = program.default_signin_dir()
        os.makedirs(cls.stamp_dir, mode=0o700)
        cls.write_stamp(int(time.time() * 1000) - 60000)
        cls.first = cls.start_program(program, "the first page of the main window", lambda h: True)

    def start_reloads(self, since):
        return [r for r in e2e.page_requests(self.platform, since)
                if r["method"] == "GET" and r["target"] == self.START_TARGET]

    def test_1_first_page_is_handoff_with_ticket_and_next(self):
        requests = e2e.page_requests(self.platform)
        api = [r for r in requests if r["method"] == "POST"]
        self.assertEqual([r["path"] for r in api], ["/api/auth/refresh", "/api/sso/ticket"])
        refresh, ticket = api
        self.assertEqual(refresh["body"], json.dumps({"refreshToken": self.OLD_REFRESH}, separators=(",", ":")))
        self.assertEqual(ticket["body"], '{"panel":"ulvo-desktop"}')
        self.assertEqual(e2e.header(ticket, "Authorization"), "Bearer " + self.ACCESS)
        for r in api:
            self.assertEqual(e2e.header(r, "User-Agent"), "QuvelDesktop-Signin/0.1.0")
        pages = [r for r in requests if r["method"] == "GET"]
        self.assertEqual(pages[0]["target"],
                         "/api/sso/session?ticket=tk_A%2Fb%2Bc%3Dd~e.f-g%200123456789"
                         "&next=%2Fapp%2Fostrel%2Froom%3Fstandalone%3D1%26sv%3D2.0.0.14%26room%3D7%23top")
        self.assertEqual(self.first["data"]["role"], "handoff")
        # The page still gets the start address, not the hand-off address.
        self.assertEqual(self.first["data"]["panel_url"], self.START)
        self.assertEqual(self.first["data"]["boot_lang"], "en")
        self.assertEqual(self.program.stderr_lines(SIGNIN_LOG + "start:"),
                         [SIGNIN_LOG + "start: shared session \u2192 ticket hand-off"])
        stored = json.loads(e2e.lookup_shared_record())
        self.assertEqual((stored["v"], stored["user_id"], stored["refresh_token"]),
                         (1, "user_42", self.NEW_REFRESH))
        self.assertFalse(os.path.exists(os.path.join(self.stamp_dir, "device.lock")))
        log = self.program.stderr()
        for secret in (self.OLD_REFRESH, self.NEW_REFRESH, self.ACCESS, "0123456789"):
            self.assertNotIn(secret, log)

    def test_1_title_in_english_locale(self):
        self.assertIn("Ostrel", e2e.window_titles())

    def test_2_signout_stamp_clears_cookies_and_reloads_start(self):
        # The user has moved on inside the panel; the reload brings the window back to the start.
        panel = self.go(self.first, "https://app.quvel.io/app/ostrel/room/lobby", "panel")
        self.assertIn("qv_session=signed-in", panel["data"]["cookie"])
        self.assertNotIn(SIGNED_OUT_LINE, self.program.stderr())

        since = self.platform.mark()
        stamp = int(time.time() * 1000)
        started = time.monotonic()
        self.write_stamp(stamp)
        try:
            reload_request = e2e.wait_until("the reload of the start address after the sign-out stamp",
                                            lambda: self.start_reloads(since)[:1], 6, 0.05)[0]
        except e2e.TimedOut as timed_out:
            self.fail_with_state(str(timed_out))
        elapsed = time.monotonic() - started
        self.assertLess(elapsed, 3.0, "the reload came %.2fs after the stamp" % elapsed)
        self.assertNotIn("qv_session", e2e.header(reload_request, "Cookie") or "")
        reloaded = self.wait_hello("the reloaded panel", lambda h: h["data"]["role"] == "panel", since)
        self.assertNotIn("qv_session", reloaded["data"]["cookie"])
        self.assertEqual(self.program.stderr().count(SIGNED_OUT_LINE), 1)

        # The same stamp again, and an older one, change nothing.
        since = self.platform.mark()
        self.write_stamp(stamp)
        time.sleep(2.0)
        self.write_stamp(stamp - 5)
        time.sleep(2.0)
        self.assertEqual([r["target"] for r in e2e.page_requests(self.platform, since)], [])
        self.assertEqual(self.program.stderr().count(SIGNED_OUT_LINE), 1)

        # The watcher still runs: a newer stamp acts again.
        self.go(reloaded, "https://app.quvel.io/app/ostrel/room/lobby", "panel")
        since = self.platform.mark()
        self.write_stamp(stamp + 1)
        try:
            e2e.wait_until("a second reload after a newer stamp", lambda: self.start_reloads(since), 6, 0.05)
        except e2e.TimedOut as timed_out:
            self.fail_with_state(str(timed_out))
        self.assertEqual(self.program.stderr().count(SIGNED_OUT_LINE), 2)


class ScreenshotResult(unittest.TextTestResult):
    """Saves a picture of the display for every failing test, in e2e-failures/ under the current
    folder (the build folder under CTest)."""

    def shoot(self, test):
        folder = os.path.join(os.getcwd(), "e2e-failures")
        try:
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, test.id().replace("__main__.", "").replace(" ", "_") + ".png")
            if e2e.screenshot(path):
                self.stream.writeln("screenshot of the display: " + path)
        except Exception as e:  # a failure report must not fail itself
            self.stream.writeln("no screenshot: %s" % e)

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.shoot(test)

    def addError(self, test, err):
        super().addError(test, err)
        self.shoot(test)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self.shoot(subtest)


def main(argv):
    global BINARY, GST_PLUGIN_DIR
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--gst-plugin-dir", required=True)
    known, rest = parser.parse_known_args(argv)
    BINARY = os.path.abspath(known.binary)
    GST_PLUGIN_DIR = os.path.abspath(known.gst_plugin_dir)
    if not e2e.inside_environment():
        e2e.reexec_inside(__file__, argv)
    if not os.access(BINARY, os.X_OK):
        sys.exit("not an executable program: " + BINARY)
    program = unittest.main(module=__name__, argv=[sys.argv[0]] + rest, exit=False,
                            testRunner=unittest.TextTestRunner(verbosity=2, resultclass=ScreenshotResult))
    result = program.result

    def test_ids(entries):
        # A failing subtest stands for its test; a failing setUpClass for its class.
        return {getattr(test, "test_case", test).id() for test, _ in entries}

    failed = test_ids(result.failures) | test_ids(result.errors) | {t.id() for t in result.unexpectedSuccesses}
    skipped = test_ids(result.skipped) - failed
    passed = max(result.testsRun - len(failed) - len(skipped), 0)
    print("%d passed, %d failed, %d skipped" % (passed, len(failed), len(skipped)))
    return 1 if failed or result.testsRun == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
