"""The X operations no installed command offers: a polite close request, screenshots, and fast
grabs of a window's pixels for tests that watch a window change.

Both go through libX11 with ctypes, so the harness needs no package beyond the ones the shell
itself already pulls in.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import struct
import zlib
from dataclasses import dataclass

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
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p,
                                   ctypes.c_void_p, ctypes.c_void_p]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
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


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


_CLIENT_MESSAGE = 33
_IS_VIEWABLE = 2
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


@dataclass(frozen=True)
class Frame:
    """Pixels of a screen area as the server holds them: rows of blue, green, red, unused."""
    x: int
    y: int
    width: int
    height: int
    stride: int
    data: bytes


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)


class Grabber:
    """One connection kept open for many grabs, so a test can sample a window's pixels many
    times a second. A window that goes away between two calls gives None, not an error."""

    def __init__(self, display: str):
        self._display = _Display(display)
        self.lib = self._display.lib
        self.handle = self._display.handle
        # The default handler ends the process on an error such as a window that was destroyed.
        self.lib.XSetErrorHandler(ctypes.cast(_ignore_errors, ctypes.c_void_p))
        self.root = self.lib.XDefaultRootWindow(self.handle)
        self.screen = self._geometry(self.root)[2:]

    def close(self):
        self._display.__exit__()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _geometry(self, window: int) -> tuple[int, int, int, int] | None:
        root = ctypes.c_ulong()
        xy = [ctypes.c_int(), ctypes.c_int()]
        dims = [ctypes.c_uint() for _ in range(4)]
        if not self.lib.XGetGeometry(self.handle, window, ctypes.byref(root), ctypes.byref(xy[0]),
                                     ctypes.byref(xy[1]), *[ctypes.byref(v) for v in dims]):
            return None
        return xy[0].value, xy[1].value, dims[0].value, dims[1].value

    def window_rect(self, window: int) -> tuple[int, int, int, int] | None:
        """The window's area on the screen (x, y, width, height), or None when it is gone."""
        geometry = self._geometry(window)
        if geometry is None:
            return None
        x, y = ctypes.c_int(), ctypes.c_int()
        child = ctypes.c_ulong()
        if not self.lib.XTranslateCoordinates(self.handle, window, self.root, 0, 0, ctypes.byref(x),
                                              ctypes.byref(y), ctypes.byref(child)):
            return None
        return x.value, y.value, geometry[2], geometry[3]

    def viewable_top_levels(self, override_redirect: bool = False) -> list[tuple[int, tuple[int, int, int, int]]]:
        """The root's mapped children that are not override-redirect (menus, tooltips), with
        their areas. On a display without a window manager these are the clients' windows.
        With `override_redirect`, the mapped override-redirect ones instead."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.lib.XQueryTree(self.handle, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        try:
            for i in range(count.value):
                attributes = _XWindowAttributes()
                if (self.lib.XGetWindowAttributes(self.handle, children[i], ctypes.byref(attributes))
                        and attributes.map_state == _IS_VIEWABLE
                        and bool(attributes.override_redirect) == override_redirect):
                    found.append((children[i], (attributes.x, attributes.y, attributes.width, attributes.height)))
        finally:
            if children:
                self.lib.XFree(children)
        return found

    def grab(self, rect: tuple[int, int, int, int]) -> Frame | None:
        """The screen's pixels in rect, clipped to the screen; None when nothing of it is on it."""
        x, y = max(rect[0], 0), max(rect[1], 0)
        width = min(rect[0] + rect[2], self.screen[0]) - x
        height = min(rect[1] + rect[3], self.screen[1]) - y
        if width <= 0 or height <= 0:
            return None
        image = self.lib.XGetImage(self.handle, self.root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        img = image.contents
        try:
            if img.bits_per_pixel != 32:
                raise RuntimeError(f"unsupported screen format: {img.bits_per_pixel} bits per pixel")
            return Frame(x, y, width, height, img.bytes_per_line,
                         ctypes.string_at(img.data, img.bytes_per_line * img.height))
        finally:
            lib = self.lib
            lib.XFree(img.data)
            lib.XFree(image)


def save_frame(frame: Frame, path: str):
    rows = []
    for y in range(frame.height):
        row = frame.data[y * frame.stride: y * frame.stride + frame.width * 4]
        rgb = bytearray(frame.width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows.append(bytes(rgb))
    with open(path, "wb") as f:
        f.write(_png(frame.width, frame.height, rows))
