"""End-to-end cases of files the user hands to the page, with the web engine's sandbox on.

The composer page (standin/pages/scenario/composer.html) uploads, as form data, a file given to
its attach button: chosen in the file chooser the button opens, or dragged from the file manager
and dropped on the button. The stand-in records every file it receives, byte for byte. The file
lives in the user's home, which the sandboxed web process cannot see: the engine's network
process, outside the sandbox, reads it. A file dropped anywhere else on the page never takes the
window away from the application. On X11, with real pointer input and real keys.

The file chooser is GTK's own dialog, opened by the web view on a click on the attach button. The
drag source is a recording stand-in of the file manager (harness/drag_source.py), since no file
manager can be installed here; the drag and the drop are the desktop's real ones.

The page's own drop zone (an element that takes the drag and reads the drop's files) gets no file
from this engine for a file dragged in from another program, with the sandbox on or off: the drop
carries the file's address only, which the engine keeps from pages. No case drops there.
"""

from __future__ import annotations

import os
import pathlib
import signal
import subprocess
import time

from cases import Case, Context, check, equal, no_requests_to_other_host
from cases_sandbox import web_processes
from cases_titlebar import centre, placed
from harness import x11
from harness.desktops import Rect
from harness.session import ShellRun
from harness.waiting import Timeout, poll

# Every byte value, line ends of both kinds and a NUL among them: any change on the way shows.
CHOSEN = ("quarterly figures.bin", bytes(range(256)) * 48 + b"\r\n\n\r\0end of file\n")
# A file the engine would show in the window were it let to load it, so a drop beside the page's
# controls that the shell let through would replace the page (a file it cannot show would become
# a download instead, and the page would stay either way).
DROPPED = ("meeting notes.html", "<!doctype html><title>Notes</title>\r\n<p>Zürich, 3 €\n".encode("utf-8") * 300)
# The chooser's list shows a folder once its first item is selected, a row across the list in the
# selection colour: several times as many pixels as the selected place in the side bar (counted on
# a grid of every 4th pixel).
LISTED_FOLDER_PIXELS = 750
# The Python of Debian's packages, where GTK's bindings are installed.
SYSTEM_PYTHON = "/usr/bin/python3"
# How often, and how long each time, a drag moves on before the page must have seen it.
NUDGES = 40
NUDGE_WAIT_S = 0.25
DRAG_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "harness", "drag_source.py")


def user_file(run: ShellRun, file: tuple[str, bytes]) -> str:
    """The file in the user's Documents folder, where a person keeps such a file."""
    folder = os.path.join(run.env["HOME"], "Documents")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, file[0])
    with open(path, "wb") as f:
        f.write(file[1])
    return path


def composer(ctx: Context) -> tuple[ShellRun, int, Rect, dict]:
    """A shell on the composer page, its window placed and focused, and the page's layout."""
    run = ctx.launch(scenario="composer")
    layout = ctx.wait_report(run, "layout", "composer")
    window = ctx.the_window(run)
    rect = placed(ctx, window, tuple(int(v * layout["scale"]) for v in layout["viewport"]))
    ctx.focus(window)
    return run, window, rect, layout


def wait_upload(ctx: Context, run: ShellRun, via: str):
    upload = run.server.wait_upload(lambda u: u.via == via, run.started, ctx.left())
    if upload is None:
        raise Timeout(f"no upload via {via} reached the server; page reports: "
                      f"{[r.data for r in run.server.results_since(run.started)]}")
    return upload


def check_uploaded(ctx: Context, run: ShellRun, via: str, path: str, load_id: str):
    name, contents = os.path.basename(path), pathlib.Path(path).read_bytes()
    upload = wait_upload(ctx, run, via)
    equal((upload.field, upload.filename), ("file", name), f"the form field and file name of the upload via {via}")
    equal(len(upload.data), len(contents), f"the size of the file uploaded via {via}")
    check(upload.data == contents, f"the bytes uploaded via {via} are not the file's")
    report = run.wait_result(lambda d: d.get("event") == "uploaded" and d.get("via") == via, ctx.left(),
                             f"the page's report of the upload via {via}").data
    equal((report["status"], report["size"], report["loadId"]), (201, len(contents), load_id),
          f"the page's report of the upload via {via}")
    # The web process never had the file: the network process read it.
    for pid in web_processes(ctx, run.pid):
        check(not os.path.exists(f"/proc/{pid}/root{path}"), f"web process {pid} sees {path}")


