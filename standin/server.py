"""The stand-in remote application: the Kestrona web application as the shell meets it.

It serves the sign-in page, the sign-in callback and the scenario pages of the end-to-end
tests over HTTPS on the application host (and, for tests of other ports, over plain HTTP on a
second port). Every request is recorded with its query, so a test can see exactly what the
shell asked for; pages report what they observe by POSTing JSON to /result.

Used two ways: imported by the harness, which runs it on threads of its own process and waits
on its records, or started from the command line for a manual session.
"""

from __future__ import annotations

import argparse
import http.server
import json
import mimetypes
import pathlib
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

try:
    from standin import downloads, uploads
except ImportError:  # started as a script from its own folder
    import downloads
    import uploads

PAGES = pathlib.Path(__file__).resolve().parent / "pages"

# An all-ASCII host with an "xn--" label that is not valid Punycode: the web engine and the
# shell's URL parser both read it as written, lowercased, so it is just another host. Pages name
# it as {{XN_HOST}}; a test that maps it to this server sees any load of it as a request.
XN_HOST = "xn--xn---epa.example.test"

# How long a page may hold a /gate request open. Longer than any test case, so a gate only
# gives up on its own when the test that should have opened it has already failed.
GATE_TIMEOUT_S = 60.0


@dataclass(frozen=True)
class Request:
    """One request as it reached the server."""

    at: float  # time.monotonic() when the request line had been read
    scheme: str  # "https" or "http": which listener took it
    port: int
    host: str  # the Host header without its port, lower-cased
    method: str
    target: str  # the request target exactly as sent: path and query
    cookie: str = ""  # the Cookie header as sent, empty when there was none

    @property
    def path(self) -> str:
        return urllib.parse.urlsplit(self.target).path

    def line(self) -> str:
        return f"{self.method} {self.target}"


@dataclass(frozen=True)
class Result:
    """One JSON report POSTed by a page to /result."""

    at: float
    host: str
    data: dict


