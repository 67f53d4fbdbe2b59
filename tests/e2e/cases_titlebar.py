"""End-to-end cases of the application's own title bar driving the frameless window.

The application draws a title bar with minimise, maximise and close buttons and a drag region;
the buttons call the bridge's window commands and a press in the drag region asks the window
manager for a move. Here the desktop's real pointer presses them, and the window's state and
geometry are read back from the desktop (harness/desktops.py): on X11 openbox manages the
window and xdotool drives the pointer; on GNOME the Shell manages it on Wayland and its own
virtual pointer drives it.

The page tells the test where its parts are: the sign-in page is served once more as
/titlebar/login with a small script that reports the rectangles of the title bar's buttons and
drag region, and reports them again whenever the layout changes with the window's size.
"""

from __future__ import annotations

import urllib.parse

from cases import GNOME, X11, Case, Context, check, equal, on_desktops
from harness import display, window_state
from harness.desktops import Rect, X11Desktop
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


def launch(ctx: Context, first_page: str, open_gates: tuple[str, ...] = (), trace_events: bool = False,
           extra_env: dict[str, str] | None = None) -> ShellRun:
    """Starts the shell with its sign-in page sent on to `first_page` of the page folders; with
    `trace_events`, the shell writes the window events it hears to its standard output."""
    server = ctx.session.server
    serve_page_folders(server)
    server.close_gates()
    for gate in open_gates:
        server.open_gate(gate)
    server.redirect_next_login(first_page)
    env = {"G_MESSAGES_DEBUG": "kestrona-events"} if trace_events else {}
    run = ctx.session.launch(ctx.shell, extra_env={**env, **(extra_env or {})})
    ctx.runs.append(run)
    return run


MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


# The page's title bar.

def geometry(ctx: Context, run: ShellRun, after: int = 0, viewport: tuple[int, int] | None = None) -> dict:
    """The page's latest report of its title bar newer than report `after` (and for a given
    viewport size in CSS pixels, when one is named)."""
    def fits(d):
        return (d.get("page") == "titlebar" and d.get("event") == "geometry" and d["sequence"] > after
                and (viewport is None or tuple(d["viewport"]) == viewport))

    run.wait_result(fits, ctx.left(), f"a title bar geometry report after #{after}"
                    + (f" for a {viewport} viewport" if viewport else ""))
    latest = max((r.data for r in ctx.session.server.results_since(run.started) if fits(r.data)),
                 key=lambda d: d["sequence"])
    equal(latest["scale"], ctx.scale, "device pixels per CSS pixel")
    return latest


def centre(window, rect: dict, scale: int = 1) -> tuple[int, int]:
    """The screen point in the middle of a rectangle of the page (CSS pixels): the web view fills
    the window, whose x and y are device pixels."""
    return (window.x + int((rect["x"] + rect["width"] / 2) * scale),
            window.y + int((rect["y"] + rect["height"] / 2) * scale))


def settled(ctx: Context, window: int, size: tuple[int, int]) -> Rect:
    """The window's rectangle once it has the given size in device pixels."""
    return poll(lambda: (lambda r: r if r.size == size else None)(ctx.desktop.info(window).rect), ctx.left(),
                f"the window to be {size[0]}x{size[1]}")


