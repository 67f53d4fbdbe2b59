#!/usr/bin/env python3
"""Does registering the scheme handler delay the sign-in? A cold start with a link, measured until
the stand-in application receives the sign-in callback, with the real desktop programs
("update-desktop-database", "xdg-mime") and with instant stand-ins for them, alternately, in one
hermetic session. Every run starts on a fresh account, so the real programs do their full work.
It prints the medians and their ratio (target: real / instant <= 1.02); it passes or fails nothing.

  run_deeplink.py --shell build/src/kestrona --app-host app.kestrona.test [--runs 9]
"""

from __future__ import annotations

import os
import statistics
import sys
import tempfile

from sign_in_bench import alternate, arguments, start_with_link


def instant_programs(folder: str) -> str:
    """A folder of programs that answer at once and do nothing."""
    for name in ("update-desktop-database", "xdg-mime"):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="ascii") as script:
            script.write("#!/bin/sh\nexit 0\n")
        os.chmod(path, 0o755)
    return folder


def main(argv: list[str]) -> int:
    args = arguments(__file__, __doc__, argv)
    if args is None:
        return 1

    from harness.session import Options, Session

    shell = os.path.abspath(args.shell)
    with tempfile.TemporaryDirectory() as stubs, Session(Options(app_host=args.app_host, window_manager=False)) as session:
        base_path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
        # The launcher stubs come first on PATH; the instant programs go right after them.
        instant_env = {"PATH": instant_programs(stubs) + ":" + base_path}
        samples = alternate({"real": lambda: start_with_link(session, shell, args.timeout, {}),
                             "instant": lambda: start_with_link(session, shell, args.timeout, instant_env)},
                            args.runs)

    real = statistics.median(samples["real"])
    instant = statistics.median(samples["instant"])
    print(f"\nmedians of {args.runs} runs each: real programs {real:.1f} ms, instant stand-ins {instant:.1f} ms")
    print(f"real / instant = {real / instant:.3f}x   (target <= 1.02x)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
