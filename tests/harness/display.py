"""A private Xvfb display and a fresh set of user folders, for the test and bench runners.

start() puts Xvfb on a free display number (-displayfd). In a run with a mount namespace of its
own, the server's socket goes to a private folder bind-mounted over /tmp/.X11-unix and the lock
files of the shared /tmp are left alone (-nolock): a lock names its server by PID, which another
PID namespace cannot see, so a live lock looks stale there and two servers could take one display.
Display numbers stay unique all the same: the abstract socket of each display is still shared
through the network namespace. Without a mount namespace, Xvfb uses the shared folder and its locks.
"""
import contextlib
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile

SOCKETS = "/tmp/.X11-unix"
SCREEN = "1280x1024x24"

_MS_BIND = 0x1000
_MNT_DETACH = 2

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def _bind(source, target):
    """mount --bind, as a system call: mount(8) refuses a user that is not root, also where the
    namespace would allow it."""
    return _libc.mount(source.encode(), target.encode(), None, _MS_BIND, None) == 0


def _detach(target):
    _libc.umount2(target.encode(), _MNT_DETACH)


class Server:
    """A running Xvfb: `proc`, and `display` (":N") for DISPLAY."""

    def __init__(self, proc, display, sockets, own_folder):
        self.proc = proc
        self.display = display
        self._sockets = sockets
        self._own_folder = own_folder

    def stop(self):
        """Ends Xvfb gently (so that it removes its socket, and its lock where it has one), then
        gives /tmp/.X11-unix back."""
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        if self._sockets:
            _detach(SOCKETS)
            if self._own_folder:
                shutil.rmtree(self._sockets, ignore_errors=True)
            self._sockets = None


def _private_sockets(folder):
    """Bind-mounts a new socket folder (in `folder`, or a temporary one) over /tmp/.X11-unix.
    Gives the folder and whether it was made here, or (None, False) when the mount failed."""
    own_folder = folder is None
    sockets = tempfile.mkdtemp(prefix="x11-unix-") if own_folder else os.path.join(folder, "x11-unix")
    if not own_folder:
        os.makedirs(sockets)
    os.chmod(sockets, 0o1777)
    if not os.path.isdir(SOCKETS):
        os.makedirs(SOCKETS, exist_ok=True)
        os.chmod(SOCKETS, 0o1777)
    if _bind(sockets, SOCKETS):
        return sockets, own_folder
    if own_folder:
        shutil.rmtree(sockets, ignore_errors=True)
    return None, False


def _read_number(fd):
    number = b""
    with os.fdopen(fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    return number.decode(errors="replace").strip()


def start(own_mounts, folder=None, screen=SCREEN, env=None):
    """Starts Xvfb and gives its Server, or None when it did not start.

    own_mounts: the caller runs in a mount namespace of its own, not propagating its mounts
    (then the socket folder is private, see above; it lives in `folder` when given). `env` is
    Xvfb's environment (the caller's by default)."""
    sockets, own_folder = _private_sockets(folder) if own_mounts else (None, False)
    read_fd, write_fd = os.pipe()
    command = ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"]
    if sockets:
        command.append("-nolock")
    proc = subprocess.Popen(command, pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    os.close(write_fd)
    server = Server(proc, None, sockets, own_folder)
    number = _read_number(read_fd)
    if not number:
        proc.kill()
        server.stop()
        return None
    server.display = ":" + number
    return server


USER_VARS = ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")


def fresh_env(root, display=None, keep_session=False):
    """The caller's environment with HOME, the XDG folders and TMPDIR in new folders under `root`
    and accessibility off. WAYLAND_DISPLAY goes; so do the caller's DISPLAY and session bus, unless
    keep_session (a run that is already inside its own). DISPLAY is `display` when given."""
    dropped = USER_VARS + ("WAYLAND_DISPLAY",)
    if not keep_session:
        dropped += ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
    env = {k: v for k, v in os.environ.items() if k not in dropped}
    for sub in ("home", "run", "data", "config", "cache", "tmp"):
        os.makedirs(os.path.join(root, sub), mode=0o700)
    env.update(HOME=os.path.join(root, "home"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
               XDG_DATA_HOME=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"),
               XDG_CACHE_HOME=os.path.join(root, "cache"), TMPDIR=os.path.join(root, "tmp"),
               GTK_A11Y="none", NO_AT_BRIDGE="1")
    if display:
        env["DISPLAY"] = display
    return env


@contextlib.contextmanager
def private_session(prefix, with_display=True):
    """The usual frame of a GTK runner: contains the run (no_leftovers.contain), makes a fresh root
    folder and, unless with_display is false, starts Xvfb (exiting when it does not start). Yields
    (root, env) with env from fresh_env; on the way out Xvfb stops and the root is cleaned up."""
    import no_leftovers  # the sibling module; imported here so that display.py stands alone
    no_leftovers.contain()
    root = tempfile.mkdtemp(prefix=prefix)
    server = None
    try:
        if with_display:
            server = start(no_leftovers.contained(), root)
            if not server:
                sys.exit("Xvfb did not start")
        yield root, fresh_env(root, server.display if server else None)
    finally:
        if server:
            server.stop()
        no_leftovers.clean_up(root)
