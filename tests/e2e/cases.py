"""The end-to-end cases: the shell, started as users start it, against the stand-in application.

Each case launches its own shell process in a shared session and checks what can be seen from
outside the shell: the requests the application host received, the calls that reached the
desktop's launchers, the reports of the pages, the window on the display and the exit status.
"""

from __future__ import annotations

import os
import subprocess
import tempfile
import time
from dataclasses import dataclass
from typing import Callable

from harness import desktops, display
from harness.launchers import Call
from harness.session import HTTP_PORT, START_QUERY, XN_HOST, Session, ShellRun
from harness.waiting import Timeout, poll

WINDOW_SIZE = (1280, 832)
MINIMUM_SIZE = (960, 640)
TITLE = "Kestrona"


class Context:
    """What a case works with: the session, the shell's path and its time budget."""

    def __init__(self, session: Session | None, shell: str, timeout: float):
        self.session = session
        self.desktop = desktops.of_session(session) if session is not None else None
        self.shell = shell
        self.deadline = time.monotonic() + timeout
        self.runs: list[ShellRun] = []
        # What the case started besides the shell (a private bus, a desktop service), ended
        # after the shells, last started first.
        self.cleanups: list[Callable[[], None]] = []

    def left(self) -> float:
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise Timeout("the case ran out of time")
        return left

    @property
    def scale(self) -> int:
        """Device pixels per CSS pixel of the session's desktop."""
        return self.session.options.scale

    @property
    def app(self) -> str:
        return self.session.app_host

    @property
    def other(self) -> str:
        return self.session.other_host

    def launch(self, args: list[str] | None = None, scenario: str | None = None,
               extra_env: dict[str, str] | None = None) -> ShellRun:
        server = self.session.server
        server.close_gates()
        server.redirect_next_login(f"/scenario/{scenario}" if scenario else None)
        run = self.session.launch(self.shell, args, extra_env)
        self.runs.append(run)
        return run

    def wait_loaded(self, run: ShellRun, page: str = "login"):
        run.wait_result(lambda d: d.get("page") == page and d.get("event") == "load", self.left(),
                        f"the {page} page to load")

    def wait_report(self, run: ShellRun, event: str, scenario: str | None = None):
        return run.wait_result(
            lambda d: d.get("event") == event and (scenario is None or d.get("scenario") == scenario),
            self.left(), f"the page's {event!r} report").data

    def wait_launch(self, run: ShellRun, address: str) -> Call:
        def launched():
            # A load on the other host means the address will not be handed over any more.
            no_requests_to_other_host(self, run)
            return next((c for c in run.launchers.calls() if address in c.args), None)

        return poll(launched, self.left(), f"a launcher call with {address} "
                    f"(calls so far: {run.launchers.calls()})")

    def the_window(self, run: ShellRun) -> int:
        windows = poll(lambda: self.desktop.windows_of(run.pid), self.left(), "the shell's window to be mapped")
        check(len(windows) == 1, f"expected one window, found {len(windows)}: {windows}")
        return windows[0]

    def focus(self, window: int):
        """Activates the window and waits until the desktop gives it the keyboard."""
        self.desktop.activate(window)
        poll(lambda: self.desktop.info(window).focused, self.left(), f"the window {window} to have the focus")

    def close(self):
        for run in self.runs:
            run.stop()
        for cleanup in reversed(self.cleanups):
            cleanup()


def check(condition: bool, message: str):
    if not condition:
        raise AssertionError(message)


def equal(actual, expected, what: str):
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def no_requests_to_other_host(ctx: Context, run: ShellRun):
    stray = [r.line() for r in run.requests() if r.host != ctx.app]
    equal(stray, [], "requests that reached another host")


# Window and process.

def first_request_is_the_sign_in_page(ctx: Context):
    run = ctx.launch()
    first = run.wait_request(lambda r: True, ctx.left(), "the first request")
    equal((first.scheme, first.port, first.host), ("https", 443, ctx.app), "where the first request went")
    equal(first.line(), f"GET /login?{START_QUERY}", "the first request")
    ctx.wait_loaded(run)
    equal(run.launchers.calls(), [], "launcher calls")


