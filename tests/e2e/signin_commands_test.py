#!/usr/bin/env python3
"""End-to-end checks of the page's sign-in commands: the real program under Xvfb in the private
environment (gnome-keyring on a private session bus, the fake platform on app.quvel.io), driven
from the panel page.

    signin_commands_test.py --binary <quvel-ostrel> [unittest arguments]
"""

import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

BINARY = None
FIRST_START_SECONDS = 45

PANEL_URL = "https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14"
PANEL_TARGET = "/app/ostrel?standalone=1&sv=2.0.0.14"
LOG = "[quvel-signin] "
SIGNED_OUT_LINE = LOG + "signed out elsewhere: clearing this app's cookies and showing the sign-in wall"
CLEARS_LINE = LOG + "forget: this app clears its cookies now"

REFRESH_PATH = "/api/auth/refresh"
HANDOFF_PATH = "/api/sso/session"
TICKET_PATH = "/api/sso/ticket"
SESSION_PATH = "/api/sso/client-session"
LOGOUT_PATH = "/api/auth/logout"

# Every secret the platform or the page hands over; none may reach an output stream.
STORED_REFRESH = "stored-refresh-token-0123456789"
ACCESS = "access-e2e-token-0123"
TICKET = "tk_e2e_ticket_0123456789"
PAGE_TICKET = "tk_page_ticket_9876543210"
MINTED_REFRESH = "minted-refresh/token+ABCDEFGH=="
SHARED_REFRESH = "shared-refresh.token~IJKLMNOP"
SESSION_ACCESS = "session-access-token-xyz"
ROTATED_REFRESH = "rotated-refresh-token-QRSTUVWX"
SECRETS = (STORED_REFRESH, ACCESS, TICKET, PAGE_TICKET, MINTED_REFRESH, SHARED_REFRESH, SESSION_ACCESS,
           ROTATED_REFRESH)

# The body of an async function: the command's answer, or its rejection text.
# For a command that reloads the page: sent, not awaited.
SEND = "window.__PELLO__.core.invoke(%s, {}).catch(() => {}); return true;"
SET_COOKIE = "document.cookie = %s; return document.cookie;"


def record_text(user, refresh, updated_at=1700000000000):
    return json.dumps({"v": 1, "user_id": user, "refresh_token": refresh, "updated_at": updated_at},
                      separators=(",", ":"))


def session_body(user, refresh):
    return json.dumps({"user": {"id": user}, "token": SESSION_ACCESS, "refreshToken": refresh})


def missing_key(command, key):
    return "invalid args `%s` for command `%s`: command %s missing required key %s" % (key, command, command, key)


def bytes_payload(command, key):
    return ("invalid args `%s` for command `%s`: command %s expected a value for key %s but the IPC call "
            "used a bytes payload" % (key, command, command, key))


