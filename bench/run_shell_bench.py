#!/usr/bin/env python3
"""The shell's benchmarks against bare WebKitGTK programs measured in the same run.

  shell_roundtrip  a trivial command from the page through window.__PELLO__.core.invoke
  shell_bytes      1 MiB of raw bytes as a command's argument
  shell_startup    exec to the local page loaded

Floor (shell_bench_bare) and shell (shell_bench_pello) runs alternate; each run is a fresh process
in a fresh HOME, on one private Xvfb display and one private session bus. The medians and their
ratio are printed; nothing here passes or fails on time.

  bench/run_shell_bench.py [--bin-dir BUILD/bench] [--runs N] [--only NAME ...]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
import display  # noqa: E402
import no_leftovers  # noqa: E402  (own PID namespace: the bus's services end with the run)

BENCHES = [
    # name, program mode, what the number is, goal for shell/floor
    ("shell_roundtrip", "roundtrip", "ms per call", 1.5),
    ("shell_bytes", "bytes", "ms per 1 MiB call", 1.5),
    ("shell_startup", "startup", "ms exec to loaded", 1.2),
]


def run_once(program, mode, timeout):
    """One run of a program: its number in ms (from the program, or exec-to-LOADED for startup),
    or None and the end of its standard error."""
    root = tempfile.mkdtemp(prefix="shell-bench-")
    try:
        env = display.fresh_env(root, keep_session=True)
        with open(os.path.join(root, "stderr"), "w+b") as err:
            start = time.monotonic()
            proc = subprocess.Popen([program, mode], env=env, stdout=subprocess.PIPE, stderr=err)
            value = None
            # A program that hangs is killed; its run then gives no number.
            timer = threading.Timer(timeout, proc.kill)
            timer.start()
            try:
                for line in proc.stdout:
                    text = line.decode(errors="replace").strip()
                    if mode == "startup" and text == "LOADED":
                        value = (time.monotonic() - start) * 1000.0
                        break
                    if text.startswith("MS "):
                        value = float(text[3:])
                        break
                proc.wait()
            finally:
                timer.cancel()
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
            err.seek(0)
            return value, err.read().decode(errors="replace")[-1500:]
    finally:
        shutil.rmtree(root, ignore_errors=True)


def spread(values):
    return "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def inner(args):
    # The results go to their own descriptor: the bus's services write on the standard streams.
    out = os.fdopen(args.report_fd, "w") if args.report_fd >= 0 else sys.stdout
    bare = os.path.join(args.bin_dir, "shell_bench_bare")
    shell = os.path.join(args.bin_dir, "shell_bench_pello")
    broken = 0
    for name, mode, unit, goal in BENCHES:
        if args.only and name not in args.only:
            continue
        floor, ours = [], []
        for _ in range(args.runs):
            for program, into in ((bare, floor), (shell, ours)):
                value, err = run_once(program, mode, args.timeout)
                if value is None:
                    print("%s: %s %s gave no number; its standard error ends:\n%s"
                          % (name, os.path.basename(program), mode, err), file=out)
                    broken += 1
                else:
                    into.append(value)
        if not floor or not ours:
            print("%s: no ratio (a program failed every run)" % name, file=out)
            continue
        f, o = statistics.median(floor), statistics.median(ours)
        ratio = o / f
        print("%s: pello/floor = %.2f (goal <= %.1f)%s   [%s, median (min-max): floor %s, pello %s; "
              "%d+%d runs]" % (name, ratio, goal, "" if ratio <= goal else "  OVER GOAL", unit,
                               spread(floor), spread(ours), len(floor), len(ours)), file=out)
        out.flush()
    return 1 if broken else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--bin-dir", default=os.path.join(os.path.dirname(here), "build", "bench"),
                    help="folder holding shell_bench_bare and shell_bench_pello")
    ap.add_argument("--runs", type=int, default=7, help="runs of each program per benchmark")
    ap.add_argument("--timeout", type=float, default=120, help="seconds one run may take")
    ap.add_argument("--only", action="append", default=[], choices=[b[0] for b in BENCHES])
    ap.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    ap.add_argument("--report-fd", type=int, default=-1, help=argparse.SUPPRESS)
    args = ap.parse_args()
    args.bin_dir = os.path.abspath(args.bin_dir)
    if args.inner:
        return inner(args)
    no_leftovers.contain()

    for program in ("shell_bench_bare", "shell_bench_pello"):
        if not os.access(os.path.join(args.bin_dir, program), os.X_OK):
            sys.exit("%s not found in %s (ninja benchmarks)" % (program, args.bin_dir))
    xvfb = display.start(no_leftovers.contained())
    if not xvfb:
        sys.exit("Xvfb did not start")
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
        env["DISPLAY"] = xvfb.display
        # The runs share one private session bus that ends with them.
        report = os.dup(sys.stdout.fileno())
        command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner",
                   "--report-fd", str(report), "--bin-dir", args.bin_dir, "--runs", str(args.runs),
                   "--timeout", str(args.timeout)]
        for name in args.only:
            command += ["--only", name]
        # What the bus and its services print is not ours to show.
        code = subprocess.call(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               pass_fds=(report,))
        os.close(report)
        return code
    finally:
        xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
