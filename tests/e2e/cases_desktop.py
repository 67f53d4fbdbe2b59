"""End-to-end cases of the frameless window on a real desktop, beyond the title bar's buttons:
the resize helper's edges and the minimum size, the window events the shell hears, the page
actually drawn in the window, and, on GNOME, the launcher the desktop ties the window to, a
sign-in link the desktop hands to a shell that is not running, and a screen at scale 2.

The window events are read from the shell's trace of them (G_MESSAGES_DEBUG=kestrona-events):
one line per event the event bus carried, with its payload.
"""

from __future__ import annotations

import json
import os
import re
import subprocess

from cases import GNOME, GNOME_HIDPI, X11, Case, Context, check, equal, on_desktops, wait_handler_registered
from cases_instance import LINK, QUERY, start
from cases_titlebar import TitleBar, drag_window, geometry, settled
from harness.desktops import Rect, X11Desktop
from harness.session import LAUNCHER_ENTRY, ShellRun
from harness.waiting import poll

MINIMUM_SIZE = (960, 640)
# A press this many device pixels inside an edge is within the resize helper's border, which
# is 5 units of the toolkit's window coordinates (5 x scale device pixels).
EDGE_INSET = 2
_TRACE = re.compile(r"kestrona-events-DEBUG: [0-9:.]+: (\S+) (.*)$")


# The window events the shell heard.

