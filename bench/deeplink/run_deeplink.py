#!/usr/bin/env python3
"""Does registering the scheme handler delay the sign-in? A cold start with a link, measured until
the stand-in application receives the sign-in callback, with the real desktop programs
("update-desktop-database", "xdg-mime") and with instant stand-ins for them, alternately, in one
hermetic session. Every run starts on a fresh account, so the real programs do their full work.
It prints the medians and their ratio (target: real / instant <= 1.02); it passes or fails nothing.

  run_deeplink.py --shell build/src/kestrona --app-host app.kestrona.test [--runs 9]
"""

from __future__ import annotations

import argparse
import os
import pathlib
import statistics
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import namespace  # noqa: E402

LINK = "kestrona://cb?code=abc&state=xyz"
CALLBACK = "GET /auth/callback?code=abc&state=xyz"


def instant_programs(folder: str) -> str:
    """A folder of programs that answer at once and do nothing."""
    for name in ("update-desktop-database", "xdg-mime"):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="ascii") as script:
            script.write("#!/bin/sh\nexit 0\n")
        os.chmod(path, 0o755)
    return folder


def measure(session, shell: str, extra_env: dict[str, str], timeout: float) -> float:
    run = session.launch(shell, [LINK], extra_env=extra_env)
    try:
        callback = run.wait_request(lambda r: r.line().startswith(CALLBACK), timeout, "the sign-in callback")
        return (callback.at - run.started) * 1000
    finally:
        run.stop()


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True)
    parser.add_argument("--app-host", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args(argv)

    if not namespace.inside():
        try:
            namespace.reexec_inside([os.path.abspath(__file__), *argv])
        except namespace.NamespaceUnavailable as error:
            print(f"run_deeplink: {error}", file=sys.stderr)
            return 1

    from harness.session import Options, Session

    shell = os.path.abspath(args.shell)
    with tempfile.TemporaryDirectory() as stubs, Session(Options(app_host=args.app_host, window_manager=False)) as session:
        base_path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
        variants = {
            "real": {},
            # The launcher stubs come first on PATH; the instant programs go right after them.
            "instant": {"PATH_PREFIX": instant_programs(stubs)},
        }

        def env_for(name: str) -> dict[str, str]:
            prefix = variants[name].get("PATH_PREFIX")
            return {} if not prefix else {"PATH": prefix + ":" + base_path}

        for name in variants:  # one warm-up each, not counted
            measure(session, shell, env_for(name), args.timeout)
        samples: dict[str, list[float]] = {name: [] for name in variants}
        for round_number in range(args.runs):
            order = ["real", "instant"] if round_number % 2 == 0 else ["instant", "real"]
            for name in order:
                elapsed = measure(session, shell, env_for(name), args.timeout)
                samples[name].append(elapsed)
                print(f"run {round_number + 1:2} {name:7} callback after {elapsed:7.1f} ms", flush=True)

    real = statistics.median(samples["real"])
    instant = statistics.median(samples["instant"])
    print(f"\nmedians of {args.runs} runs each: real programs {real:.1f} ms, instant stand-ins {instant:.1f} ms")
    print(f"real / instant = {real / instant:.3f}x   (target <= 1.02x)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
