#!/usr/bin/env python3
"""A soak of the command road with the real program: three windows send thousands of mixed calls
(granted, refused, malformed, binary, large) while one of them keeps navigating and another is
closed and opened again. The program must stay up and answer, every call of a page that stays must
settle with the answer of its kind, no call may run twice, and the shell process must end the soak
with about the memory it had before (both figures are printed).

    soak_test.py --binary <path of quvel-ostrel> [unittest arguments]
"""

import collections
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402

PANEL = "https://app.quvel.io/app/ostrel"
MAIN_CALLS = 3000
ROUND_CALLS = 120
ROUNDS = 12
# Growth of the shell process's resident memory that the soak may leave behind.
MEMORY_SLACK_MIB = 16

# The mix, as a page function: the i-th call of a run and the kind of answer it must get.
MIX = r"""
const invoke = window.__PELLO__.core.invoke;
const large = "L".repeat(256 * 1024);
function mixedCall(prefix, i) {
  switch (i % 8) {
    case 0: return ["spoken", invoke("tts_speak", {text: prefix + " " + i})];
    case 1: return ["granted", invoke("tts_available", {})];
    case 2: return ["builtin", invoke("plugin:app|version", {})];
    case 3: return ["refused", invoke("plugin:window|set_title", {title: "soak"})];
    case 4: return ["malformed", invoke("tts_speak", {text: i})];
    case 5: return ["binary", invoke("tts_available", new Uint8Array(4096 + i))];
    case 6: return i % 16 === 6 ? ["large refused", invoke("plugin:window|set_title", {title: large})]
                                : ["large granted", invoke("plugin:event|emit", {event: "soak", payload: large})];
    default: return ["unknown", invoke("quvel_soak_" + (i % 3), {})];
  }
}
// Sends `n` calls in batches and gives, per kind, how often each answer came.
async function mixedRun(prefix, n) {
  const seen = {};
  for (let start = 0; start < n; start += 200) {
    const batch = [];
    for (let i = start; i < Math.min(n, start + 200); i++) batch.push(mixedCall(prefix, i));
    const settled = await Promise.allSettled(batch.map(([, p]) => p));
    settled.forEach((s, k) => {
      const kind = batch[k][0];
      const answer = s.status === "fulfilled" ? "ok" : "error " + String(s.reason).replace(/[0-9]+/g, "N");
      seen[kind] = seen[kind] || {};
      seen[kind][answer] = (seen[kind][answer] || 0) + 1;
    });
  }
  return seen;
}
"""

START_MAIN = """
window.__soak = mixedRun(%s, %d);
return true;
"""

AWAIT_MAIN = "return await window.__soak;"

# Calls sent without waiting, then the page leaves: by navigating or by closing its window.
FIRE_AND_LEAVE = """
for (let i = 0; i < %d; i++) mixedCall(%s, i)[1].catch(() => {});
await new Promise((r) => setTimeout(r, %d));
%s
return true;
"""

NAVIGATE = "location.href = %s;"
CLOSE = "window.__PELLO__.core.invoke('quvel_window_ctl', {op: 'close'});"

EXPECTED = {
    "spoken": {"ok"},
    "granted": {"ok"},
    "builtin": {"ok"},
    "refused": {"error Command plugin:window|set_title not allowed by ACL"},
    "malformed": {"error " + "invalid args `text` for command `tts_speak`: "},
    "binary": {"ok"},
    "large refused": {"error Command plugin:window|set_title not allowed by ACL"},
    "large granted": {"ok"},
    "unknown": {"error Command quvel_soak_N not allowed by ACL"},
}


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for %d" % pid)


