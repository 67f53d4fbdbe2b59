#!/usr/bin/env python3
"""Start-up cost of the shell against the floor: a bare WebKitGTK window on the same page.

The programs run in the end-to-end harness's hermetic session and load the same sign-in page
of the stand-in application, in turn (floor, shell, saved, then shell, saved, floor, ...), so
that drifts of a busy machine spread evenly over all. With --before, a second build of the
shell (an earlier version) takes part in the same rotation, so a change is compared with the
floor and with what it changed in one run.

The entry "saved" is the same shell started as a returning user: its state folder
(XDG_STATE_HOME/kestrona-desktop/) already holds the files the shell reads at start, copied from
saved-state/ before each run: the window state, the notification grant for the application
host and the remembered print settings, byte for byte as the shell's writers produce them (the
first two by GKeyFile, the print settings by the toolkit's own key-file form). "saved vs shell"
is then the start-up cost of reading the saved state. The saved window is 1280x832 at (320, 124)
at 110 % zoom: the size and place a first start picks on the harness's 1920x1080 screen (see
src/window/placement/initial_geometry.h), so that both starts paint a window of the same area
and the comparison holds what is read, not how many pixels are drawn; the zoom differs from the
first start's 100 % as a returning user's would. A saved run whose window-state.ini was
rewritten is refused: the shell writes the file only when the window's state differs from what
it read, so an untouched file shows that it opened from the saved state.

For every run it measures, from the moment the process is started:
  - first request: when the stand-in received the first request of the process;
  - load: when it received the page's report sent from its load event;
  - painted: when it received the report sent from the second animation frame after load,
    the first frame that starts after the loaded page was drawn;
  - mapped: when the program's window appeared on the display;
  - drawn: when the window first showed more than one colour, the first frame with the page
    on the screen (see frame_watch.py); "mapped to drawn" is the time a user looks at a bare
    window, white or dark;
and, 2 s after the paint report, the memory of the process and all its descendants (the web
engine's helper processes): their proportional memory (PSS) summed, and the distinct physical
pages they map (memory.py), in all and by role: the program's own process, the web process, the
network process and the sandbox's helpers (bubblewrap and the bus proxy).

There are two floors: the bare program as it is ("floor"), and the same with its web process in
the engine's sandbox ("sandboxed"), the way the shell runs its pages; the shell is held to the
sandboxed floor. It prints the medians and the ratios of each shell to both floors and of the
saved start to the first start; it passes or fails nothing.

  run_startup.py --shell build/src/kestrona --floor build/bench/startup/bench_floor_browser \\
                 --app-host app.kestrona.test [--runs 7] [--before OTHER/src/kestrona]
"""

from __future__ import annotations

import argparse
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Callable

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402
from harness.processes import descendants  # noqa: E402

from frame_watch import FrameWatch  # noqa: E402
from memory import breakdown_mib  # noqa: E402

# Memory is read this long after the paint report: the helpers have settled by then, and it is
# part of what is measured, not a wait for an event.
SETTLE_BEFORE_MEMORY_S = 2.0


def pss_kib(pid: int) -> int:
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


SAVED_STATE = pathlib.Path(__file__).resolve().parent / "saved-state"
STATE_FOLDER = "kestrona-desktop"


@dataclass
class Program:
    path: str
    args: list[str] = field(default_factory=list)
    # Runs before each start, outside the measured time; returns the environment the program is
    # started with on top of the harness's fresh one.
    prepare: Callable[[object], dict[str, str]] | None = None
    # Runs after each start, once the program has ended; raises when the run measured something
    # other than what it was meant to.
    verify: Callable[[dict[str, str]], None] | None = None


def prepare_saved_state(session) -> dict[str, str]:
    """A state folder of its own for every run, since a run may rewrite what it found."""
    state_home = tempfile.mkdtemp(prefix="saved-state-", dir=session.workdir)
    shutil.copytree(SAVED_STATE, state_home, dirs_exist_ok=True)
    return {"XDG_STATE_HOME": state_home}


def verify_saved_state(env: dict[str, str]) -> None:
    name = "window-state.ini"
    kept = (pathlib.Path(env["XDG_STATE_HOME"]) / STATE_FOLDER / name).read_bytes()
    if kept != (SAVED_STATE / STATE_FOLDER / name).read_bytes():
        raise RuntimeError(f"the saved start rewrote {name}, so it did not open from the saved state:\n"
                           + kept.decode(errors="replace"))


