"""End-to-end cases of the page's unread count on the desktop's launcher, read from the
launcher-entry signals the shell sends on a private session bus (recorded by dbus-monitor, as a
dock hears them): the count at the start of the page title, the count the page sets through the
Badging API, the count cleared, and a download's progress beside the count, neither undoing the
other. The window's own title stays the application's name throughout. Another origin of the same
host gets no Badging API.

The stand-in's unread page (`standin/pages/scenario/unread.html`) starts with "(3) #general" as
its title and takes one step per gate the test opens.
"""

from __future__ import annotations

import os

from cases import Case, Context, equal
from cases_instance import start
from harness.launcher_entry import LauncherEntryMonitor, Update
from harness.session import HTTP_PORT
from harness.session_bus import SessionBus
from harness.waiting import poll

PAGE = "/scenario/unread"
ENTRY_URI = "application://app.kestrona.desktop.desktop"


def shown(update: Update | None) -> tuple:
    """(count or None, progress shown) as a dock that applies each update whole shows them."""
    if update is None:
        return (None, False)
    return (update.count if update.count_visible else None, bool(update.visible))


def wait_shown(ctx: Context, monitor: LauncherEntryMonitor, count: int | None, progress: bool, what: str):
    def last():
        updates = [u for u in monitor.updates() if u.entry == ENTRY_URI]
        return shown(updates[-1] if updates else None)

    poll(lambda: last() == (count, progress), ctx.left(),
         f"{what}: the launcher to show count {count} and progress {progress} (it shows {last()})")


def step(ctx: Context, run, gate: str) -> str:
    ctx.session.server.open_gate(gate)
    return run.wait_result(lambda d: d.get("scenario") == "unread" and d.get("event") == "step"
                           and d.get("gate") == gate, ctx.left(), f"the page's {gate!r} step").data["outcome"]


def private_bus(ctx: Context) -> tuple[SessionBus, LauncherEntryMonitor]:
    folder = os.path.join(ctx.session.workdir, f"unread-{len(ctx.runs)}")
    bus = SessionBus(os.path.join(folder, "bus"))
    ctx.cleanups.append(bus.stop)
    monitor = LauncherEntryMonitor(bus.address, folder)
    ctx.cleanups.append(monitor.stop)
    return bus, monitor


def unread_count_on_the_launcher(ctx: Context):
    bus, monitor = private_bus(ctx)
    run = start(ctx, [], bus, first_page=PAGE)
    loaded = run.wait_result(lambda d: d.get("scenario") == "unread" and d.get("event") == "load", ctx.left(),
                             "the unread page to load").data
    equal((loaded["badging"], loaded["invalid"]), (True, "TypeError"),
          "the Badging API, and its answer to a negative count")
    wait_shown(ctx, monitor, 3, False, "the title \"(3) #general\"")
    step(ctx, run, "read")
    wait_shown(ctx, monitor, None, False, "a title without a count")
    step(ctx, run, "unread")
    wait_shown(ctx, monitor, 5, False, "the title \"(5) #general\"")
    equal(step(ctx, run, "badge"), "done", "setAppBadge(7)")
    wait_shown(ctx, monitor, 7, False, "setAppBadge(7)")
    step(ctx, run, "download")
    wait_shown(ctx, monitor, 7, True, "a download in progress beside the count")
    step(ctx, run, "clear")
    wait_shown(ctx, monitor, None, True, "clearAppBadge() while the download runs")
    ctx.session.server.open_gate("held")
    wait_shown(ctx, monitor, None, False, "the download over and the count cleared")
    equal(ctx.desktop.info(ctx.the_window(run)).title, "Kestrona", "the window's own title")


def no_badging_for_another_origin(ctx: Context):
    """The application host over plain HTTP on another port stays in the window but is another
    origin: its page has no Badging API."""
    bus, _ = private_bus(ctx)
    run = start(ctx, [], bus, first_page=f"http://{ctx.app}:{HTTP_PORT}{PAGE}")
    loaded = run.wait_result(lambda d: d.get("scenario") == "unread" and d.get("event") == "load", ctx.left(),
                             "the unread page of another origin to load").data
    equal(loaded["badging"], False, "the Badging API on another origin")


CASES = [
    Case("unread-count-on-the-launcher", "unread", 60, unread_count_on_the_launcher),
    Case("no-badging-api-for-another-origin", "unread", 45, no_badging_for_another_origin),
]