def window_is_undecorated_titled_sized_and_placed(ctx: Context):
    run = ctx.launch()
    ctx.wait_loaded(run)
    window = ctx.the_window(run)
    area = ctx.desktop.work_area(window)
    centred = (area.x + (area.width - WINDOW_SIZE[0]) // 2, area.y + (area.height - WINDOW_SIZE[1]) // 2)

    def settled():
        info = ctx.desktop.info(window)
        placed = area.contains(info.rect) if ctx.desktop.places_windows_itself else info.rect.origin == centred
        return info if placed and info.rect.size == WINDOW_SIZE else None

    try:
        info = poll(settled, min(ctx.left(), 5.0), "the window to be placed")
    except Timeout:
        info = ctx.desktop.info(window)
    equal(info.title, TITLE, "the window's title")
    check(not info.decorated, "the window is decorated")
    equal(info.rect.size, WINDOW_SIZE, "inner size")
    if ctx.desktop.places_windows_itself:
        check(area.contains(info.rect), f"the window {info.rect} is not inside the work area {area}")
    else:
        equal(info.rect.origin, centred, f"position on the work area {area}")
    if isinstance(ctx.desktop, desktops.X11Desktop):
        equal(display.window_facts(ctx.session.display, window).min_size, MINIMUM_SIZE, "minimum size")


def deep_link_argument_opens_the_sign_in_callback(ctx: Context):
    run = ctx.launch(["kestrona://auth/done?code=abc&state=xyz#fragment"])
    callback = run.wait_request(lambda r: r.path == "/auth/callback", ctx.left(), "the sign-in callback")
    lines = [r.line() for r in run.requests() if r.path in ("/login", "/auth/callback")]
    equal(lines[:2], [f"GET /login?{START_QUERY}", "GET /auth/callback?code=abc&state=xyz"],
          "the sign-in page, then the callback with the link's query")
    equal(callback.host, ctx.app, "callback host")
    report = run.wait_result(lambda d: d.get("page") == "callback", ctx.left(), "the callback page").data
    equal(report["search"], "?code=abc&state=xyz", "the callback page's query")


def deep_link_callback_for(link: str, expected_query: str):
    def case(ctx: Context):
        run = ctx.launch([link])
        callback = run.wait_request(lambda r: r.path == "/auth/callback", ctx.left(), "the sign-in callback")
        equal(callback.line(), f"GET /auth/callback?{expected_query}", f"the callback for {link}")
    return case


def wait_handler_registered(ctx: Context, run: ShellRun):
    """Waits until the run has made itself the desktop's handler of kestrona links."""
    mimeapps = os.path.join(run.env["XDG_CONFIG_HOME"], "mimeapps.list")

    def registered():
        try:
            with open(mimeapps, encoding="utf-8") as f:
                return "x-scheme-handler/kestrona=" in f.read()
        except FileNotFoundError:
            return False

    poll(registered, ctx.left(), "the handler registration after the first load")


def no_sign_in_callback_for(arguments: list[str]):
    """Arguments that are not a lone kestrona link lead to the sign-in page and nothing else.
    The handler registration, which starts after the first page has loaded, marks the moment by
    which a routed link would long have been requested."""
    def case(ctx: Context):
        run = ctx.launch(arguments)
        ctx.wait_loaded(run)
        wait_handler_registered(ctx, run)
        equal([r.line() for r in run.requests() if r.path == "/auth/callback"], [],
              f"callbacks for the arguments {arguments}")
    return case


def start_registers_the_kestrona_scheme_handler(ctx: Context):
    run = ctx.launch()
    ctx.wait_loaded(run)
    entry_name = os.path.basename(ctx.shell) + "-handler.desktop"
    entry = os.path.join(run.env["XDG_DATA_HOME"], "applications", entry_name)
    mimeapps = os.path.join(run.env["XDG_CONFIG_HOME"], "mimeapps.list")

    def read(path: str) -> str:
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def registered():
        return "x-scheme-handler/kestrona=" + entry_name in read(mimeapps)

    # The desktop programs run in the background of the shell's start-up.
    poll(registered, ctx.left(), f"{mimeapps} to name {entry_name} for x-scheme-handler/kestrona")
    text = read(entry)
    exec_lines = [l for l in text.splitlines() if l.startswith("Exec=")]
    equal(exec_lines, [f'Exec="{os.path.realpath(ctx.shell)}" %u'], f"the Exec line of {entry}")
    check(any(l.startswith("MimeType=") and "x-scheme-handler/kestrona" in l.split("=", 1)[1].split(";") for l in text.splitlines()),
          f"{entry} does not declare x-scheme-handler/kestrona:\n{text}")
    # The real xdg-mime, asked the way the desktop asks, names the shell's entry.
    query = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/kestrona"], env=run.env,
                           capture_output=True, text=True, timeout=ctx.left())
    equal(query.stdout.strip(), entry_name, "xdg-mime query default x-scheme-handler/kestrona")