class FreshLock:
    """A lock file of another holder in the sign-in directory while the block runs."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "device.lock")

    def __enter__(self):
        fd = os.open(self.path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        os.write(fd, b"4242\n")
        os.close(fd)
        return self

    def __exit__(self, *exc):
        os.unlink(self.path)


class SigninCase(unittest.TestCase):
    """The programs of one class share a sign-in directory and the environment's keyring."""

    programs = ()
    platform = None
    driver = None

    @classmethod
    def prepare(cls, name):
        cls.platform = e2e.Platform()
        cls.platform.reset()
        cls.platform.page("/app/ostrel", "panel")
        cls.platform.route(LOGOUT_PATH, status=204, body="")
        cls.driver = e2e.Driver(cls.platform)
        cls.signin_dir = os.path.join(os.environ["QUVEL_ENV_DIR"], "signin-" + name)
        os.makedirs(cls.signin_dir, mode=0o700, exist_ok=True)
        cls.programs = []
        e2e.clear_shared_record()

    @classmethod
    def program(cls, name, args=(), env=None):
        program = e2e.Program(BINARY, name, args=args,
                              env=dict({"LANG": "en_US.UTF-8", "QUVEL_SIGNIN_DIR": cls.signin_dir}, **(env or {})))
        cls.programs.append(program.start())
        return program

    @classmethod
    def first_hello(cls, program, what, match):
        try:
            return cls.driver.wait_hello(what, match, 0, FIRST_START_SECONDS)
        except e2e.TimedOut as timed_out:
            states = "\n".join(p.describe() for p in cls.programs)
            for p in cls.programs:
                p.stop()
            raise AssertionError("%s\n%s" % (timed_out, states)) from None

    @classmethod
    def tearDownClass(cls):
        for program in cls.programs:
            program.stop()

    def fail_with_state(self, message):
        self.fail("%s\n%s" % (message, "\n".join(p.describe() for p in self.programs)))

    def call(self, hello, name, args=None, seconds=15):
        return self.driver.run(hello, e2e.CALL % (json.dumps(name), json.dumps(args if args is not None else {})),
                               seconds=seconds)

    def wait(self, what, check, seconds, interval=0.05):
        try:
            return e2e.wait_until(what, check, seconds, interval)
        except e2e.TimedOut as timed_out:
            self.fail_with_state(str(timed_out))

    def api_requests(self, since):
        return [r for r in e2e.page_requests(self.platform, since) if r["path"].startswith("/api/")]

    def stamp(self):
        try:
            with open(os.path.join(self.signin_dir, "signed-out-at")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return 0

    def assert_no_secret_in_outputs(self, extra_outputs=()):
        outputs = [(p.folder, p.stderr()) for p in self.programs]
        for p in self.programs:
            with open(p.stdout_path, "rb") as f:
                outputs.append((p.folder + " stdout", f.read().decode("utf-8", "replace")))
        outputs.extend(extra_outputs)
        for where, text in outputs:
            for secret in SECRETS:
                self.assertNotIn(secret, text, where)


class PageCommandsTest(SigninCase):
    """Two instances, switch on: "a" drives the commands, "b" is the sibling whose watcher must
    notice a forget. Each is told apart by its start address, which the page sees."""

    START_A = PANEL_URL + "&who=a"
    START_B = PANEL_URL + "&who=b"
    STORED = record_text("user_stored", STORED_REFRESH)
    state_runs = []

    @classmethod
    def setUpClass(cls):
        cls.prepare("commands")
        cls.a = cls.program("signin-a", args=[cls.START_A])
        cls.b = cls.program("signin-b", args=[cls.START_B])
        cls.first_hello(cls.a, "the panel page of instance a", lambda h: h["data"]["panel_url"] == cls.START_A)
        cls.first_hello(cls.b, "the panel page of instance b", lambda h: h["data"]["panel_url"] == cls.START_B)

    def latest(self, start):
        hellos = [h for h in self.driver.hellos() if h["data"]["panel_url"] == start and h["data"]["role"] == "panel"]
        return hellos[-1]

    def signin_lines(self, program):
        return program.stderr_lines(LOG)

    def state_mode(self):
        run = subprocess.run([BINARY, "--quvel-signin-state"], env=self.a.env, capture_output=True, timeout=30)
        out, err = run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace")
        PageCommandsTest.state_runs.append(("state mode", out + err))
        return out

    def test_1_bad_input_writes_nothing(self):
        e2e.store_shared_record(self.STORED)
        hello = self.latest(self.START_A)
        since = self.platform.mark()
        lines_before = self.signin_lines(self.a)
        cases = [
            ("quvel_signin_mint", {}, {"error": missing_key("quvel_signin_mint", "access")}),
            ("quvel_signin_share", {"access": TICKET}, {"error": missing_key("quvel_signin_share", "ticket")}),
            ("quvel_signin_mint", [ACCESS], {"error": missing_key("quvel_signin_mint", "access")}),
            ("quvel_signin_mint", {"access": "   "}, {"error": "bad-token"}),
            ("quvel_signin_mint", {"access": "\t\u00a0\n"}, {"error": "bad-token"}),
            ("quvel_signin_share", {"ticket": ""}, {"error": "bad-ticket"}),
            ("quvel_signin_share", {"ticket": " \u2003"}, {"error": "bad-ticket"}),
        ]
        for name, args, want in cases:
            with self.subTest(command=name, args=args):
                self.assertEqual(self.call(hello, name, args), want)
        for name, key, value in (("quvel_signin_mint", "access", 42), ("quvel_signin_share", "ticket", None)):
            with self.subTest(command=name, value=value):
                answer = self.call(hello, name, {key: value})
                prefix = "invalid args `%s` for command `%s`: " % (key, name)
                self.assertTrue(answer.get("error", "").startswith(prefix), answer)
        for name, key in (("quvel_signin_mint", "access"), ("quvel_signin_share", "ticket")):
            answer = self.driver.run(hello, e2e.CALL_BYTES % json.dumps(name))
            self.assertEqual(answer, {"error": bytes_payload(name, key)})

        self.assertEqual(self.api_requests(since), [])
        self.assertEqual(e2e.lookup_shared_record(), self.STORED)
        self.assertFalse(os.path.exists(os.path.join(self.signin_dir, "device.lock")))
        new_lines = self.signin_lines(self.a)[len(lines_before):]
        self.assertEqual(new_lines, [LOG + "mint: bad-token"] * 2 + [LOG + "adopt: bad-ticket"] * 2,
                         "argument errors log nothing")

    def test_2_failures_leave_the_stored_record(self):
        e2e.store_shared_record(self.STORED)
        hello = self.latest(self.START_A)
        session_ok = {"body": session_body("user_new", MINTED_REFRESH)}
        cases = [
            ("refused ticket", "quvel_signin_mint", {"status": 401}, session_ok, "refused", "mint"),
            ("refused redeem", "quvel_signin_share", None, {"status": 403}, "refused", "adopt"),
            ("unavailable ticket", "quvel_signin_mint", {"status": 503}, session_ok, "unavailable", "mint"),
            ("unavailable redeem", "quvel_signin_share", None, {"status": 500}, "unavailable", "adopt"),
            ("bad ticket reply", "quvel_signin_mint", {"body": "<html>hi</html>"}, session_ok, "bad-reply", "mint"),
            ("bad redeem reply", "quvel_signin_share", None, {"body": "{}"}, "bad-reply", "adopt"),
            ("record rules", "quvel_signin_share", None, {"body": session_body("user new", SHARED_REFRESH)},
             "no-vault", "adopt"),
        ]
        for what, name, ticket, session, word, job in cases:
            with self.subTest(what):
                self.platform.route(TICKET_PATH, **(ticket or {"status": 404, "body": "not found"}))
                self.platform.route(SESSION_PATH, **session)
                args = {"access": ACCESS} if name == "quvel_signin_mint" else {"ticket": PAGE_TICKET}
                self.assertEqual(self.call(hello, name, args), {"error": word})
                self.assertEqual(self.signin_lines(self.a)[-1], LOG + "%s: %s" % (job, word))
                self.assertEqual(e2e.lookup_shared_record(), self.STORED)

        with self.subTest("busy"):
            self.platform.route(TICKET_PATH, body=json.dumps({"ticket": TICKET}))
            since = self.platform.mark()
            with FreshLock(self.signin_dir):
                started = time.monotonic()
                self.assertEqual(self.call(hello, "quvel_signin_mint", {"access": ACCESS}), {"error": "busy"})
                waited = time.monotonic() - started
            self.assertGreaterEqual(waited, 3.0)
            self.assertEqual(self.api_requests(since), [])
            self.assertEqual(self.signin_lines(self.a)[-1], LOG + "mint: busy")
            self.assertEqual(e2e.lookup_shared_record(), self.STORED)
        self.assertFalse(os.path.exists(os.path.join(self.signin_dir, "device.lock")))

    def test_3_mint_and_share_write_the_record_for_the_siblings(self):
        e2e.clear_shared_record()
        hello = self.latest(self.START_A)
        self.assertEqual(self.call(hello, "quvel_signin_state"), {"value": {"signed_in": False}})
        self.assertEqual(self.state_mode(), "shared sign-in: signed out\n")

        self.platform.route(TICKET_PATH, body=json.dumps({"ticket": TICKET}))
        self.platform.route(SESSION_PATH, body=session_body("user_minted", MINTED_REFRESH))
        since = self.platform.mark()
        self.assertEqual(self.call(hello, "quvel_signin_mint", {"access": "  " + ACCESS + "  "}), {"value": True})
        ticket, session = self.api_requests(since)
        self.assertEqual(ticket["path"], TICKET_PATH)
        self.assertTrue(e2e.header(ticket, "Authorization").startswith("Bearer   " + ACCESS),
                        "the access text is sent as given")
        self.assertEqual(session["body"], json.dumps({"ticket": TICKET}, separators=(",", ":")))
        stored = json.loads(e2e.lookup_shared_record())
        self.assertEqual((stored["v"], stored["user_id"], stored["refresh_token"]), (1, "user_minted", MINTED_REFRESH))
        self.assertEqual(self.signin_lines(self.a)[-1], LOG + "mint: shared record written")
        self.assertEqual(self.call(hello, "quvel_signin_state"), {"value": {"signed_in": True}})
        self.assertEqual(self.state_mode(), "shared sign-in: signed in\n", "a sibling's next start finds it")

        self.platform.route(SESSION_PATH, body=session_body("user_shared", SHARED_REFRESH))
        since = self.platform.mark()
        self.assertEqual(self.call(hello, "quvel_signin_share", {"ticket": PAGE_TICKET}), {"value": True})
        self.assertEqual([r["path"] for r in self.api_requests(since)], [SESSION_PATH])
        stored = json.loads(e2e.lookup_shared_record())
        self.assertEqual((stored["user_id"], stored["refresh_token"]), ("user_shared", SHARED_REFRESH))
        self.assertEqual(self.signin_lines(self.a)[-1], LOG + "adopt: shared record written")
        self.assertEqual(self.state_mode(), "shared sign-in: signed in\n")

        # A sibling started now signs in with the shared record: it refreshes the page's refresh
        # token and opens the hand-off page.
        self.platform.route(REFRESH_PATH, body=json.dumps({"token": SESSION_ACCESS, "refreshToken": ROTATED_REFRESH}))
        self.platform.page(HANDOFF_PATH, "handoff")
        since = self.platform.mark()
        sibling = self.program("signin-c", args=[PANEL_URL + "&who=c"])
        try:
            hello = self.driver.wait_hello("the sibling's first page", lambda h: h["data"]["panel_url"]
                                           == PANEL_URL + "&who=c", since, FIRST_START_SECONDS)
            self.assertEqual(hello["data"]["role"], "handoff")
            refresh = self.api_requests(since)[0]
            self.assertEqual((refresh["path"], refresh["body"]),
                             (REFRESH_PATH, json.dumps({"refreshToken": SHARED_REFRESH}, separators=(",", ":"))))
            self.assertEqual(sibling.stderr_lines(LOG + "start:"), [LOG + "start: shared session \u2192 ticket hand-off"])
        finally:
            sibling.stop()
        self.assertEqual(json.loads(e2e.lookup_shared_record())["refresh_token"], ROTATED_REFRESH)

    def test_4_commands_from_another_page_say_no(self):
        self.platform.page("/foreign", "foreign")
        hello = self.latest(self.START_B)
        since = self.platform.mark()
        self.driver.run(hello, "setTimeout(() => { location.href = 'https://www.quvel.io/foreign'; }, 30); return 1;")
        foreign = self.driver.wait_hello("b on a page of another host", lambda h: h["data"]["role"] == "foreign", since)
        lines_before = self.signin_lines(self.b)
        for name, args in (("quvel_signin_state", {}), ("quvel_signin_mint", {"access": ACCESS}),
                           ("quvel_signin_share", {"ticket": PAGE_TICKET}), ("quvel_signin_forget_here", {})):
            with self.subTest(command=name):
                self.assertEqual(self.call(foreign, name, args), {"error": "no"})
        self.assertEqual(self.signin_lines(self.b), lines_before, '"no" logs nothing')
        self.assertEqual(self.api_requests(since), [])
        since = self.platform.mark()
        self.driver.run(foreign, "setTimeout(() => { location.href = %s; }, 30); return 1;" % json.dumps(self.START_B))
        self.driver.wait_hello("b back on its panel", lambda h: h["data"]["panel_url"] == self.START_B
                               and h["data"]["role"] == "panel", since)
        self.assertEqual(json.loads(e2e.lookup_shared_record())["refresh_token"], ROTATED_REFRESH)

    def reloads(self, since, target_part):
        return [r for r in e2e.page_requests(self.platform, since)
                if r["method"] == "GET" and r["path"] == "/app/ostrel" and target_part(r["target"])]

    def test_5_forget_reaches_the_sibling_watcher(self):
        for who, start in (("a", self.START_A), ("b", self.START_B)):
            self.driver.run(self.latest(start), SET_COOKIE % json.dumps("qv_e2e=%s; Path=/; Secure; Max-Age=600" % who))
        stamp_before = self.stamp()
        since = self.platform.mark()
        self.assertEqual(self.call(self.latest(self.START_A), "quvel_signin_forget"), {"value": True})
        answered = time.monotonic()
        self.assertGreater(self.stamp(), stamp_before)
        self.assertIsNone(e2e.lookup_shared_record())
        (logout,) = self.api_requests(since)
        self.assertEqual(logout["path"], LOGOUT_PATH)
        self.assertEqual(logout["body"], json.dumps({"everywhere": True, "refreshToken": ROTATED_REFRESH},
                                                    separators=(",", ":")))
        self.assertIn(LOG + "forget: record removed", self.signin_lines(self.a))

        reload_b = self.wait("b's watcher to reload its start address",
                             lambda: self.reloads(since, lambda t: t.endswith("who=b"))[:1], 6)[0]
        # One watch period (1.5 s), with room for clearing the data and reading the server's record.
        self.assertLess(time.monotonic() - answered, 2.5)
        self.assertNotIn("qv_e2e", e2e.header(reload_b, "Cookie") or "")
        # forget leaves this program's watermark alone: its own watcher acts on the stamp too.
        self.wait("a's own watcher to reload", lambda: self.reloads(since, lambda t: t.endswith("who=a")), 6)
        for program in (self.a, self.b):
            self.wait("the sign-out line", lambda: self.signin_lines(program).count(SIGNED_OUT_LINE) == 1, 5)
        for start in (self.START_A, self.START_B):
            hello = self.driver.wait_hello("the reloaded page", lambda h: h["data"]["panel_url"] == start, since)
            self.assertNotIn("qv_e2e", hello["data"]["cookie"])

    def test_6_forget_here_clears_this_app_and_keeps_its_watcher_quiet(self):
        hello_a = self.latest(self.START_A)
        self.driver.run(hello_a, SET_COOKIE % json.dumps("qv_e2e=a2; Path=/; Secure; Max-Age=600"))
        since = self.platform.mark()
        self.driver.run(hello_a, SEND % json.dumps("quvel_signin_forget_here"))
        panel_load = self.wait("a to load panel_url after forget here",
                               lambda: self.reloads(since, lambda t: t == PANEL_TARGET)[:1], 8)[0]
        self.assertNotIn("qv_e2e", e2e.header(panel_load, "Cookie") or "", "the load comes after the clearing")
        lines = self.signin_lines(self.a)
        self.assertEqual(lines[-2:], [LOG + "forget: no record", CLEARS_LINE])
        reloaded = self.driver.wait_hello("a's page after forget here", lambda h: h["data"]["panel_url"] == self.START_A
                                          and h["href"] == PANEL_URL, since)
        self.assertNotIn("qv_e2e", reloaded["data"]["cookie"])
        # The sibling acts on the new stamp; this program's own watcher does not.
        self.wait("b's watcher after forget here",
                  lambda: self.signin_lines(self.b).count(SIGNED_OUT_LINE) == 2, 6)
        time.sleep(3.2)
        self.assertEqual(self.signin_lines(self.a).count(SIGNED_OUT_LINE), 1)
        self.assertEqual(self.reloads(since, lambda t: t.endswith("who=a")), [])

    def test_7_forget_here_while_a_sibling_holds_the_lock_is_busy(self):
        hello_a = self.latest(self.START_A)
        self.driver.run(hello_a, SET_COOKIE % json.dumps("qv_e2e=a3; Path=/; Secure; Max-Age=600"))
        lines_before = self.signin_lines(self.a)
        stamp_before = self.stamp()
        since = self.platform.mark()
        with FreshLock(self.signin_dir):
            self.assertEqual(self.call(hello_a, "quvel_signin_forget_here"), {"error": "busy"})
        self.assertEqual(self.signin_lines(self.a)[len(lines_before):], [LOG + "forget: busy"])
        self.assertEqual(self.stamp(), stamp_before)
        self.assertIn("qv_e2e=a3", self.driver.run(hello_a, "return document.cookie;"))
        self.assertEqual(self.driver.hellos(since), [], "the page stays")

    def test_8_no_secret_in_any_output(self):
        self.assert_no_secret_in_outputs(PageCommandsTest.state_runs)


class BattleWindowTest(SigninCase):
    """A window labelled "quvel-battle-1", which the access rules admit, beside the main window."""

    BATTLE_URL = "https://app.quvel.io/app/ostrel/battle?standalone=1"

    @classmethod
    def setUpClass(cls):
        cls.prepare("battle")
        cls.platform.page("/app/ostrel/battle", "battle")
        program = cls.program("signin-battle", args=[PANEL_URL])
        main = cls.first_hello(program, "the main window's page", lambda h: h["data"]["role"] == "panel")
        opened = cls.driver.run(main, e2e.CALL % (json.dumps("quvel_open_window"),
                                                  json.dumps({"url": cls.BATTLE_URL, "label": "quvel-battle-1"})))
        assert opened == {"value": None}, opened
        cls.battle = cls.first_hello(program, "the battle window's page", lambda h: h["data"]["role"] == "battle")

    def test_forget_is_carried_out_while_the_others_say_no(self):
        program = self.programs[0]
        e2e.store_shared_record(record_text("user_battle", STORED_REFRESH))
        lines_before = program.stderr_lines(LOG)
        since = self.platform.mark()
        for name, args in (("quvel_signin_forget_here", {}), ("quvel_signin_state", {}),
                           ("quvel_signin_mint", {"access": ACCESS}), ("quvel_signin_share", {"ticket": PAGE_TICKET})):
            with self.subTest(command=name):
                self.assertEqual(self.call(self.battle, name, args), {"error": "no"})
        self.assertEqual(program.stderr_lines(LOG), lines_before)
        self.assertEqual(self.api_requests(since), [])
        self.assertEqual(self.stamp(), 0)

        self.assertEqual(self.call(self.battle, "quvel_signin_forget"), {"value": True})
        self.assertIsNone(e2e.lookup_shared_record())
        self.assertGreater(self.stamp(), 0)
        self.assertEqual([r["path"] for r in self.api_requests(since)], [LOGOUT_PATH])
        self.assertIn(LOG + "forget: record removed", program.stderr_lines(LOG)[len(lines_before):])
        self.assertEqual(self.call(self.battle, "quvel_signin_forget"), {"value": False})
        self.assertIn(LOG + "forget: no record", program.stderr_lines(LOG))
        self.assert_no_secret_in_outputs()


class QuietProgramsTest(SigninCase):
    """Two programs at once: one with the shared sign-in switched off, one on a session bus on
    which nothing offers the Secret Service."""

    START_OFF = PANEL_URL + "&who=off"
    START_NO_STORE = PANEL_URL + "&who=nostore"
    STORED = record_text("user_quiet", STORED_REFRESH)

    @classmethod
    def setUpClass(cls):
        cls.prepare("quiet")
        e2e.store_shared_record(cls.STORED)
        cls.bus = e2e.BusWithoutSecrets(os.path.join(os.environ["QUVEL_ENV_DIR"], "bus-without-secrets"))
        try:
            cls.off = cls.program("signin-off", args=[cls.START_OFF], env={"QUVEL_SHARED_SIGNIN": "0"})
            cls.no_store = cls.program("signin-no-store", args=[cls.START_NO_STORE],
                                       env={"DBUS_SESSION_BUS_ADDRESS": cls.bus.address})
            cls.hello_off = cls.first_hello(cls.off, "the switched-off panel",
                                            lambda h: h["data"]["panel_url"] == cls.START_OFF)
            cls.hello_no_store = cls.first_hello(cls.no_store, "the panel without a Secret Service",
                                                 lambda h: h["data"]["panel_url"] == cls.START_NO_STORE)
        except BaseException:
            cls.bus.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.bus.stop()

    def test_no_secret_service(self):
        hello = self.hello_no_store
        self.assertEqual(self.call(hello, "quvel_signin_state"), {"value": {"signed_in": False}})
        self.assertEqual(self.call(hello, "quvel_signin_forget"), {"error": "no-vault"})
        self.assertEqual(self.no_store.stderr_lines(LOG),
                         [LOG + "start: own sign-in (no-vault)", LOG + "forget: no-vault"])
        self.assertEqual(self.stamp(), 0, "a failed forget writes no stamp")
        self.assertEqual(e2e.lookup_shared_record(), self.STORED)

    def test_switch_off(self):
        hello = self.hello_off
        since = self.platform.mark()
        self.assertEqual(self.call(hello, "quvel_signin_state"), {"value": {"signed_in": False}})
        for name, args in (("quvel_signin_mint", {"access": ACCESS}), ("quvel_signin_share", {"ticket": PAGE_TICKET}),
                           ("quvel_signin_forget", {})):
            with self.subTest(command=name):
                self.assertEqual(self.call(hello, name, args), {"value": False})
        self.assertEqual(self.off.stderr_lines(LOG), [LOG + "start: off"], "a switched-off command logs nothing")

        self.driver.run(hello, SET_COOKIE % json.dumps("qv_e2e=off; Path=/; Secure; Max-Age=600"))
        self.driver.run(hello, SEND % json.dumps("quvel_signin_forget_here"))
        load = self.wait("the switched-off program to load panel_url",
                         lambda: [r for r in e2e.page_requests(self.platform, since)
                                  if r["method"] == "GET" and r["target"] == PANEL_TARGET][:1], 8)[0]
        self.assertNotIn("qv_e2e", e2e.header(load, "Cookie") or "")
        self.assertEqual(self.off.stderr_lines(LOG), [LOG + "start: off", CLEARS_LINE])
        self.assertEqual(self.api_requests(since), [])
        self.assertEqual(self.stamp(), 0)
        self.assertEqual(e2e.lookup_shared_record(), self.STORED)


def use_binary(path):
    global BINARY
    BINARY = path


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:], use_binary))
