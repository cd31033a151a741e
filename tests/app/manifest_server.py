#!/usr/bin/env python3
"""An HTTPS server on 127.0.0.1 for the update check's tests.

    manifest_server.py --tls NAME CERT KEY ... --plain NAME ...

Each listener gets a free port, printed as "LISTEN NAME PORT"; "READY" follows once all listen.
Every request is printed as "REQUEST NAME PATH" before it is answered, a refused handshake as
"TLS-FAILED NAME". The server ends when its standard input closes, so it never outlives the test.

Routes, steered by the query:
    /manifest?status=200&body=TEXT&pad=N   body (padded with spaces to N bytes) with that status
    /redirect?to=URL                       302 to URL
    /never                                 reads the request and never answers
    /trickle                               promises 60000 bytes and sends a space every 100 ms
    /huge?sized=1|0                        a manifest followed by 10 MiB of spaces, with or without
                                           a Content-Length; prints "HUGE ID SENT complete|broken"
"""

import argparse
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

HUGE_SIZE = 10 * 1024 * 1024
CHUNK = 64 * 1024

_print_lock = threading.Lock()


def log(*words):
    with _print_lock:
        print(*words, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = {key: values[-1]
                 for key, values in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
        log("REQUEST", self.server.name, self.path)
        route = getattr(self, "route_" + url.path.strip("/"), None)
        if route is None:
            self.answer(404, b"")
        else:
            route(query)

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def route_manifest(self, query):
        body = query.get("body", "").encode("utf-8")
        pad = int(query.get("pad", "0"))
        body += b" " * max(0, pad - len(body))
        self.answer(int(query.get("status", "200")), body, [("Content-Type", "application/json")])

    def route_redirect(self, query):
        self.answer(302, b"", [("Location", query["to"])])

    def route_never(self, query):
        threading.Event().wait()

    def route_trickle(self, query):
        self.send_response(200)
        self.send_header("Content-Length", "60000")
        self.end_headers()
        try:
            while True:
                self.wfile.write(b" ")
                time.sleep(0.1)
        except OSError:
            self.close_connection = True

    def route_huge(self, query):
        manifest = b'{"version": "99.0", "url": "https://kavrino.example/get"}'
        body = manifest + b" " * (HUGE_SIZE - len(manifest))
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if query.get("sized") == "1":
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.close_connection = True
        sent = 0
        complete = True
        try:
            self.end_headers()
            for start in range(0, len(body), CHUNK):
                self.wfile.write(body[start:start + CHUNK])
                sent += len(body[start:start + CHUNK])
        except OSError:
            complete = False
        log("HUGE", query.get("id", ""), sent, "complete" if complete else "broken")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, name, context):
        super().__init__(("127.0.0.1", 0), Handler)
        self.name = name
        self.context = context

    # The handshake runs on the connection's own thread, so a client that stalls it holds up no
    # other connection.
    def finish_request(self, request, client_address):
        if self.context is None:
            super().finish_request(request, client_address)
            return
        try:
            connection = self.context.wrap_socket(request, server_side=True)
        except OSError:
            log("TLS-FAILED", self.name)
            return
        try:
            self.RequestHandlerClass(connection, client_address, self)
        finally:
            connection.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=3, action="append", default=[], metavar=("NAME", "CERT", "KEY"))
    parser.add_argument("--plain", action="append", default=[], metavar="NAME")
    arguments = parser.parse_args()

    servers = []
    for name, cert, key in arguments.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        servers.append(Server(name, context))
    for name in arguments.plain:
        servers.append(Server(name, None))
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
        log("LISTEN", server.name, server.server_address[1])
    log("READY")

    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