def measure(session, program: Program, timeout: float) -> dict[str, float]:
    extra_env = program.prepare(session) if program.prepare else None
    watch = FrameWatch(session.display)
    watch.start()
    run = session.launch(program.path, program.args, extra_env)
    try:
        first = run.wait_request(lambda r: True, timeout, "the first request")
        load = run.wait_result(lambda d: d.get("page") == "login" and d.get("event") == "load",
                               timeout, "the load report")
        paint = run.wait_result(lambda d: d.get("page") == "login" and d.get("event") == "paint",
                                timeout, "the paint report")
        if not watch.wait_drawn(timeout):
            raise RuntimeError(f"the window showed no page within {timeout} s of the paint report"
                               + (f": {watch.error}" if watch.error else ""))
        time.sleep(SETTLE_BEFORE_MEMORY_S)
        tree = [run.pid, *descendants(run.pid)]
        distinct = breakdown_mib(run.pid, tree)
        sample = {
            "first_request_ms": (first.at - run.started) * 1000,
            "load_ms": (load.at - run.started) * 1000,
            "painted_ms": (paint.at - run.started) * 1000,
            "mapped_ms": (watch.mapped - run.started) * 1000,
            "drawn_ms": (watch.drawn - run.started) * 1000,
            "map_to_drawn_ms": (watch.drawn - watch.mapped) * 1000,
            "pss_mib": sum(pss_kib(pid) for pid in tree) / 1024,
            "processes": len(tree),
            **{f"distinct_{role}_mib": distinct.get(role, 0.0) for role in ROLE_KEYS},
        }
    finally:
        watch.stop()
        run.stop()
    if program.verify:
        program.verify(run.env)
    return sample


ROLE_KEYS = ("all", "own", "web", "network", "sandbox helpers")
METRICS = [("first_request_ms", "first request", "ms"), ("load_ms", "load", "ms"),
           ("painted_ms", "first painted frame", "ms"), ("mapped_ms", "window mapped", "ms"),
           ("drawn_ms", "page on screen", "ms"), ("map_to_drawn_ms", "mapped to page on screen", "ms"),
           ("pss_mib", "PSS 2 s after paint", "MiB")] + [
    (f"distinct_{role}_mib", f"distinct pages: {role}", "MiB") for role in ROLE_KEYS]


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--before", help="an earlier build of the shell, measured in the same rotation")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args(argv)
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    if not namespace.inside():
        try:
            namespace.reexec_inside([os.path.abspath(__file__), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"run_startup: {error}", file=sys.stderr)
            return 1

    from harness.session import Options, Session

    with Session(Options(app_host=args.app_host, window_manager=False)) as session:
        programs = {
            "floor": Program(os.path.abspath(args.floor), [session.start_address]),
            "sandboxed": Program(os.path.abspath(args.floor), ["--sandbox", session.start_address]),
            "shell": Program(os.path.abspath(args.shell)),
            "saved": Program(os.path.abspath(args.shell), prepare=prepare_saved_state, verify=verify_saved_state),
        }
        if args.before:
            programs["before"] = Program(os.path.abspath(args.before))
        names = list(programs)
        # One run of each first, not counted: it fills the page cache for all alike.
        for program in programs.values():
            measure(session, program, args.timeout)
        samples: dict[str, list[dict[str, float]]] = {name: [] for name in names}
        for round_number in range(args.runs):
            # Every program takes every place in the order equally often.
            shift = round_number % len(names)
            order = names[shift:] + names[:shift]
            if round_number // len(names) % 2:
                order.reverse()
            for name in order:
                sample = measure(session, programs[name], args.timeout)
                samples[name].append(sample)
                print(f"run {round_number + 1:2} {name:9}  " + "  ".join(
                    f"{label} {sample[key]:7.1f} {unit}" for key, label, unit in METRICS)
                    + f"  ({sample['processes']} processes)", flush=True)

    # Each shell against both floors, and the saved start against the first start: the cost of
    # reading the saved state. The sandboxed floor against the bare one is the sandbox's own cost.
    shells = [name for name in names if name not in ("floor", "sandboxed")]
    pairs = ([("sandboxed", "floor")] + [(name, "sandboxed") for name in shells] + [("shell", "floor")]
             + [("saved", "shell")])
    print(f"\nmedians of {args.runs} runs each")
    print(f"{'':40}" + "".join(f"{name:>10}" for name in names)
          + "".join(f"   {a} vs {b}" for a, b in pairs) + "   (target)")
    for key, label, unit in METRICS:
        medians = {name: statistics.median(s[key] for s in samples[name]) for name in names}
        if unit == "ms":
            comparisons = [f"{medians[a] / medians[b]:.3f}x" if medians[b] else "-" for a, b in pairs]
            target = "(shell vs sandboxed <= 1.05x)"
        else:
            comparisons = [f"{medians[a] - medians[b]:+.1f} MiB" for a, b in pairs]
            target = "(shell vs sandboxed <= +8 MiB, all pages)" if key == "distinct_all_mib" else ""
        print(f"{label + ' (' + unit + ')':40}" + "".join(f"{medians[name]:10.1f}" for name in names)
              + "".join(f"   {c:>{len(a) + len(b) + 4}}" for c, (a, b) in zip(comparisons, pairs))
              + f"   {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
