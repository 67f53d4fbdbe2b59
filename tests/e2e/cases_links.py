"""End-to-end cases of links that ask for a new tab or window, on the stand-in's chat page
(standin/pages/scenario/chat-links.html), clicked with the desktop's real pointer: a link with
target="_blank", a Ctrl-, Shift- or middle click on a link, and a window.open from a click. One of
another host goes to the launcher exactly once, with the address as the URL parser writes it, and
the window stays where it was; one on the application host loads in the window; the page's own
window.open calls on load open nothing; one click opens at most one thing, however many windows
the page's handler asks for; and there is never a second window. Every case runs on
the plain chat page and on its twin whose content-security policy forbids the bridge's scheme.
On X11."""

from __future__ import annotations

from cases import Case, Context, check, equal, no_requests_to_other_host
from cases_titlebar import centre, placed
from harness.desktops import PRIMARY
from harness.launchers import Call
from harness.session import ShellRun

MIDDLE = 2
PAGES = ("chat-links", "chat-links-strict")


def open_chat(ctx: Context, scenario: str) -> tuple[ShellRun, dict, object]:
    """Starts a shell on the chat page; returns the run, the page's layout report and the
    window's rectangle, with the window focused."""
    run = ctx.launch(scenario=scenario)
    layout = ctx.wait_report(run, "layout", scenario)
    window = ctx.the_window(run)
    rect = placed(ctx, window, tuple(int(v * layout["scale"]) for v in layout["viewport"]))
    ctx.focus(window)
    # Both pages ask for windows on load, with no person's click: nothing may come of it.
    equal(layout["onLoadOpened"], [False, False], "what the page's window.open calls on load returned")
    if scenario.endswith("-strict"):
        equal(layout["ipcRefusedBy"], "connect-src", "the directive that refused the bridge's scheme")
    return run, layout, rect


def opens_in_the_browser_once(scenario: str, element: str, path: str, button: int = PRIMARY,
                              modifier: str | None = None):
    def case(ctx: Context):
        run, layout, rect = open_chat(ctx, scenario)
        address = f"https://{ctx.other}{path}"
        ctx.desktop.click(centre(rect, layout["links"][element], layout["scale"]), button=button, modifier=modifier)
        ctx.wait_launch(run, address)
        if element.startswith("open-"):
            equal(ctx.wait_report(run, "window-open", scenario)["isNull"], True, "what window.open returned")
        ctx.session.server.open_gate(scenario)
        report = ctx.wait_report(run, "stayed", scenario)
        equal(report["href"], ctx.session.address(f"/scenario/{scenario}"), "the page after the click")
        # The control navigation that follows the report reaches the launcher after anything the
        # click or the page's load launched.
        sentinel = f"https://{ctx.other}/sentinel?after={scenario}"
        ctx.wait_launch(run, sentinel)
        equal(run.launchers.calls(), [Call("xdg-open", (address,)), Call("xdg-open", (sentinel,))],
              "launcher calls: the click's, then the control's")
        equal(len(ctx.desktop.windows_of(run.pid)), 1, "windows of the shell")
        no_requests_to_other_host(ctx, run)
    return case


def link_on_the_host_loads_in_the_window(scenario: str):
    def case(ctx: Context):
        run, layout, rect = open_chat(ctx, scenario)
        ctx.desktop.click(centre(rect, layout["links"]["blank-home"], layout["scale"]))
        report = ctx.wait_report(run, "landed")
        equal(report["href"], ctx.session.address("/scenario/landed?via=blank-link"), "where the window is")
        check(not any("open-on-load" in r.target for r in run.requests()), "a window.open on load was loaded")
        equal(run.launchers.calls(), [], "launcher calls")
        equal(len(ctx.desktop.windows_of(run.pid)), 1, "windows of the shell")
        no_requests_to_other_host(ctx, run)
    return case


REPORT = "/report?q=a%20b#p2"
WIKI = "/wiki/Release%20plan"
WINDOW_OPEN = "/chat/window-open?from=click#m"

CASES = [Case(f"{name}{'-strict-policy' if page.endswith('-strict') else ''}", "navigation", 45, run)
         for page in PAGES for name, run in [
             ("target-blank-link-opens-in-browser-once", opens_in_the_browser_once(page, "blank-away", REPORT)),
             ("ctrl-click-opens-in-browser-once", opens_in_the_browser_once(page, "plain-away", WIKI, modifier="ctrl")),
             ("shift-click-opens-in-browser-once", opens_in_the_browser_once(page, "plain-away", WIKI, modifier="shift")),
             ("middle-click-opens-in-browser-once", opens_in_the_browser_once(page, "plain-away", WIKI, button=MIDDLE)),
             ("middle-click-on-target-blank-opens-in-browser-once",
              opens_in_the_browser_once(page, "blank-away", REPORT, button=MIDDLE)),
             ("window-open-from-a-click-opens-in-browser-once", opens_in_the_browser_once(page, "open-away", WINDOW_OPEN)),
             # One click, three window.open calls: one opening, as a browser allows one pop-up.
             ("three-window-opens-from-one-click-open-the-first-once",
              opens_in_the_browser_once(page, "open-many", "/chat/many?n=1")),
             ("target-blank-link-on-the-host-loads-in-the-window", link_on_the_host_loads_in_the_window(page)),
         ]]
