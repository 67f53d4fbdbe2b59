"""The shell's trace of the context menus it shows. With G_MESSAGES_DEBUG naming
kestrona-context-menu the shell writes one debug line on standard output per menu shown
("shown: ACTION ACTION ...", a separator as "-") and one when it closes ("closed")."""

from __future__ import annotations

import re

from harness.session import ShellRun
from harness.waiting import poll

ENV = {"G_MESSAGES_DEBUG": "kestrona-context-menu"}
_LINE = re.compile(r"kestrona-context-menu-DEBUG: [0-9:.]+: (.*)$")


def lines(run: ShellRun) -> list[str]:
    """What the shell has written so far, oldest first."""
    with open(run.stdout_path, encoding="utf-8", errors="replace") as f:
        return [m.group(1) for m in map(_LINE.search, f.read().splitlines()) if m]


def wait_shown(run: ShellRun, timeout: float, after: int) -> tuple[int, list[str]]:
    """The items of the first menu shown after the first `after` lines, with the number of lines
    up to and including its own."""
    def found():
        return next(((i + 1, line.split()[1:]) for i, line in enumerate(lines(run))
                     if i >= after and line.startswith("shown:")), None)

    return poll(found, timeout, f"a context menu after line {after} (trace so far: {lines(run)})")


def wait_closed(run: ShellRun, timeout: float, after: int) -> int:
    """The number of lines up to and including the first "closed" after the first `after`."""
    return poll(lambda: next((i + 1 for i, line in enumerate(lines(run)) if i >= after and line == "closed"), None),
                timeout, f"the context menu to close (trace so far: {lines(run)})")