def selection_pixels(ctx: Context, window: int) -> int:
    """How many pixels of the window have the theme's selection blue, on a grid of every 4th pixel
    in both directions."""
    frame = ctx.desktop.pixels(ctx.desktop.info(window).rect)
    if frame is None:
        return 0
    count = 0
    for y in range(0, frame.height, 4):
        row = frame.data[y * frame.stride: y * frame.stride + frame.width * 4]
        count += sum(1 for b, g, r in zip(row[0::16], row[1::16], row[2::16]) if r < 90 and 110 <= g <= 160 and b >= 200)
    return count


def chosen_file_is_uploaded(ctx: Context):
    run, window, rect, layout = composer(ctx)
    path = user_file(run, CHOSEN)
    ctx.desktop.click(centre(rect, layout["boxes"]["attach"], layout["scale"]))

    def chooser():
        dialogs = ctx.desktop.dialogs_of(run.pid)
        return dialogs if dialogs and dialogs[0].focused else None

    dialogs = poll(chooser, ctx.left(), "a focused file chooser after a click on the attach button")
    equal(len(dialogs), 1, "dialogs shown after the click")
    equal(dialogs[0].transient_for, window, "the window the file chooser belongs to")
    chooser_window = dialogs[0].window
    # Keys pressed before the chooser has set itself up are lost; drawn, it is ready.
    poll(lambda: (lambda look: look is not None and not look.dark)(ctx.desktop.look(chooser_window)), ctx.left(),
         "the file chooser to draw itself")
    # As a person who knows where the file is: the home folder (the chooser opens on its recent
    # files, where a typed path is not taken), the location box, the path, Return.
    ctx.desktop.key("alt+Home")
    poll(lambda: selection_pixels(ctx, chooser_window) >= LISTED_FOLDER_PIXELS, ctx.left(),
         "the file chooser to list the home folder, its first item selected")
    ctx.desktop.key("ctrl+l")
    ctx.desktop.type_text(path)
    ctx.desktop.key("Return")
    check_uploaded(ctx, run, "attach", path, layout["loadId"])
    # The pointer rests on the attach button, whose tooltip (the file's name) may show as a window
    # of its own.
    poll(lambda: chooser_window not in [d.window for d in ctx.desktop.dialogs_of(run.pid)], ctx.left(),
         "the file chooser to close")
    no_requests_to_other_host(ctx, run)
    equal(run.launchers.calls(), [], "launcher calls")


class DragSource:
    """The file manager's stand-in, showing the file, in a process group of its own."""

    def __init__(self, ctx: Context, run: ShellRun, path: str):
        self.ctx = ctx
        self.record = os.path.join(run.rundir, "drag-source.log")
        open(self.record, "w").close()
        with open(os.path.join(run.rundir, "drag-source.stderr"), "wb") as err:
            self.process = subprocess.Popen([SYSTEM_PYTHON, DRAG_SOURCE, pathlib.Path(path).as_uri(), self.record],
                                            env=run.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=err, start_new_session=True)
        ctx.cleanups.append(self.stop)
        self.wait_for("ready", 0)
        windows = poll(lambda: ctx.desktop.windows_of(self.process.pid), ctx.left(), "the drag source's window")
        self.window = windows[0]

    def lines(self) -> list[str]:
        with open(self.record, encoding="utf-8") as f:
            return f.read().splitlines()

    def wait_for(self, line: str, after: int) -> int:
        """Waits for the line among the records from index `after` on; returns its index."""
        def seen():
            if self.process.poll() is not None:
                raise AssertionError(f"the drag source ended with status {self.process.returncode}")
            lines = self.lines()
            return next((i + 1 for i in range(after, len(lines)) if lines[i] == line), None)

        return poll(seen, self.ctx.left(), f"{line!r} from the drag source (records: {self.lines()[after:]})") - 1

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(5)


