"""The two X operations no installed command offers: a polite close request and a screenshot.

Both go through libX11 with ctypes, so the harness needs no package beyond the ones the shell
itself already pulls in.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import struct
import zlib

_lib = None


def _x11():
    global _lib
    if _lib is None:
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        lib = ctypes.CDLL(name)
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        _lib = lib
    return _lib


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _Display:
    def __init__(self, name: str):
        self.lib = _x11()
        self.handle = self.lib.XOpenDisplay(name.encode())
        if not self.handle:
            raise RuntimeError(f"cannot open X display {name}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.lib.XCloseDisplay(self.handle)


def request_close(display: str, window: int):
    """Sends WM_DELETE_WINDOW, the request a window manager sends when the user clicks close.

    The window decides for itself what to do with it, unlike a kill of its client.
    """
    with _Display(display) as d:
        lib = d.lib
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = lib.XInternAtom(d.handle, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = lib.XInternAtom(d.handle, b"WM_DELETE_WINDOW", 0)
        event.xclient.l[1] = 0  # CurrentTime
        lib.XSendEvent(d.handle, window, 0, 0, ctypes.byref(event))
        lib.XFlush(d.handle)


def _png(width: int, height: int, rows) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def screenshot(display: str, path: str, region: tuple[int, int, int, int] | None = None):
    """Writes the screen of a 24/32-bit TrueColor display, or a region (x, y, width, height)
    of it, to a PNG file."""
    with _Display(display) as d:
        lib = d.lib
        root = lib.XDefaultRootWindow(d.handle)
        dims = [ctypes.c_uint() for _ in range(4)]
        root_ret = ctypes.c_ulong()
        xy = [ctypes.c_int(), ctypes.c_int()]
        lib.XGetGeometry(d.handle, root, ctypes.byref(root_ret), ctypes.byref(xy[0]),
                         ctypes.byref(xy[1]), *[ctypes.byref(v) for v in dims])
        x, y, width, height = 0, 0, dims[0].value, dims[1].value
        if region is not None:
            x, y = max(region[0], 0), max(region[1], 0)
            width, height = min(region[2], width - x), min(region[3], height - y)
        image = lib.XGetImage(d.handle, root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        img = image.contents
        if img.bits_per_pixel != 32:
            raise RuntimeError(f"unsupported screen format: {img.bits_per_pixel} bits per pixel")
        stride = img.bytes_per_line
        data = ctypes.string_at(img.data, stride * img.height)
        lib.XFree(img.data)
        lib.XFree(image)
    rows = []
    for y in range(height):
        row = data[y * stride: y * stride + width * 4]
        rgb = bytearray(width * 3)
        # Little-endian TrueColor stores each pixel as blue, green, red, unused.
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows.append(bytes(rgb))
    with open(path, "wb") as f:
        f.write(_png(width, height, rows))
