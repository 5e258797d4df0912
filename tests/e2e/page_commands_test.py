#!/usr/bin/env python3
"""End-to-end checks of the speech and update commands: the real program under Xvfb in the
private environment, driven from the panel page, with fake `spd-say` and `xdg-open` first on PATH.

    page_commands_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

READER_MISSING_TEXT = ("invalid args `text` for command `tts_speak`: command tts_speak missing "
                       "required key text")
READER_BYTES_DATA = ("invalid args `data` for command `quvel_update_chunk`: command "
                     "quvel_update_chunk expected a value for key data but the IPC call used a bytes "
                     "payload")

LISTEN = """
window.__progress = [];
await window.__PELLO__.event.listen("quvel://update-progress", (e) => window.__progress.push(e.payload));
return true;
"""


class SpeechAndUpdateTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("page-commands")

    def test_1_speech(self):
        self.assertEqual(self.call("tts_available"), {"value": True})
        self.assertEqual(self.call("tts_speak", {"text": "-C --help", "lang": "fa-IR", "rate": 1.5}),
                         {"value": None})
        want = [["-C"], ["-r", "50", "-l", "fa", "--", "-C --help"]]
        try:
            e2e.wait_until("the speaking call", lambda: len(self.spd_say_calls()) >= 2, 10)
        except e2e.TimedOut:
            pass
        self.assertEqual(self.spd_say_calls(), want)

        # Readers fail before anything runs.
        self.assertEqual(self.call("tts_speak", {}), {"error": READER_MISSING_TEXT})
        rate = self.call("tts_speak", {"text": "x", "rate": "fast"})
        self.assertTrue(rate.get("error", "").startswith("invalid args `rate` for command `tts_speak`: "), rate)
        self.assertEqual(self.call("tts_speak", {"text": "   "}), {"value": None})
        self.assertEqual(self.call("tts_stop", [1]), {"value": None})
        self.assertEqual(self.spd_say_calls(), want + [["-C"]])
        self.assertEqual(self.call("ulvo_devtools"), {"error": "Command ulvo_devtools not found"})

        # The probe's answer stays for the process; speaking looks again.
        os.remove(os.path.join(self.program.folder, "bin", "spd-say"))
        self.assertEqual(self.call("tts_available"), {"value": True})
        self.assertEqual(self.call("tts_speak", {"text": "hi"}), {"error": "no tts backend"})
        self.assertEqual(self.call("tts_stop"), {"value": None})
        self.assertEqual(len(self.spd_say_calls()), 3)

    def test_2_update_then_exit(self):
        self.assertEqual(self.call("quvel_update_install"), {"error": "no download in progress"})
        self.assertEqual(self.call("quvel_update_chunk", {"data": "QUJD"}), {"error": "no download in progress"})
        self.driver.run(self.hello, LISTEN)

        folder = os.path.join(self.program.folder, "tmp", "quvel-update")
        path = os.path.join(folder, "QuvelSetup.deb")
        begin = {"filename": "C:\\Downloads\\Quvel Setup.deb", "total": 6}
        self.assertEqual(self.call("quvel_update_begin", begin), {"value": path})
        self.assertEqual(self.call("quvel_update_install"), {"error": "incomplete download"})
        self.assertEqual(self.call("quvel_update_chunk", {"data": "QUJD"}), {"value": 3})
        self.assertEqual(self.call("quvel_update_install"), {"error": "size mismatch"})
        self.assertEqual(self.call("quvel_update_chunk", {"data": "QU-D"}), {"error": "bad base64"})
        self.assertEqual(self.call_bytes("quvel_update_chunk"), {"error": READER_BYTES_DATA})
        total = self.call("quvel_update_begin", {"filename": "q.deb", "total": -5})
        self.assertTrue(total.get("error", "").startswith(
            "invalid args `total` for command `quvel_update_begin`: "), total)
        self.assertFalse(os.path.exists(os.path.join(folder, "q.deb")))
        self.assertEqual(self.call("quvel_update_chunk", {"data": "REVG"}), {"value": 6})
        progress = e2e.wait_until(
            "two progress events",
            lambda: (lambda p: p if len(p) >= 2 else None)(self.driver.run(self.hello, "return window.__progress;")),
            10)
        self.assertEqual(progress, [{"received": 3, "total": 6, "percent": 50},
                                    {"received": 6, "total": 6, "percent": 100}])
        self.assertEqual(os.stat(folder).st_mode & 0o077, 0)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"ABCDEF")

        self.assertEqual(self.call("quvel_update_install"), {"value": path})
        answered = time.monotonic()
        try:
            code = self.program.proc.wait(timeout=10)
        except Exception:
            self.fail("the program did not end after the install\n" + self.program.describe())
        ended = time.monotonic() - answered
        self.assertEqual(code, 0)
        self.assertTrue(0.3 <= ended <= 5.0, "ended %.2f s after the answer" % ended)
        opener = os.path.join(self.program.folder, "xdg-open.log")
        e2e.wait_until("the opener's record", lambda: e2e.tool_calls(opener), 5)
        self.assertEqual(e2e.tool_calls(opener), [[path]])


class NoEngineTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("no-engine", lambda program: os.remove(os.path.join(program.folder, "bin", "spd-say")))

    def test_without_engine(self):
        self.assertEqual(self.call("tts_available"), {"value": False})
        self.assertEqual(self.call("tts_speak", {"text": ""}), {"error": "no tts backend"})
        self.assertEqual(self.call("tts_stop"), {"value": None})
        # Installing the engine later does not change the cached answer.
        with open(os.path.join(self.program.folder, "bin", "spd-say"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(self.program.folder, "bin", "spd-say"), 0o755)
        self.assertEqual(self.call("tts_available"), {"value": False})
        self.assertEqual(self.call("tts_speak", {"text": "  "}), {"value": None})


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:]))
