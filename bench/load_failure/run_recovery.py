#!/usr/bin/env python3
"""How long the shell takes to come back when the application host does.

The shell starts while the host refuses connections and shows its failure page. After an outage
of a given length the host comes back; the figure is the time from that moment to the start
page's load report. Two ways back are measured in the same run, alternately:
  - schedule: the network stays up, only the host returns; the shell finds it at its next retry
    (waits of 1, 2, 4, 8, 16 and then 30 s);
  - network: the machine was offline (no default route) and the host returns together with the
    network; the network monitor's signal makes the shell retry at once.
It prints every run and the medians; it passes or fails nothing.

  run_recovery.py --shell build/src/kestrona --app-host app.kestrona.test [--outages 3,6,12] [--runs 2]
"""

from __future__ import annotations

import argparse
import os
import pathlib
import statistics
import sys
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402


def main(argv) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True)
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--outages", default="3,6,12", help="seconds from the shell's start to the host's return")
    parser.add_argument("--runs", type=int, default=2)
    args = parser.parse_args(argv)
    if not namespace.inside():
        namespace.reexec_inside([os.path.abspath(__file__), *argv])

    from cases import Context
    from cases_failure import FailureContext, wait_page_text
    from harness import network
    from harness.session import Options, Session

    outages = [float(o) for o in args.outages.split(",")]
    results: dict[tuple[str, float], list[float]] = {}
    with Session(Options(app_host=args.app_host)) as session:
        for _ in range(args.runs):
            for outage in outages:
                for way in ("schedule", "network"):
                    ctx = Context(session, os.path.abspath(args.shell), outage + 60)
                    try:
                        with FailureContext(ctx, "down", route=(way == "schedule")):
                            run = ctx.launch()
                            window = ctx.the_window(run)
                            wait_page_text(ctx, window, "can't reach" if way == "schedule" else "offline")
                            time.sleep(max(0.0, run.started + outage - time.monotonic()))
                            back = time.monotonic()
                            session.server.set_https("up")
                            if way == "network":
                                network.set_default_route(True)
                            report = run.wait_result(lambda d: d.get("page") == "login" and d.get("event") == "load",
                                                     ctx.left(), "the start page's load")
                            took = report.at - back
                            results.setdefault((way, outage), []).append(took)
                            print(f"{way:8} outage {outage:5.1f} s: start page loaded {took:6.2f} s after the host "
                                  f"came back", flush=True)
                    finally:
                        ctx.close()
    print("\nmedians (s from the host's return to the start page's load):")
    for outage in outages:
        schedule = statistics.median(results[("schedule", outage)])
        net = statistics.median(results[("network", outage)])
        print(f"  outage {outage:5.1f} s   schedule {schedule:6.2f}   network signal {net:6.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
