"""Client of the fake platform server's control API, for Python tests run inside qenv.py."""

import json
import os
import urllib.request


def _call(method, path, value=None):
    base = os.environ["QUVEL_FAKE_CONTROL"]
    data = None if value is None else json.dumps(value).encode("utf-8")
    request = urllib.request.Request(base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read() or b"null")


def reset():
    _call("POST", "/reset", {})


def route(path, **fields):
    """route("/api/auth/refresh", status=200, body='{"token":"a","refreshToken":"b"}')"""
    _call("POST", "/route", dict(fields, path=path))


def stall_handshake(on):
    _call("POST", "/handshake", {"stall": bool(on)})


def requests(path=None):
    recorded = _call("GET", "/requests")
    return [r for r in recorded if path is None or r["path"] == path]
