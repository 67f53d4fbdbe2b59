"""End-to-end cases of the application's own title bar driving the frameless window.

The application draws a title bar with minimise, maximise and close buttons and a drag region;
the buttons call the bridge's window commands and a press in the drag region asks the window
manager for a move. Here the real pointer (xdotool, through the X test extension) presses
them on the display where openbox manages the shell's window, and the window's state is read
back from the window manager's properties (xprop) and its geometry (xwininfo).

The page tells the test where its parts are: the sign-in page is served once more as
/titlebar/login with a small script that reports the rectangles of the title bar's buttons and
drag region, and reports them again whenever the layout changes with the window's size.
"""

from __future__ import annotations

import os
import re
import subprocess
import urllib.parse

from cases import Case, Context, check, equal
from harness import display
from harness.session import ShellRun
from harness.waiting import poll
from standin.server import Standin

# Folders of pages that the stand-in's own routes (/static/, /scenario/) do not serve.
PAGE_FOLDERS = ("hostile", "titlebar")
GEOMETRY_SCRIPT = b'<script src="/titlebar/geometry.js"></script>\n</body>'
REFUSED_DOUBLE_PRESS = "Command plugin:window|internal_toggle_maximize not allowed by ACL"


def serve_page_folders(server: Standin):
    """Routes /hostile/NAME and /titlebar/NAME on the application host to the page folders of
    the same names (NAME without a suffix is an HTML page), and /titlebar/login to the sign-in
    page with the geometry script added. Done on this server's listeners only, once."""
    for listener in server._servers:
        handler = listener.RequestHandlerClass
        if getattr(handler, "serves_page_folders", False):
            continue

        class WithPageFolders(handler):
            serves_page_folders = True

            def do_GET(self):  # noqa: N802 - the base class names it so
                path = urllib.parse.urlsplit(self.path).path
                folder, _, name = path[1:].partition("/")
                if folder not in PAGE_FOLDERS or not name or self._host() != self.standin.app_host:
                    super().do_GET()
                    return
                self._begin()
                if (folder, name) == ("titlebar", "login"):
                    page = self.standin.render("login.html") or b""
                    self._send(200, page.replace(b"</body>", GEOMETRY_SCRIPT), "text/html; charset=utf-8")
                    return
                self._page(f"{folder}/{name}" if "." in name else f"{folder}/{name}.html")

        listener.RequestHandlerClass = WithPageFolders


def launch(ctx: Context, first_page: str, open_gates: tuple[str, ...] = ()) -> ShellRun:
    """Starts the shell with its sign-in page sent on to `first_page` of the page folders."""
    server = ctx.session.server
    serve_page_folders(server)
    server.close_gates()
    for gate in open_gates:
        server.open_gate(gate)
    server.redirect_next_login(first_page)
    run = ctx.session.launch(ctx.shell)
    ctx.runs.append(run)
    return run


# The window as the window manager sees it.

def _x(ctx: Context, *command: str) -> str:
    result = subprocess.run(list(command), env={"DISPLAY": ctx.session.display, "PATH": os.environ["PATH"]},
                            capture_output=True, text=True, timeout=min(ctx.left(), 10))
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def net_wm_state(ctx: Context, window: int) -> set[str]:
    out = _x(ctx, "xprop", "-id", str(window), "_NET_WM_STATE")
    m = re.match(r"^_NET_WM_STATE\(ATOM\) = (.*)$", out.strip())
    return {atom.strip() for atom in m.group(1).split(",")} if m else set()


def wm_state(ctx: Context, window: int) -> str | None:
    """"Normal", "Iconic" or "Withdrawn", from the ICCCM WM_STATE the window manager keeps."""
    m = re.search(r"window state: (\w+)", _x(ctx, "xprop", "-id", str(window), "WM_STATE"))
    return m.group(1) if m else None


MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def is_maximized(ctx: Context, window: int) -> bool:
    return MAXIMIZED <= net_wm_state(ctx, window)


def pointer(ctx: Context, *args: str):
    _x(ctx, "xdotool", *args)


# The page's title bar.

def geometry(ctx: Context, run: ShellRun, after: int = 0, viewport: tuple[int, int] | None = None) -> dict:
    """The page's latest report of its title bar newer than report `after` (and for a given
    viewport size, when one is named)."""
    def fits(d):
        return (d.get("page") == "titlebar" and d.get("event") == "geometry" and d["sequence"] > after
                and (viewport is None or tuple(d["viewport"]) == viewport))

    run.wait_result(fits, ctx.left(), f"a title bar geometry report after #{after}"
                    + (f" for a {viewport} viewport" if viewport else ""))
    latest = max((r.data for r in ctx.session.server.results_since(run.started) if fits(r.data)),
                 key=lambda d: d["sequence"])
    equal(latest["scale"], 1, "device pixels per CSS pixel")
    return latest