@dataclass
class Records:
    """Everything the server saw, with a condition to wait on."""

    requests: list[Request] = field(default_factory=list)
    results: list[Result] = field(default_factory=list)
    uploads: list[uploads.Upload] = field(default_factory=list)
    gates: set[str] = field(default_factory=set)
    connections: int = 0  # accepted by the HTTPS listeners
    changed: threading.Condition = field(default_factory=threading.Condition)

    def wait_for(self, predicate, timeout: float):
        """Waits until predicate(self) returns something truthy and returns it, or None on timeout."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                found = predicate(self)
                if found:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)


class Standin:
    """The stand-in application on one HTTPS port and an optional plain HTTP port."""

    def __init__(self, app_host: str, other_host: str, cert: str | None, key: str | None,
                 https_port: int = 443, http_port: int | None = 8080, bind: str = "127.0.0.1",
                 log_file=None):
        self.app_host = app_host.lower()
        self.other_host = other_host.lower()
        self.https_port = https_port
        self.http_port = http_port
        self.records = Records()
        self.log_file = log_file
        # When set, the next request for the sign-in page is redirected there (once): the way a
        # test brings a freshly started shell, which always opens the sign-in page, to a
        # scenario page without a step of its own in between.
        self.next_login_redirect: str | None = None
        self._log_lock = threading.Lock()
        self._servers: list[http.server.ThreadingHTTPServer] = []
        self._threads: list[threading.Thread] = []
        self._bind = bind
        self._https_context: ssl.SSLContext | None = None
        self._https_server: http.server.ThreadingHTTPServer | None = None
        self._silent_socket: socket.socket | None = None
        self.https_state = "up"
        self._substitutions = {
            "{{APP_HOST}}": self.app_host,
            "{{APP_HOST_UPPER}}": self.app_host.upper(),
            "{{OTHER_HOST}}": self.other_host,
            "{{OTHER_HOST_UPPER}}": self.other_host.upper(),
            "{{HTTP_PORT}}": str(http_port or ""),
            "{{XN_HOST}}": XN_HOST,
        }
        if cert and key:
            self._https_context = _tls_context(cert, key)
            self._https_server = self._add_listener(bind, https_port, "https", self._https_context)
        if http_port:
            self._add_listener(bind, http_port, "http", None)

    def _add_listener(self, bind: str, port: int, scheme: str, context: ssl.SSLContext | None,
                      handler: type | None = None) -> http.server.ThreadingHTTPServer:
        standin = self

        class Handler(_Handler):
            pass

        Handler.standin = standin
        Handler.scheme = scheme
        server = _QuietServer((bind, port), handler or Handler)
        server.daemon_threads = True
        if context is not None:
            # The handshake runs on the request's own thread, so one slow client cannot hold up
            # the accept loop.
            server.socket = context.wrap_socket(server.socket, server_side=True,
                                                do_handshake_on_connect=False)
        self._servers.append(server)
        return server

    def start(self) -> "Standin":
        for server in self._servers:
            thread = threading.Thread(target=server.serve_forever, daemon=True,
                                      name=f"standin:{server.server_address[1]}")
            thread.start()
            self._threads.append(thread)
        return self

    def stop(self):
        for server in self._servers:
            server.shutdown()
            server.server_close()
        if self._silent_socket is not None:
            self._silent_socket.close()
            self._silent_socket = None
        with self.records.changed:
            self.records.changed.notify_all()

    # The application host's HTTPS port in the states a real service goes through.

    def set_https(self, state: str, cert: str | None = None, key: str | None = None):
        """Puts the HTTPS port of the application host into one of these states:

        "up"        serves the application (the state the stand-in starts in);
        "down"      nothing listens: connections are refused;
        "untrusted" serves the application with `cert` and `key`, a certificate the shell's
                    system does not trust; every connection is counted (connections_seen);
        "silent"    accepts connections and never answers anything.
        """
        if self._https_server is None and self._silent_socket is None and self.https_state == "up":
            raise RuntimeError("the stand-in has no HTTPS listener")
        handler = self._https_server.RequestHandlerClass if self._https_server is not None else None
        if self._https_server is not None:
            self._https_server.shutdown()
            self._https_server.server_close()
            self._servers.remove(self._https_server)
            self._https_server = None
        if self._silent_socket is not None:
            self._silent_socket.close()
            self._silent_socket = None
        if state in ("up", "untrusted"):
            context = self._https_context if state == "up" else _tls_context(cert, key)
            server = self._add_listener(self._bind, self.https_port, "https", context, handler)
            self._https_server = server
            thread = threading.Thread(target=server.serve_forever, daemon=True,
                                      name=f"standin:{self.https_port}:{state}")
            thread.start()
            self._threads.append(thread)
        elif state == "silent":
            # The kernel completes every connection on its own while the backlog has room; the
            # server never takes one, so no byte ever comes back.
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            sock.bind((self._bind, self.https_port))
            sock.listen(64)
            self._silent_socket = sock
        elif state != "down":
            raise ValueError(f"unknown HTTPS state {state!r}")
        with self.records.changed:
            self.https_state = state
            self.records.changed.notify_all()

    def connections_seen(self) -> int:
        """Connections the HTTPS listeners accepted, handshakes that failed included."""
        with self.records.changed:
            return self.records.connections

    def wait_connections(self, count: int, timeout: float) -> bool:
        return bool(self.records.wait_for(lambda rec: rec.connections >= count, timeout))

    def redirect_next_login(self, path: str | None):
        with self.records.changed:
            self.next_login_redirect = path

    def _take_login_redirect(self) -> str | None:
        with self.records.changed:
            path, self.next_login_redirect = self.next_login_redirect, None
            return path

    def close_gates(self):
        with self.records.changed:
            self.records.gates.clear()

    def open_gate(self, name: str):
        with self.records.changed:
            self.records.gates.add(name)
            self.records.changed.notify_all()

    # Helpers for the code that drives the stand-in.

    def mark(self) -> int:
        """A position in the records: waits after it see only what arrived later."""
        with self.records.changed:
            return len(self.records.requests)

    def requests_since(self, mark: int) -> list[Request]:
        with self.records.changed:
            return list(self.records.requests[mark:])

    def results_since(self, when: float) -> list[Result]:
        with self.records.changed:
            return [r for r in self.records.results if r.at >= when]

    def wait_request(self, predicate, since: int, timeout: float) -> Request | None:
        return self.records.wait_for(
            lambda rec: next((r for r in rec.requests[since:] if predicate(r)), None), timeout)

    def wait_upload(self, predicate, since: float, timeout: float) -> uploads.Upload | None:
        return self.records.wait_for(
            lambda rec: next((u for u in rec.uploads if u.at >= since and predicate(u)), None), timeout)

    def wait_result(self, predicate, since: float, timeout: float) -> Result | None:
        return self.records.wait_for(
            lambda rec: next((r for r in rec.results if r.at >= since and predicate(r.data)), None),
            timeout)

    # Called by the handler threads.

    def _record_request(self, request: Request):
        with self.records.changed:
            self.records.requests.append(request)
            self.records.changed.notify_all()
        if self.log_file is not None:
            with self._log_lock:
                print(f"{request.at:.6f} {request.scheme}:{request.port} {request.host} "
                      f"{request.line()}", file=self.log_file, flush=True)

    def _record_result(self, result: Result):
        with self.records.changed:
            self.records.results.append(result)
            self.records.changed.notify_all()
        if self.log_file is not None:
            with self._log_lock:
                print(f"{result.at:.6f} result {json.dumps(result.data, sort_keys=True)}",
                      file=self.log_file, flush=True)

    def _record_uploads(self, received: list[uploads.Upload]):
        with self.records.changed:
            self.records.uploads.extend(received)
            self.records.changed.notify_all()
        if self.log_file is not None:
            with self._log_lock:
                for upload in received:
                    print(f"{upload.at:.6f} upload via={upload.via} {upload.filename!r} {len(upload.data)} bytes",
                          file=self.log_file, flush=True)

    def _wait_gate(self, name: str) -> bool:
        return bool(self.records.wait_for(lambda rec: name in rec.gates, GATE_TIMEOUT_S))

    def render(self, relative: str) -> bytes | None:
        """A page file with the host names filled in, or None when there is no such page."""
        path = (PAGES / relative).resolve()
        if PAGES not in path.parents or not path.is_file():
            return None
        data = path.read_bytes()
        if path.suffix in (".html", ".js", ".css"):
            text = data.decode("utf-8")
            for placeholder, value in self._substitutions.items():
                text = text.replace(placeholder, value)
            data = text.encode("utf-8")
        return data


def _tls_context(cert: str, key: str) -> ssl.SSLContext:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


class _QuietServer(http.server.ThreadingHTTPServer):
    def get_request(self):
        request = super().get_request()
        handler = self.RequestHandlerClass
        if getattr(handler, "scheme", "") == "https":
            records = handler.standin.records
            with records.changed:
                records.connections += 1
                records.changed.notify_all()
        return request

    def handle_error(self, request, client_address):
        # Clients drop connections all the time (a page that navigates away aborts its
        # fetches); only other failures are worth a trace.
        error = sys.exc_info()[1]
        if not isinstance(error, (ConnectionError, ssl.SSLError, TimeoutError)):
            super().handle_error(request, client_address)


class _Handler(http.server.BaseHTTPRequestHandler):
    """Routes of the stand-in. Keep-alive HTTP/1.1, because that is what the web engine uses."""

    protocol_version = "HTTP/1.1"
    standin: Standin
    scheme: str

    def log_message(self, format, *args):  # noqa: A002 - the base class names it so
        # Requests are recorded by _record_request; the default stderr line is noise.
        pass

    def _host(self) -> str:
        host = self.headers.get("Host", "")
        if host.startswith("["):
            return host.split("]")[0].lower() + "]"
        return host.rsplit(":", 1)[0].lower() if ":" in host else host.lower()

    def _begin(self) -> str:
        host = self._host()
        self.standin._record_request(Request(
            at=time.monotonic(), scheme=self.scheme, port=self.server.server_address[1],
            host=host, method=self.command, target=self.path, cookie=self.headers.get("Cookie", "")))
        return host

    def _send(self, status: int, body: bytes = b"", content_type: str = "text/plain; charset=utf-8",
              headers: dict[str, str] | None = None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _page(self, relative: str):
        body = self.standin.render(relative)
        if body is None:
            self._send(404, b"not found\n")
            return
        content_type = mimetypes.guess_type(relative)[0] or "application/octet-stream"
        if content_type.startswith("text/") or content_type.endswith("javascript"):
            content_type += "; charset=utf-8"
        self._send(200, body, content_type)

    def do_GET(self):  # noqa: N802 - the base class names it so
        host = self._begin()
        url = urllib.parse.urlsplit(self.path)
        if host != self.standin.app_host:
            # Another host only answers so that a load that should never happen is visible
            # both in the records and on the screen.
            self._page("other.html")
            return
        path = url.path
        if path in ("/", "/login"):
            redirect = self.standin._take_login_redirect() if path == "/login" else None
            if redirect:
                self._send(302, b"", headers={"Location": redirect})
            else:
                self._page("login.html")
        elif path == "/auth/callback":
            self._page("callback.html")
        elif path == "/redirect":
            target = urllib.parse.parse_qs(url.query).get("to", [""])[0]
            self._send(302, b"", headers={"Location": target})
        elif path.startswith("/gate/"):
            name = urllib.parse.unquote(path[len("/gate/"):])
            if self.standin._wait_gate(name):
                self._send(200, b"open\n")
            else:
                self._send(504, b"gate stayed closed\n")
        elif path.startswith("/download/"):
            downloads.serve(self, path[len("/download/"):], url.query)
        elif path.startswith("/static/"):
            self._page(path[1:])
        elif path == "/service-worker.js":
            # At the root, so that its scope is every page of the application.
            self._page("static/service-worker.js")
        elif path.startswith("/scenario/"):
            self._page(path[1:] + ".html")
        elif path == SIGN_IN_PATH:
            _sign_in(self)
        else:
            self._send(404, b"not found\n")

    do_HEAD = do_GET

    def do_POST(self):  # noqa: N802
        host = self._begin()
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        # Results may come from pages without an origin of their own (data: documents), so
        # the answer allows every origin; it carries nothing.
        cors = {"Access-Control-Allow-Origin": "*"}
        url = urllib.parse.urlsplit(self.path)
        if url.path == uploads.PATH:
            self.standin._record_uploads(uploads.receive(self, url.query, body, time.monotonic()))
            return
        if url.path != "/result":
            self._send(404, b"not found\n", headers=cors)
            return
        try:
            data = json.loads(body.decode("utf-8") or "null")
        except (UnicodeDecodeError, json.JSONDecodeError):
            self._send(400, b"not JSON\n", headers=cors)
            return
        if not isinstance(data, dict):
            data = {"value": data}
        self.standin._record_result(Result(at=time.monotonic(), host=host, data=data))
        self._send(204, b"", headers=cors)

    def do_OPTIONS(self):  # noqa: N802
        self._begin()
        self._send(204, b"", headers={
            "Access-Control-Allow-Origin": "*",
            "Access-Control-Allow-Methods": "POST",
            "Access-Control-Allow-Headers": "Content-Type",
        })


# Signing in: the application keeps the user signed in with a persistent cookie and keeps
# per-visit state in a session cookie, which ends with the browsing session.
SIGN_IN_PATH = "/session/sign-in"
SIGN_IN_COOKIES = (
    "kestrona_keep=signed-in; Max-Age=2592000; Path=/; Secure; HttpOnly; SameSite=Lax",
    "kestrona_visit=this-run; Path=/; Secure; HttpOnly; SameSite=Lax",
)


def _sign_in(handler: _Handler):
    """Sets both sign-in cookies and answers with the page that reports where it landed."""
    body = handler.standin.render("scenario/landed.html") or b""
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html; charset=utf-8")
    handler.send_header("Content-Length", str(len(body)))
    handler.send_header("Cache-Control", "no-store")
    for cookie in SIGN_IN_COOKIES:
        handler.send_header("Set-Cookie", cookie)
    handler.end_headers()
    if handler.command != "HEAD":
        handler.wfile.write(body)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Serve the stand-in Kestrona application.")
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--other-host", default="other.example.test")
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="server key (PEM)")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--https-port", type=int, default=443)
    parser.add_argument("--http-port", type=int, default=8080)
    parser.add_argument("--log", help="request log (default: standard output)")
    args = parser.parse_args(argv)
    log = open(args.log, "a", encoding="utf-8") if args.log else sys.stdout
    standin = Standin(args.app_host, args.other_host, args.cert, args.key, args.https_port,
                      args.http_port or None, args.bind, log).start()
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    standin.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
