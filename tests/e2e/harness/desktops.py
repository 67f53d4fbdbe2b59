"""The two desktops the window cases run on, behind one set of operations.

"x11": Xvfb with openbox. Windows are X window ids, read with xprop and xwininfo; the pointer
and keys are driven with xdotool (the X test extension).
"gnome": GNOME Shell on Wayland, headless (harness/gnome.py). Windows are the Shell's own ids,
read through its Eval method; the pointer and keys are Clutter virtual devices in the Shell.

All coordinates are device pixels on the screen, as each desktop reports them; a case converts
the page's CSS pixels with the page's devicePixelRatio.
"""

from __future__ import annotations

import json
import time
from dataclasses import dataclass

from . import display, window_state, x11
from .frames import Brightness, brightness
from .gnome import GnomeShell


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def size(self) -> tuple[int, int]:
        return (self.width, self.height)

    @property
    def origin(self) -> tuple[int, int]:
        return (self.x, self.y)

    def contains(self, other: "Rect") -> bool:
        return (self.x <= other.x and self.y <= other.y and other.x + other.width <= self.x + self.width
                and other.y + other.height <= self.y + self.height)


@dataclass(frozen=True)
class WindowInfo:
    rect: Rect
    title: str | None
    decorated: bool
    maximized: bool
    minimized: bool
    focused: bool


@dataclass(frozen=True)
class Dialog:
    """A window that belongs to another (transient for it), such as a print dialog."""
    window: int
    title: str | None
    transient_for: int
    focused: bool


CLICK_GAP_S = 0.03
# Pointer buttons, numbered as X and Clutter both number them.
PRIMARY = 1
SECONDARY = 3