def centre(facts: display.WindowFacts, rect: dict) -> tuple[int, int]:
    """The screen point in the middle of a rectangle of the page: the web view fills the window."""
    return (facts.x + int(rect["x"] + rect["width"] / 2), facts.y + int(rect["y"] + rect["height"] / 2))


def settled_facts(ctx: Context, window: int, size: tuple[int, int]) -> display.WindowFacts:
    return poll(lambda: (lambda f: f if (f.width, f.height) == size else None)(
        display.window_facts(ctx.session.display, window)), ctx.left(), f"the window to be {size[0]}x{size[1]}")


def click(ctx: Context, at: tuple[int, int], repeat: int = 1):
    pointer(ctx, "mousemove", "--sync", str(at[0]), str(at[1]))
    if repeat == 1:
        pointer(ctx, "click", "1")
    else:
        pointer(ctx, "click", "--repeat", str(repeat), "--delay", "30", "1")


def drag_window(ctx: Context, window: int, start: tuple[int, int], origin: tuple[int, int],
                by: tuple[int, int], where: str = "", pressed=lambda: None) -> int:
    """Presses at `start` in a title bar, moves the pointer `by` pixels and releases, once the
    window at `origin` has followed it there; `pressed` runs while the button is held, before
    any move. Returns how many pixels of nudging it took the window to start following."""
    pointer(ctx, "mousemove", "--sync", str(start[0]), str(start[1]))
    pointer(ctx, "mousedown", "1")
    try:
        pressed()
        # The move begins once the bridge call has reached the window manager, which the page
        # cannot tell; nudge the pointer a pixel at a time until the window follows it.
        nudged = 0

        def follows():
            nonlocal nudged
            if nudged < 40:
                nudged += 1
                pointer(ctx, "mousemove", "--sync", str(start[0] + nudged), str(start[1] + nudged))
            facts = display.window_facts(ctx.session.display, window)
            return (facts.x, facts.y) != origin

        poll(follows, ctx.left(), "the window to follow the pointer" + where)
        for step in range(1, 11):
            pointer(ctx, "mousemove", "--sync", str(start[0] + nudged + (by[0] - nudged) * step // 10),
                    str(start[1] + nudged + (by[1] - nudged) * step // 10))
        lead = (by[0] - nudged, by[1] - nudged)
        poll(lambda: (lambda f: (f.x - origin[0], f.y - origin[1]) >= lead)(
            display.window_facts(ctx.session.display, window)), ctx.left(), "the window to reach the pointer")
    finally:
        pointer(ctx, "mouseup", "1")
    return nudged


class TitleBar:
    """A freshly started shell showing the sign-in page, with its window and title bar."""

    def __init__(self, ctx: Context, query: str = ""):
        self.ctx = ctx
        self.run = launch(ctx, "/titlebar/login" + query)
        self.layout = geometry(ctx, self.run)
        self.window = ctx.the_window(self.run)
        self.size = tuple(self.layout["viewport"])
        settled_facts(ctx, self.window, self.size)
        # The window is centred on the work area; openbox may place it once more after mapping.
        area = display.work_area(ctx.session.display, ctx.session.screen)
        centred = (area[0] + (area[2] - self.size[0]) // 2, area[1] + (area[3] - self.size[1]) // 2)
        self.facts = poll(lambda: (lambda f: f if (f.x, f.y) == centred else None)(
            display.window_facts(ctx.session.display, self.window)), ctx.left(), f"the window at {centred}")

    def press(self, part: str, repeat: int = 1):
        click(self.ctx, centre(self.facts, self.layout["parts"][part]), repeat)

    def maximize(self):
        """Presses the maximise button and waits for the maximised window and its new layout."""
        ctx = self.ctx
        self.press("toggleMaximize")
        poll(lambda: is_maximized(ctx, self.window), ctx.left(), "_NET_WM_STATE_MAXIMIZED_VERT and _HORZ")
        area = display.work_area(ctx.session.display, ctx.session.screen)
        self.layout = geometry(ctx, self.run, self.layout["sequence"], (area[2], area[3]))
        self.facts = settled_facts(ctx, self.window, (area[2], area[3]))


def minimise_button_iconifies_the_window(ctx: Context):
    bar = TitleBar(ctx)
    equal(wm_state(ctx, bar.window), "Normal", "WM_STATE before the press")
    bar.press("minimize")
    poll(lambda: wm_state(ctx, bar.window) == "Iconic", ctx.left(), "WM_STATE Iconic")
    poll(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(ctx, bar.window), ctx.left(), "_NET_WM_STATE_HIDDEN")
    check(bar.run.process.poll() is None, "the shell ended after minimising")


def maximise_button_maximises_then_restores(ctx: Context):
    bar = TitleBar(ctx)
    before = (bar.facts.x, bar.facts.y, bar.facts.width, bar.facts.height)
    check(not is_maximized(ctx, bar.window), f"maximised at start: {net_wm_state(ctx, bar.window)}")
    bar.maximize()
    area = display.work_area(ctx.session.display, ctx.session.screen)
    equal((bar.facts.x, bar.facts.y, bar.facts.width, bar.facts.height), area, "the maximised window's geometry")

    bar.press("toggleMaximize")
    poll(lambda: not (net_wm_state(ctx, bar.window) & MAXIMIZED), ctx.left(), "the maximised state to end")
    bar.layout = geometry(ctx, bar.run, bar.layout["sequence"], bar.size)
    restored = poll(lambda: (lambda f: f if (f.x, f.y, f.width, f.height) == before else None)(
        display.window_facts(ctx.session.display, bar.window)), ctx.left(), f"the window back at {before}")
    check(restored is not None, "not restored")


def press_and_move_in_the_drag_region_moves_the_window(ctx: Context):
    bar = TitleBar(ctx)
    start = centre(bar.facts, bar.layout["parts"]["drag"])
    origin = (bar.facts.x, bar.facts.y)
    nudged = drag_window(ctx, bar.window, start, origin, (200, 100), pressed=lambda: bar.run.wait_result(
        lambda d: d.get("page") == "titlebar" and d.get("event") == "press" and d.get("detail") == 1,
        ctx.left(), "the press to reach the page"))
    moved = display.window_facts(ctx.session.display, bar.window)
    delta = (moved.x - origin[0], moved.y - origin[1])
    # The window moves with the pointer from wherever the move began: at most the nudges behind.
    check(200 - nudged <= delta[0] <= 200 and 100 - nudged <= delta[1] <= 100,
          f"the window moved by {delta} for a pointer move of (200, 100) ({nudged} px of nudging)")
    equal((moved.width, moved.height), (bar.facts.width, bar.facts.height), "the window's size after the move")
    rejections = [r.data for r in ctx.session.server.results_since(bar.run.started)
                  if r.data.get("page") == "titlebar" and r.data.get("event") == "rejection"]
    equal(rejections, [], "bridge refusals on the page")


def double_press_in_the_drag_region_is_refused(ctx: Context):
    # The first press starts a move, for which the window manager takes the pointer; a second
    # press that comes later goes to the window manager, not to the page. The page holds the
    # first press for a moment, so that both presses reach it whatever the timing.
    bar = TitleBar(ctx, "?hold-first-press=400")
    bar.maximize()
    try:
        click(ctx, centre(bar.facts, bar.layout["parts"]["drag"]), repeat=2)
        check_double_press_refused(ctx, bar)
    finally:
        # Ends a move the window manager may still be waiting to finish.
        pointer(ctx, "key", "Escape")


def check_double_press_refused(ctx: Context, bar: TitleBar):
    bar.run.wait_result(lambda d: d.get("page") == "titlebar" and d.get("event") == "press" and d.get("detail") == 2,
                        ctx.left(), "the second press of the double press to reach the page")
    refusal = bar.run.wait_result(lambda d: d.get("page") == "titlebar" and d.get("event") == "rejection",
                                  ctx.left(), "the refusal of the double press")
    equal(refusal.data["reason"], REFUSED_DOUBLE_PRESS, "the page's unhandled rejection")
    # The refusal is the answer to the double press: the toggle did not run.
    check(is_maximized(ctx, bar.window), f"the window is no longer maximised: {net_wm_state(ctx, bar.window)}")
    area = display.work_area(ctx.session.display, ctx.session.screen)
    facts = display.window_facts(ctx.session.display, bar.window)
    equal((facts.x, facts.y, facts.width, facts.height), area, "the maximised window's geometry")
    rejections = [r.data["reason"] for r in ctx.session.server.results_since(bar.run.started)
                  if r.data.get("page") == "titlebar" and r.data.get("event") == "rejection"]
    equal(rejections, [REFUSED_DOUBLE_PRESS], "bridge refusals on the page")


def close_button_ends_the_shell_with_0(ctx: Context):
    bar = TitleBar(ctx)
    bar.press("close")
    equal(bar.run.wait_exit(ctx.left()), 0, "exit status after the close button")


def _needs_window_manager(run):
    def guarded(ctx: Context):
        if display.root_property(ctx.session.display, "_NET_SUPPORTING_WM_CHECK") is None:
            raise AssertionError("no window manager manages the display (is openbox installed, and the "
                                 "suite run without --no-window-manager?)")
        return run(ctx)
    return guarded


CASES = [Case(name, "titlebar", timeout, _needs_window_manager(run)) for name, timeout, run in [
    ("titlebar-minimise-iconifies", 45, minimise_button_iconifies_the_window),
    ("titlebar-maximise-toggles", 60, maximise_button_maximises_then_restores),
    ("titlebar-drag-region-moves-window", 60, press_and_move_in_the_drag_region_moves_the_window),
    ("titlebar-double-press-refused", 60, double_press_in_the_drag_region_is_refused),
    ("titlebar-close-ends-with-0", 45, close_button_ends_the_shell_with_0),
]]
