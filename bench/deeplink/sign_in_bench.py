"""What the sign-in link benchmarks share: the link and the callback it leads to, their command
line, and the private namespaces they run in. Importing it puts the end-to-end harness on the
import path."""

from __future__ import annotations

import argparse
import os
import pathlib
import sys
from collections.abc import Callable

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402

LINK = "kestrona://cb?code=abc&state=xyz"
CALLBACK = "GET /auth/callback?code=abc&state=xyz"


def arguments(script: str, doc: str | None, argv: list[str]) -> argparse.Namespace | None:
    """The benchmark's arguments, once `script` runs inside its own namespaces (it is run again
    there when not yet); None, said on standard error, when those namespaces cannot be made."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True)
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args(argv)

    if not namespace.inside():
        try:
            namespace.reexec_inside([os.path.abspath(script), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"{pathlib.Path(script).stem}: {error}", file=sys.stderr)
            return None
    return args


def until_callback(run, timeout: float) -> float:
    """Milliseconds from the start of `run` until the stand-in application received the sign-in
    callback of the link."""
    callback = run.wait_request(lambda r: r.line() == CALLBACK, timeout, "the sign-in callback")
    return (callback.at - run.started) * 1000


def start_with_link(session, shell: str, timeout: float, extra_env: dict[str, str] | None = None) -> float:
    """A start of the shell with the link, measured until its sign-in callback; stopped after."""
    run = session.launch(shell, [LINK], extra_env=extra_env)
    try:
        return until_callback(run, timeout)
    finally:
        run.stop()


def alternate(measures: dict[str, Callable[[], float]], runs: int) -> dict[str, list[float]]:
    """The samples of every measure: each is run once to warm up, not counted, then `runs` rounds
    of all of them, in the reverse order every other round so that none always comes first.
    Every sample is printed as it comes."""
    for measure in measures.values():
        measure()
    width = max(map(len, measures))
    samples: dict[str, list[float]] = {name: [] for name in measures}
    for round_number in range(runs):
        order = list(measures) if round_number % 2 == 0 else list(reversed(measures))
        for name in order:
            elapsed = measures[name]()
            samples[name].append(elapsed)
            print(f"run {round_number + 1:2} {name:{width}} callback after {elapsed:7.1f} ms", flush=True)
    return samples
