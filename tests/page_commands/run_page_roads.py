#!/usr/bin/env python3
"""Runs the page-roads program under a private Xvfb display and session bus, with fake "which",
"spd-say" and "xdg-open" first on PATH, then checks its report, the recorded tool calls and that
the program ended with 0 about 0.9 s after the install answered."""
import json
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "harness"))
import display  # noqa: E402  (Xvfb and the private environment)
import no_leftovers  # noqa: E402


def read_calls(log):
    """The fake tools' records as argument vectors (layout: tests/support/fake_tool.cpp)."""
    data = open(log, "rb").read() if os.path.exists(log) else b""
    calls = []
    pos = 0

    def next_line():
        nonlocal pos
        end = data.find(b"\n", pos)
        if end < 0:
            return None
        line = data[pos:end]
        pos = end + 1
        return line

    while True:
        line = next_line()
        if line is None:
            return calls
        if line != b"call":
            continue
        argv = []
        while True:
            line = next_line()
            if line is None or line == b"end":
                break
            if line.startswith(b"arg "):
                size = int(line[4:])
                argv.append(data[pos:pos + size].decode(errors="replace"))
                pos += size + 1
        if line == b"end":
            calls.append(argv)


def main():
    program, fake_tool = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with display.private_session("page-roads-") as (root, env):
        bin_dir = os.path.join(root, "bin")
        os.makedirs(bin_dir)
        for name in ("which", "spd-say", "xdg-open"):
            os.symlink(fake_tool, os.path.join(bin_dir, name))
        log = os.path.join(root, "calls.log")
        env.update(PATH=bin_dir + ":" + env.get("PATH", "/usr/bin:/bin"), QUVEL_FAKE_LOG=log,
                   PAGE_ROADS_BIN=bin_dir)
        proc = subprocess.Popen(["dbus-run-session", "--", program], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        lines = []
        stderr = []
        threading.Thread(target=lambda: stderr.append(proc.stderr.read()), daemon=True).start()

        def read_out():
            for raw in proc.stdout:
                lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))
        reader = threading.Thread(target=read_out, daemon=True)
        reader.start()
        try:
            code = proc.wait(timeout=90)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)  # the program and its web processes with it
            proc.wait()
            code = "timeout (waiting for the program to end)"
        ended = time.monotonic()
        # Services that the private session bus started (the document portal among them) stay in
        # the program's process group; end them with the run.
        no_leftovers.end_group(proc.pid)
        reader.join(5)

        if code != 0:
            failures.append("exit %s, expected 0" % code)
        results = [json.loads(l[len("RESULT "):]) for _, l in lines if l.startswith("RESULT ")]
        if not results or not results[-1].get("ok"):
            failures.append("page: %s" % (results[-1].get("error") if results else "no RESULT line"))
        installed = [(t, l[len("INSTALLED "):]) for t, l in lines if l.startswith("INSTALLED ")]
        expected_path = os.path.join(root, "tmp", "quvel-update", "Quvel.deb")
        if not installed:
            failures.append("no INSTALLED line")
        else:
            at, path = installed[0]
            if path != expected_path:
                failures.append("installed %r, expected %r" % (path, expected_path))
            # The answer comes first; the end follows about 0.9 s after the install.
            if not 0.5 <= ended - at <= 5.0:
                failures.append("ended %.2f s after the install answer" % (ended - at))

        calls = read_calls(log)
        want = [["which", "spd-say"],                                             # tts_available
                ["which", "spd-say"], ["spd-say", "-C"],                          # tts_speak
                ["which", "spd-say"], ["spd-say", "-C"],                          # tts_stop
                ["which", "spd-say"],                                             # tts_speak, engine gone
                ["xdg-open", expected_path]]
        speaking = ["spd-say", "-r", "50", "-l", "fa", "--", "-C hello"]
        # The speaking process is not waited for: its record may come later than the ones after it.
        if speaking not in calls:
            failures.append("no speaking call %r" % speaking)
        rest = [c for c in calls if c != speaking]
        if rest != want:
            failures.append("tool calls %r, expected %r" % (rest, want))
        if failures:
            print("\n".join(failures))
            print("stdout:\n" + "\n".join(l for _, l in lines))
            print("stderr:\n" + b"".join(stderr).decode(errors="replace")[-4000:])
            return 1
        print("page roads: all steps passed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
