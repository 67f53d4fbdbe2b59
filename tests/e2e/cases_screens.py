"""End-to-end cases of how the window opens: dark from its first frame, and at a size that fits.

Dark: the window's area is grabbed again and again from the moment the window is mapped until
the application has reported its load and a grab shows the page drawn, and every grab must be
dark (harness/frames.py says exactly what that means). A start that shows the theme's light
window background or the engine's white page base in a single grab fails; so does a navigation
inside the application that shows either between the two pages, and so does the shell's own
page for a host that cannot be reached, or the way back from it to the application.

Fits: the shell opens on screens of several sizes and scales, each an extra virtual screen with
its own openbox inside the session's namespaces, with the scale given the way X11 desktops give
it to GTK (GDK_SCALE). The window's geometry is read from X (device pixels) and compared with the
rule worked out by hand for that screen; the page reports its viewport in CSS pixels and its
device pixel ratio, which must multiply to the window's device pixels.
"""

from __future__ import annotations

import os
import time

from cases import Case, Context, check, equal
from cases_failure import FailureContext
from cases_titlebar import MAXIMIZED, centre, serve_page_folders
from harness import display, frames, x11
from harness.screens import ExtraScreen
from harness.session import ShellRun
from harness.waiting import POLL_INTERVAL_S, poll

# Grabs that must at least have been taken for a "never white" verdict to mean something.
MIN_SAMPLES = 3


def sample_until(ctx: Context, run: ShellRun, display_name: str, reported, what: str,
                 min_samples: int = MIN_SAMPLES) -> list[frames.Brightness]:
    """Grabs the shell's window from its mapping until reported() holds and a grab taken after
    that shows the page drawn (not a single colour), failing at the first grab that is not dark;
    that grab is saved next to the run's output. So the grabs span the bare window, the page's
    first paint and the report."""
    window = poll(lambda: display.visible_windows_of(display_name, run.pid), ctx.left(),
                  "the shell's window to be mapped")[0]
    samples: list[frames.Brightness] = []
    with x11.Grabber(display_name) as grabber:
        finished = False
        while not finished:
            report_seen = reported()
            rect = grabber.window_rect(window)
            frame = grabber.grab(rect) if rect else None
            check(frame is not None, f"the window {window} went away before {what}")
            measured = frames.brightness(frame)
            if not measured.dark:
                path = os.path.join(run.rundir, f"bright-grab-{len(samples) + 1}.png")
                x11.save_frame(frame, path)
                raise AssertionError(f"grab {len(samples) + 1} of the window, before {what}, is not dark: "
                                     f"{measured} (saved to {path}); earlier grabs: "
                                     f"{[round(s.mean, 3) for s in samples]}")
            samples.append(measured)
            finished = report_seen and not measured.uniform
            # A pause between grabs leaves the machine's cores to the shell, whose drawing is
            # what is being watched.
            time.sleep(min(POLL_INTERVAL_S, ctx.left()))
    check(len(samples) >= min_samples, f"only {len(samples)} grabs before {what}: too few to judge")
    return samples


def reported(ctx: Context, run: ShellRun, predicate):
    return lambda: any(predicate(r.data) for r in ctx.session.server.results_since(run.started))


def cold_start_is_dark_until_the_page_loads(ctx: Context):
    run = ctx.launch()
    sample_until(ctx, run, ctx.session.display,
                 reported(ctx, run, lambda d: d.get("page") == "login" and d.get("event") == "load"),
                 "the sign-in page's load report")


def navigation_to_the_callback_is_dark(ctx: Context):
    # A start with a sign-in link: the sign-in page, then a navigation to the callback page.
    run = ctx.launch(["kestrona://auth/done?code=dark"])
    sample_until(ctx, run, ctx.session.display, reported(ctx, run, lambda d: d.get("page") == "callback"),
                 "the callback page's report")


def failure_page_and_recovery_are_dark(ctx: Context):
    # The host cannot be reached: the shell's own failure page, then, once the host answers
    # again, the retry's navigation to the sign-in page. The failure page follows the desktop's
    # light or dark preference, so the desktop here prefers dark, as a user who would be
    # dazzled by a white frame has it.
    with FailureContext(ctx, "down"):
        ctx.session.server.close_gates()
        ctx.session.server.redirect_next_login(None)
        run = ctx.session.launch(ctx.shell, [], {"GTK_THEME": "Adwaita:dark"})
        ctx.runs.append(run)
        sample_until(ctx, run, ctx.session.display, lambda: True, "the failure page", min_samples=1)
        ctx.session.server.set_https("up")
        sample_until(ctx, run, ctx.session.display,
                     reported(ctx, run, lambda d: d.get("page") == "login" and d.get("event") == "load"),
                     "the sign-in page's load report after the host came back")


