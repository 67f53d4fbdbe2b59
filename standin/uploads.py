"""Files the stand-in application receives, as a chat app receives its attachments.

  POST /upload?via=V  a multipart/form-data body; every part that carries a file name is recorded
                      as one Upload (the field, the file name, the exact bytes) with the `via` the
                      page gave (how the user handed it the file)

The parts are cut out of the body by the boundary alone, byte for byte, so a test can compare
what arrived with the file on disk.
"""

from __future__ import annotations

import email.message
import urllib.parse
from dataclasses import dataclass

PATH = "/upload"


@dataclass(frozen=True)
class Upload:
    at: float  # time.monotonic() when the body had been read
    via: str
    field: str
    filename: str
    content_type: str
    data: bytes


def _header_params(value: str) -> email.message.Message:
    message = email.message.Message()
    message["Content-Disposition"] = value
    return message


def parts(content_type: str, body: bytes) -> list[tuple[str, str, str, bytes]]:
    """(field, file name, content type, bytes) of each file part of a multipart/form-data body;
    an empty list when the body is not one."""
    holder = email.message.Message()
    holder["Content-Type"] = content_type
    boundary = holder.get_param("boundary")
    if holder.get_content_type() != "multipart/form-data" or not boundary:
        return []
    delimiter = b"\r\n--" + boundary.encode("latin-1")
    found = []
    # The first delimiter has no line break before it; giving it one makes every delimiter alike.
    for section in (b"\r\n" + body).split(delimiter)[1:]:
        if section.startswith(b"--") or not section.startswith(b"\r\n"):
            break
        head, separator, data = section[2:].partition(b"\r\n\r\n")
        if not separator:
            continue
        headers = {}
        for line in head.decode("utf-8", "replace").split("\r\n"):
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        disposition = _header_params(headers.get("content-disposition", ""))
        filename = disposition.get_param("filename", header="content-disposition")
        if filename is None:
            continue
        field = disposition.get_param("name", header="content-disposition") or ""
        found.append((str(field), str(filename), headers.get("content-type", ""), data))
    return found


def receive(handler, query: str, body: bytes, at: float) -> list[Upload]:
    """Answers the upload request and returns what it carried."""
    via = urllib.parse.parse_qs(query).get("via", [""])[0]
    received = [Upload(at, via, *part) for part in parts(handler.headers.get("Content-Type", ""), body)]
    cors = {"Access-Control-Allow-Origin": "*"}
    if not received:
        handler._send(400, b"no file in the body\n", headers=cors)
    else:
        handler._send(201, b"", headers=cors)
    return received
