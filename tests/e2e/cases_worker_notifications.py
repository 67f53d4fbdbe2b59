"""End-to-end cases of the notifications a page's service worker shows (a team chat shows its
notifications so), on GNOME's message list and, on X11, at a recording freedesktop notification
service: filed under the launcher's name, replaced by tag, and activated while the window is
minimised, which brings the window to the front with the focus and runs the worker's
notificationclick. And a page notification that GNOME refuses because it knows no launcher entry
of the application id: it still reaches the desktop, and a click on it reaches the page.

The stand-in's page registers the application's service worker (`standin/pages/static/
service-worker.js`), asks for the permission on a click, and hands the worker one notification
per gate the test opens; the worker reports each one it showed and each click that reached it.
"""

from __future__ import annotations

import json
import os
import re
import shutil

from cases import GNOME, Case, Context, check, equal
from cases_instance import minimise, start, wait_active
from cases_notifications import ask_permission as ask_page_permission
from cases_notifications import PAGE, activate, loaded, page_event, step
from harness.notifications import NotificationService
from harness.waiting import poll

SCENARIO = "worker-notifications"
LAUNCHER = "app.kestrona.desktop.desktop"
FIRST = ("New message in #general", "Ana: lunch?")
SECOND = ("2 new messages in #general", "Ana: lunch at noon?")
MENTION = ("Ana mentioned you", "@you have a look")


def reported(ctx: Context, run, event: str, what: str, **facts) -> dict:
    return run.wait_result(lambda d: d.get("scenario") == SCENARIO and d.get("event") == event
                           and all(d.get(k) == v for k, v in facts.items()), ctx.left(), what).data


# The shell's trace of the ids the freedesktop service gave the process's notifications.
TRAFFIC_TRACE = {"G_MESSAGES_DEBUG": "kestrona-notification-traffic"}


SHOWN = re.compile(r"kestrona-notification-traffic-DEBUG: [0-9:.]*: shown ([0-9]+)$", re.MULTILINE)


def wait_id_known(ctx: Context, run, notification_id: int | None = None):
    """Waits until the service's id for the worker's notification (any, when None) has reached
    the shell's process: the engine replaces a notification of the same tag by that id, and a
    replacement asked for before the id arrived is shown as a notification of its own."""
    def known():
        try:
            with open(run.stdout_path, encoding="utf-8", errors="replace") as f:
                ids = [int(found) for found in SHOWN.findall(f.read())]
        except FileNotFoundError:
            return None
        return ids if (ids and notification_id is None) or notification_id in ids else None

    poll(known, ctx.left(), "the shell to hear the service's id of the worker's first notification")


def worker_step(ctx: Context, run, gate: str):
    ctx.session.server.open_gate(gate)
    reported(ctx, run, "step", f"the page's {gate!r} step", gate=gate)