def placed(ctx: Context, window: int, size: tuple[int, int]) -> Rect:
    """The window's rectangle once it has the given size in device pixels and its first place."""
    settled(ctx, window, size)
    area = ctx.desktop.work_area(window)
    if ctx.desktop.places_windows_itself:
        return poll(lambda: (lambda r: r if area.contains(r) else None)(ctx.desktop.info(window).rect),
                    ctx.left(), f"the window inside the work area {area}")
    # Centred on the work area; openbox may place it once more after mapping.
    centred = (area.x + (area.width - size[0]) // 2, area.y + (area.height - size[1]) // 2)
    return poll(lambda: (lambda r: r if r.origin == centred else None)(ctx.desktop.info(window).rect),
                ctx.left(), f"the window at {centred}")


def drag_window(ctx: Context, window: int, start: tuple[int, int], origin: tuple[int, int],
                by: tuple[int, int], where: str = "", pressed=lambda: None) -> int:
    """Presses at `start` in a title bar, moves the pointer `by` pixels and releases, once the
    window at `origin` has followed it there; `pressed` runs while the button is held, before
    any move. Returns how many pixels of nudging it took the window to start following."""
    desktop = ctx.desktop
    desktop.move_pointer(start)
    desktop.button(True)
    try:
        pressed()
        # The move begins once the bridge call has reached the window manager, which the page
        # cannot tell; nudge the pointer a pixel at a time until the window follows it.
        nudged = 0

        def follows():
            nonlocal nudged
            if nudged < 40:
                nudged += 1
            else:  # a pixel off and back: motion the window manager sees once its move has begun
                desktop.move_pointer((start[0] + nudged - 1, start[1] + nudged - 1))
            desktop.move_pointer((start[0] + nudged, start[1] + nudged))
            return desktop.info(window).rect.origin != origin

        poll(follows, ctx.left(), "the window to follow the pointer" + where)
        for step in range(1, 11):
            desktop.move_pointer((start[0] + nudged + (by[0] - nudged) * step // 10,
                                  start[1] + nudged + (by[1] - nudged) * step // 10))
        lead = (by[0] - nudged, by[1] - nudged)
        poll(lambda: (lambda r: (r.x - origin[0], r.y - origin[1]) >= lead)(desktop.info(window).rect),
             ctx.left(), "the window to reach the pointer")
    finally:
        desktop.button(False)
    return nudged


class TitleBar:
    """A freshly started shell showing the sign-in page, with its window and title bar."""

    def __init__(self, ctx: Context, query: str = ""):
        self.ctx = ctx
        self.run = launch(ctx, "/titlebar/login" + query, trace_events=True)
        self.layout = geometry(ctx, self.run)
        self.window = ctx.the_window(self.run)
        self.size = tuple(v * ctx.scale for v in self.layout["viewport"])
        self.rect = placed(ctx, self.window, self.size)

    def point(self, part: str) -> tuple[int, int]:
        return centre(self.rect, self.layout["parts"][part], self.ctx.scale)

    def press(self, part: str, repeat: int = 1):
        """Presses the part once the page has seen the pointer over it: a press the window
        manager delivers before the page takes pointer events again (right after the window came
        back from minimised) would be lost."""
        at = self.point(part)
        self.ctx.desktop.move_pointer(at)
        self.wait_hovered(part, at)
        self.ctx.desktop.click(at, repeat)

    def wait_hovered(self, part: str, at: tuple[int, int]):
        server, nudge = self.ctx.session.server, [0]

        def hovered():
            reports = [r.data for r in server.results_since(self.run.started)
                       if r.data.get("page") == "titlebar" and r.data.get("event") == "hover"]
            if reports and reports[-1].get("part") == part:
                return True
            # Moves the pointer within the part until the page hears it there.
            nudge[0] ^= 1
            self.ctx.desktop.move_pointer((at[0] + nudge[0], at[1]))
            return False

        poll(hovered, self.ctx.left(), f"the page to see the pointer over its {part}")

    def info(self):
        return self.ctx.desktop.info(self.window)

    def maximize(self):
        """Presses the maximise button and waits for the maximised window and its new layout."""
        ctx = self.ctx
        self.press("toggleMaximize")
        poll(lambda: self.info().maximized, ctx.left(), "the window to be maximised")
        area = ctx.desktop.work_area(self.window)
        self.layout = geometry(ctx, self.run, self.layout["sequence"],
                               (area.width // ctx.scale, area.height // ctx.scale))
        self.rect = settled(ctx, self.window, area.size)


def minimise_button_iconifies_the_window(ctx: Context):
    bar = TitleBar(ctx)
    check(not bar.info().minimized, "minimised before the press")
    bar.press("minimize")
    poll(lambda: bar.info().minimized, ctx.left(), "the window to be minimised")
    if isinstance(ctx.desktop, X11Desktop):
        equal(window_state.wm_state(ctx.session.display, bar.window), "Iconic", "WM_STATE")
    check(bar.run.process.poll() is None, "the shell ended after minimising")


def maximise_button_maximises_then_restores(ctx: Context):
    bar = TitleBar(ctx)
    before = bar.rect
    check(not bar.info().maximized, "maximised at start")
    bar.maximize()
    equal(bar.rect, ctx.desktop.work_area(bar.window), "the maximised window's geometry")

    bar.press("toggleMaximize")
    poll(lambda: not bar.info().maximized, ctx.left(), "the maximised state to end")
    bar.layout = geometry(ctx, bar.run, bar.layout["sequence"], tuple(v // ctx.scale for v in bar.size))
    poll(lambda: bar.info().rect == before, ctx.left(), f"the window back at {before}")


def press_and_move_in_the_drag_region_moves_the_window(ctx: Context):
    bar = TitleBar(ctx)
    origin = bar.rect.origin
    nudged = drag_window(ctx, bar.window, bar.point("drag"), origin, (200, 100), pressed=lambda: bar.run.wait_result(
        lambda d: d.get("page") == "titlebar" and d.get("event") == "press" and d.get("detail") == 1,
        ctx.left(), "the press to reach the page"))
    moved = bar.info().rect
    delta = (moved.x - origin[0], moved.y - origin[1])
    # The window moves with the pointer from wherever the move began: at most the nudges behind.
    check(200 - nudged <= delta[0] <= 200 and 100 - nudged <= delta[1] <= 100,
          f"the window moved by {delta} for a pointer move of (200, 100) ({nudged} px of nudging)")
    equal(moved.size, bar.rect.size, "the window's size after the move")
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
        bar.press("drag", repeat=2)
        check_double_press_refused(ctx, bar)
    finally:
        # Ends a move the window manager may still be waiting to finish.
        ctx.desktop.key("Escape")


def check_double_press_refused(ctx: Context, bar: TitleBar):
    bar.run.wait_result(lambda d: d.get("page") == "titlebar" and d.get("event") == "press" and d.get("detail") == 2,
                        ctx.left(), "the second press of the double press to reach the page")
    refusal = bar.run.wait_result(lambda d: d.get("page") == "titlebar" and d.get("event") == "rejection",
                                  ctx.left(), "the refusal of the double press")
    equal(refusal.data["reason"], REFUSED_DOUBLE_PRESS, "the page's unhandled rejection")
    # The refusal is the answer to the double press: the toggle did not run.
    info = bar.info()
    check(info.maximized, "the window is no longer maximised")
    equal(info.rect, ctx.desktop.work_area(bar.window), "the maximised window's geometry")
    rejections = [r.data["reason"] for r in ctx.session.server.results_since(bar.run.started)
                  if r.data.get("page") == "titlebar" and r.data.get("event") == "rejection"]
    equal(rejections, [REFUSED_DOUBLE_PRESS], "bridge refusals on the page")


def close_button_ends_the_shell_with_0(ctx: Context):
    bar = TitleBar(ctx)
    bar.press("close")
    equal(bar.run.wait_exit(ctx.left()), 0, "exit status after the close button")


def _needs_window_manager(run):
    def guarded(ctx: Context):
        if (isinstance(ctx.desktop, X11Desktop)
                and display.root_property(ctx.session.display, "_NET_SUPPORTING_WM_CHECK") is None):
            raise AssertionError("no window manager manages the display (is openbox installed, and the "
                                 "suite run without --no-window-manager?)")
        return run(ctx)
    return guarded


CASES = on_desktops([Case(name, "titlebar", timeout, _needs_window_manager(run)) for name, timeout, run in [
    ("titlebar-minimise-iconifies", 45, minimise_button_iconifies_the_window),
    ("titlebar-maximise-toggles", 60, maximise_button_maximises_then_restores),
    ("titlebar-drag-region-moves-window", 60, press_and_move_in_the_drag_region_moves_the_window),
    ("titlebar-double-press-refused", 60, double_press_in_the_drag_region_is_refused),
    ("titlebar-close-ends-with-0", 45, close_button_ends_the_shell_with_0),
]], X11, GNOME)