def closing_the_window_ends_with_status_0(ctx: Context):
    run = ctx.launch()
    ctx.wait_loaded(run)
    ctx.desktop.request_close(ctx.the_window(run))
    equal(run.wait_exit(ctx.left()), 0, "exit status after a close request")


def without_a_display_start_up_fails_with_101(language: dict[str, str]):
    """The fatal message is the same in every language: scripts may rely on it."""
    def case(ctx: Context):
        with tempfile.TemporaryDirectory(prefix="kestrona-no-display-") as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
                       DBUS_SESSION_BUS_ADDRESS=f"unix:path={home}/no-bus", **language)
            result = subprocess.run([ctx.shell], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                    text=True, timeout=ctx.left())
        equal(result.returncode, 101, f"exit status without a display in {language}")
        check(result.stderr.startswith("Failed to initialize gtk backend!: "),
              f"the message on standard error in {language}: {result.stderr!r}")
    return case


# Navigation policy.

def link_to_another_host_opens_in_the_browser(ctx: Context):
    run = ctx.launch(scenario="link-other-host")
    address = f"https://{ctx.other}/b?x=1%202#f"
    ctx.wait_launch(run, address)
    ctx.session.server.open_gate("link-other-host")
    report = ctx.wait_report(run, "stayed", "link-other-host")
    equal(report["href"], f"https://{ctx.app}/scenario/link-other-host", "the page after the click")
    equal(run.launchers.calls(), [Call("xdg-open", (address,))], "launcher calls")
    no_requests_to_other_host(ctx, run)


def other_scheme_and_port_on_the_host_stay(ctx: Context):
    run = ctx.launch(scenario="same-host-port")
    request = run.wait_request(lambda r: r.path == "/scenario/landed", ctx.left(), "the load on port "
                               f"{HTTP_PORT}")
    equal((request.scheme, request.port, request.target), ("http", HTTP_PORT, "/scenario/landed?via=port"),
          "the same-host load")
    report = ctx.wait_report(run, "landed")
    equal(report["href"], f"http://{ctx.app}:{HTTP_PORT}/scenario/landed?via=port", "where the window is")
    equal(run.launchers.calls(), [], "launcher calls")


def host_in_capitals_stays(ctx: Context):
    run = ctx.launch(scenario="same-host-capitals")
    report = ctx.wait_report(run, "landed")
    equal(report["href"], f"https://{ctx.app}/scenario/landed?via=capitals", "where the window is")
    equal(run.launchers.calls(), [], "launcher calls")


