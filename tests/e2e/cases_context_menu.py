"""End-to-end cases of the web view's context menu, opened with the desktop's real pointer.

A popup menu has no accessibility bus to read it through here, so what the menu holds is read
from the shell's menu trace (harness/menu_trace.py), and that a menu is on the screen from the
desktop (a mapped override-redirect window on X11, a menu window of GNOME Shell on Wayland).
"""

from __future__ import annotations

from cases import GNOME, X11, Case, Context, check, equal, no_requests_to_other_host, on_desktops
from cases_titlebar import centre, placed
from harness import menu_trace
from harness.accessibility import Accessibility
from harness.desktops import SECONDARY
from harness.launchers import Call
from harness.session import ShellRun
from harness.waiting import poll

OPEN_IN_BROWSER = "open-link-in-browser"
# Items the engine offers for a link that have no place in a window on one application, besides
# every "...-in-new-window".
NEVER_SHOWN = ("open-link", "inspect-element")


def open_menu(ctx: Context, run: ShellRun, at: tuple[int, int], after: int) -> tuple[int, list[str]]:
    """Right-clicks at `at` and waits until the menu is traced and on the screen; returns the
    trace's line count so far and the menu's items."""
    ctx.desktop.click(at, button=SECONDARY)
    read, items = menu_trace.wait_shown(run, ctx.left(), after)
    poll(ctx.desktop.menus, ctx.left(), "the context menu on the screen")
    return read, items


def off_host_link_menu_opens_the_link_in_the_browser(ctx: Context):
    run = ctx.launch(scenario="context-menu", extra_env=menu_trace.ENV)
    layout = ctx.wait_report(run, "layout", "context-menu")
    window = ctx.the_window(run)
    rect = placed(ctx, window, tuple(int(v * layout["scale"]) for v in layout["viewport"]))
    ctx.focus(window)
    link = centre(rect, layout["link"], layout["scale"])
    address = f"https://{ctx.other}/context-menu/target?x=1"

    # Looked at, then closed with Escape.
    read, items = open_menu(ctx, run, link, 0)
    equal(items[:1], [OPEN_IN_BROWSER], f"the first item of the menu {items}")
    check("copy-link-to-clipboard" in items, f"the engine's own link items are missing: {items}")
    equal([i for i in items if i in NEVER_SHOWN or i.endswith("-in-new-window")], [], f"stray items of {items}")
    ctx.desktop.key("Escape")
    read = menu_trace.wait_closed(run, ctx.left(), read)
    poll(lambda: not ctx.desktop.menus(), ctx.left(), "the context menu to leave the screen")

    # Opened again, and its first item chosen from the keyboard.
    read, again = open_menu(ctx, run, link, read)
    equal(again, items, "the items of the second menu")
    ctx.desktop.key("Home")
    ctx.desktop.key("Return")
    run.wait_launcher_call(lambda c: True, ctx.left(), "a launcher call after Open Link in Browser")
    menu_trace.wait_closed(run, ctx.left(), read)
    # The Escape launched nothing: the one call is the second menu's.
    equal(run.launchers.calls(), [Call("xdg-open", (address,))], "launcher calls")
    ctx.session.server.open_gate("context-menu")
    report = ctx.wait_report(run, "stayed", "context-menu")
    equal(report["href"], ctx.session.address("/scenario/context-menu"), "the page after the menu")
    no_requests_to_other_host(ctx, run)


def off_host_link_menu_in_german(ctx: Context):
    """The item the shell adds reads in the user's language, as the screen reader finds it in
    the open menu, and does what it does in English."""
    screen_reader = Accessibility(ctx.session.workdir + f"/accessibility-{len(ctx.runs)}", ctx.left())
    ctx.cleanups.append(screen_reader.stop)
    run = ctx.launch(scenario="context-menu", extra_env={**menu_trace.ENV, "LANG": "de_DE.UTF-8", "LANGUAGE": "de",
                                                         **screen_reader.env})
    layout = ctx.wait_report(run, "layout", "context-menu")
    window = ctx.the_window(run)
    rect = placed(ctx, window, tuple(int(v * layout["scale"]) for v in layout["viewport"]))
    ctx.focus(window)
    read, items = open_menu(ctx, run, centre(rect, layout["link"], layout["scale"]), 0)
    equal(items[:1], [OPEN_IN_BROWSER], f"the first item of the menu {items}")
    tree = screen_reader.wait_for(run.pid, lambda t: any(n.role == "menu item" for n in t), ctx.left(),
                                  "the menu's items in the accessibility tree")
    labels = [n.name for n in tree if n.role == "menu item"]
    equal(labels[:1], ["Link im Browser öffnen"], f"the first item of the menu {labels}")
    ctx.desktop.key("Home")
    ctx.desktop.key("Return")
    address = f"https://{ctx.other}/context-menu/target?x=1"
    run.wait_launcher_call(lambda c: c == Call("xdg-open", (address,)), ctx.left(),
                           "a launcher call after Link im Browser öffnen")
    menu_trace.wait_closed(run, ctx.left(), read)


CASES = on_desktops([
    Case("context-menu-opens-off-host-link-in-browser", "window", 45, off_host_link_menu_opens_the_link_in_the_browser),
], X11, GNOME) + [
    Case("context-menu-item-in-german", "window", 45, off_host_link_menu_in_german),
]
