#!/usr/bin/env python3
"""How fast does a sign-in link reach a shell that is already open? A start with a link hands it
over to the running shell, measured from that start until the stand-in application receives the
sign-in callback from the running window, against a cold start with the same link measured until
its own window requests the callback. Both alternate in one hermetic session. It prints the
medians and their ratio (target: hand-over / cold start <= 0.25); it passes or fails nothing.

  run_handover.py --shell build/src/kestrona --app-host app.kestrona.test [--runs 9]
"""

from __future__ import annotations

import os
import pathlib
import statistics
import sys
import time

from sign_in_bench import LINK, alternate, arguments, start_with_link, until_callback

USER_FOLDERS = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                "XDG_RUNTIME_DIR")


def hand_over(session, shell: str, user_env: dict[str, str], timeout: float) -> float:
    run = session.launch(shell, [LINK], extra_env=user_env)
    try:
        status = run.wait_exit(timeout)
        ended = (time.monotonic() - run.started) * 1000
        if status != 0:
            raise RuntimeError(f"the start that handed over ended with status {status}")
        elapsed = until_callback(run, timeout)
        print(f"   (the start that handed over ended after {ended:7.1f} ms)", flush=True)
        return elapsed
    finally:
        run.stop()


def main(argv: list[str]) -> int:
    args = arguments(__file__, __doc__, argv)
    if args is None:
        return 1

    from harness.session import Options, Session
    from harness.session_bus import SessionBus
    from harness.waiting import poll

    shell = os.path.abspath(args.shell)
    with Session(Options(app_host=args.app_host, window_manager=False)) as session:
        bus = SessionBus(os.path.join(session.workdir, "bus"))
        primary = None
        try:
            primary = session.launch(shell, [], extra_env=bus.env)
            primary.wait_result(lambda d: d.get("page") == "login" and d.get("event") == "load", args.timeout,
                                "the running shell's sign-in page")
            # The running shell registers the scheme handler a moment after its first load; the
            # desktop programs of that registration would compete with the first measurements.
            mimeapps = os.path.join(primary.env["XDG_CONFIG_HOME"], "mimeapps.list")
            poll(lambda: os.path.exists(mimeapps)
                 and "x-scheme-handler/kestrona=" in pathlib.Path(mimeapps).read_text(),
                 args.timeout, "the running shell's handler registration")
            user_env = {**{name: primary.env[name] for name in USER_FOLDERS}, **bus.env}
            measures = {"hand-over": lambda: hand_over(session, shell, user_env, args.timeout),
                        # No session bus: nothing to hand over to, the start opens its own
                        # window as the first start of a session does.
                        "cold": lambda: start_with_link(session, shell, args.timeout)}
            samples = alternate(measures, args.runs)
        finally:
            if primary is not None:
                primary.stop()
            bus.stop()

    handed = statistics.median(samples["hand-over"])
    cold = statistics.median(samples["cold"])
    print(f"\nmedians of {args.runs} runs each: hand-over {handed:.1f} ms, cold start {cold:.1f} ms")
    print(f"hand-over / cold start = {handed / cold:.3f}x   (target <= 0.25x)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
