"""End-to-end cases of what the shell remembers between starts: the window's size, maximised state
and (on X11, where a window may choose its place) position, and the page zoom; and a saved state
the screen cannot hold, or a damaged file, that gives way to the first start's window. Each case
starts the shell as one user (the same home and XDG folders) and reads the later start's window
and page. On X11 and on GNOME on Wayland."""

from __future__ import annotations

import os

from cases import GNOME, WINDOW_SIZE, X11, Case, Context, check, equal, on_desktops
from cases_instance import start
from cases_titlebar import centre, geometry, placed, serve_page_folders
from harness.desktops import Rect
from harness.session import ShellRun
from harness.waiting import poll

TITLEBAR_LOGIN = "/titlebar/login"


def state_file(env: dict[str, str]) -> str:
    return os.path.join(env["XDG_STATE_HOME"], "kestrona-desktop", "window-state.ini")


def wait_saved(ctx: Context, run: ShellRun, lines: list[str]):
    """Waits until the run's state file holds every line of `lines`: written after the window has
    been still for a moment, without a close."""
    def saved():
        try:
            with open(state_file(run.env), encoding="utf-8") as f:
                text = f.read().splitlines()
        except FileNotFoundError:
            return None
        return text if all(line in text for line in lines) else None

    poll(saved, ctx.left(), f"{state_file(run.env)} to hold {lines}")


def close(ctx: Context, run: ShellRun, window: int):
    # The window as found at the start: a tooltip of the page under the pointer is a window too.
    ctx.desktop.request_close(window)
    equal(run.wait_exit(ctx.left()), 0, "exit status after a close request")


def size_and_place_come_back(ctx: Context):
    # Where the desktop places windows itself (Wayland), only the size is the shell's to keep.
    with_place = not ctx.desktop.places_windows_itself
    first = start(ctx, [], None)
    ctx.wait_loaded(first)
    window = ctx.the_window(first)
    start_rect = placed(ctx, window, WINDOW_SIZE)
    wanted = Rect(100, 60, 1500, 950) if with_place else Rect(start_rect.x, start_rect.y, 1500, 950)
    ctx.desktop.resize(window, wanted.size)
    if with_place:
        ctx.desktop.move(window, wanted.origin)
    poll(lambda: ctx.desktop.info(window).rect.size == wanted.size
         and (not with_place or ctx.desktop.info(window).rect == wanted), ctx.left(), f"the window to be at {wanted}")
    wait_saved(ctx, first, ["width=1500", "height=950", "maximised=false"] + (["x=100", "y=60"] if with_place else []))
    close(ctx, first, window)

    again = start(ctx, [], None, user_of=first)
    ctx.wait_loaded(again)
    window = ctx.the_window(again)

    def back():
        rect = ctx.desktop.info(window).rect
        return rect == wanted if with_place else rect.size == wanted.size

    poll(back, ctx.left(), f"the next start's window to be at {wanted} (it is at {ctx.desktop.info(window).rect})")


def maximised_comes_back_maximised(ctx: Context):
    serve_page_folders(ctx.session.server)
    first = start(ctx, [], None, first_page=TITLEBAR_LOGIN)
    layout = geometry(ctx, first)
    window = ctx.the_window(first)
    rect = placed(ctx, window, tuple(v * ctx.scale for v in layout["viewport"]))
    ctx.desktop.click(centre(rect, layout["parts"]["toggleMaximize"], ctx.scale))
    poll(lambda: ctx.desktop.info(window).maximized, ctx.left(), "the window to be maximised")
    # The size it returns to is kept, not the screen's.
    wait_saved(ctx, first, ["maximised=true", f"width={WINDOW_SIZE[0]}", f"height={WINDOW_SIZE[1]}"])
    close(ctx, first, window)

    again = start(ctx, [], None, user_of=first)
    ctx.wait_loaded(again)
    window = ctx.the_window(again)
    poll(lambda: ctx.desktop.info(window).maximized, ctx.left(), "the next start's window to be maximised")
    area = ctx.desktop.work_area(window)
    poll(lambda: ctx.desktop.info(window).rect == area, ctx.left(), f"the maximised window to fill {area}")


