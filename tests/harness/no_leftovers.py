"""Helpers for test runners that must leave nothing running or mounted when they end.

contain() runs the calling script again as the first process of a new PID and mount namespace:
when it ends, the kernel ends every process started under it (session buses, the services they
start on demand, web processes), and mounts made under it (the document portal's FUSE mount) go
with the mount namespace. Where the system offers no such namespace the script runs as it is;
end_group() and unmount_under() then do the cleanup by hand.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

MARK = "QUVEL_OWN_PID_NAMESPACE"
PID_FLAGS = ["--pid", "--fork", "--kill-child", "--mount-proc"]

_contained = os.environ.pop(MARK, None) == "1"


def _works(prefix):
    try:
        return subprocess.run(prefix + ["true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def unshare_prefix(flags):
    """The unshare command line for `flags` plus a PID namespace (with its own /proc), or for
    `flags` alone when the PID namespace is not available here."""
    with_pid = ["unshare"] + flags + PID_FLAGS
    return with_pid if _works(with_pid) else ["unshare"] + flags


def contain():
    """Re-executes this script (same arguments, same streams) as the first process of its own PID
    and mount namespace; unshare hands its exit status on. Returns at once when already inside
    or when no such namespace can be made."""
    global _contained
    if _contained:
        return
    prefix = ["unshare"] + ([] if os.geteuid() == 0 else ["--map-current-user"]) + PID_FLAGS
    if not _works(prefix):
        return
    sys.stdout.flush()
    sys.stderr.flush()
    env = dict(os.environ)
    env[MARK] = "1"
    os.execvpe(prefix[0], prefix + [sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:], env)


def contained():
    """True in the first process of the namespace that contain() made."""
    return _contained and os.getpid() == 1


def reap():
    """Collects every child that has ended (in the namespace, orphans become ours)."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def wait(proc):
    """proc.wait(), but in the namespace's first process also collects the orphans that end
    meanwhile, so that none lingers as a zombie while the run goes on."""
    if not contained():
        return proc.wait()
    while proc.returncode is None:
        try:
            pid, status = os.waitpid(-1, 0)
        except ChildProcessError:
            return proc.wait()
        if pid == proc.pid:
            proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode


def _group_alive(pgid):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid and fields[0] != "Z":
            return True
    return False


def end_group(pgid, grace=3.0):
    """SIGTERM to a process group, SIGKILL to whatever of it is still there after `grace` s."""
    try:
        os.killpg(pgid, signal.SIGTERM)
    except ProcessLookupError:
        return
    end = time.monotonic() + grace
    while time.monotonic() < end:
        reap()
        if not _group_alive(pgid):
            return
        time.sleep(0.05)
    try:
        os.killpg(pgid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    reap()


def end_the_rest(grace=5.0):
    """In the namespace's first process: kills every other process of the namespace and waits
    for them. Does nothing outside it (there kill(-1) would reach far more than ours)."""
    if not contained():
        return
    try:
        os.kill(-1, signal.SIGKILL)
    except ProcessLookupError:
        return
    end = time.monotonic() + grace
    while time.monotonic() < end:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.02)


def _mount_points():
    with open("/proc/self/mountinfo") as f:
        for line in f:
            point = line.split()[4]
            yield re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), point)


def unmount_under(folder):
    """Detaches every mount at or below `folder`, deepest first (a FUSE mount whose server has
    gone would otherwise stay, and keep the folder from being removed)."""
    folder = os.path.realpath(folder)
    points = [p for p in _mount_points() if p == folder or p.startswith(folder + "/")]
    for point in sorted(points, key=len, reverse=True):
        for command in (["fusermount3", "-u", "-z", point], ["umount", "-l", point]):
            try:
                done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except OSError:
                continue
            if done.returncode == 0:
                break


def clean_up(root):
    """Ends every process the run left (in its own namespace) and removes its folder, with any
    mount in it."""
    end_the_rest()
    unmount_under(root)
    shutil.rmtree(root, ignore_errors=True)
