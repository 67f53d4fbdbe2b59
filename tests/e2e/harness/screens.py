"""More virtual screens beside the session's own, for cases that need a screen of another size.

Each is an Xvfb of the given size on another display number in the session's private socket
folder (the folder exists only in the session's mount namespace, so no number can collide with
a display of the machine), managed by its own openbox. Starting one costs a fraction of a
second, far less than a session, so a table of screen sizes shares the session's namespaces,
certificate and stand-in server.
"""

from __future__ import annotations

import os

from . import display

FIRST_EXTRA_NUMBER = display.DISPLAY_NUMBER + 1


class ExtraScreen:
    def __init__(self, session, size: tuple[int, int], number: int = FIRST_EXTRA_NUMBER):
        if session.xvfb is None:
            raise RuntimeError("extra screens need the session's own private display folder")
        self.size = size
        self._stops = []
        try:
            self.xvfb = display.Xvfb(size, private_socket_dir=False, number=number)
            self._stops.append(self.xvfb.stop)
            self.name = self.xvfb.name
            home = os.path.join(session.workdir, f"wm-{number}")
            os.makedirs(home, exist_ok=True)
            env = {"PATH": os.environ["PATH"], "HOME": home, "DISPLAY": self.name,
                   "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                   "XDG_CACHE_HOME": os.path.join(home, ".cache")}
            self._stops.append(display.Openbox(self.name, env).stop)
        except BaseException:
            self.close()
            raise

    def close(self):
        for stop in reversed(self._stops):
            stop()
        self._stops.clear()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