def server_redirect_to_another_host_opens_in_the_browser(ctx: Context):
    run = ctx.launch(scenario="redirect")
    address = f"https://{ctx.other}/after-redirect?a=1"
    ctx.wait_launch(run, address)
    check(any(r.path == "/redirect" for r in run.requests()), "the redirecting request was not made")
    ctx.session.server.open_gate("redirect")
    report = ctx.wait_report(run, "stayed", "redirect")
    equal(report["href"], f"https://{ctx.app}/scenario/redirect", "the page after the redirect")
    equal(run.launchers.calls(), [Call("xdg-open", (address,))], "launcher calls")
    no_requests_to_other_host(ctx, run)


def frame_of_another_host_stays_empty(ctx: Context):
    run = ctx.launch(scenario="iframe-other-host")
    address = f"https://{ctx.other}/framed?x=1"
    ctx.wait_launch(run, address)
    ctx.session.server.open_gate("iframe-other-host")
    report = ctx.wait_report(run, "stayed", "iframe-other-host")
    check(report["frameAccessible"] and report["frameText"] == "",
          f"the frame is not empty: {report}")
    equal(run.launchers.calls(), [Call("xdg-open", (address,))], "launcher calls")
    no_requests_to_other_host(ctx, run)


def blank_and_data_frames_load(ctx: Context):
    run = ctx.launch(scenario="blank-and-data")
    report = ctx.wait_report(run, "frames", "blank-and-data")
    equal((report["blankUrl"], report["blankReady"], report["dataRan"]), ("about:blank", "complete", True),
          "the blank and data frames")
    equal(run.launchers.calls(), [], "launcher calls")


def new_windows_are_not_created(ctx: Context):
    run = ctx.launch(scenario="new-windows")
    report = ctx.wait_report(run, "opened", "new-windows")
    sentinel = f"https://{ctx.other}/sentinel?after=new-windows"
    ctx.wait_launch(run, sentinel)
    equal(run.launchers.calls(), [Call("xdg-open", (sentinel,))],
          "launcher calls (only the control navigation)")
    equal(len(ctx.desktop.windows_of(run.pid)), 1, "windows of the shell")
    check(not any("window-open" in r.target for r in run.requests()), "a window.open address was loaded")
    no_requests_to_other_host(ctx, run)
    equal((report["sameHostIsNull"], report["otherHostIsNull"]), (True, True), "window.open results are null")


def other_schemes_on_other_hosts_launch_nothing(ctx: Context):
    run = ctx.launch(scenario="schemes-off-host")
    sentinel = f"https://{ctx.other}/sentinel?after=schemes"
    ctx.wait_launch(run, sentinel)
    ctx.session.server.open_gate("schemes-off-host")
    ctx.wait_report(run, "stayed", "schemes-off-host")
    equal(run.launchers.calls(), [Call("xdg-open", (sentinel,))],
          "launcher calls (only the control frame)")
    no_requests_to_other_host(ctx, run)


def ascii_xn_host_is_another_host(ctx: Context):
    run = ctx.launch(scenario="xn-host")
    address = f"http://{XN_HOST}:{HTTP_PORT}/p"
    # The frames start in document order, but each launch runs on its own, so they may land in
    # any order.
    expected = [f"{address}?code=secret#signed-in", f"{address}?code=again",
                f"https://{ctx.other}/sentinel?after=xn-host"]
    for launched in expected:
        ctx.wait_launch(run, launched)
    engine = ctx.wait_report(run, "engine", "xn-host")
    equal(engine["engineHref"], expected[0], "the web engine's reading of the address")
    ctx.session.server.open_gate("xn-host")
    ctx.wait_report(run, "stayed", "xn-host")
    equal(sorted(run.launchers.calls(), key=repr), sorted((Call("xdg-open", (a,)) for a in expected), key=repr),
          "launcher calls: the xn-- host's two frames and the control frame")
    no_requests_to_other_host(ctx, run)
    refusals = [line for line in run.stderr().splitlines() if "navigation refused" in line]
    equal(refusals, [], "refusals on standard error")


