#!/usr/bin/env python3
"""Runs the built shell against the stand-in application, sealed off from the machine.

With a desktop display (DISPLAY or WAYLAND_DISPLAY set) the window appears there and the
session lasts until the window is closed. Without one the shell runs on a virtual display; once
the sign-in page has been drawn a screenshot is saved and the session ends. With --desktop gnome
that virtual display is a headless GNOME Shell on Wayland, and the screenshot shows the whole
desktop.

The shell runs in private namespaces: the application host resolves to the stand-in on
loopback, its certificate is trusted only there, and addresses the shell hands to the desktop's
browser are recorded and printed instead of opened.
"""

from __future__ import annotations

import argparse
import os
import pathlib
import sys
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402


def host_display_env() -> dict[str, str] | None:
    env: dict[str, str] = {}
    if os.environ.get("WAYLAND_DISPLAY"):
        socket = os.environ["WAYLAND_DISPLAY"]
        runtime = os.environ.get("XDG_RUNTIME_DIR", "")
        # The shell gets a runtime folder of its own, so the compositor's socket is named by
        # its full path.
        env["WAYLAND_DISPLAY"] = socket if os.path.isabs(socket) else os.path.join(runtime, socket)
    if os.environ.get("DISPLAY"):
        env["DISPLAY"] = os.environ["DISPLAY"]
        authority = os.environ.get("XAUTHORITY") or os.path.expanduser("~/.Xauthority")
        if os.path.exists(authority):
            env["XAUTHORITY"] = authority
    return env or None


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True)
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--screenshot", required=True, help="where to save the screenshot without a display")
    parser.add_argument("--timeout", type=float, default=60, help="seconds to wait for the page without a display")
    parser.add_argument("--desktop", choices=("x11", "gnome"), default="x11",
                        help="the virtual desktop without a display: Xvfb with openbox, or GNOME Shell on Wayland")
    args = parser.parse_args(argv)

    if not namespace.inside():
        # Decide about the display before entering the namespaces, from the caller's environment.
        os.environ["KESTRONA_DEMO_HOST_DISPLAY"] = "1" if host_display_env() else "0"
        try:
            namespace.reexec_inside([os.path.abspath(__file__), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"run-demo: {error}", file=sys.stderr)
            return 1

    from harness import display, x11
    from harness.session import Options, Session

    host_display = host_display_env() if os.environ.get("KESTRONA_DEMO_HOST_DISPLAY") == "1" else None
    desktop = "x11" if host_display is not None else args.desktop
    with Session(Options(app_host=args.app_host, host_display=host_display, desktop=desktop,
                         shell=os.path.abspath(args.shell))) as session:
        run = session.launch(os.path.abspath(args.shell))
        print(f"run-demo: shell started (pid {run.pid}) on {session.start_address}", flush=True)
        if host_display is not None:
            return follow_until_closed(run)
        try:
            run.wait_result(lambda d: d.get("page") == "login" and d.get("event") == "paint", args.timeout,
                            "the sign-in page to be drawn")
        except AssertionError as error:
            print(f"run-demo: {error}\n{run.stderr()[-2000:]}", file=sys.stderr)
            run.stop()
            return 1
        path = os.path.abspath(args.screenshot)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if session.gnome is not None:
            session.gnome.screenshot(path)
            run.stop()
            print(f"run-demo: the shell ran on a headless GNOME Shell.\nrun-demo: screenshot of the desktop: {path}",
                  flush=True)
            return 0
        windows = display.visible_windows_of(session.display, run.pid)
        region = None
        if len(windows) == 1:
            facts = display.window_facts(session.display, windows[0])
            region = (facts.x, facts.y, facts.width, facts.height)
        x11.screenshot(session.display, path, region)
        run.stop()
        print(f"run-demo: no display here, so the shell ran on a virtual one.\n"
              f"run-demo: screenshot of the window: {path}", flush=True)
    return 0


def follow_until_closed(run) -> int:
    """Prints what the shell asks of the server and of the browser until the window is closed."""
    print("run-demo: close the window to end the session.", flush=True)
    seen_requests = 0
    seen_calls = 0
    while run.process.poll() is None:
        requests = run.requests()
        for request in requests[seen_requests:]:
            print(f"  {request.host} {request.line()}", flush=True)
        seen_requests = len(requests)
        calls = run.launchers.calls()
        for call in calls[seen_calls:]:
            print(f"  would open in the browser: {' '.join(call.args)}", flush=True)
        seen_calls = len(calls)
        try:
            run.process.wait(0.25)
        except Exception:
            pass
    print(f"run-demo: the shell ended with status {run.process.returncode}", flush=True)
    return 0 if run.process.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
