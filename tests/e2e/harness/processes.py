"""The process tree of a program: the shell and the web engine's helper processes it starts."""

from __future__ import annotations

import os


def descendants(root: int) -> list[int]:
    """Every process below `root` (not `root` itself), read from /proc."""
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces; the fields after it are fixed.
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, queue = [], [root]
    while queue:
        below = children.get(queue.pop(), [])
        found += below
        queue += below
    return found


def group_members(group: int) -> list[int]:
    """The processes of the process group `group` (a run's shell and the helpers it started)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        # state, ppid, pgrp: a zombie has ended but not been reaped, and holds no files.
        if int(fields[2]) == group and fields[0] != "Z":
            members.append(int(entry))
    return members
