#!/usr/bin/env python3
"""Runs one program of the shell's GTK tests under its own Xvfb display and session bus, with a
throw-away HOME and XDG folders, then checks its exit and its output. The whole run is one PID
and mount namespace (where the system allows it), so nothing it started outlives it."""
import argparse
import os
import re
import resource
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import display  # noqa: E402
import no_leftovers  # noqa: E402


def no_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--no-display", action="store_true", help="run without Xvfb and without DISPLAY")
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--expect-exit", default="0", help="an exit code, or 'abort'")
    ap.add_argument("--expect-result", action="store_true", help="stdout has RESULT with ok true")
    ap.add_argument("--stderr-count", nargs=2, action="append", default=[], metavar=("REGEX", "N"))
    ap.add_argument("--stderr-has", action="append", default=[])
    ap.add_argument("--runs", type=int, default=1, help="run the program this many times in one HOME")
    ap.add_argument("--last-result-has", help="text that the last run's RESULT line holds")
    ap.add_argument("--key-hidden", action="store_true", help="the KEY line's key is not in stderr")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    with display.private_session("pello-gtk-", with_display=not args.no_display) as (_root, env):
        run = (["dbus-run-session", "--"] if not args.no_display else []) + command
        for _ in range(args.runs):
            # Each run is a process group of its own: the bus, what it started and the program's
            # helpers end with the run.
            proc = subprocess.Popen(run, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    preexec_fn=no_core_dumps, start_new_session=True)
            try:
                stdout, stderr = proc.communicate(timeout=args.timeout)
            except subprocess.TimeoutExpired as e:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
                print("timed out after %ss waiting for the program to end" % args.timeout)
                print("stdout:\n" + (e.stdout or b"").decode(errors="replace"))
                print("stderr:\n" + (e.stderr or b"").decode(errors="replace"))
                return 1
            finally:
                no_leftovers.end_group(proc.pid)
        out = stdout.decode(errors="replace")
        err = stderr.decode(errors="replace")
        failures = []
        code = proc.returncode
        if args.expect_exit == "abort":
            # dbus-run-session passes a signal death on as 128 + signal.
            if code not in (-signal.SIGABRT, 128 + signal.SIGABRT):
                failures.append("expected an abort, got exit %s" % code)
        elif code != int(args.expect_exit):
            failures.append("expected exit %s, got %s" % (args.expect_exit, code))
        results = re.findall(r"^RESULT (.*)$", out, re.M)
        if args.expect_result and (not results or '"ok":true' not in results[-1]):
            failures.append("no passing RESULT line")
        if args.last_result_has and (not results or args.last_result_has not in results[-1]):
            failures.append("the last RESULT lacks %r" % args.last_result_has)
        for pattern, n in args.stderr_count:
            found = len(re.findall(pattern, err, re.M))
            if found != int(n):
                failures.append("stderr has %d lines matching %r, expected %s" % (found, pattern, n))
        for text in args.stderr_has:
            if text not in err:
                failures.append("stderr lacks %r" % text)
        if args.key_hidden:
            keys = re.findall(r"^KEY (\S+)$", out, re.M)
            if not keys:
                failures.append("no KEY line")
            elif keys[0] in err:
                failures.append("the invoke key shows in stderr")
        if failures:
            print("\n".join(failures))
            print("stdout:\n" + out)
            print("stderr:\n" + err)
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