def window_events(run: ShellRun) -> list[tuple[str, object]]:
    try:
        with open(run.stdout_path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    return [(m.group(1), json.loads(m.group(2))) for m in map(_TRACE.search, lines) if m]


def wait_event(ctx: Context, run: ShellRun, name: str, after: int = 0, payload=None) -> int:
    """Waits for event `name` (with that payload, when one is given) among the events after the
    first `after`; returns the number of events up to and including it."""
    def found():
        events = window_events(run)
        for index in range(after, len(events)):
            if events[index][0] == name and (payload is None or events[index][1] == payload):
                return index + 1
        return None

    return poll(found, ctx.left(), f"the shell to hear {name}" + (f" {payload}" if payload is not None else "")
                + f" (heard after #{after}: {window_events(run)[after:][-12:]})")


# Resizing by the edges.

# Each edge or corner: the point pressed (as fractions of the window's width and height, pulled
# EDGE_INSET pixels inside) and the direction it is dragged, inwards, so that the window shrinks
# and stays on any screen. Eight drags of 30 px leave the window above its minimum size.
EDGES = [
    ("right", (1, 0.5), (-1, 0)),
    ("left", (0, 0.5), (1, 0)),
    ("bottom", (0.5, 1), (0, -1)),
    ("top", (0.5, 0), (0, 1)),
    ("bottom-right", (1, 1), (-1, -1)),
    ("top-left", (0, 0), (1, 1)),
    ("top-right", (1, 0), (-1, 1)),
    ("bottom-left", (0, 1), (1, -1)),
]
EDGE_DRAG = 30


def press_point(rect: Rect, at: tuple[float, float]) -> tuple[int, int]:
    def along(origin: int, length: int, fraction: float) -> int:
        if fraction == 0:
            return origin + EDGE_INSET
        if fraction == 1:
            return origin + length - 1 - EDGE_INSET
        return origin + int(length * fraction)
    return (along(rect.x, rect.width, at[0]), along(rect.y, rect.height, at[1]))


def resized(rect: Rect, at: tuple[float, float], by: tuple[int, int]) -> Rect:
    """The rectangle after the edges at `at` moved `by` pixels (the opposite edges stay)."""
    x, y, right, bottom = rect.x, rect.y, rect.x + rect.width, rect.y + rect.height
    if at[0] == 0:
        x += by[0]
    if at[0] == 1:
        right += by[0]
    if at[1] == 0:
        y += by[1]
    if at[1] == 1:
        bottom += by[1]
    return Rect(x, y, right - x, bottom - y)


def near(rect: Rect, expected: Rect) -> bool:
    """Equal within a pixel: GNOME Shell may end a corner's resize a pixel from the pointer, and
    move the opposite corner by one."""
    return all(abs(a - b) <= 1 for a, b in zip((rect.x, rect.y, rect.width, rect.height),
                                                (expected.x, expected.y, expected.width, expected.height)))


def drag_edge(ctx: Context, window: int, start: tuple[int, int], by: tuple[int, int], until) -> Rect:
    """Presses at `start`, moves the pointer `by` pixels and keeps it there, moving it a pixel
    off and back, until the window's rectangle satisfies `until`; then releases. The resize
    begins once the shell's request has reached the window manager, and motion before that is
    not seen; the motion after it is."""
    desktop = ctx.desktop
    desktop.move_pointer(start)
    desktop.button(True)
    target = (start[0] + by[0], start[1] + by[1])
    try:
        for step in range(1, 6):
            desktop.move_pointer((start[0] + by[0] * step // 5, start[1] + by[1] * step // 5))

        def reached():
            desktop.move_pointer((target[0] + 1, target[1] + 1))
            desktop.move_pointer(target)
            rect = desktop.info(window).rect
            return rect if until(rect) else None

        return poll(reached, ctx.left(), f"the window to follow the edge dragged from {start} by {by} "
                    f"(now {desktop.info(window).rect})")
    finally:
        desktop.button(False)


def each_edge_resizes_down_to_the_minimum(ctx: Context):
    bar = TitleBar(ctx)
    rect = bar.rect
    for name, at, direction in EDGES:
        by = (direction[0] * EDGE_DRAG, direction[1] * EDGE_DRAG)
        expected = resized(rect, at, by)
        rect = drag_edge(ctx, bar.window, press_point(rect, at), by, lambda r, e=expected: near(r, e))
        check(near(rect, expected), f"{name} edge: the window is {rect}, expected {expected}")
    # The shell heard the last size, in physical pixels.
    wait_event(ctx, bar.run, "bridge://resize", payload={"width": rect.width, "height": rect.height})

    # Dragged far inwards, the window stops at its minimum size, in device pixels.
    minimum = tuple(v * ctx.scale for v in MINIMUM_SIZE)
    final = drag_edge(ctx, bar.window, press_point(rect, (1, 1)), (-600, -600),
                      lambda r: r.size == minimum or r.width < minimum[0] or r.height < minimum[1])
    equal(final.size, minimum, "the window's size after a drag past its minimum")
    check(near(Rect(*final.origin, *minimum), Rect(*rect.origin, *minimum)),
          f"the window's origin moved from {rect.origin} to {final.origin} when its bottom-right corner was dragged")


def maximised_window_is_not_resized_by_its_edge(ctx: Context):
    bar = TitleBar(ctx)
    bar.maximize()
    area = ctx.desktop.work_area(bar.window)
    ctx.desktop.click(press_point(bar.rect, (1, 0.5)))
    # The press reached the page instead of starting a resize.
    bar.run.wait_result(lambda d: d.get("page") == "titlebar" and d.get("event") == "press", ctx.left(),
                        "the press near the edge of the maximised window to reach the page")
    info = bar.info()
    check(info.maximized and info.rect == area, f"the maximised window changed: {info}")


def restore_if_maximised(ctx: Context, bar: TitleBar) -> bool:
    """GNOME maximises a new window nearly as large as its screen (a small or a scaled one).
    Restored, the window takes the size the shell chose for the screen, which fits it."""
    if not bar.info().maximized:
        return False
    area = ctx.desktop.work_area(bar.window)
    bar.press("toggleMaximize")
    poll(lambda: not bar.info().maximized, ctx.left(), "the maximised state to end")
    bar.layout = geometry(ctx, bar.run, bar.layout["sequence"])
    bar.rect = settled(ctx, bar.window, tuple(v * ctx.scale for v in bar.layout["viewport"]))
    check(bar.rect.width < area.width and bar.rect.height < area.height,
          f"the restored window {bar.rect} does not fit the work area {area}")
    return True


# Window events.

def window_events_reach_the_shell(ctx: Context):
    """Focus and blur, resize and move, and the close, as the shell's event bus carries them."""
    bar = TitleBar(ctx)
    run = bar.run
    restore_if_maximised(ctx, bar)
    wait_event(ctx, run, "bridge://resize", payload={"width": bar.rect.width, "height": bar.rect.height})
    heard = wait_event(ctx, run, "bridge://focus")

    origin = bar.rect.origin
    drag_window(ctx, bar.window, bar.point("drag"), origin, (120, 60))
    moved = bar.info().rect
    if isinstance(ctx.desktop, X11Desktop):
        heard = wait_event(ctx, run, "bridge://move", heard, {"x": moved.x, "y": moved.y})
    else:
        # A Wayland client is never told where its window is: the toolkit reports the origin
        # as 0, 0 once, when the window appears, and nothing when the window moves.
        moves = [p for name, p in window_events(run) if name == "bridge://move"]
        check(all(p == {"x": 0, "y": 0} for p in moves), f"move events on Wayland: {moves}")
    bar.rect = moved

    bar.press("minimize")
    poll(lambda: bar.info().minimized, ctx.left(), "the window to be minimised")
    heard = wait_event(ctx, run, "bridge://blur", heard)
    ctx.desktop.activate(bar.window)
    poll(lambda: (lambda i: not i.minimized and i.focused)(bar.info()), ctx.left(), "the window to be active again")
    heard = wait_event(ctx, run, "bridge://focus", heard)

    bar.press("close")
    equal(run.wait_exit(ctx.left()), 0, "exit status after the close button")
    names = [name for name, _ in window_events(run)[heard:]]
    equal(names[-2:], ["bridge://close-requested", "bridge://destroyed"], "the last events the shell heard")


# What the window shows.

def window_shows_the_page(ctx: Context):
    run = ctx.launch()
    ctx.wait_loaded(run)
    window = ctx.the_window(run)

    def drawn():
        look = ctx.desktop.look(window)
        return look if look and not look.uniform else None

    look = poll(drawn, ctx.left(), "the window to show more than one colour")
    check(look.mean > 0.02, f"the window looks black: {look}")


# GNOME: the desktop's view of the shell.

def window_is_tied_to_the_installed_launcher(ctx: Context):
    run = ctx.launch()
    ctx.wait_loaded(run)
    window = ctx.the_window(run)
    equal(ctx.desktop.launcher(window), LAUNCHER_ENTRY, "the launcher GNOME Shell ties the window to")


def desktop_link_cold_starts_the_shell_on_the_callback(ctx: Context):
    """The browser hands the sign-in link to the desktop, which starts the registered handler:
    the real xdg-open, in the GNOME session, with nothing of the shell running."""
    registering = ctx.launch()
    ctx.wait_loaded(registering)
    wait_handler_registered(ctx, registering)
    ctx.desktop.request_close(ctx.the_window(registering))
    equal(registering.wait_exit(ctx.left()), 0, "exit status of the registering run")

    mark = ctx.session.server.mark()
    env = dict(registering.env)
    # The real desktop programs, not the recording stand-ins of the runs.
    env["PATH"] = ":".join(p for p in env["PATH"].split(":") if p != registering.launchers.bin)
    # The shell it starts inherits xdg-open's output: files, not pipes that stay open after it.
    output = os.path.join(registering.rundir, "xdg-open.out")
    with open(output, "wb") as out:
        status = subprocess.run(["xdg-open", "kestrona://auth/done?code=abc&state=xyz"], env=env,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=out, timeout=ctx.left()).returncode
    with open(output, encoding="utf-8", errors="replace") as f:
        equal(status, 0, f"xdg-open's exit status (output: {f.read()[-1000:]!r})")
    callback = ctx.session.server.wait_request(lambda r: r.path == "/auth/callback", mark, ctx.left())
    check(callback is not None, "the sign-in callback was not requested")
    equal(callback.line(), "GET /auth/callback?code=abc&state=xyz", "the callback")

    started = poll(lambda: ctx.desktop.windows_of_title("Kestrona"), ctx.left(), "the started shell's window")
    equal(ctx.desktop.launcher(started[0]), LAUNCHER_ENTRY, "the launcher of the started shell's window")
    ctx.desktop.request_close(started[0])
    poll(lambda: not ctx.desktop.windows_of_title("Kestrona"), ctx.left(), "the started shell's window to close")


def later_start_with_a_token_raises_the_running_window(ctx: Context):
    """A sign-in link started from the desktop while Kestrona runs, minimised: the later start
    hands the link and the Shell's activation token over, and the running window comes up."""
    first = ctx.launch()
    ctx.wait_loaded(first)
    window = ctx.the_window(first)
    equal(ctx.desktop.launcher(window), LAUNCHER_ENTRY, "the launcher of the running window")
    ctx.desktop.minimise(window)
    poll(lambda: (lambda i: i.minimized and not i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the window to be minimised")

    token = ctx.desktop.activation_token(LAUNCHER_ENTRY)
    check(bool(token), "the Shell gave no activation token")
    later = start(ctx, [LINK], None, user_of=first, extra={"XDG_ACTIVATION_TOKEN": token})
    equal(later.wait_exit(ctx.left()), 0, "exit status of the start that handed over")
    callback = first.wait_request(lambda r: r.path == "/auth/callback", ctx.left(),
                                  "the sign-in callback in the running window")
    equal(callback.target, f"/auth/callback?{QUERY}", "the callback with the link's query unchanged")
    poll(lambda: (lambda i: not i.minimized and i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the running window to be shown and focused")
    equal(ctx.desktop.windows_of_title("Kestrona"), [window], "Kestrona windows after the hand-over")


# A screen at scale 2.

def page_sees_scale_2_and_the_title_bar_drags(ctx: Context):
    bar = TitleBar(ctx)  # the page's report of its device pixel ratio must be 2
    equal(bar.rect.size, tuple(v * 2 for v in bar.layout["viewport"]), "the window's size in device pixels")
    wait_event(ctx, bar.run, "bridge://resize", payload={"width": bar.rect.width, "height": bar.rect.height})
    scaled = [p for name, p in window_events(bar.run) if name == "bridge://scale-change"]
    check(all(p["scaleFactor"] == 2 for p in scaled), f"scale changes reported: {scaled}")
    if restore_if_maximised(ctx, bar):
        wait_event(ctx, bar.run, "bridge://resize", payload={"width": bar.rect.width, "height": bar.rect.height})
    origin = bar.rect.origin
    nudged = drag_window(ctx, bar.window, bar.point("drag"), origin, (200, 100))
    moved = bar.info().rect
    check(200 - nudged <= moved.x - origin[0] <= 200 and 100 - nudged <= moved.y - origin[1] <= 100,
          f"the window moved from {origin} to {moved.origin} for a pointer move of (200, 100)")


CASES = on_desktops([
    Case("window-shows-the-page", "window", 45, window_shows_the_page),
    Case("window-events-reach-the-shell", "titlebar", 60, window_events_reach_the_shell),
    Case("resize-edges-down-to-the-minimum", "titlebar", 90, each_edge_resizes_down_to_the_minimum),
    Case("maximised-window-edge-does-not-resize", "titlebar", 45, maximised_window_is_not_resized_by_its_edge),
], X11, GNOME) + [
    Case("window-tied-to-the-launcher@gnome", "window-gnome", 45, window_is_tied_to_the_installed_launcher, GNOME),
    Case("desktop-link-cold-starts-on-the-callback@gnome", "window-gnome", 60,
         desktop_link_cold_starts_the_shell_on_the_callback, GNOME),
    Case("later-start-with-a-token-raises-the-window@gnome", "window-gnome", 60,
         later_start_with_a_token_raises_the_running_window, GNOME),
] + on_desktops([
    Case("scale-2-page-and-drag", "titlebar", 90, page_sees_scale_2_and_the_title_bar_drags),
    Case("window-events-reach-the-shell", "titlebar", 90, window_events_reach_the_shell),
], GNOME_HIDPI, suffix="gnome-hidpi")
