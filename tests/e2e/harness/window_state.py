"""What a desktop knows about a window beyond its looks: its class, whether it is the active one,
whether it is minimised, and the startup id its client announced. Read with xprop and xdotool."""

from __future__ import annotations

import re

from .display import _x, root_property


def window_class(display: str, window: int) -> tuple[str, ...]:
    """WM_CLASS: the instance name, then the class name."""
    out = _x(display, "xprop", "-id", str(window), "WM_CLASS")
    m = re.match(r'^WM_CLASS\([A-Z_]+\) = (.*)$', out.strip())
    return tuple(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))) if m else ()


def active_window(display: str) -> int | None:
    """The window the window manager names in _NET_ACTIVE_WINDOW."""
    value = root_property(display, "_NET_ACTIVE_WINDOW")
    m = re.search(r"0x[0-9a-fA-F]+", value or "")
    return int(m.group(0), 16) if m else None


def states(display: str, window: int) -> set[str]:
    """The _NET_WM_STATE atoms of the window, such as _NET_WM_STATE_HIDDEN when minimised."""
    out = _x(display, "xprop", "-id", str(window), "_NET_WM_STATE")
    m = re.match(r"^_NET_WM_STATE\(ATOM\) = (.*)$", out.strip())
    return {atom.strip() for atom in m.group(1).split(",")} if m else set()


def wm_state(display: str, window: int) -> str | None:
    """"Normal", "Iconic" or "Withdrawn", from the ICCCM WM_STATE the window manager keeps."""
    m = re.search(r"window state: (\w+)", _x(display, "xprop", "-id", str(window), "WM_STATE"))
    return m.group(1) if m else None


def minimise(display: str, window: int):
    _x(display, "xdotool", "windowminimize", str(window))


def visible_windows_of_class(display: str, name: str) -> list[int]:
    """The mapped windows whose WM_CLASS names `name`, whichever process made them."""
    out = _x(display, "xdotool", "search", "--onlyvisible", "--class", f"^{re.escape(name)}$")
    return [int(line) for line in out.split()]


def startup_id(display: str, window: int) -> str | None:
    """_NET_STARTUP_ID as the client set it, on the window or on its client leader (where GTK
    puts the id it was last given for all its windows)."""
    for target in (window, _client_leader(display, window)):
        if target is None:
            continue
        out = _x(display, "xprop", "-id", str(target), "_NET_STARTUP_ID")
        m = re.match(r'^_NET_STARTUP_ID\([A-Z0-9_]+\) = "(.*)"$', out.strip())
        if m:
            return m.group(1)
    return None


def _client_leader(display: str, window: int) -> int | None:
    out = _x(display, "xprop", "-id", str(window), "WM_CLIENT_LEADER")
    m = re.search(r"0x[0-9a-fA-F]+", out)
    return int(m.group(0), 16) if m else None
