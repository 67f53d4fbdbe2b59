"""End-to-end cases of files the user hands to the page, with the web engine's sandbox on.

The composer page (standin/pages/scenario/composer.html) uploads a file chosen with its attach
button, as form data, and a file dropped on its drop zone, which it reads itself first; the
stand-in records every file it receives, byte for byte. The file lives in the user's home, which
the sandboxed web process cannot see: the engine's network process, outside the sandbox, reads
it. On X11, with real pointer input and real keys.

The file chooser is GTK's own dialog, opened by the web view on a click on the attach button. The
drag source is a recording stand-in of the file manager (harness/drag_source.py), since no file
manager can be installed here; the drag and the drop are the desktop's real ones.
"""

from __future__ import annotations

import os
import subprocess
import sys
import urllib.parse

from cases import Case, Context, check, equal, no_requests_to_other_host
from cases_sandbox import web_processes
from cases_titlebar import centre, placed
from harness.desktops import Rect
from harness.session import ShellRun
from harness.waiting import Timeout, poll

FILE_NAME = "quarterly figures.bin"
# Every byte value, line ends of both kinds and a NUL among them: any change on the way shows.
CONTENTS = bytes(range(256)) * 48 + b"\r\n\n\r\0end of file\n"
# The chooser's list shows a folder once its first item is selected, a row across the list in the
# selection colour: several times as many pixels as the selected place in the side bar (counted on
# a grid of every 4th pixel).
LISTED_FOLDER_PIXELS = 750
DRAG_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "harness", "drag_source.py")


def user_file(run: ShellRun) -> str:
    """The file in the user's Documents folder, where a person keeps such a file."""
    folder = os.path.join(run.env["HOME"], "Documents")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, FILE_NAME)
    with open(path, "wb") as f:
        f.write(CONTENTS)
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
    upload = wait_upload(ctx, run, via)
    equal((upload.field, upload.filename), ("file", FILE_NAME), f"the form field and file name of the upload via {via}")
    equal(len(upload.data), len(CONTENTS), f"the size of the file uploaded via {via}")
    check(upload.data == CONTENTS, f"the bytes uploaded via {via} are not the file's")
    report = run.wait_result(lambda d: d.get("event") == "uploaded" and d.get("via") == via, ctx.left(),
                             f"the page's report of the upload via {via}").data
    equal((report["status"], report["size"], report["loadId"]), (201, len(CONTENTS), load_id),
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
    path = user_file(run)
    ctx.desktop.click(centre(rect, layout["boxes"]["attach"], layout["scale"]))

    def chooser():
        dialogs = ctx.desktop.dialogs_of(run.pid)
        return dialogs if dialogs and dialogs[0].focused else None

    dialogs = poll(chooser, ctx.left(), "a focused file chooser after a click on the attach button")
    equal(len(dialogs), 1, "dialogs shown after the click")
    equal(dialogs[0].transient_for, window, "the window the file chooser belongs to")
    # As a person who knows where the file is: the chooser's location box, the path, Return.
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
    check_uploaded(ctx, run, "chooser", path, layout["loadId"])
    # The pointer rests on the attach button, whose tooltip (the file's name) may show as a window
    # of its own.
    poll(lambda: chooser_window not in [d.window for d in ctx.desktop.dialogs_of(run.pid)], ctx.left(),
         "the file chooser to close")
    no_requests_to_other_host(ctx, run)
    equal(run.launchers.calls(), [], "launcher calls")


CASES = [
    Case("chosen-file-is-uploaded", "sandbox", 60, chosen_file_is_uploaded),
]
