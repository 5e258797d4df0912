#!/usr/bin/env python3
"""End-to-end checks of the command road with the real program: calls that a page sends just before
it navigates run at most once, on the scheme road and on the message road of a page whose content
policy keeps fetch away from the "ipc" scheme; the next document never reads an earlier document's
answer; the message road still answers.

    command_road_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import base64
import collections
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
import page_commands_test as commands  # noqa: E402  (the program with fake spd-say and xdg-open)

ROUNDS = 12
CSP = [["Content-Security-Policy", "connect-src 'self'"]]

# One round: a speech call and an update chunk, sent without waiting, then the navigation after a
# few milliseconds. The next document of the storm first watches what a page can hook.
ROUND = """
const round = %d;
window.__PELLO__.core.invoke("tts_speak", {text: %s + " round " + round});
window.__PELLO__.core.invoke("quvel_update_chunk", {data: %s});
await new Promise((r) => setTimeout(r, round %% 5));
location.href = %s;
return true;
"""

WATCH = """
window.__seen = [];
const parse = JSON.parse;
JSON.parse = function (text) { window.__seen.push(String(text)); return parse.apply(this, arguments); };
return true;
"""


class CommandRoadTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("command-road")
        cls.platform.page("/app/ostrel/csp", "csp-panel", headers=CSP)

    def storm(self, hello, path, role):
        """Runs the rounds from the page of `hello` on to pages at `path`; gives the last page's hello."""
        for round_number in range(ROUNDS):
            chunk = json.dumps(base64.b64encode(b"[%s %d]" % (role.encode(), round_number)).decode())
            since = self.platform.mark()
            target = "https://app.quvel.io%s?round=%d" % (path, round_number + 1)
            self.driver.run(hello, ROUND % (round_number, json.dumps(role), chunk, json.dumps(target)))
            hello = self.driver.wait_hello("round %d's next page" % round_number,
                                           lambda h: h["data"]["role"] == role and h["href"] == target, since)
            self.driver.run(hello, WATCH)
        return hello

    def spoken(self):
        return [call[-1] for call in self.spd_say_calls() if call[:1] == ["-r"]]

    def test_storms_run_each_call_at_most_once(self):
        folder = os.path.join(self.program.folder, "tmp", "quvel-update")
        self.assertEqual(self.call("quvel_update_begin", {"filename": "storm.deb"}),
                         {"value": os.path.join(folder, "storm.deb")})
        last = {"start": self.hello}
        last["panel"] = self.storm(last["start"], "/app/ostrel", "panel")
        last["csp-panel"] = self.storm(last["panel"], "/app/ostrel/csp", "csp-panel")
        time.sleep(1)  # calls still on their way

        counts = collections.Counter(self.spoken())
        self.assertEqual([text for text, n in counts.items() if n > 1], [], "texts spoken twice")
        sent = {"%s round %d" % (role, i) for role in ("panel", "csp-panel") for i in range(ROUNDS)}
        self.assertTrue(set(counts) <= sent, counts)
        with open(os.path.join(folder, "storm.deb"), "rb") as f:
            pieces = collections.Counter(re.findall(rb"\[[^\]]*\]", f.read()))
        self.assertEqual([p for p, n in pieces.items() if n > 1], [], "chunks appended twice")
        # The storm is no storm when nothing got through.
        self.assertTrue(counts and pieces, (counts, pieces))

        # Every page of the storm watched what it could hook: none read an answer of another page.
        seen = self.driver.run(last["csp-panel"], "return window.__seen;")
        self.assertEqual([t for t in seen if "round" in t or '"received"' in t], [])

        # The page whose content policy blocks the scheme still gets its answers.
        self.hello = last["csp-panel"]
        self.assertEqual(self.call("tts_available"), {"value": True})
        self.assertEqual(self.call("ulvo_devtools"), {"error": "Command ulvo_devtools not found"})
        self.assertEqual(self.call("tts_speak", {}), {"error": commands.READER_MISSING_TEXT})


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:]))