def ask_permission(ctx: Context, run) -> str:
    window = ctx.the_window(run)
    ctx.desktop.activate(window)
    rect = ctx.desktop.info(window).rect
    at = (rect.x + rect.width // 3, rect.y + rect.height // 3)
    ctx.desktop.move_pointer((at[0] + 1, at[1] + 1))
    ctx.desktop.click(at)
    return reported(ctx, run, "permission", "the page's answer to its permission request")["result"]


def sources(ctx: Context) -> list[dict]:
    """GNOME's message list: each source's title, the launcher it is tied to and its notifications."""
    return ctx.session.gnome.eval(
        "imports.ui.main.messageTray.getSources().map(s => ({title: s.title, "
        "app: s.app ? s.app.get_id() : null, "
        "notifications: s.notifications.map(n => ({title: n.title, body: n.bannerBodyText}))}))")


def listed(ctx: Context) -> list[tuple]:
    return sorted((s["title"], s["app"], n["title"], n["body"]) for s in sources(ctx) for n in s["notifications"])


def wait_listed(ctx: Context, expected: list[tuple], what: str):
    poll(lambda: listed(ctx) == sorted(expected), ctx.left(),
         f"{what}: the message list to hold {sorted(expected)} (it holds {listed(ctx)})")


def clear_message_list(ctx: Context):
    """The notifications of a worker outlive the shell, as in a browser: the next case starts on
    an empty list."""
    ctx.session.gnome.eval("imports.ui.main.messageTray.getSources().forEach(s => s.destroy())")


def worker_notifications_listed_replaced_and_clicked(ctx: Context):
    ctx.cleanups.append(lambda: clear_message_list(ctx))
    run = ctx.launch(scenario=SCENARIO, extra_env=TRAFFIC_TRACE)
    facts = reported(ctx, run, "load", "the page to load with its service worker")
    equal(facts["worker"], "activated", "the service worker's state")
    equal(ask_permission(ctx, run), "granted", "the answer to the application host's request")

    worker_step(ctx, run, "show")
    reported(ctx, run, "shown", "the worker to show its notification", title=FIRST[0])
    wait_listed(ctx, [("Kestrona", LAUNCHER, *FIRST)], "the worker's notification")
    wait_id_known(ctx, run)
    worker_step(ctx, run, "replace")
    wait_listed(ctx, [("Kestrona", LAUNCHER, *SECOND)], "the worker's notification of the same tag")

    window = ctx.the_window(run)
    ctx.desktop.minimise(window)
    poll(lambda: (lambda i: i.minimized and not i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the window to be minimised")
    worker_step(ctx, run, "mention")
    wait_listed(ctx, [("Kestrona", LAUNCHER, *SECOND), ("Kestrona", LAUNCHER, *MENTION)],
                "the mention beside the replaced notification")
    activate(ctx, MENTION[0])
    click = reported(ctx, run, "notificationclick", "the worker's notificationclick", title=MENTION[0])
    equal(click["tag"], "mention", "the tag of the clicked notification")
    poll(lambda: (lambda i: not i.minimized and i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the window to be shown and focused after the click")
    # The worker closed the clicked one; the other stays.
    wait_listed(ctx, [("Kestrona", LAUNCHER, *SECOND)], "the message list after the click")


def worker_notifications_at_a_freedesktop_service(ctx: Context):
    """On X11, with a recording freedesktop notification service on the session bus: the engine's
    notifications for the worker reach it filed under the application, the same tag replaces, and
    the desktop's report of a click brings the minimised window back and reaches the worker."""
    service = NotificationService(os.path.join(ctx.session.workdir, f"worker-{len(ctx.runs)}"), ctx.left())
    ctx.cleanups.append(service.stop)
    # The worker waits at each gate for the test; gates an earlier case of the session opened
    # would let it replace its first notification before the test has seen it.
    ctx.session.server.close_gates()
    run = start(ctx, [], service.bus, first_page=f"/scenario/{SCENARIO}", extra=TRAFFIC_TRACE)
    equal(reported(ctx, run, "load", "the page to load with its service worker")["worker"], "activated",
          "the service worker's state")
    equal(ask_permission(ctx, run), "granted", "the answer to the application host's request")

    worker_step(ctx, run, "show")
    reported(ctx, run, "shown", "the worker to show its notification", title=FIRST[0])
    first = service.wait(lambda n: n["summary"] == FIRST[0], ctx.left(), "the worker's notification")
    equal((first["app"], first["icon"], first["desktopEntry"], first["body"]),
          ("Kestrona", "app.kestrona.desktop", "app.kestrona.desktop", FIRST[1]), "the worker's notification")
    wait_id_known(ctx, run, first["id"])
    worker_step(ctx, run, "replace")
    second = service.wait(lambda n: n["summary"] == SECOND[0], ctx.left(), "the notification of the same tag")
    equal(second["id"], first["id"], "the id of the notification that replaces the first")

    window = ctx.the_window(run)
    minimise(ctx, window)
    worker_step(ctx, run, "mention")
    mention = service.wait(lambda n: n["summary"] == MENTION[0], ctx.left(), "the mention")
    service.activate(mention)
    click = reported(ctx, run, "notificationclick", "the worker's notificationclick", title=MENTION[0])
    equal(click["tag"], "mention", "the tag of the clicked notification")
    wait_active(ctx, window, "after a click on the worker's notification")


def gnome_knows_launcher(ctx: Context) -> bool:
    return ctx.session.gnome.eval(
        f"imports.gi.Shell.AppSystem.get_default().lookup_app({json.dumps(LAUNCHER)}) !== null") is True


def page_notification_without_a_launcher_entry(ctx: Context):
    """GNOME refuses the GNotification of an application id it has no launcher entry for (the
    program run from a build folder): the notification reaches the desktop all the same, and a
    click on it reaches the page."""
    env = ctx.session.gnome.env
    folders = [env["XDG_DATA_HOME"], *env["XDG_DATA_DIRS"].split(":")]
    entry = next((os.path.join(d, "applications", LAUNCHER) for d in folders
                  if os.path.exists(os.path.join(d, "applications", LAUNCHER))), None)
    check(entry is not None, "the launcher entry GNOME reads was not found")
    hidden = entry + ".hidden"
    shutil.move(entry, hidden)

    def restore():
        shutil.move(hidden, entry)
        poll(lambda: gnome_knows_launcher(ctx), 30, "GNOME to read the launcher entry again")
        clear_message_list(ctx)

    ctx.cleanups.append(restore)
    poll(lambda: not gnome_knows_launcher(ctx), ctx.left(), "GNOME to forget the launcher entry")

    run = ctx.launch(scenario="notifications")
    loaded(ctx, run)
    equal(ask_page_permission(ctx, run), "granted", "the answer to the application host's request")
    step(ctx, run, "show")
    poll(lambda: any(n["title"] == "Build finished" for s in sources(ctx) for n in s["notifications"]),
         ctx.left(), f"the refused notification to reach the message list (it holds {listed(ctx)})")
    activate(ctx, "Build finished")
    page_event(ctx, run, "click", "first")


CASES = [
    Case("worker-notifications-at-a-freedesktop-service", "notifications", 60,
         worker_notifications_at_a_freedesktop_service),
    Case("worker-notifications-listed-replaced-and-clicked@gnome", "notifications-gnome", 120,
         worker_notifications_listed_replaced_and_clicked, GNOME),
    Case("notification-without-a-launcher-entry@gnome", "notifications-gnome", 120,
         page_notification_without_a_launcher_entry, GNOME),
]
