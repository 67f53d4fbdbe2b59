"""Files the stand-in application offers for download, and one whose transfer the server cuts off.

  /download/file?name=N&tag=T&size=S  an attachment suggested as N: S bytes of body(T, S)
  /download/held?name=N&tag=T&size=S  the same file, its first bytes at once and the rest once the
                                      test opens the gate "held"
  /download/cut?name=N&tag=T&size=S   the same headers and first bytes, then, once the test opens
                                      the gate "cut", up to half the body and the connection closed

The bytes are a function of the tag, so a test (and a page making the same file as a blob) knows
exactly what a complete download holds.
"""

from __future__ import annotations

import socket
import urllib.parse

DEFAULT_SIZE = 64 * 1024
HELD_GATE = "held"
CUT_GATE = "cut"
# Sent before a held or cut transfer waits: the engine decides where a download goes only once
# some of the body has arrived.
FIRST_BYTES = 4096


def body(tag: str, size: int) -> bytes:
    """The file's contents: the tag and a newline, repeated, cut to `size` bytes."""
    line = (tag + "\n").encode("utf-8")
    return (line * (size // len(line) + 1))[:size]


def serve(handler, kind: str, query: str):
    params = urllib.parse.parse_qs(query)
    name = params.get("name", ["download.bin"])[0]
    tag = params.get("tag", ["file"])[0]
    size = int(params.get("size", [str(DEFAULT_SIZE)])[0])
    if kind not in ("file", "held", "cut"):
        handler._send(404, b"not found\n")
        return
    data = body(tag, size)
    handler.send_response(200)
    handler.send_header("Content-Type", "application/octet-stream")
    handler.send_header("Content-Length", str(len(data)))
    handler.send_header("Cache-Control", "no-store")
    # RFC 6266 with the RFC 5987 form, so that a hostile name reaches the engine byte for byte.
    handler.send_header("Content-Disposition", "attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe=""))
    handler.end_headers()
    if kind == "file":
        handler.wfile.write(data)
        return
    first = min(FIRST_BYTES, len(data) // 4)
    handler.wfile.write(data[:first])
    handler.wfile.flush()
    handler.standin._wait_gate(HELD_GATE if kind == "held" else CUT_GATE)
    if kind == "held":
        handler.wfile.write(data[first:])
        return
    handler.wfile.write(data[first: len(data) // 2])
    handler.wfile.flush()
    handler.close_connection = True
    try:
        handler.connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
