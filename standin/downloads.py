"""Files the stand-in application offers for download, and one whose transfer the server cuts off.

  /download/file?name=N&tag=T&size=S  an attachment suggested as N: S bytes of body(T, S)
  /download/cut?name=N&tag=T&size=S   the same headers, then, once the test opens the gate "cut",
                                      half the body and the connection closed

The bytes are a function of the tag, so a test (and a page making the same file as a blob) knows
exactly what a complete download holds.
"""

from __future__ import annotations

import socket
import urllib.parse

DEFAULT_SIZE = 64 * 1024
CUT_GATE = "cut"


def body(tag: str, size: int) -> bytes:
    """The file's contents: the tag and a newline, repeated, cut to `size` bytes."""
    line = (tag + "\n").encode("utf-8")
    return (line * (size // len(line) + 1))[:size]


def serve(handler, kind: str, query: str):
    params = urllib.parse.parse_qs(query)
    name = params.get("name", ["download.bin"])[0]
    tag = params.get("tag", ["file"])[0]
    size = int(params.get("size", [str(DEFAULT_SIZE)])[0])
    if kind not in ("file", "cut"):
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
    handler.wfile.flush()
    handler.standin._wait_gate(CUT_GATE)
    handler.wfile.write(data[: len(data) // 2])
    handler.wfile.flush()
    handler.close_connection = True
    try:
        handler.connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
