"""The process tree of a program: the shell and the web engine's helper processes it starts."""

from __future__ import annotations

import os
from collections.abc import Iterator


def _stats() -> Iterator[tuple[int, list[str]]]:
    """Every process in /proc with the fields of its stat line after the command name (state,
    ppid, pgrp, ...); one that ends while being read is passed over."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces; the fields after it are fixed.
        yield int(entry), stat[stat.rindex(")") + 2:].split()


def descendants(root: int) -> list[int]:
    """Every process below `root` (not `root` itself), read from /proc."""
    children: dict[int, list[int]] = {}
    for pid, fields in _stats():
        children.setdefault(int(fields[1]), []).append(pid)
    found, queue = [], [root]
    while queue:
        below = children.get(queue.pop(), [])
        found += below
        queue += below
    return found


def group_members(group: int) -> list[int]:
    """The processes of the process group `group` (a run's shell and the helpers it started)."""
    # A zombie has ended but not been reaped, and holds no files.
    return [pid for pid, fields in _stats() if int(fields[2]) == group and fields[0] != "Z"]


def program_name(pid: int) -> str:
    """The process's program file name, from its command line (the kernel's own name for a process
    is cut to 15 characters: "WebKitWebProces"); empty once it has ended."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            program = f.read().split(b"\0", 1)[0]
    except OSError:
        return ""
    return os.path.basename(program.decode("utf-8", "replace"))
