"""End-to-end cases of the spelling the shell has the engine check, typed with the desktop's
real keys and seen on the screen.

The spelling page (standin/pages/scenario/spelling.html) holds two identical text boxes and
reports where they are. A word the dictionary does not know is underlined by the engine in a
marker colour, a red: a box holding one shows strongly red pixels below its text, a box holding
a correct word shows none. The engine checks a word once the caret has left it, hence the space
typed after each word. The session's locale (C.UTF-8) names no language, so the shell checks in
the one dictionary installed, en_US.
"""

from __future__ import annotations

import os

from cases import GNOME, X11, Case, Context, check, equal, on_desktops
from cases_titlebar import centre, placed
from harness import x11
from harness.desktops import Rect
from harness.session import ShellRun
from harness.waiting import poll

MISSPELT = "wrnogly"
CORRECT = "correct"
# How many marker pixels make an underline: a dotted line under a word of seven letters at the
# page's 40 px holds several times as many.
UNDERLINE_PIXELS = 12


def marker(r: int, g: int, b: int) -> bool:
    """Strongly red: whatever red the engine's theme gives its marker, and no grey of text or
    border, no blue of a focus ring."""
    return r >= 150 and r - g >= 80 and r - b >= 80


def dark(r: int, g: int, b: int) -> bool:
    return r < 100 and g < 100 and b < 100


def rows_of(frame: x11.Frame, kind) -> list[int]:
    """The row of every pixel of the frame for which `kind(red, green, blue)` holds."""
    rows = []
    for y in range(frame.height):
        row = frame.data[y * frame.stride: y * frame.stride + frame.width * 4]
        rows += [y for b, g, r in zip(row[0::4], row[1::4], row[2::4]) if kind(r, g, b)]
    return rows


def type_word(ctx: Context, run: ShellRun, window: int, box: str, at: tuple[int, int], word: str):
    """Clicks into a box and types the word and a space with real keys once the box has the
    focus, then waits until the page holds them."""
    ctx.desktop.click(at)
    try:
        run.wait_result(lambda d: d.get("scenario") == "spelling" and d.get("event") == "focus" and d.get("box") == box,
                        ctx.left(), f"the {box} box to take the focus after a click at {at}")
    except AssertionError as failure:
        raise AssertionError(f"{failure}; the window now: {ctx.desktop.info(window)}") from None
    for letter in word + " ":
        ctx.desktop.key("space" if letter == " " else letter)
    run.wait_result(lambda d: d.get("scenario") == "spelling" and d.get("event") == "input" and d.get("box") == box
                    and d.get("value") == word + " ", ctx.left(), f"{word!r} and a space in the {box} box")


def save(frames: dict[str, x11.Frame | None], run: ShellRun) -> list[str]:
    """Writes the frames next to the run's output, for whoever reads a failure."""
    paths = []
    for name, frame in frames.items():
        if frame is not None:
            paths.append(os.path.join(run.rundir, f"spelling-{name}.png"))
            x11.save_frame(frame, paths[-1])
    return paths


def misspelt_word_is_underlined_and_correct_one_is_not(ctx: Context):
    run = ctx.launch(scenario="spelling")
    layout = ctx.wait_report(run, "layout", "spelling")
    scale = layout["scale"]
    window = ctx.the_window(run)
    rect = placed(ctx, window, tuple(int(v * scale) for v in layout["viewport"]))
    ctx.focus(window)
    boxes = {name: Rect(rect.x + int(b["x"] * scale), rect.y + int(b["y"] * scale),
                        int(b["width"] * scale), int(b["height"] * scale)) for name, b in layout["boxes"].items()}

    # The correct word first: by the time the misspelt one is underlined, the engine has long
    # checked the word typed before it.
    type_word(ctx, run, window, "second", centre(rect, layout["boxes"]["second"], scale), CORRECT)
    type_word(ctx, run, window, "first", centre(rect, layout["boxes"]["first"], scale), MISSPELT)
    frames: dict[str, x11.Frame | None] = {"first": None, "second": None}
    try:
        def underlined():
            frames["first"] = ctx.desktop.pixels(boxes["first"])
            return frames["first"] is not None and len(rows_of(frames["first"], marker)) >= UNDERLINE_PIXELS

        poll(underlined, ctx.left(), f"a marker under {MISSPELT!r}")
        text, red = rows_of(frames["first"], dark), rows_of(frames["first"], marker)
        check(text and sum(red) / len(red) > sum(text) / len(text),
              f"the marker (rows {min(red)}-{max(red)}) is not below the text (rows {min(text, default=0)}-"
              f"{max(text, default=0)})")
        frames["second"] = ctx.desktop.pixels(boxes["second"])
        check(frames["second"] is not None and rows_of(frames["second"], dark),
              f"no text to be seen in the box holding {CORRECT!r}")
        equal(len(rows_of(frames["second"], marker)), 0, f"marker pixels under {CORRECT!r}")
    except AssertionError as failure:  # a Timeout too
        raise AssertionError(f"{failure} (screenshots: {save(frames, run)})") from None


CASES = on_desktops([
    Case("spelling-marks-misspelt-word-only", "window", 45, misspelt_word_is_underlined_and_correct_one_is_not),
], X11, GNOME)