class X11Desktop:
    name = "x11"
    # GTK on X11 asks the window manager for a place; openbox honours it.
    places_windows_itself = False

    def __init__(self, display_name: str, screen: tuple[int, int]):
        self.display = display_name
        self.screen = screen

    def windows_of(self, pid: int) -> list[int]:
        return display.visible_windows_of(self.display, pid)

    def info(self, window: int) -> WindowInfo:
        facts = display.window_facts(self.display, window)
        states = window_state.states(self.display, window)
        return WindowInfo(
            rect=Rect(facts.x, facts.y, facts.width, facts.height),
            title=facts.net_wm_name,
            decorated=facts.has_decorations,
            maximized={"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= states,
            minimized="_NET_WM_STATE_HIDDEN" in states,
            focused=window_state.active_window(self.display) == window,
        )

    def dialogs_of(self, pid: int) -> list[Dialog]:
        """The process's shown windows that are transient for another."""
        found = []
        for window in self.windows_of(pid):
            if (facts := display.transient_for(self.display, window)) is not None:
                owner, title = facts
                found.append(Dialog(window, title, owner, window_state.active_window(self.display) == window))
        return found

    def work_area(self, window: int | None = None) -> Rect:
        return Rect(*display.work_area(self.display, self.screen))

    def launcher(self, window: int) -> str | None:
        """X11 has no window tracker of its own; the class is what a dock would match."""
        return None

    def move_pointer(self, at: tuple[int, int]):
        # xdotool's --sync waits for the pointer to move, which it never does when it is there.
        if self.pointer() != tuple(at):
            self._xdotool("mousemove", "--sync", str(at[0]), str(at[1]))

    def pointer(self) -> tuple[int, int]:
        facts = dict(line.split("=", 1) for line in
                     display._x(self.display, "xdotool", "getmouselocation", "--shell").split())
        return (int(facts["X"]), int(facts["Y"]))

    def button(self, pressed: bool, number: int = PRIMARY):
        self._xdotool("mousedown" if pressed else "mouseup", str(number))

    def click(self, at: tuple[int, int], repeat: int = 1, button: int = PRIMARY):
        self.move_pointer(at)
        self._xdotool("click", "--repeat", str(repeat), "--delay", str(int(CLICK_GAP_S * 1000)), str(button))

    def key(self, name: str):
        self._xdotool("key", name)

    def type_text(self, text: str):
        """Types the text with real key presses, one character after the other."""
        self._xdotool("type", "--delay", "12", "--", text)

    def scroll(self, at: tuple[int, int], up: bool, modifier: str = "ctrl"):
        """One step of the wheel at `at` with `modifier` held (xdotool's name of it)."""
        self.move_pointer(at)
        self._xdotool("keydown", modifier, "click", "4" if up else "5", "keyup", modifier)

    def resize(self, window: int, size: tuple[int, int]):
        self._xdotool("windowsize", str(window), str(size[0]), str(size[1]))

    def move(self, window: int, origin: tuple[int, int]):
        self._xdotool("windowmove", str(window), str(origin[0]), str(origin[1]))

    def request_close(self, window: int):
        x11.request_close(self.display, window)

    def activate(self, window: int):
        self._xdotool("windowactivate", "--sync", str(window))

    def menus(self) -> list[Rect]:
        """The popup menus on the screen: on X11 the mapped override-redirect windows that are
        on it (GTK keeps a mapped one of its own off the screen)."""
        with x11.Grabber(self.display) as grabber:
            return [Rect(x, y, w, h) for _, (x, y, w, h) in grabber.viewable_top_levels(override_redirect=True)
                    if x + w > 0 and y + h > 0]

    def pixels(self, rect: Rect) -> x11.Frame | None:
        """The screen's pixels in `rect` right now."""
        with x11.Grabber(self.display) as grabber:
            return grabber.grab((rect.x, rect.y, rect.width, rect.height))

    def look(self, window: int) -> Brightness | None:
        """How the window's pixels look on the screen right now."""
        frame = self.pixels(self.info(window).rect)
        return brightness(frame) if frame else None

    def screenshot(self, path: str, rect: Rect | None = None):
        x11.screenshot(self.display, path, (rect.x, rect.y, rect.width, rect.height) if rect else None)

    def _xdotool(self, *args: str):
        display._x(self.display, "xdotool", *args)


class GnomeDesktop:
    name = "gnome"
    # A Wayland client cannot place its window: the compositor chooses where it opens.
    places_windows_itself = True

    def __init__(self, shell: GnomeShell):
        self.shell = shell

    def _window(self, window: int) -> str:
        return (f"global.get_window_actors().map(a => a.meta_window)"
                f".find(w => w.get_id() == {int(window)})")

    def windows_of(self, pid: int) -> list[int]:
        return self.shell.eval(
            "global.get_window_actors().map(a => a.meta_window)"
            f".filter(w => w.get_pid() == {int(pid)} && w.get_window_type() == 0 && w.showing_on_its_workspace())"
            ".map(w => w.get_id())") or []

    def windows_of_title(self, title: str) -> list[int]:
        """Normal windows of that title, whichever process shows them."""
        return self.shell.eval(
            "global.get_window_actors().map(a => a.meta_window)"
            f".filter(w => w.get_title() == {json.dumps(title)} && w.get_window_type() == 0)"
            ".map(w => w.get_id())") or []

    def dialogs_of(self, pid: int) -> list[Dialog]:
        """The process's shown windows that are transient for another."""
        found = self.shell.eval(
            "global.get_window_actors().map(a => a.meta_window)"
            f".filter(w => w.get_pid() == {int(pid)} && w.get_transient_for() && w.showing_on_its_workspace())"
            ".map(w => [w.get_id(), w.get_title(), w.get_transient_for().get_id(), w.has_focus()])") or []
        return [Dialog(*facts) for facts in found]

    def info(self, window: int) -> WindowInfo:
        facts = self.shell.eval(
            f"(() => {{ const w = {self._window(window)}; if (!w) return null; const r = w.get_frame_rect(); "
            "return {rect: [r.x, r.y, r.width, r.height], title: w.get_title(), decorated: w.decorated, "
            "maximized: w.get_maximized() == 3, minimized: w.minimized, focused: w.has_focus()}; })()")
        if facts is None:
            raise AssertionError(f"GNOME Shell has no window {window}")
        return WindowInfo(rect=Rect(*facts["rect"]), title=facts["title"], decorated=facts["decorated"],
                          maximized=facts["maximized"], minimized=facts["minimized"], focused=facts["focused"])

    def work_area(self, window: int | None = None) -> Rect:
        monitor = f"{self._window(window)}.get_monitor()" if window is not None else "0"
        return Rect(*self.shell.eval(
            f"(() => {{ const a = imports.ui.main.layoutManager.getWorkAreaForMonitor({monitor}); "
            "return [a.x, a.y, a.width, a.height]; })()"))

    def launcher(self, window: int) -> str | None:
        """The application the Shell's window tracker ties the window to: a launcher entry's
        file name, or "window:N" for a window it could tie to none."""
        return self.shell.eval(
            f"(() => {{ const app = imports.gi.Shell.WindowTracker.get_default()"
            f".get_window_app({self._window(window)}); return app ? app.get_id() : null; }})()")

    def move_pointer(self, at: tuple[int, int]):
        self.shell.pointer(f"p.notify_absolute_motion(t, {int(at[0])}, {int(at[1])})")

    def button(self, pressed: bool, number: int = PRIMARY):
        state = "PRESSED" if pressed else "RELEASED"
        self.shell.pointer(f"p.notify_button(t, {int(number)}, Clutter.ButtonState.{state})")

    def click(self, at: tuple[int, int], repeat: int = 1, button: int = PRIMARY):
        self.move_pointer(at)
        for n in range(repeat):
            if n:
                time.sleep(CLICK_GAP_S)
            self.button(True, button)
            self.button(False, button)

    def key(self, name: str):
        self.shell.key(name)

    def scroll(self, at: tuple[int, int], up: bool, modifier: str = "ctrl"):
        """One step of the wheel at `at` with `modifier` held (xdotool's name of it)."""
        self.move_pointer(at)
        self.shell.scroll(up, modifier)

    def resize(self, window: int, size: tuple[int, int]):
        """Asks the window to take that size where it is, as a resize by the user does."""
        self.shell.eval(f"(() => {{ const w = {self._window(window)}; const r = w.get_frame_rect(); "
                        f"w.move_resize_frame(true, r.x, r.y, {int(size[0])}, {int(size[1])}); return true; }})()")

    def minimise(self, window: int):
        self.shell.eval(f"{self._window(window)}.minimize()")

    def activation_token(self, launcher_entry: str) -> str:
        """A token the Shell hands out when it launches the application of that entry, as it
        puts it in XDG_ACTIVATION_TOKEN: with it the started program may raise its window. The
        Shell honours a token only when it is newer than the last user input; a launch from the
        dash carries the time of the click, and here the time is now."""
        return self.shell.eval(
            f"(() => {{ const app = imports.gi.Shell.AppSystem.get_default().lookup_app({json.dumps(launcher_entry)}); "
            "const launch = global.create_app_launch_context(global.display.get_current_time_roundtrip(), -1); "
            "return launch.get_startup_notify_id(app.get_app_info(), []); })()")

    def request_close(self, window: int):
        self.shell.eval(f"{self._window(window)}.delete(global.get_current_time())")

    def activate(self, window: int):
        self.shell.eval(f"imports.ui.main.activateWindow({self._window(window)})")

    def menus(self) -> list[Rect]:
        """The popup menus on the screen: windows the Shell manages as menus (a Wayland
        client's popup is one)."""
        return [Rect(*r) for r in self.shell.eval(
            "(() => { const T = imports.gi.Meta.WindowType; return global.get_window_actors()"
            ".map(a => a.meta_window)"
            ".filter(w => [T.DROPDOWN_MENU, T.POPUP_MENU, T.MENU].includes(w.get_window_type()))"
            ".map(w => { const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height]; }); })()") or []]

    def pixels(self, rect: Rect) -> x11.Frame | None:
        return self.shell.grab(rect)

    def look(self, window: int) -> Brightness | None:
        frame = self.pixels(self.info(window).rect)
        return brightness(frame) if frame else None

    def screenshot(self, path: str, rect: Rect | None = None):
        self.shell.screenshot(path, rect)


def of_session(session) -> X11Desktop | GnomeDesktop:
    if session.gnome is not None:
        return GnomeDesktop(session.gnome)
    return X11Desktop(session.display, session.screen)
