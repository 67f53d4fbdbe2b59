"""What a screen reader finds in the shell's windows: the accessibility bus of a private session
bus (harness/accessibility_bus.py), and the shell's whole tree read through it, its menus and
message windows included (harness/atspi_dump.py, with the system's Python and its AT-SPI
bindings), with each object's locale and place on the screen.

A shell exposes its tree only when it starts with a session bus whose accessibility bus is
already there, and without NO_AT_BRIDGE; `Accessibility.env` gives it both.
"""

from __future__ import annotations

import json
import os
import subprocess
import time
from dataclasses import dataclass

from .accessibility_bus import AccessibilityBus
from .waiting import poll

SYSTEM_PYTHON = "/usr/bin/python3"
TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_dump.py")


@dataclass
class Node:
    role: str
    name: str
    depth: int
    locale: str = ""
    text: str = ""
    rect: tuple[int, int, int, int] | None = None


class Accessibility:
    def __init__(self, folder: str, timeout: float):
        self.bus = AccessibilityBus(folder, timeout)

    @property
    def env(self) -> dict[str, str | None]:
        """The environment a shell exposes its tree in: this session bus, and the bridge on."""
        return {**self.bus.session.env, "NO_AT_BRIDGE": None}

    def _run(self, pid: int, *args: str, timeout: float) -> list[dict]:
        result = subprocess.run([SYSTEM_PYTHON, TREE, str(pid), *args],
                                env={**self.bus.env, "PATH": "/usr/bin:/bin"}, capture_output=True,
                                text=True, timeout=timeout)
        lines = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
        if result.returncode != 0:
            raise AssertionError(f"reading the accessibility tree failed ({result.returncode}): "
                                 f"{lines or result.stderr.strip()[-1000:]}")
        return lines

    def tree(self, pid: int, timeout: float) -> list[Node]:
        return [Node(n["role"], n["name"], n["depth"], n.get("locale", ""), n.get("text", ""),
                     tuple(n["rect"]) if "rect" in n else None)
                for n in self._run(pid, timeout=min(timeout, 60))]

    def wait_for(self, pid: int, found, timeout: float, what: str) -> list[Node]:
        """Reads the tree until `found(tree)` is true, and returns that tree."""
        seen: list[list[Node]] = [[]]

        def read():
            try:
                seen[0] = self.tree(pid, timeout)
            except (AssertionError, subprocess.TimeoutExpired):
                seen[0] = []
            if seen[0] and found(seen[0]):
                return seen[0]
            time.sleep(0.25)  # each reading is a program of its own walking the whole tree
            return None

        try:
            return poll(read, timeout, what)
        except AssertionError as error:
            summary = [(n.role, n.name, n.text[:60]) for n in seen[0] if n.role in ("push button", "heading",
                                                                                      "paragraph", "document web")]
            raise AssertionError(f"{error}; the tree held {summary}") from None

    def press(self, pid: int, role: str, name: str, timeout: float):
        self._run(pid, "press", role, name, timeout=min(timeout, 60))

    def stop(self):
        self.bus.stop()
