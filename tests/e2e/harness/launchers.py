"""Recording stand-ins for the desktop's launchers.

They come first on the shell's PATH, so an address the shell hands to the desktop ends up as a
line in a log instead of in a browser, and nothing leaves the sandbox.
"""

from __future__ import annotations

import os
from dataclasses import dataclass

NAMES = ("xdg-open", "gio", "gnome-open", "kde-open", "wslview")

_STUB = """#!/bin/sh
# Records how it was called, one line per call: the program name and its arguments, separated
# by tabs. One printf keeps the line a single append.
line=$(basename "$0")
for arg in "$@"; do line="$line	$arg"; done
printf '%s\\n' "$line" >> '{log}'
"""


@dataclass(frozen=True)
class Call:
    program: str
    args: tuple[str, ...]


class Launchers:
    def __init__(self, workdir: str):
        self.bin = os.path.join(workdir, "launchers")
        self.log = os.path.join(workdir, "launcher-calls.log")
        os.makedirs(self.bin, exist_ok=True)
        open(self.log, "w").close()
        for name in NAMES:
            path = os.path.join(self.bin, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(_STUB.format(log=self.log))
            os.chmod(path, 0o755)

    def calls(self) -> list[Call]:
        with open(self.log, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f if line.endswith("\n")]
        return [Call(parts[0], tuple(parts[1:])) for parts in (line.split("\t") for line in lines)]

    def mark(self) -> int:
        return len(self.calls())

    def calls_since(self, mark: int) -> list[Call]:
        return self.calls()[mark:]
