"""What the shell tells the desktop's launcher (dock): the launcher-entry signals
(com.canonical.Unity.LauncherEntry.Update) on a session bus, recorded by dbus-monitor: the
download progress and the unread count."""

from __future__ import annotations

import os
import re
import subprocess
from dataclasses import dataclass

from .waiting import poll

_SIGNAL = "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'"


@dataclass(frozen=True)
class Update:
    entry: str
    progress: float | None
    visible: bool | None
    count: int | None = None
    count_visible: bool | None = None


class LauncherEntryMonitor:
    def __init__(self, bus_address: str, folder: str, timeout: float = 10.0):
        self.log = os.path.join(folder, "launcher-entry.log")
        self._out = open(self.log, "w", encoding="utf-8")
        self.process = subprocess.Popen(["dbus-monitor", "--address", bus_address, _SIGNAL],
                                        stdin=subprocess.DEVNULL, stdout=self._out, stderr=subprocess.DEVNULL)
        # dbus-monitor prints the NameAcquired signal of its own connection once it listens.
        poll(lambda: "NameAcquired" in self._text() or self.process.poll() is not None, timeout,
             "dbus-monitor to listen on the session bus")

    def _text(self) -> str:
        with open(self.log, encoding="utf-8") as f:
            return f.read()

    def updates(self) -> list[Update]:
        found = []
        for block in self._text().split("\nsignal ")[1:]:
            if "member=Update" not in block:
                continue
            entry = re.search(r'^\s*string "([^"]*)"', block, re.M)
            progress = re.search(r'string "progress"\s*variant\s*double ([0-9.e+-]+)', block)
            visible = re.search(r'string "progress-visible"\s*variant\s*boolean (true|false)', block)
            count = re.search(r'string "count"\s*variant\s*int64 (-?[0-9]+)', block)
            count_visible = re.search(r'string "count-visible"\s*variant\s*boolean (true|false)', block)
            found.append(Update(entry.group(1) if entry else "",
                                float(progress.group(1)) if progress else None,
                                visible.group(1) == "true" if visible else None,
                                int(count.group(1)) if count else None,
                                count_visible.group(1) == "true" if count_visible else None))
        return found

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
        self._out.close()
