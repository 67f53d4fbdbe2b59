"""The desktop's accessibility bus, as a screen reader's session has it.

A private session bus (harness/session_bus.py) with the accessibility bus launcher on it, started
before the shell: the engine exposes a page's tree only when the bus is there as its web process
starts. The launcher starts the accessibility bus at once and its registry on demand, as a
desktop with a screen reader on does. It is given no display, so it leaves the session's shared
X screen as it found it (it would name its bus on the screen's root window): programs find it
through the session bus, as everywhere.
"""

from __future__ import annotations

import os
import signal
import subprocess

from .session_bus import SessionBus
from .waiting import poll

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibilityBus:
    def __init__(self, folder: str, timeout: float):
        self.session = SessionBus(os.path.join(folder, "session-bus"))
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = {
            "PATH": os.environ["PATH"],
            "HOME": folder,
            "XDG_RUNTIME_DIR": runtime,
            "GSETTINGS_BACKEND": "memory",
            **self.session.env,
        }
        # A process group of its own, so that ending it ends the bus and registry it started.
        self.process = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            self.address = poll(self._address, timeout, "the accessibility bus to be named on the session bus")
        except BaseException:
            self.stop()
            raise

    def _address(self) -> str | None:
        if self.process.poll() is not None:
            raise RuntimeError(f"{LAUNCHER} ended with status {self.process.returncode}")
        result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                                env=self.env, capture_output=True, text=True, timeout=5)
        return result.stdout.strip() if result.returncode == 0 and "unix:" in result.stdout else None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(5)
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.session.stop()
