#!/usr/bin/env python3
"""Runs one program of the shell's GTK tests under its own Xvfb display and session bus, with a
throw-away HOME and XDG folders, then checks its exit and its output. The whole run is one PID
and mount namespace (where the system allows it), so nothing it started outlives it."""
import argparse
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import no_leftovers  # noqa: E402


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def private_env(root, display):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME",
                        "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")}
    for sub in ("home", "run", "data", "config", "cache", "tmp"):
        os.makedirs(os.path.join(root, sub), mode=0o700)
    env.update(HOME=os.path.join(root, "home"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
               XDG_DATA_HOME=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"),
               XDG_CACHE_HOME=os.path.join(root, "cache"), TMPDIR=os.path.join(root, "tmp"),
               GTK_A11Y="none", NO_AT_BRIDGE="1")
    if display:
        env["DISPLAY"] = display
    return env


def no_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def stop_xvfb(xvfb):
    """Xvfb is ended gently so that it removes its lock file and socket from /tmp."""
    xvfb.terminate()
    try:
        xvfb.wait(5)
    except subprocess.TimeoutExpired:
        xvfb.kill()
        xvfb.wait()


def clean_up(root):
    """Ends every process the run left (in its own namespace) and removes its folder, with any
    mount in it."""
    no_leftovers.end_the_rest()
    no_leftovers.unmount_under(root)
    shutil.rmtree(root, ignore_errors=True)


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
    no_leftovers.contain()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    root = tempfile.mkdtemp(prefix="pello-gtk-")
    xvfb = None
    try:
        display = None
        if not args.no_display:
            xvfb, display = start_xvfb()
        env = private_env(root, display)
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
    finally:
        if xvfb:
            stop_xvfb(xvfb)
        clean_up(root)


if __name__ == "__main__":
    sys.exit(main())
