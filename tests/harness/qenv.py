#!/usr/bin/env python3
"""Runs a command inside a private test environment and gives back its exit code.

    qenv.py [--no-secrets] [--xvfb] [--keep] [--] command [args...]

The environment (built fresh for every run, gone afterwards):
  - own user, mount and network namespace (unshare --map-root-user --mount --net), and a PID
    namespace with its own /proc where the system allows it, so that every process the run
    started ends with it; lo is up and also carries 192.0.2.1/32 so that the resolver finds
    addresses at all;
  - /etc/hosts maps app.quvel.io, www.quvel.io, a.b.quvel.io, quvel.io and evil.example to
    127.0.0.1;
  - a throw-away test CA, trusted through a bundle bind-mounted over
    /etc/ssl/certs/ca-certificates.crt, and a server certificate for those names;
  - the fake platform server (fake_server.py) on 127.0.0.1:443, its control API on
    QUVEL_FAKE_CONTROL (http://127.0.0.1:8099);
  - a private D-Bus session bus with no activatable services, and gnome-keyring's Secret Service
    on it, unlocked (left out with --no-secrets: then nothing offers a Secret Service);
  - with --xvfb: an Xvfb display in DISPLAY, its socket in a private /tmp/.X11-unix.
The command gets HOME, XDG_RUNTIME_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and TMPDIR
in a temporary folder, DBUS_SESSION_BUS_ADDRESS, QUVEL_FAKE_CONTROL, QUVEL_ENV_DIR (the folder) and
QUVEL_ENV_SECRETS ("1" or "0"); proxy variables are removed, and so are DISPLAY and
WAYLAND_DISPLAY unless --xvfb is given.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import display  # noqa: E402
import no_leftovers  # noqa: E402
HOSTS = ["app.quvel.io", "www.quvel.io", "a.b.quvel.io", "quvel.io", "evil.example"]
CONTROL_PORT = 8099
INSIDE_MARK = "QUVEL_ENV_INSIDE"


def fail(message):
    sys.stderr.write("qenv: " + message + "\n")
    sys.exit(125)


def run(argv, **kw):
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if result.returncode != 0:
        fail("%s failed: %s" % (" ".join(argv), result.stderr.decode(errors="replace").strip()))
    return result


def wait_until(what, check, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def make_certificates(folder):
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", ca_key, "-out", ca_pem, "-days", "2", "-subj", "/CN=Quvel test CA",
         "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
    with open(ext, "w") as f:
        f.write("basicConstraints=critical,CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectKeyIdentifier=hash\n"
                "authorityKeyIdentifier=keyid\n"
                "subjectAltName=" + ",".join("DNS:" + h for h in HOSTS) + "\n")
    run(["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", csr, "-subj", "/CN=app.quvel.io"])
    run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
         "-out", pem, "-days", "2", "-extfile", ext])
    return ca_pem, pem, key


def bind_file(source, target):
    run(["mount", "--bind", source, target])


def session_bus_config(folder):
    services = os.path.join(folder, "dbus-services")
    os.makedirs(services, exist_ok=True)
    path = os.path.join(folder, "session.conf")
    with open(path, "w") as f:
        f.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (folder, services))
    return path


def name_has_owner(env, name):
    result = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:" + name],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    return result.returncode == 0 and b"boolean true" in result.stdout


def inside(options, command):
    children = []
    root = tempfile.mkdtemp(prefix="quvel-env-")
    try:
        run(["ip", "link", "set", "lo", "up"])
        run(["ip", "addr", "add", "192.0.2.1/32", "dev", "lo"])

        hosts = os.path.join(root, "hosts")
        with open(hosts, "w") as f:
            f.write("127.0.0.1 localhost\n::1 localhost\n127.0.0.1 " + " ".join(HOSTS) + "\n")
        bind_file(hosts, "/etc/hosts")

        ca_pem, cert, key = make_certificates(root)
        bundle = os.path.join(root, "ca-bundle.crt")
        with open(bundle, "wb") as out:
            system_bundle = "/etc/ssl/certs/ca-certificates.crt"
            if os.path.exists(system_bundle):
                with open(system_bundle, "rb") as f:
                    out.write(f.read())
            with open(ca_pem, "rb") as f:
                out.write(b"\n" + f.read())
        if os.path.exists("/etc/ssl/certs/ca-certificates.crt"):
            bind_file(bundle, "/etc/ssl/certs/ca-certificates.crt")

        home = os.path.join(root, "home")
        runtime = os.path.join(root, "run")
        tmp = os.path.join(root, "tmp")
        for d in (home, runtime, tmp):
            os.makedirs(d, mode=0o700, exist_ok=True)
            os.chmod(d, 0o700)

        env = {k: v for k, v in os.environ.items()
               if k.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy", "ftp_proxy")
               and k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", INSIDE_MARK)}
        env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "TMPDIR": tmp,
            "QUVEL_ENV_DIR": root,
            "QUVEL_FAKE_CONTROL": "http://127.0.0.1:%d" % CONTROL_PORT,
            "QUVEL_ENV_SECRETS": "0" if options["no_secrets"] else "1",
            "NO_AT_BRIDGE": "1",
        })

        ready = os.path.join(root, "server.ready")
        children.append(subprocess.Popen(
            [sys.executable, os.path.join(HERE, "fake_server.py"), "--cert", cert, "--key", key,
             "--https-port", "443", "--control-port", str(CONTROL_PORT), "--ready-file", ready],
            env=env))
        wait_until("the fake server", lambda: os.path.exists(ready) or children[-1].poll() is not None, 15)
        if children[-1].poll() is not None:
            fail("the fake server did not start")

        bus = subprocess.Popen(["dbus-daemon", "--nofork", "--print-address=1", "--config-file",
                                session_bus_config(root)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        children.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            fail("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address

        if not options["no_secrets"]:
            keyring = subprocess.Popen(
                ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            children.append(keyring)
            keyring.stdin.write(b"quvel-test-password")
            keyring.stdin.close()
            wait_until("the Secret Service", lambda: name_has_owner(env, "org.freedesktop.secrets"), 20)

        if options["xvfb"]:
            # The run has its own mount namespace: the display's socket goes to a private folder.
            server = display.start(True, root, screen="1280x800x24", env=env)
            if not server:
                fail("Xvfb did not start")
            children.append(server.proc)
            env["DISPLAY"] = server.display

        child = subprocess.Popen(command, env=env)
        children.append(child)
        while True:
            try:
                return no_leftovers.wait(child)
            except KeyboardInterrupt:
                child.send_signal(signal.SIGINT)
    finally:
        for proc in reversed(children):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(children):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        # What the command left behind (its own children, services) goes too.
        no_leftovers.end_the_rest()
        if not options["keep"]:
            no_leftovers.unmount_under(root)
            shutil.rmtree(root, ignore_errors=True)


def main(argv):
    options = {"no_secrets": False, "xvfb": False, "keep": False}
    args = list(argv)
    while args and args[0].startswith("--"):
        flag = args.pop(0)
        if flag == "--":
            break
        if flag == "--no-secrets":
            options["no_secrets"] = True
        elif flag == "--xvfb":
            options["xvfb"] = True
        elif flag == "--keep":
            options["keep"] = True
        else:
            fail("unknown option " + flag)
    if not args:
        fail("no command given")
    if os.environ.get(INSIDE_MARK) != "1":
        env = dict(os.environ)
        env[INSIDE_MARK] = "1"
        # A PID namespace too where there is one: all the run started ends with it.
        prefix = no_leftovers.unshare_prefix(["--map-root-user", "--mount", "--net"])
        if "--pid" in prefix:
            env[no_leftovers.MARK] = "1"
        os.execvpe("unshare", prefix + [sys.executable, os.path.abspath(__file__)] + list(argv), env)
    code = inside(options, args)
    return code if code >= 0 else 128 - code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
