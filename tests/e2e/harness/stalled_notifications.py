"""A notification server that hangs, on a private session bus: it records each call and answers
none (stalled_notifications.js, run with gjs)."""

from __future__ import annotations

import json
import os
import subprocess

from .session_bus import SessionBus
from .waiting import poll

_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stalled_notifications.js")


class StalledNotificationServer:
    def __init__(self, bus: SessionBus, folder: str, timeout: float):
        os.makedirs(folder, exist_ok=True)
        self.record = os.path.join(folder, "notification-calls.json")
        self.process = subprocess.Popen(["gjs", _SCRIPT, self.record], env={**os.environ, **bus.env},
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        poll(lambda: os.path.exists(self.record) or self.process.poll() is not None, timeout,
             "the stalled notification server to own its name")
        if self.process.poll() is not None:
            raise RuntimeError(f"the stalled notification server ended with status {self.process.returncode}")

    def calls(self) -> list[dict]:
        try:
            with open(self.record, encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return []

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