@dataclass(frozen=True)
class DesktopSetup:
    """The desktop a suite runs on: "x11" (Xvfb with openbox) or "gnome" (GNOME Shell on
    Wayland), and for GNOME its monitor in device pixels and the monitor's scale."""
    name: str = "x11"
    monitor: tuple[int, int] = display.SCREEN
    scale: int = 1


X11 = DesktopSetup()
GNOME = DesktopSetup("gnome")
# A HiDPI laptop screen at scale 2: 1280x800 logical pixels, where the window opens smaller than
# 1280x832. (A 3840x2160 monitor takes this machine's software rendering twice the time.)
GNOME_HIDPI = DesktopSetup("gnome", (2560, 1600), 2)


@dataclass(frozen=True)
class Case:
    name: str
    suite: str  # cases of one suite share a session; "no-display" needs none
    timeout: float  # seconds, for the whole case
    run: Callable[[Context], None]
    desktop: DesktopSetup = X11


def on_desktops(cases: list[Case], *setups: DesktopSetup, suffix: str = "gnome") -> list[Case]:
    """The same cases on each desktop. On X11 they keep their names and suite; elsewhere the
    suite is SUITE-SUFFIX and each name ends in "@SUFFIX"."""
    return [c if setup == X11 else Case(f"{c.name}@{suffix}", f"{c.suite}-{suffix}", c.timeout, c.run, setup)
            for setup in setups for c in cases]


CASES = on_desktops([
    Case("first-request-is-the-sign-in-page", "window", 45, first_request_is_the_sign_in_page),
    Case("window-undecorated-titled-sized-placed", "window", 45, window_is_undecorated_titled_sized_and_placed),
    Case("deep-link-opens-the-sign-in-callback", "window", 45, deep_link_argument_opens_the_sign_in_callback),
    Case("deep-link-scheme-in-capitals", "window", 45, deep_link_callback_for("KESTRONA://CB?code=abc", "code=abc")),
    Case("deep-link-without-query-ends-in-question-mark", "window", 45, deep_link_callback_for("kestrona://cb", "")),
    Case("deep-link-with-another-argument-is-ignored", "window", 45,
         no_sign_in_callback_for(["kestrona://cb?code=abc", "--second"])),
    Case("https-argument-is-not-a-link", "window", 45, no_sign_in_callback_for(["https://app.kestrona.test/x?code=1"])),
    Case("no-argument-no-callback", "window", 45, no_sign_in_callback_for([])),
    Case("start-registers-the-scheme-handler", "window", 45, start_registers_the_kestrona_scheme_handler),
    Case("close-request-ends-with-0", "window", 45, closing_the_window_ends_with_status_0),
], X11, GNOME) + [
    Case("link-to-other-host-opens-in-browser", "navigation", 45, link_to_another_host_opens_in_the_browser),
    Case("other-scheme-and-port-on-host-stay", "navigation", 45, other_scheme_and_port_on_the_host_stay),
    Case("host-in-capitals-stays", "navigation", 45, host_in_capitals_stays),
    Case("redirect-to-other-host-opens-in-browser", "navigation", 45, server_redirect_to_another_host_opens_in_the_browser),
    Case("frame-of-other-host-stays-empty", "navigation", 45, frame_of_another_host_stays_empty),
    Case("blank-and-data-frames-load", "navigation", 45, blank_and_data_frames_load),
    Case("new-windows-are-not-created", "navigation", 45, new_windows_are_not_created),
    Case("other-schemes-off-host-launch-nothing", "navigation", 45, other_schemes_on_other_hosts_launch_nothing),
    Case("ascii-xn-host-is-another-host", "navigation", 45, ascii_xn_host_is_another_host),
    Case("no-display-fails-with-101", "no-display", 45, without_a_display_start_up_fails_with_101({})),
    Case("no-display-fails-with-101-in-german", "no-display", 45,
         without_a_display_start_up_fails_with_101({"LANG": "de_DE.UTF-8", "LANGUAGE": "de"})),
]
