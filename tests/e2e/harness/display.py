"""The virtual display, its optional window manager, and what can be read about windows on it."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import subprocess
import time
from dataclasses import dataclass

from . import namespace
from .waiting import Timeout, poll

DISPLAY_NUMBER = 99
# Where the X server writes the keymap it compiles at start-up (a server that cannot write there
# uses /tmp, which the namespaces share with the machine).
KEYMAP_FOLDER = "/var/lib/xkb"
SCREEN = (1920, 1080)


class Xvfb:
    """Xvfb on a display number that only exists inside this mount namespace."""

    def __init__(self, screen=SCREEN, private_socket_dir: bool = True, timeout: float = 15.0,
                 number: int = DISPLAY_NUMBER):
        if private_socket_dir:
            # A private socket folder: the display number cannot collide with an X server of the
            # machine, and the socket disappears with the namespace.
            namespace.private_tmpfs("/tmp/.X11-unix")
            # So is the folder the server compiles its keymap into: the file is named after the
            # display number alone and removed once read, so two servers of one number starting
            # at once (two sessions, or a session and a display sandbox of the unit tests) read
            # each other's half-written or removed file, and one exits with "Failed to compile
            # keymap". The extra screens' servers share this one, under numbers of their own.
            namespace.private_tmpfs(KEYMAP_FOLDER, "0755")
        self.number = number
        self.name = f":{number}"
        self.screen = screen
        self._ready_pipe = None
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", self.name, "-nolock", "-nolisten", "tcp", "-noreset",
             "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-displayfd", str(write_end)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes its display number and a newline to the descriptor once it accepts
        # clients. The read end stays open as long as Xvfb runs: a write into a closed pipe
        # would end the server.
        self._ready_pipe = read_end
        deadline = time.monotonic() + timeout
        received = b""
        while not received.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                break
            received += chunk
        if received.strip() != str(number).encode():
            self.stop()
            raise Timeout(f"Xvfb did not report display {self.name} ready within {timeout} s"
                          f" (got {received!r})")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        if self._ready_pipe is not None:
            os.close(self._ready_pipe)
            self._ready_pipe = None


class Openbox:
    def __init__(self, display: str, env: dict[str, str], timeout: float = 10.0):
        self.display = display
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: root_property(display, "_NET_SUPPORTING_WM_CHECK") is not None, timeout,
             "openbox to announce itself as the window manager")
        # openbox announces itself early in its start-up, before its event loop runs; a request
        # that reaches it in between (a window's map request on a loaded machine) can wait
        # unhandled until some later X event wakes the loop. Ready means the loop answered one.
        with _FrameExtentsProbe(display) as probe:
            poll(probe.answered, timeout, "openbox's event loop to answer a request for frame extents")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _FrameExtentsProbe:
    """An unmapped window whose frame extents are asked of the window manager
    (_NET_REQUEST_FRAME_EXTENTS); the answer is the _NET_FRAME_EXTENTS property on it. Each check
    asks again while no answer came: a request that arrived during the window manager's start-up
    waits like any other, and a new one wakes its loop."""

    _CLIENT_MESSAGE = 33
    _SUBSTRUCTURE_MASK = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
    _XA_CARDINAL = 6

    def __init__(self, display_name: str):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._display = x.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display_name} to ask the window manager")
        self._root = x.XDefaultRootWindow(self._display)
        self._request = x.XInternAtom(self._display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
        self._extents = x.XInternAtom(self._display, b"_NET_FRAME_EXTENTS", 0)
        self._window = x.XCreateSimpleWindow(self._display, self._root, 0, 0, 1, 1, 0, 0, 0)

    def answered(self) -> bool:
        x = self._x
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        items = ctypes.c_ulong()
        remaining = ctypes.c_ulong()
        data = ctypes.c_void_p()
        x.XGetWindowProperty(self._display, self._window, self._extents, 0, 4, 0, self._XA_CARDINAL,
                             ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(items),
                             ctypes.byref(remaining), ctypes.byref(data))
        if data:
            x.XFree(data)
        if actual_type.value == self._XA_CARDINAL and items.value > 0:
            return True
        event = _XEvent()
        event.xclient.type = self._CLIENT_MESSAGE
        event.xclient.window = self._window
        event.xclient.message_type = self._request
        event.xclient.format = 32
        x.XSendEvent(self._display, self._root, 0, self._SUBSTRUCTURE_MASK, ctypes.byref(event))
        x.XFlush(self._display)
        return False

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._x.XDestroyWindow(self._display, self._window)
        self._x.XCloseDisplay(self._display)


def available(program: str) -> bool:
    return shutil.which(program) is not None


def _x(display: str, *command: str) -> str:
    result = subprocess.run(list(command), env={"DISPLAY": display, "PATH": os.environ["PATH"]},
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else ""


def root_property(display: str, name: str) -> str | None:
    out = _x(display, "xprop", "-root", name)
    # "NAME(TYPE) = value" for numbers and texts, "NAME(TYPE): window id # 0x…" for windows.
    m = re.match(rf"^{name}\([^)]*\)(?: =|:) (.*)$", out.strip())
    return m.group(1) if m else None


def work_area(display: str, screen=SCREEN) -> tuple[int, int, int, int]:
    """The desktop's work area; the whole screen when no window manager publishes one."""
    value = root_property(display, "_NET_WORKAREA")
    if value:
        numbers = [int(n) for n in value.split(",")[:4]]
        if len(numbers) == 4:
            return tuple(numbers)  # type: ignore[return-value]
    return (0, 0, screen[0], screen[1])


