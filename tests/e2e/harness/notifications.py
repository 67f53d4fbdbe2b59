"""The desktop's notification service, as a recording stand-in on a private session bus.

`notification_service.js` (run by gjs) owns org.freedesktop.Notifications, the service GLib's
notifications reach where no other notification service is on the bus, logs every notification
it is sent, and on request reports a click on one of its buttons as the desktop would.
"""

from __future__ import annotations

import json
import os
import subprocess

from .session_bus import SessionBus
from .waiting import poll

_SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_service.js")


class NotificationService:
    def __init__(self, folder: str, timeout: float = 10.0):
        self.bus = SessionBus(os.path.join(folder, "bus"))
        self.log = os.path.join(folder, "notifications.log")
        open(self.log, "w").close()
        self.process = subprocess.Popen(["gjs", _SERVICE, self.log], env={**os.environ, **self.bus.env},
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            poll(lambda: any(r.get("ready") for r in self._records()) or self.process.poll() is not None,
                 timeout, "the stand-in notification service to own its name")
            if self.process.poll() is not None:
                raise RuntimeError(f"the stand-in notification service ended with status {self.process.returncode}")
        except BaseException:
            self.stop()
            raise

    @property
    def env(self) -> dict[str, str]:
        return self.bus.env

    def _records(self) -> list[dict]:
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def notifications(self) -> list[dict]:
        """Every notification sent so far: id, app, icon, summary, body, actions (key, label, ...) and
        the launcher entry it names (desktopEntry)."""
        return [r for r in self._records() if "id" in r]

    def wait(self, predicate, timeout: float, what: str) -> dict:
        return poll(lambda: next((n for n in self.notifications() if predicate(n)), None), timeout,
                    f"{what} (notifications so far: {self.notifications()})")

    def click(self, notification: dict, label: str):
        """Clicks the button `label` of `notification`, as the user would in the desktop's list."""
        actions = notification["actions"]
        keys = {actions[i + 1]: actions[i] for i in range(0, len(actions) - 1, 2)}
        if label not in keys:
            raise AssertionError(f"no button {label!r} on the notification: {notification}")
        self.invoke(notification, keys[label])

    def activate(self, notification: dict):
        """Clicks the notification itself: its default action."""
        if "default" not in notification["actions"][::2]:
            raise AssertionError(f"no default action on the notification: {notification}")
        self.invoke(notification, "default")

    def invoke(self, notification: dict, key: str):
        subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                        "--object-path", "/org/freedesktop/Notifications",
                        "--method", "org.kestrona.test.NotificationRecorder.Click",
                        str(notification["id"]), key],
                       env={**os.environ, **self.bus.env}, check=True, stdout=subprocess.DEVNULL, timeout=10)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
        self.bus.stop()
