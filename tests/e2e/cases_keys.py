"""End-to-end cases of the keys and the wheel a page takes for itself, with real key and wheel
events: on a page that cancels Ctrl+P, Ctrl+= and Ctrl with the wheel
(standin/pages/scenario/keys-taken.html) the page sees each and the shell neither prints nor
zooms; a key the page leaves alone still zooms; and the context menu's zoom items, the way left to
a person when a page takes every zoom key, zoom in, reset and zoom out. (A page that takes nothing
zooms and prints as before: cases_remembered.py and cases_print.py.) On X11 and on GNOME on
Wayland."""

from __future__ import annotations

from cases import GNOME, WINDOW_SIZE, X11, Case, Context, check, equal, on_desktops
from cases_context_menu import open_menu
from cases_titlebar import placed
from harness import menu_trace
from harness.session import ShellRun
from harness.waiting import poll

SCENARIO = "keys-taken"
ZOOM_ITEMS = ["zoom-in", "zoom-out", "zoom-reset"]


def reports(run: ShellRun, event: str) -> list[dict]:
    """The page's reports of that kind, in the order the page made them."""
    found = [r.data for r in run.server.results_since(run.started)
             if r.data.get("scenario") == SCENARIO and r.data.get("event") == event]
    return sorted(found, key=lambda d: d.get("sequence", 0))


def at_zoom(plain: list[int], zoom: float):
    """Whether a viewport is the plain one (CSS pixels at 100 %) seen at `zoom`."""
    return lambda viewport: all(abs(v - p / zoom) <= 1 for v, p in zip(viewport, plain))


def wait_zoom(ctx: Context, run: ShellRun, plain: list[int], zoom: float, how: str, after: int = 0) -> int:
    """Waits for the page's report of its viewport at `zoom`, made after its report number
    `after`; returns that report's number."""
    shown = poll(lambda: next((g for g in reports(run, "geometry")
                               if g["sequence"] > after and at_zoom(plain, zoom)(g["viewport"])), None),
                 ctx.left(), f"the viewport at {zoom:.0%} after {how} (reports: {reports(run, 'geometry')})")
    return shown["sequence"]


def start(ctx: Context, extra_env: dict[str, str] | None = None, query: str = "") -> tuple[ShellRun, list[int], object]:
    run = ctx.launch(scenario=SCENARIO + query, extra_env=extra_env)
    first = ctx.wait_report(run, "geometry", SCENARIO)
    plain = first["viewport"]
    equal(tuple(plain), tuple(v // ctx.scale for v in WINDOW_SIZE), "the viewport at 100 %")
    window = ctx.the_window(run)
    rect = placed(ctx, window, WINDOW_SIZE)
    ctx.focus(window)
    return run, plain, rect


def taken(run: ShellRun) -> list[str]:
    return [d["what"] for d in reports(run, "taken")]


def keys_the_page_takes_stay_the_pages(ctx: Context):
    run, plain, rect = start(ctx)
    middle = (rect.x + rect.width // 2, rect.y + rect.height // 2)
    for what, act in [("ctrl+p", lambda: ctx.desktop.key("ctrl+p")),
                      ("ctrl+=", lambda: ctx.desktop.key("ctrl+equal")),
                      ("ctrl+wheel", lambda: ctx.desktop.scroll(middle, up=True))]:
        act()
        poll(lambda: what in taken(run), ctx.left(), f"the page to take {what} (taken so far: {taken(run)})")
    # The control, a key the page leaves alone: the shell zooms out one step from 100 %. Had it
    # zoomed in on Ctrl+= or the wheel, this step would not land on 90 %.
    ctx.desktop.key("ctrl+minus")
    wait_zoom(ctx, run, plain, 0.9, "Ctrl+-")
    levels = [g["viewport"] for g in reports(run, "geometry")]
    check(all(at_zoom(plain, 1.0)(v) or at_zoom(plain, 0.9)(v) for v in levels),
          f"the page was zoomed by a key it took: viewports {levels}")
    equal(ctx.desktop.dialogs_of(run.pid), [], "dialogs after the Ctrl+P the page took")
    equal(sorted(w for w in taken(run) if w != "ctrl+wheel"), ["ctrl+=", "ctrl+p"], "the keys the page took")


def ctrl_wheel_the_page_leaves_alone_zooms_and_does_not_scroll(ctx: Context):
    # A page taller than the window, which the wheel would scroll: with Ctrl the wheel zooms, as
    # in a browser, and the page stays at its top.
    run, plain, rect = start(ctx, query="?takes-nothing&scrolling")
    middle = (rect.x + rect.width // 2, rect.y + rect.height // 2)
    ctx.desktop.scroll(middle, up=False)
    wait_zoom(ctx, run, plain, 0.9, "Ctrl and the wheel down")
    equal([g["scrolled"] for g in reports(run, "geometry") if g["scrolled"]], [], "how far the page scrolled")
    # Without Ctrl the same turn scrolls it: the page could have scrolled.
    ctx.desktop.scroll(middle, up=False, modifier=None)
    poll(lambda: any(g["scrolled"] > 0 for g in reports(run, "geometry")), ctx.left(),
         f"the page to scroll on a turn without Ctrl (reports: {reports(run, 'geometry')})")
    equal(taken(run), [], "events the page took")


def menu_zoom_items_zoom(ctx: Context):
    run, plain, rect = start(ctx, menu_trace.ENV)
    at = (rect.x + rect.width // 3, rect.y + rect.height // 3)
    read = seen = 0
    # The last selectable item is chosen with End: "Reset Zoom" is disabled at 100 %, so there
    # End lands on "Zoom Out".
    for keys, zoom, how in [(["End", "Up"], 1.1, "Zoom In"), (["End"], 1.0, "Reset Zoom"),
                            (["End"], 0.9, "Zoom Out")]:
        read, items = open_menu(ctx, run, at, read)
        equal(items[-3:], ZOOM_ITEMS, f"the last items of the menu {items}")
        for key in keys:
            ctx.desktop.key(key)
        ctx.desktop.key("Return")
        read = menu_trace.wait_closed(run, ctx.left(), read)
        seen = wait_zoom(ctx, run, plain, zoom, f"the menu's {how}", seen)
    equal(taken(run), [], "keys the page saw")


CASES = on_desktops([
    Case("keys-the-page-takes-stay-the-pages", "window", 60, keys_the_page_takes_stay_the_pages),
    Case("ctrl-wheel-the-page-leaves-alone-zooms-not-scrolls", "window", 60,
         ctrl_wheel_the_page_leaves_alone_zooms_and_does_not_scroll),
    Case("context-menu-zoom-items-zoom", "window", 60, menu_zoom_items_zoom),
], X11, GNOME)
