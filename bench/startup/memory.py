"""The physical memory of a program's process tree, counted once per page, and who holds it.

A page that several processes map (the engine's libraries, memory the UI and web processes
share) is one page of the machine's memory. Summing each process's resident size counts it once
per process; summing PSS splits it with processes outside the tree. Counting the distinct page
frames the tree maps (from /proc/PID/pagemap, which shows frame numbers to root) is what the
program costs the machine. Each role's figure is the distinct pages of its processes alone, so
a page that two roles share counts in both, and the roles add up to more than the whole.
"""

from __future__ import annotations

import os
import struct

from harness.processes import program_name

PAGE = os.sysconf("SC_PAGE_SIZE")
_PRESENT = 1 << 63
_FRAME = (1 << 55) - 1

# The roles of the processes of a run, by program name.
ROLES = (("web", "WebKitWebProcess"), ("network", "WebKitNetworkProcess"),
         ("sandbox helpers", "bwrap"), ("sandbox helpers", "xdg-dbus-proxy"))


def role_of(pid: int, root: int) -> str:
    if pid == root:
        return "own"
    name = program_name(pid)
    return next((role for role, program in ROLES if program == name), "other")


def _resident_ranges(pid: int):
    """The address ranges of the process that hold resident pages (from smaps, so the engine's
    large reservations with nothing in them are never read page by page)."""
    start = end = None
    with open(f"/proc/{pid}/smaps", encoding="ascii", errors="replace") as f:
        for line in f:
            first = line.split(" ", 1)[0]
            if "-" in first and not first.endswith(":"):
                low, high = first.split("-")
                start, end = int(low, 16), int(high, 16)
            elif first == "Rss:" and int(line.split()[1]) > 0 and start is not None:
                yield start, end


def frames(pid: int) -> set[int]:
    """The page frames the process maps now; empty when it has ended."""
    found: set[int] = set()
    try:
        with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
            for start, end in _resident_ranges(pid):
                pagemap.seek(start // PAGE * 8)
                data = pagemap.read((end - start) // PAGE * 8)
                for (entry,) in struct.iter_unpack("<Q", data):
                    if entry & _PRESENT and entry & _FRAME:
                        found.add(entry & _FRAME)
    except OSError:
        pass
    return found


def breakdown_mib(root: int, pids: list[int]) -> dict[str, float]:
    """Distinct resident pages of the whole tree ("all") and of each role's processes, in MiB."""
    by_role: dict[str, set[int]] = {}
    for pid in pids:
        by_role.setdefault(role_of(pid, root), set()).update(frames(pid))
    every = set().union(*by_role.values()) if by_role else set()
    sizes = {role: len(pages) * PAGE / 2**20 for role, pages in by_role.items()}
    sizes["all"] = len(every) * PAGE / 2**20
    return sizes