def drag_and_drop(ctx: Context, run: ShellRun, source: DragSource, target: tuple[int, int], over: str) -> list[str]:
    """Drags the file from the source's window to `target` with the pointer and drops it there,
    once the page has seen the drag over the element `over` ("page" for none of its controls);
    returns what the drag source recorded of the drag."""
    desktop = ctx.desktop
    rect = desktop.info(source.window).rect
    start = (rect.x + rect.width // 2, rect.y + rect.height // 2)
    before, since = len(source.lines()), time.monotonic()
    desktop.move_pointer(start)
    desktop.button(True)
    try:
        # Past the toolkit's drag threshold, then over the target.
        desktop.move_pointer((start[0] + 24, start[1] + 24))
        source.wait_for("begin", before)
        # The drop target hears of a new place only once it has answered about the last, and the
        # first answer waits for the file's address: the pointer moves on by a pixel at a time,
        # as a hand does, until the page has seen the drag there.
        seen = None
        for nudge in range(NUDGES):
            desktop.move_pointer((target[0] + nudge % 2, target[1]))
            seen = run.server.wait_result(lambda d: d.get("event") == "dragover" and d.get("over") == over, since,
                                          min(ctx.left(), NUDGE_WAIT_S))
            if seen is not None:
                break
        check(seen is not None, f"the page saw no drag over {over} after {NUDGES} moves; the drag source's "
              f"records: {source.lines()[before:]}; the page's reports: "
              f"{[r.data for r in run.server.results_since(since)]}")
    finally:
        desktop.button(False)
    source.wait_for("end", before)
    return source.lines()[before:]


def dropped_file_is_uploaded_and_a_drop_elsewhere_stays(ctx: Context):
    run, window, rect, layout = composer(ctx)
    path = user_file(run, DROPPED)
    source = DragSource(ctx, run, path)
    scale, viewport = layout["scale"], layout["viewport"]
    # Away from every control of the page: its right half is empty.
    outside = (rect.x + int(viewport[0] * 0.75 * scale), rect.y + int(viewport[1] * 0.5 * scale))
    check(not ctx.desktop.info(source.window).rect.contains(Rect(*outside, 1, 1)), "the drag source covers the page")

    # Where the page takes no drop, the engine makes the dropped file's address a navigation of the
    # window, which the shell refuses.
    drag_and_drop(ctx, run, source, outside, "page")
    # The control: a drop on the attach button after it reaches the page that was there all along.
    records = drag_and_drop(ctx, run, source, centre(rect, layout["boxes"]["attach"], scale), "attach")
    check("failed" not in " ".join(records), f"the drop on the attach button failed: {records}")
    check_uploaded(ctx, run, "attach", path, layout["loadId"])
    report = run.wait_result(lambda d: d.get("event") == "uploaded", ctx.left(), "the page's report of the drop").data
    equal(report["href"], ctx.session.address("/scenario/composer"), "the page's address after both drops")
    # Popups (the attach button's tooltip, the toolkit's drag helper) are no windows; the tooltip
    # comes and goes with the pointer, which leaves the page for the drag source.
    away = ctx.desktop.info(source.window).rect
    ctx.desktop.move_pointer((away.x + away.width // 2, away.y + away.height // 2))

    def top_levels():
        shown = ctx.desktop.windows_of(run.pid)
        with x11.Grabber(ctx.session.display) as grabber:
            popups = {w for w, _ in grabber.viewable_top_levels(override_redirect=True)}
        return [w for w in shown if w not in popups]

    try:
        poll(lambda: top_levels() == [window], ctx.left(), "the shell's windows to be its window alone")
    except Timeout as timeout:
        raise AssertionError(f"{timeout}: {top_levels()}") from None
    equal(run.launchers.calls(), [], "launcher calls")
    no_requests_to_other_host(ctx, run)


CASES = [
    Case("chosen-file-is-uploaded", "sandbox", 60, chosen_file_is_uploaded),
    Case("dropped-file-is-uploaded-a-drop-elsewhere-stays", "sandbox", 60,
         dropped_file_is_uploaded_and_a_drop_elsewhere_stays),
]