# Screens: size, GDK_SCALE, and what the window must be in device pixels: its size and origin,
# its minimum, and whether it is maximised. The work area is the whole screen (openbox has no
# panels). Logical sizes are the device sizes divided by the scale.
SCREENS = [
    # 1280x832 where it fits, centred.
    ((1920, 1080), 1, (320, 124, 1280, 832), (960, 640), False),
    # 1366x768: the same proportions, 720 high with 24 free above and below.
    ((1366, 768), 1, (129, 24, 1107, 720), (960, 640), False),
    ((1280, 800), 1, (62, 24, 1156, 752), (960, 640), False),
    # 960x540 logical: even the minimum does not fit. Maximised; restored it is 756x492 logical,
    # and its minimum is no larger than that.
    ((1920, 1080), 2, (0, 0, 1920, 1080), (1512, 984), True),
    # 1920x1080 logical: as 1920x1080 at scale 1, in device pixels twice as large.
    ((3840, 2160), 2, (640, 248, 2560, 1664), (1920, 1280), False),
    # 1280x720 logical: 1033x672 logical, centred in device pixels.
    ((3840, 2160), 3, (369, 72, 3099, 2016), (2880, 1920), False),
]
# What the window returns to when the maximised one is restored, per screen.
RESTORED = {((1920, 1080), 2): (204, 48, 1512, 984)}


def rect_of(facts: display.WindowFacts) -> tuple[int, int, int, int]:
    return (facts.x, facts.y, facts.width, facts.height)


def opens_fitting(size: tuple[int, int], scale: int, expected: tuple[int, int, int, int],
                  minimum: tuple[int, int], maximised: bool):
    def case(ctx: Context):
        with ExtraScreen(ctx.session, size) as screen:
            # The sign-in page with the script that reports its viewport and device pixel ratio.
            server = ctx.session.server
            serve_page_folders(server)
            server.close_gates()
            server.redirect_next_login("/titlebar/login")
            run = ctx.session.launch(ctx.shell, [], {"DISPLAY": screen.name, "GDK_SCALE": str(scale)})
            ctx.runs.append(run)
            try:
                check_window(ctx, run, screen.name)
            finally:
                # Ended while its display still exists: a shell that loses its display exits on
                # an error, which a sanitizer build would report.
                run.stop()

    def check_window(ctx: Context, run: ShellRun, screen_name: str):
        window = poll(lambda: display.visible_windows_of(screen_name, run.pid), ctx.left(),
                      "the shell's window to be mapped")[0]

        def settled():
            facts = display.window_facts(screen_name, window)
            return facts if rect_of(facts) == expected else None

        try:
            facts = poll(settled, min(ctx.left(), 5.0), f"the window at {expected}")
        except AssertionError:
            facts = display.window_facts(screen_name, window)
        equal(rect_of(facts), expected, f"the window (x, y, width, height) on {size[0]}x{size[1]}@{scale}")
        equal(facts.min_size, minimum, "the minimum size hint in device pixels")
        states = display.window_states(screen_name, window)
        equal(MAXIMIZED <= states, maximised, f"maximised (_NET_WM_STATE {sorted(states)})")

        def page_fills(d):
            return (d.get("page") == "titlebar" and d.get("event") == "geometry"
                    and tuple(v * scale for v in d["viewport"]) == expected[2:])

        report = run.wait_result(page_fills, ctx.left(), f"the page to report a viewport of "
                                 f"{expected[2] // scale}x{expected[3] // scale} CSS pixels").data
        equal(report["scale"], scale, "the page's device pixel ratio")

        if maximised:
            # Restored, the window fits the screen and keeps its title bar on it.
            button = {k: v * scale for k, v in report["parts"]["toggleMaximize"].items()}
            display.click(screen_name, centre(facts, button))
            restored = RESTORED[(size, scale)]
            poll(lambda: not (display.window_states(screen_name, window) & MAXIMIZED), ctx.left(),
                 "the maximised state to end")
            poll(lambda: rect_of(display.window_facts(screen_name, window)) == restored, ctx.left(),
                 f"the restored window at {restored}")
    return case


CASES = [
    Case("cold-start-is-dark-until-load", "screens", 60, cold_start_is_dark_until_the_page_loads),
    Case("navigation-to-callback-is-dark", "screens", 60, navigation_to_the_callback_is_dark),
    Case("failure-page-and-recovery-are-dark", "screens", 90, failure_page_and_recovery_are_dark),
] + [
    Case(f"opens-fitting-{size[0]}x{size[1]}-at-{scale}", "screens", 60, opens_fitting(size, scale, *rest))
    for size, scale, *rest in SCREENS
]

