"""The shell's trace of how its window gets the page back: after a crash of its web process and
after a load that failed. With G_MESSAGES_DEBUG naming kestrona-recovery the shell writes each
decision, with its reason, as one debug line on standard output."""

from __future__ import annotations

import re

from harness.session import ShellRun
from harness.waiting import poll

ENV = {"G_MESSAGES_DEBUG": "kestrona-recovery"}
_LINE = re.compile(r"kestrona-recovery-DEBUG: [0-9:.]+: (.*)$")


def decisions(run: ShellRun) -> list[str]:
    """The decisions the shell has written so far, oldest first."""
    with open(run.stdout_path, encoding="utf-8", errors="replace") as f:
        return [m.group(1) for m in map(_LINE.search, f.read().splitlines()) if m]


def wait_decision(run: ShellRun, predicate, timeout: float, what: str, after: int = 0) -> tuple[int, str]:
    """The first decision after the first `after` ones that satisfies `predicate`, and its index."""
    def found():
        return next(((i, d) for i, d in enumerate(decisions(run)) if i >= after and predicate(d)), None)

    return poll(found, timeout, f"the shell's decision: {what} (decisions so far: {decisions(run)})")
