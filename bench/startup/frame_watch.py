"""Watches a display while one program starts: when its window is mapped, and when the window
first shows more than a single colour, the first frame with something of the page drawn. A bare
window, whatever its colour (the engine's white, the shell's dark background, the screen's black
behind a window that has not drawn yet), is one colour; the stand-in's sign-in page is not
anywhere (its background is a gradient).

The display must have no window manager, so that the program's window is a child of the root.
Nine rows across the window are grabbed every few milliseconds, so the watch costs little of
the machine's time.
"""

from __future__ import annotations

import sys
import threading
import time
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from harness import x11  # noqa: E402

INTERVAL_S = 0.005
ROWS = 9


def _one_colour(frame: x11.Frame) -> bool:
    row = frame.data[:frame.width * 4]
    return all(row[c::4].count(row[c]) == frame.width for c in range(3))


class FrameWatch(threading.Thread):
    def __init__(self, display: str):
        super().__init__(daemon=True)
        self.display = display
        self.mapped: float | None = None
        self.drawn: float | None = None
        self._stopping = threading.Event()
        self.error: BaseException | None = None

    def run(self):
        try:
            with x11.Grabber(self.display) as grabber:
                rect = None
                while not self._stopping.is_set():
                    if rect is None:
                        windows = grabber.viewable_top_levels()
                        if windows:
                            self.mapped = time.monotonic()
                            rect = max(windows, key=lambda w: w[1][2] * w[1][3])[1]
                    else:
                        x, y, width, height = rect
                        for k in range(1, ROWS + 1):
                            frame = grabber.grab((x, y + height * k // (ROWS + 1), width, 1))
                            if frame is not None and not _one_colour(frame):
                                self.drawn = time.monotonic()
                                return
                    self._stopping.wait(INTERVAL_S)
        except BaseException as error:  # reported by the caller
            self.error = error

    def wait_drawn(self, timeout: float) -> bool:
        self.join(timeout)
        return self.drawn is not None

    def stop(self):
        self._stopping.set()
        self.join(5)
