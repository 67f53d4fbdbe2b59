#!/usr/bin/env python3
"""Runs end-to-end cases of the Kestrona shell in a hermetic session.

  run_e2e.py --shell build/src/kestrona --app-host app.kestrona.test --suite navigation
  run_e2e.py --shell ... --app-host ... --case link-to-other-host-opens-in-browser
  run_e2e.py --list

The cases of one suite share one namespace, display and stand-in server; each launches its own
shell. The "no-display" suite runs without namespaces, since it needs no display and no server.
"""

from __future__ import annotations

import argparse
import os
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import namespace  # noqa: E402


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", help="the shell executable")
    parser.add_argument("--app-host", help="the application host the shell was built with")
    parser.add_argument("--suite", action="append", default=[], help="run the cases of this suite")
    parser.add_argument("--case", action="append", default=[], help="run this case")
    parser.add_argument("--no-window-manager", action="store_true", help="do not start openbox")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    return parser.parse_args(argv)


def main(argv) -> int:
    args = parse(argv)
    from cases import CASES, Context
    from cases_session import CASES as SESSION_CASES
    from cases_titlebar import CASES as TITLEBAR_CASES
    from cases_hostile import CASES as HOSTILE_CASES
    from cases_instance import CASES as INSTANCE_CASES
    from cases_failure import CASES as FAILURE_CASES
    from cases_screens import CASES as SCREEN_CASES
    from cases_desktop import CASES as DESKTOP_CASES
    from cases_remembered import CASES as REMEMBERED_CASES
    from cases_downloads import CASES as DOWNLOAD_CASES
    from cases_notifications import CASES as NOTIFICATION_CASES
    from cases_worker_notifications import CASES as WORKER_NOTIFICATION_CASES
    from cases_unread import CASES as UNREAD_CASES
    from cases_print import CASES as PRINT_CASES
    from cases_context_menu import CASES as CONTEXT_MENU_CASES
    from cases_spelling import CASES as SPELLING_CASES
    from cases_sandbox import CASES as SANDBOX_CASES
    from cases_uploads import CASES as UPLOAD_CASES
    from cases_accessibility import CASES as ACCESSIBILITY_CASES
    CASES = (CASES + REMEMBERED_CASES + CONTEXT_MENU_CASES + SPELLING_CASES + PRINT_CASES + SESSION_CASES
             + TITLEBAR_CASES + DESKTOP_CASES + HOSTILE_CASES + INSTANCE_CASES + FAILURE_CASES + SCREEN_CASES
             + DOWNLOAD_CASES + NOTIFICATION_CASES + SANDBOX_CASES + UPLOAD_CASES
             + ACCESSIBILITY_CASES + WORKER_NOTIFICATION_CASES + UNREAD_CASES)

    if args.list:
        for case in CASES:
            print(f"{case.suite:20} {case.name:52} {case.timeout:4.0f} s")
        return 0
    if not args.shell or not args.app_host:
        print("run_e2e.py: --shell and --app-host are required", file=sys.stderr)
        return 2
    selected = [c for c in CASES
                if (not args.suite and not args.case) or c.suite in args.suite or c.name in args.case]
    unknown = set(args.case) - {c.name for c in CASES}
    if unknown or not selected:
        print(f"run_e2e.py: no such case or suite: {sorted(unknown) or args.suite}", file=sys.stderr)
        return 2
    if not os.access(args.shell, os.X_OK):
        print(f"run_e2e.py: not an executable: {args.shell}", file=sys.stderr)
        return 2

    # One session per desktop: a run over several desktops runs itself once per desktop, each
    # in namespaces of its own.
    setups = list(dict.fromkeys(c.desktop for c in selected if c.suite != "no-display"))
    if len(setups) > 1:
        status = 0
        for setup in setups:
            names = [a for c in selected if c.desktop == setup or (c.suite == "no-display" and setup == setups[0])
                     for a in ("--case", c.name)]
            status |= subprocess.call([sys.executable, os.path.abspath(__file__), "--shell", args.shell,
                                       "--app-host", args.app_host, *names,
                                       *(["--no-window-manager"] if args.no_window_manager else [])])
        return 1 if status else 0

    needs_session = bool(setups)
    if needs_session and not namespace.inside():
        try:
            namespace.reexec_inside([os.path.abspath(__file__), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"run_e2e.py: FAILED, not skipped: {error}", file=sys.stderr)
            return 1

    session = None
    failures = 0
    try:
        if needs_session:
            from harness.gnome import GnomeUnavailable
            from harness.session import Options, Session
            started = time.monotonic()
            setup = setups[0]
            try:
                session = Session(Options(app_host=args.app_host, window_manager=not args.no_window_manager,
                                          desktop=setup.name, monitor=setup.monitor, scale=setup.scale,
                                          shell=os.path.abspath(args.shell)))
            except GnomeUnavailable as error:
                print(f"run_e2e.py: FAILED, not skipped: {error}", file=sys.stderr)
                return 1
            print(f"session ready in {time.monotonic() - started:.1f} s", flush=True)
        for case in selected:
            ctx = Context(session if case.suite != "no-display" else None, os.path.abspath(args.shell),
                          case.timeout)
            started = time.monotonic()
            try:
                case.run(ctx)
                print(f"PASS {case.name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as error:
                failures += 1
                print(f"FAIL {case.name} ({time.monotonic() - started:.1f} s): {error}", flush=True)
                if not isinstance(error, AssertionError):
                    traceback.print_exc()
                for run in ctx.runs:
                    tail = run.stderr()[-1500:]
                    if tail.strip():
                        print(f"  shell stderr (pid {run.pid}):\n" + "\n".join("    " + l for l in tail.splitlines()))
            finally:
                ctx.close()
    finally:
        if session is not None:
            session.close()
    print(f"{len(selected) - failures} of {len(selected)} cases passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
