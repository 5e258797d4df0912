#!/usr/bin/env python3
"""Scriptable fake HTTPS server for the private test environment.

HTTPS side (default 127.0.0.1:443): answers every request by the route set for its path (any
method), records it, and otherwise answers 404. A route is a JSON object:
  status       HTTP status (default 200)
  body         answer body as text, or body_b64 for raw bytes
  headers      list of [name, value] pairs added to the answer
  delay        seconds to wait before answering
  stall        "answer": read the request, then send nothing;
               "body": send status and headers (Content-Length larger than the body) and the first
               stall_bytes of the body, then send nothing more
  stall_bytes  how many body bytes go out before a "body" stall (default 0)
  raw_b64      bytes written as they are in place of an HTTP answer, then the connection closes
A stall lasts until the client hangs up or stall_max seconds pass (default 30).
A path may also hold a queue of one-shot routes: each request to it takes the first queued route,
and the path's ordinary route answers once the queue is empty.

Control side (plain HTTP on 127.0.0.1, port given): JSON over
  POST /route     {"path": ..., route fields...}   set or replace the route of a path
  POST /handshake {"stall": true|false}            accept connections but never start TLS
  POST /queue     {"path": ..., "routes": [...]}   append one-shot routes to the path's queue
  POST /reset                                      drop all routes, queues, recorded requests and stalls
  GET  /requests[?since=N]                         recorded requests, oldest first (from the N-th):
       {"method", "target", "path", "headers": [[name, value]...], "body", "body_b64"}
"""

import argparse
import base64
import http.server
import json
import os
import select
import socket
import ssl
import sys
import threading
import time
import urllib.parse

LOCK = threading.Lock()
ROUTES = {}
QUEUES = {}
REQUESTS = []
SETTINGS = {"stall_handshake": False}


def wait_for_hangup(sock, seconds):
    """Sleep until the peer closes the connection or the time is up."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            readable, _, _ = select.select([sock], [], [], 0.1)
        except (OSError, ValueError):
            return
        if readable:
            try:
                if not sock.recv(4096):
                    return
            except (OSError, ssl.SSLError):
                return


class PlatformHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakePlatform/1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        path = urllib.parse.urlsplit(self.path).path
        with LOCK:
            REQUESTS.append({
                "method": self.command,
                "target": self.path,
                "path": path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("utf-8", "replace"),
                "body_b64": base64.b64encode(body).decode("ascii"),
            })
            queued = QUEUES.get(path)
            if queued:
                route = dict(queued.pop(0))
            else:
                route = dict(ROUTES.get(path, {"status": 404, "body": "not found"}))
        if route.get("delay"):
            time.sleep(float(route["delay"]))
        stall_max = float(route.get("stall_max", 30))
        if route.get("raw_b64") is not None:
            self.wfile.write(base64.b64decode(route["raw_b64"]))
            self.wfile.flush()
            self.close_connection = True
            return
        if route.get("stall") == "answer":
            wait_for_hangup(self.connection, stall_max)
            self.close_connection = True
            return
        if "body_b64" in route:
            payload = base64.b64decode(route["body_b64"])
        else:
            payload = str(route.get("body", "")).encode("utf-8")
        self.send_response(int(route.get("status", 200)))
        for name, value in route.get("headers", []):
            self.send_header(name, value)
        if route.get("stall") == "body":
            prefix = payload[: int(route.get("stall_bytes", 0))]
            self.send_header("Content-Length", str(len(payload) + 1024))
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            self.wfile.write(prefix)
            self.wfile.flush()
            wait_for_hangup(self.connection, stall_max)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(payload)))
        if not any(n.lower() == "content-type" for n, _ in route.get("headers", [])):
            self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload)
        self.wfile.flush()
        self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = handle_any


class ControlHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, value):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        target = urllib.parse.urlsplit(self.path)
        if target.path == "/requests":
            # ?since=N leaves out the N oldest records.
            since = urllib.parse.parse_qs(target.query).get("since", ["0"])[0]
            with LOCK:
                self.answer(200, REQUESTS[int(since) if since.isdigit() else 0:])
        else:
            self.answer(404, {"error": "unknown"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b"{}"
        try:
            data = json.loads(raw or b"{}")
        except ValueError:
            self.answer(400, {"error": "bad json"})
            return
        if self.path == "/route":
            with LOCK:
                ROUTES[data.pop("path")] = data
            self.answer(200, {"ok": True})
        elif self.path == "/handshake":
            with LOCK:
                SETTINGS["stall_handshake"] = bool(data.get("stall"))
            self.answer(200, {"ok": True})
        elif self.path == "/queue":
            with LOCK:
                QUEUES.setdefault(data["path"], []).extend(data.get("routes", []))
            self.answer(200, {"ok": True})
        elif self.path == "/reset":
            with LOCK:
                ROUTES.clear()
                QUEUES.clear()
                REQUESTS.clear()
                SETTINGS["stall_handshake"] = False
            self.answer(200, {"ok": True})
        else:
            self.answer(404, {"error": "unknown"})


class TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def handle_error(self, request, client_address):
        pass  # clients that hang up mid-answer are expected in the tests

    def get_request(self):
        sock, addr = self.socket.accept()
        return sock, addr

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a slow client blocks nobody.
        with LOCK:
            stall = SETTINGS["stall_handshake"]
        if stall:
            wait_for_hangup(request, 30)
            return
        try:
            request.settimeout(60)
            tls = self.context.wrap_socket(request, server_side=True)
        except (OSError, ssl.SSLError):
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
        finally:
            try:
                tls.close()
            except OSError:
                pass


class ControlServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--https-port", type=int, default=443)
    parser.add_argument("--control-port", type=int, default=8099)
    parser.add_argument("--ready-file")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    context.set_alpn_protocols(["http/1.1"])

    https = TlsServer((args.host, args.https_port), PlatformHandler, context)
    control = ControlServer((args.host, args.control_port), ControlHandler)
    threading.Thread(target=https.serve_forever, daemon=True).start()
    threading.Thread(target=control.serve_forever, daemon=True).start()
    if args.ready_file:
        with open(args.ready_file + ".tmp", "w") as f:
            f.write(str(os.getpid()))
        os.rename(args.ready_file + ".tmp", args.ready_file)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
