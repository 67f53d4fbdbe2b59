"""End-to-end case of the page as a screen reader meets it, with the web engine's sandbox on.

The desktop's accessibility bus runs on a private session bus of the case (as with a screen
reader on); the shell starts on it without the quiet desktop's NO_AT_BRIDGE. The tree is read
through the accessibility bus as a screen reader reads it (harness/atspi_tree.py, in a process of
its own on that bus): the application, the window's frame, down to the page's document and its
headings, entries and push buttons; pressing the Send button with its action makes the page send
its report, as a click would.
"""

from __future__ import annotations

import json
import os
import subprocess
import tempfile

from cases import Case, Context, check, equal
from harness.accessibility_bus import AccessibilityBus

# The Python of Debian's packages, where the accessibility library's bindings are installed.
SYSTEM_PYTHON = "/usr/bin/python3"
ATSPI_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "harness", "atspi_tree.py")
APPLICATION_ID = "app.kestrona.desktop"
NEEDED = [("heading", "Share with the team"), ("push button", "Attach a file"), ("entry", "Message"),
          ("push button", "Send")]


def screen_reader_reads_and_presses_the_page(ctx: Context):
    bus = AccessibilityBus(tempfile.mkdtemp(prefix="a11y-", dir=ctx.session.workdir), ctx.left())
    ctx.cleanups.append(bus.stop)
    run = ctx.launch(scenario="composer", extra_env={**bus.session.env, "NO_AT_BRIDGE": None})
    layout = ctx.wait_report(run, "layout", "composer")

    deadline = ctx.left()
    needs = [a for role, name in NEEDED for a in ("--need", f"{role}:{name}")]
    walk = subprocess.run([SYSTEM_PYTHON, ATSPI_TREE, str(run.pid), f"{max(deadline - 5, 1):.1f}", *needs,
                           "--press", "Send"], env=bus.env, capture_output=True, text=True, timeout=deadline)
    check(walk.stdout.strip() != "", f"the tree could not be read: {walk.stderr[-2000:]}")
    tree = json.loads(walk.stdout)
    path = [tuple(step) for step in tree["path"] or []]
    check(len(path) >= 3, f"no document below the application: {tree}")
    # The toolkit names the application by the program name, which the shell makes its application
    # id, the name desktops know its windows by.
    equal(path[0], ("application", APPLICATION_ID), "the application as a screen reader names it")
    equal(path[1], ("frame", "Kestrona"), "the window below the application")
    equal(path[-1], ("document web", "Composer"), f"the end of the path {path}")
    equal(tree["missing"], [], f"objects of the page missing from its tree ({tree['objects']})")
    check(tree["pressed"], f"the Send button's action was not done: {tree}")

    sent = ctx.wait_report(run, "sent", "composer")
    equal((sent["message"], sent["loadId"]), ("hello", layout["loadId"]), "the page's report of the press")


CASES = [
    Case("screen-reader-reads-and-presses-the-page", "sandbox", 60, screen_reader_reads_and_presses_the_page),
]
