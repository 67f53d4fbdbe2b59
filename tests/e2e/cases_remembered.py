"""End-to-end cases of what the shell remembers between starts: the window's size and place, and
the page zoom. Each case starts the shell twice as the same user (the same home and XDG folders)
and reads the second start's window and page. On X11 only: there openbox honours the place a
window asks for."""

from __future__ import annotations

import os

from cases import Case, Context, check, equal
from cases_instance import start
from cases_titlebar import geometry, serve_page_folders
from harness.desktops import Rect
from harness.session import ShellRun
from harness.waiting import poll

TITLEBAR_LOGIN = "/titlebar/login"


def state_file(run: ShellRun) -> str:
    return os.path.join(run.env["XDG_STATE_HOME"], "kestrona-desktop", "window-state.ini")


def wait_saved(ctx: Context, run: ShellRun, lines: list[str]):
    """Waits until the run's state file holds every line of `lines`: written after the window has
    been still for a moment, without a close."""
    def saved():
        try:
            with open(state_file(run), encoding="utf-8") as f:
                text = f.read().splitlines()
        except FileNotFoundError:
            return None
        return text if all(line in text for line in lines) else None

    poll(saved, ctx.left(), f"{state_file(run)} to hold {lines}")


def close(ctx: Context, run: ShellRun):
    ctx.desktop.request_close(ctx.the_window(run))
    equal(run.wait_exit(ctx.left()), 0, "exit status after a close request")


def size_and_place_come_back(ctx: Context):
    wanted = Rect(100, 60, 1500, 950)
    first = start(ctx, [], None)
    ctx.wait_loaded(first)
    window = ctx.the_window(first)
    ctx.desktop.resize(window, wanted.size)
    ctx.desktop.move(window, wanted.origin)
    poll(lambda: ctx.desktop.info(window).rect == wanted, ctx.left(), f"the window to be at {wanted}")
    wait_saved(ctx, first, ["width=1500", "height=950", "x=100", "y=60", "maximised=false"])
    close(ctx, first)

    again = start(ctx, [], None, user_of=first)
    ctx.wait_loaded(again)
    window = ctx.the_window(again)
    poll(lambda: ctx.desktop.info(window).rect == wanted, ctx.left(),
         f"the next start's window to be at {wanted} (it is at {ctx.desktop.info(window).rect})")


def zoom_keys_zoom_and_the_level_comes_back(ctx: Context):
    serve_page_folders(ctx.session.server)
    first = start(ctx, [], None, first_page=TITLEBAR_LOGIN)
    plain = geometry(ctx, first)
    equal(tuple(plain["viewport"]), (1280, 832), "the viewport at 100 %")
    window = ctx.the_window(first)
    ctx.desktop.activate(window)
    ctx.desktop.key("ctrl+equal")
    # 110 %: the same window holds fewer CSS pixels, about 1164x756 of them.
    def narrower(d):
        return d.get("page") == "titlebar" and d.get("event") == "geometry" and d["viewport"][0] < 1280

    zoomed = first.wait_result(narrower, ctx.left(), "a narrower viewport after Ctrl+=").data
    width, height = zoomed["viewport"]
    check(abs(width - 1280 / 1.1) <= 1 and abs(height - 832 / 1.1) <= 1, f"the viewport at 110 %: {width}x{height}")
    wait_saved(ctx, first, ["zoom=1.1"])
    close(ctx, first)

    again = start(ctx, [], None, user_of=first, first_page=TITLEBAR_LOGIN)
    geometry(ctx, again, viewport=tuple(zoomed["viewport"]))


CASES = [Case(name, "window", timeout, run) for name, timeout, run in [
    ("window-size-and-place-come-back", 45, size_and_place_come_back),
    ("zoom-keys-zoom-and-the-level-comes-back", 45, zoom_keys_zoom_and_the_level_comes_back),
]]
