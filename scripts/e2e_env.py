#!/usr/bin/env python3
"""Runs one command inside the end-to-end harness's hermetic environment, for manual work.

The command sees the application host served by the stand-in over trusted TLS, a virtual
display (or none with --no-display), a quiet desktop environment with fresh user folders, and
recording launchers first on PATH. When it ends, the stand-in's request log and the launcher
calls are printed and everything is torn down.

  scripts/e2e-env.sh build/src/kestrona
  scripts/e2e-env.sh --app-host app.kestrona.test bash
"""

from __future__ import annotations

import argparse
import os
import pathlib
import sys

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app-host", default="app.kestrona.test")
    parser.add_argument("--no-window-manager", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    if not args.command:
        parser.error("name a command to run")

    if not namespace.inside():
        try:
            namespace.reexec_inside([os.path.abspath(__file__), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"e2e-env: {error}", file=sys.stderr)
            return 1

    from harness.session import Options, Session

    with Session(Options(app_host=args.app_host, window_manager=not args.no_window_manager)) as session:
        run = session.launch(args.command[0], args.command[1:],
                             {"KESTRONA_E2E_APP_HOST": args.app_host,
                              "KESTRONA_E2E_START_ADDRESS": session.start_address},
                             interactive=True)
        status = run.process.wait()
        run.stop()
        print(f"e2e-env: {args.command[0]} ended with status {status}", file=sys.stderr)
        print("e2e-env: requests the stand-in received:", file=sys.stderr)
        for request in session.server.requests_since(0):
            print(f"  {request.scheme}:{request.port} {request.host} {request.line()}", file=sys.stderr)
        print("e2e-env: launcher calls:", file=sys.stderr)
        for call in run.launchers.calls():
            print(f"  {call.program} {' '.join(call.args)}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
