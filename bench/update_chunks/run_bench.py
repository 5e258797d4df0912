#!/usr/bin/env python3
"""Runs the update-chunk benchmark under a private Xvfb display and session bus and prints the
best time of each road and their ratio (the first round of each is a warm-up)."""
import json
import os
import re
import signal
import subprocess
import sys

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests")
sys.path.insert(0, os.path.join(TESTS, "harness"))
import display  # noqa: E402  (Xvfb and the private environment)
import no_leftovers  # noqa: E402

GOAL = 1.5


def main():
    program = sys.argv[1]
    with display.private_session("update-bench-") as (_root, env):
        proc = subprocess.Popen(["dbus-run-session", "--", program], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)
        try:
            stdout, stderr = proc.communicate(timeout=600)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)  # the program and its web processes with it
            proc.communicate()
            print("timed out after 600 s waiting for the benchmark to end")
            return 1
        out = stdout.decode(errors="replace")
        # Services that the private session bus started (the document portal among them) stay in
        # the program's process group; end them with the run.
        no_leftovers.end_group(proc.pid)
        found = re.findall(r"^RESULT (.*)$", out, re.M)
        handler = re.findall(r"^HANDLER (\d+) chunks, (\d+) ms$", out, re.M)
        if not found:
            print("no result; exit %s\n%s" % (proc.returncode, stderr.decode(errors="replace")[-4000:]))
            return 1
        result = json.loads(found[-1])
        if not result.get("ok"):
            print("benchmark failed: %s" % result.get("error"))
            return 1
        floor = min(result["floor_ms"][1:])
        command = min(result["command_ms"][1:])
        ratio = command / floor if floor else float("inf")
        print("64 MiB in 1 MiB base64 pieces: floor (bare scheme, decode + append) %d ms, "
              "quvel_update_chunk %d ms, ratio %.2f (goal <= %.1f)" % (floor, command, ratio, GOAL))
        print("rounds: floor %s, command %s" % (result["floor_ms"], result["command_ms"]))
        if handler:
            chunks, ms = int(handler[0][0]), int(handler[0][1])
            print("inside the command handler: %.1f ms per chunk (of %.1f ms per chunk on the "
                  "command road, %.1f ms on the floor)"
                  % (ms / max(chunks, 1), command / 64, floor / 64))
        return 0


if __name__ == "__main__":
    sys.exit(main())