def window_states(display: str, window: int) -> set[str]:
    """The window's _NET_WM_STATE atoms, as the window manager keeps them."""
    out = _x(display, "xprop", "-id", str(window), "_NET_WM_STATE")
    m = re.match(r"^_NET_WM_STATE\(ATOM\) = (.*)$", out.strip())
    return {atom.strip() for atom in m.group(1).split(",")} if m else set()


def click(display: str, at: tuple[int, int]):
    """Moves the real pointer to a point of the screen and clicks the primary button there."""
    _x(display, "xdotool", "mousemove", "--sync", str(at[0]), str(at[1]), "click", "1")


def visible_windows_of(display: str, pid: int) -> list[int]:
    """The mapped top-level windows whose _NET_WM_PID is pid."""
    out = _x(display, "xdotool", "search", "--onlyvisible", "--pid", str(pid))
    return [int(line) for line in out.split()]


@dataclass(frozen=True)
class WindowFacts:
    id: int
    wm_name: str | None
    net_wm_name: str | None
    motif_hints: list[int] | None
    min_size: tuple[int, int] | None
    x: int
    y: int
    width: int
    height: int

    @property
    def has_decorations(self) -> bool:
        # _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status. Flag bit 1 says the
        # decorations field is set; without the property the window manager decorates.
        if not self.motif_hints or len(self.motif_hints) < 3:
            return True
        return not (self.motif_hints[0] & 2) or self.motif_hints[2] != 0


def transient_for(display: str, window: int) -> tuple[int, str | None] | None:
    """The window a dialog belongs to (WM_TRANSIENT_FOR) and the dialog's title, read at once; None
    for a window of its own, or one that is already gone (a dialog closing as it is read)."""
    out = _x(display, "xprop", "-id", str(window), "WM_TRANSIENT_FOR", "_NET_WM_NAME")
    owner = re.search(r"^WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-fA-F]+)", out, re.M)
    title = re.search(r'^_NET_WM_NAME\([A-Z0-9_]+\) = "(.*)"$', out, re.M)
    return (int(owner.group(1), 16), title.group(1) if title else None) if owner else None


def window_facts(display: str, window: int) -> WindowFacts:
    props = _x(display, "xprop", "-id", str(window), "WM_NAME", "_NET_WM_NAME", "_MOTIF_WM_HINTS",
               "WM_NORMAL_HINTS")
    info = _x(display, "xwininfo", "-id", str(window))

    def text(name: str) -> str | None:
        m = re.search(rf"^{name}\([A-Z0-9_]+\) = \"(.*)\"$", props, re.M)
        return m.group(1) if m else None

    motif = re.search(r"^_MOTIF_WM_HINTS\([A-Z_]+\) = (.*)$", props, re.M)
    minimum = re.search(r"program specified minimum size: (\d+) by (\d+)", props)

    def geometry(label: str) -> int:
        m = re.search(rf"{label}:\s+(-?\d+)", info)
        if not m:
            raise AssertionError(f"xwininfo gave no {label} for window {window}:\n{info}")
        return int(m.group(1))

    return WindowFacts(
        id=window,
        wm_name=text("WM_NAME"),
        net_wm_name=text("_NET_WM_NAME"),
        motif_hints=[int(v, 16) if v.strip().startswith("0x") else int(v)
                     for v in motif.group(1).split(",")] if motif else None,
        min_size=(int(minimum.group(1)), int(minimum.group(2))) if minimum else None,
        x=geometry("Absolute upper-left X"),
        y=geometry("Absolute upper-left Y"),
        width=geometry("Width"),
        height=geometry("Height"),
    )