def first_start_window_despite(name: str, saved: bytes):
    """A state file that cannot be used as it is: the window opens as at a first start, and the
    start is not held up by it."""
    def run_case(ctx: Context):
        folder = os.path.join(ctx.session.workdir, f"state-{name}")
        os.makedirs(os.path.join(folder, "kestrona-desktop"), exist_ok=True)
        with open(state_file({"XDG_STATE_HOME": folder}), "wb") as f:
            f.write(saved)
        run = start(ctx, [], None, extra={"XDG_STATE_HOME": folder})
        ctx.wait_loaded(run)
        window = ctx.the_window(run)
        rect = placed(ctx, window, WINDOW_SIZE)
        area = ctx.desktop.work_area(window)
        check(area.contains(rect), f"the window {rect} on the work area {area}")
        check(not ctx.desktop.info(window).maximized, "the window opened maximised")

    return run_case


def wait_viewport(ctx: Context, run: ShellRun, after: int, plain: tuple[int, int], zoom: float, how: str) -> dict:
    """The page's first geometry report after report `after` whose viewport is the plain one
    (CSS pixels at 100 %) seen at `zoom`: the same window holds fewer CSS pixels when zoomed in."""
    def zoomed(d):
        return (d.get("page") == "titlebar" and d.get("event") == "geometry" and d["sequence"] > after
                and abs(d["viewport"][0] - plain[0] / zoom) <= 1 and abs(d["viewport"][1] - plain[1] / zoom) <= 1)

    return run.wait_result(zoomed, ctx.left(), f"the viewport at {zoom:.0%} after {how}").data


def zoom_keys_and_wheel_zoom_and_the_level_comes_back(ctx: Context):
    serve_page_folders(ctx.session.server)
    # The page takes none of the zoom keys and wheel turns, so they are the shell's (a page that
    # takes them keeps them: cases_keys.py).
    first = start(ctx, [], None, first_page=TITLEBAR_LOGIN)
    layout = geometry(ctx, first)
    plain = tuple(layout["viewport"])
    equal(plain, tuple(v // ctx.scale for v in WINDOW_SIZE), "the viewport at 100 %")
    window = ctx.the_window(first)
    rect = placed(ctx, window, WINDOW_SIZE)
    ctx.focus(window)
    seen = layout["sequence"]
    page_middle = (rect.x + rect.width // 2 + 40, rect.y + rect.height // 2 + 40)
    steps = [
        ("Ctrl+=", lambda: ctx.desktop.key("ctrl+equal"), 1.1),
        ("Ctrl+0", lambda: ctx.desktop.key("ctrl+0"), 1.0),
        ("Ctrl and the wheel up", lambda: ctx.desktop.scroll(page_middle, up=True), 1.1),
        ("Ctrl+=", lambda: ctx.desktop.key("ctrl+equal"), 1.25),
    ]
    for how, act, zoom in steps:
        act()
        report = wait_viewport(ctx, first, seen, plain, zoom, how)
        seen = report["sequence"]
    wait_saved(ctx, first, ["zoom=1.25"])
    close(ctx, first, window)

    again = start(ctx, [], None, user_of=first, first_page=TITLEBAR_LOGIN)
    geometry(ctx, again, viewport=tuple(report["viewport"]))


CASES = on_desktops([Case(name, "window", timeout, run) for name, timeout, run in [
    ("window-size-and-place-come-back", 45, size_and_place_come_back),
    ("maximised-comes-back-maximised", 45, maximised_comes_back_maximised),
    ("saved-size-the-screen-cannot-hold-gives-way", 45,
     first_start_window_despite("too-large", b"[window]\nwidth=5000\nheight=4000\nmaximised=false\n")),
    ("damaged-state-file-gives-the-defaults", 45,
     first_start_window_despite("damaged", b"\x00\xff[window\nwidth=abc\nheight=\n\xfe\xfe zoom=9")),
    ("zoom-keys-and-wheel-zoom-and-the-level-comes-back", 45, zoom_keys_and_wheel_zoom_and_the_level_comes_back),
]], X11, GNOME)