class SoakTest(e2e.PanelCase):
    @classmethod
    def setUpClass(cls):
        cls.start("soak")
        for path, role in (("/app/ostrel/battle", "battle"), ("/app/ostrel/private", "private")):
            cls.platform.page(path, role)

    def open(self, label, path, role):
        since = self.platform.mark()
        self.assertEqual(self.call("quvel_open_window", {"url": PANEL + path, "label": label}), {"value": None})
        return self.driver.wait_hello("the %s page" % role, lambda h: h["data"]["role"] == role, since)

    def leave(self, hello, prefix, how, role, next_match, since):
        self.driver.run(hello, MIX + FIRE_AND_LEAVE % (ROUND_CALLS, json.dumps(prefix), 3 + len(prefix) % 7, how))
        return self.driver.wait_hello("the next %s page" % role, next_match, since)

    def storm(self, battle, private, tag):
        """The navigating window and the closing window, ROUNDS times each."""
        for n in range(ROUNDS):
            target = "%s/battle?round=%s-%d" % (PANEL, tag, n)
            since = self.platform.mark()
            battle = self.leave(battle, "battle %s %d" % (tag, n), NAVIGATE % json.dumps(target), "battle",
                                lambda h, t=target: h["href"] == t, since)
            self.driver.run(private, MIX + FIRE_AND_LEAVE % (ROUND_CALLS, json.dumps("private %s %d" % (tag, n)), 5, CLOSE))
            e2e.wait_until("the private window to close",
                           lambda: "private" not in json.dumps(self.call("plugin:window|get_all_windows")), 10)
            private = self.open("private-1", "/private", "private")
        return battle, private

    def spoken(self):
        return [call[-1] for call in self.spd_say_calls() if call[:1] == ["-r"]]

    def test_soak(self):
        pid = self.program.proc.pid
        battle = self.open("quvel-battle-1", "/battle", "battle")
        private = self.open("private-1", "/private", "private")

        # A first round of the same shape fills the caches and the allocator's pools, which the
        # measurement should not count.
        self.driver.run(self.hello, MIX + START_MAIN % (json.dumps("main warm"), MAIN_CALLS))
        battle, private = self.storm(battle, private, "warm")
        self.driver.run(self.hello, AWAIT_MAIN, seconds=300)
        time.sleep(2)
        before = resident_kib(pid)

        self.driver.run(self.hello, MIX + START_MAIN % (json.dumps("main soak"), MAIN_CALLS))
        battle, private = self.storm(battle, private, "soak")
        seen = self.driver.run(self.hello, AWAIT_MAIN, seconds=300)
        time.sleep(2)
        after = resident_kib(pid)
        print("\nshell process resident memory: %.1f MiB before the soak, %.1f MiB after (%+.1f MiB)"
              % (before / 1024, after / 1024, (after - before) / 1024), flush=True)

        self.assertTrue(self.program.alive(), self.program.describe())
        # Every call of the page that stayed settled, each with the answer of its kind.
        self.assertEqual(sum(sum(answers.values()) for answers in seen.values()), MAIN_CALLS)
        for kind, answers in seen.items():
            got = {a if not a.startswith("error invalid args") else a[:a.index(": ") + 2] for a in answers}
            self.assertEqual(got, EXPECTED[kind], (kind, answers))

        time.sleep(1)  # calls still on their way
        counts = collections.Counter(self.spoken())
        self.assertEqual([text for text, n in counts.items() if n > 1], [], "texts spoken twice")
        self.assertEqual(len([t for t in counts if t.startswith("main soak ")]), (MAIN_CALLS + 7) // 8,
                         "every spoken call of the page that stayed ran")
        self.assertTrue(any(t.startswith("battle soak") for t in counts), "the navigating window got calls through")
        self.assertTrue(any(t.startswith("private soak") for t in counts), "the closing window got calls through")

        # Still answering, in every window.
        for hello in (self.hello, battle, private):
            self.assertEqual(self.driver.run(hello, e2e.CALL % (json.dumps("tts_available"), "{}")),
                             {"value": True})
        self.assertLess(after - before, MEMORY_SLACK_MIB * 1024, "resident memory grew during the soak")


if __name__ == "__main__":
    sys.exit(e2e.run_suite(__file__, sys.argv[1:]))
