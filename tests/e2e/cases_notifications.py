"""End-to-end cases of the page's notifications: the permission the application host gets on a
click and keeps for the next start, the refusal every other origin gets, the notifications on
GNOME's message list under the launcher's name (shown, replaced by tag, withdrawn by close(), and
a click that reaches the page and brings the minimised window back), a desktop without a
session bus, where nothing is shown and nothing hangs, and on X11 a notification server that
never answers, which holds nothing up, and a click as a desktop reports it to the application.

The stand-in's notification page reports what its permission reads in its first script, asks
for the permission when its button (the whole page) is clicked, and then takes one step per gate
the test opens; it reports every event of every notification. GNOME's message list is read
through the Shell's Eval method.
"""

from __future__ import annotations

import json
import os
import subprocess
import time

from cases import GNOME, Case, Context, check, equal
from cases_instance import APP_ID, minimise, start, wait_active
from harness.desktops import GnomeDesktop
from harness.session import HTTP_PORT, ShellRun
from harness.session_bus import SessionBus
from harness.stalled_notifications import StalledNotificationServer
from harness.waiting import poll

PAGE = "/scenario/notifications"
PERMISSION_FILE = ("kestrona-desktop", "notifications.ini")
FIRST = ("Build finished", "Job 42 passed")
SECOND = ("Build failed", "Job 43 failed")
THIRD = ("Review requested", "Open the review")
FOURTH = ("Still here", "Until the page goes")


def launch(ctx: Context, first_page: str, user_of: ShellRun | None = None,
           bus: SessionBus | None = None) -> ShellRun:
    """A start in the session of `bus` (none when None) that opens `first_page`, its gates all
    closed."""
    ctx.session.server.close_gates()
    return start(ctx, [], bus, user_of=user_of, first_page=first_page)


def loaded(ctx: Context, run: ShellRun, after: float | None = None) -> dict:
    """What the page reported when it loaded (the first load since `after`, when given)."""
    def load():
        return next((r.data for r in run.server.results_since(after or run.started)
                     if r.data.get("scenario") == "notifications" and r.data.get("event") == "load"), None)

    return poll(load, ctx.left(), "the notification page to load")


def ask_permission(ctx: Context, run: ShellRun) -> str:
    """Clicks the page's button, which fills the window, and returns the answer the page got. The
    pointer comes from a pixel away: on X11 a move to where the pointer already is (the screen's
    centre on a new screen, the last case's click after that) is never reported as done."""
    window = ctx.the_window(run)
    if isinstance(ctx.desktop, GnomeDesktop):
        ctx.desktop.activate(window)
    rect = ctx.desktop.info(window).rect
    at = (rect.x + rect.width // 3, rect.y + rect.height // 3)
    ctx.desktop.move_pointer((at[0] + 1, at[1] + 1))
    ctx.desktop.click(at)
    return run.wait_result(lambda d: d.get("scenario") == "notifications" and d.get("event") == "permission",
                           ctx.left(), "the page's answer to its permission request").data["result"]


def page_event(ctx: Context, run: ShellRun, event: str, name: str):
    run.wait_result(lambda d: d.get("scenario") == "notifications" and d.get("event") == event
                    and d.get("name") == name, ctx.left(), f"the {event!r} event of the {name} notification")


def step(ctx: Context, run: ShellRun, gate: str):
    ctx.session.server.open_gate(gate)
    run.wait_result(lambda d: d.get("scenario") == "notifications" and d.get("event") == "step"
                    and d.get("gate") == gate, ctx.left(), f"the page's {gate!r} step")


def permission_file(run: ShellRun) -> str:
    return os.path.join(run.env["XDG_STATE_HOME"], *PERMISSION_FILE)


def close(ctx: Context, run: ShellRun):
    ctx.desktop.request_close(ctx.the_window(run))
    equal(run.wait_exit(ctx.left()), 0, "exit status after a close request")


# The permission.

def granted_on_a_click_and_at_the_next_start(ctx: Context):
    first = launch(ctx, PAGE)
    equal(loaded(ctx, first)["permissionAtStart"], "default", "the permission before anything asked")
    equal(ask_permission(ctx, first), "granted", "the answer to the application host's request")
    with open(permission_file(first), encoding="utf-8") as f:
        check("granted=true" in f.read().splitlines(), f"{permission_file(first)} does not hold the grant")
    close(ctx, first)

    again = launch(ctx, PAGE, user_of=first)
    facts = loaded(ctx, again)
    equal(facts["permissionAtStart"], "granted", "the permission in the next start's first script")
    equal(facts["permission"], "granted", "the permission once the page has loaded")


def denied_for_another_origin(ctx: Context):
    """The application host over plain HTTP on another port stays in the window, but is another
    origin: it is refused, and the grant of the HTTPS origin does not reach it."""
    run = launch(ctx, f"http://{ctx.app}:{HTTP_PORT}{PAGE}")
    facts = loaded(ctx, run)
    equal(facts["origin"], f"http://{ctx.app}:{HTTP_PORT}", "the page's origin")
    answer = ask_permission(ctx, run)
    equal(answer, "denied", "the answer to another origin's request")
    check(not os.path.exists(permission_file(run)), "another origin's request was remembered")


# Notifications where nothing can show them: no session bus, or a bus without a notification
# service (none running, none to start).

def nothing_can_show_them(with_bus: bool):
    def case(ctx: Context):
        folder = os.path.join(ctx.session.workdir, f"serviceless-{len(ctx.runs)}")
        bus = SessionBus(os.path.join(folder, "bus")) if with_bus else None
        try:
            run = launch(ctx, PAGE, bus=bus)
            loaded(ctx, run)
            equal(ask_permission(ctx, run), "granted", "the answer to the application host's request")
            step(ctx, run, "show")
            # The page hears that its notification is gone, and the window lives on.
            run.wait_result(lambda d: d.get("event") in ("close", "error") and d.get("name") == "first", ctx.left(),
                            "the page to hear that its notification was not shown")
            step(ctx, run, "replace")
            check(run.process.poll() is None, "the shell ended")
        finally:
            if bus is not None:
                bus.stop()
    return case


# A notification server that never answers, and the desktop's click as it reaches the shell.

def sent(server: StalledNotificationServer, title: str) -> dict | None:
    return next((c for c in server.calls() if c["call"] == "AddNotification"
                 and c["notification"].get("title") == title), None)


def desktop_clicks(ctx: Context, bus: SessionBus, notification: dict):
    """What a desktop does for a click on a notification: it activates the notification's default
    action on the application, with the time of the click as the startup id's time."""
    action = notification["notification"]["default-action"]
    check(action.startswith("app."), f"the default action {action!r} is not the application's")
    target = json.dumps(notification["notification"]["default-action-target"]).replace('"', "'")
    result = subprocess.run(
        ["gdbus", "call", "--session", "--dest", APP_ID, "--object-path", "/" + APP_ID.replace(".", "/"),
         "--method", "org.freedesktop.Application.ActivateAction", action[len("app."):], f"[<{target}>]",
         "{'desktop-startup-id': <'_TIME0'>}"],
        env={**os.environ, **bus.env}, capture_output=True, text=True, timeout=ctx.left())
    equal(result.returncode, 0, f"the activation's exit status ({result.stderr.strip()})")


def stalled_server_blocks_nothing_and_a_click_raises(ctx: Context):
    folder = os.path.join(ctx.session.workdir, f"stalled-{len(ctx.runs)}")
    bus = SessionBus(os.path.join(folder, "bus"))
    server = None
    try:
        server = StalledNotificationServer(bus, folder, ctx.left())
        run = launch(ctx, PAGE, bus=bus)
        loaded(ctx, run)
        equal(ask_permission(ctx, run), "granted", "the answer to the application host's request")
        step(ctx, run, "show")
        first = poll(lambda: sent(server, FIRST[0]), ctx.left(), "the first notification to reach the server")
        equal((first["app"], first["notification"].get("body")), (APP_ID, FIRST[1]), "the first notification")
        # The server answered nothing so far; the page goes on all the same.
        step(ctx, run, "replace")
        second = poll(lambda: sent(server, SECOND[0]), ctx.left(), "the notification of the same tag")
        equal(second["id"], first["id"], "the id of the notification that replaces the first")
        step(ctx, run, "close")
        poll(lambda: any(c["call"] == "RemoveNotification" and c["id"] == first["id"] for c in server.calls()),
             ctx.left(), "the closed notification to be withdrawn")

        window = ctx.the_window(run)
        minimise(ctx, window)
        step(ctx, run, "click")
        third = poll(lambda: sent(server, THIRD[0]), ctx.left(), "the notification to click")
        desktop_clicks(ctx, bus, third)
        page_event(ctx, run, "click", "third")
        wait_active(ctx, window, "after a click on the notification")
        close(ctx, run)
    finally:
        if server is not None:
            server.stop()
        bus.stop()


# GNOME's message list.

def message_list(ctx: Context) -> list[dict]:
    return ctx.session.gnome.eval(
        "imports.ui.main.messageTray.getSources().map(s => ({title: s.title, notifications: "
        "s.notifications.map(n => ({title: n.title, body: n.bannerBodyText}))}))")


def listed(ctx: Context) -> list[tuple[str, str, str]]:
    """(source title, notification title, body) of every notification in the message list."""
    return [(s["title"], n["title"], n["body"]) for s in message_list(ctx) for n in s["notifications"]]


def wait_listed(ctx: Context, expected: list[tuple[str, str]], what: str):
    wanted = sorted(("Kestrona", *n) for n in expected)
    poll(lambda: sorted(listed(ctx)) == wanted, ctx.left(), f"{what}: the message list to hold {wanted} "
         f"(it holds {listed(ctx)})")


def activate(ctx: Context, title: str):
    found = ctx.session.gnome.eval(
        "(() => { const n = imports.ui.main.messageTray.getSources().flatMap(s => s.notifications)"
        f".find(n => n.title == {json.dumps(title)}); if (!n) return false; n.activate(); return true; }})()")
    check(found is True, f"no notification titled {title!r} to activate")


def shown_replaced_closed_and_clicked(ctx: Context):
    run = ctx.launch(scenario="notifications")
    loaded(ctx, run)
    equal(ask_permission(ctx, run), "granted", "the answer to the application host's request")

    step(ctx, run, "show")
    page_event(ctx, run, "show", "first")
    wait_listed(ctx, [FIRST], "the first notification")
    step(ctx, run, "replace")
    wait_listed(ctx, [SECOND], "the notification of the same tag")
    step(ctx, run, "close")
    wait_listed(ctx, [], "the notification the page closed")

    window = ctx.the_window(run)
    ctx.desktop.minimise(window)
    poll(lambda: (lambda i: i.minimized and not i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the window to be minimised")
    step(ctx, run, "click")
    wait_listed(ctx, [THIRD], "the notification to click")
    activate(ctx, THIRD[0])
    page_event(ctx, run, "click", "third")
    poll(lambda: (lambda i: not i.minimized and i.focused)(ctx.desktop.info(window)), ctx.left(),
         "the window to be shown and focused after the click")
    wait_listed(ctx, [], "the clicked notification")

    step(ctx, run, "linger")
    wait_listed(ctx, [FOURTH], "the notification of the page about to reload")
    reloaded = time.monotonic()
    ctx.session.server.open_gate("reload")
    loaded(ctx, run, after=reloaded)
    wait_listed(ctx, [], "the notification of the page that reloaded")


CASES = [
    Case("notification-permission-granted-and-remembered", "notifications", 60,
         granted_on_a_click_and_at_the_next_start),
    Case("notification-permission-denied-for-another-origin", "notifications", 45, denied_for_another_origin),
    Case("notifications-without-a-session-bus", "notifications", 45, nothing_can_show_them(with_bus=False)),
    Case("notifications-without-a-notification-service", "notifications", 45, nothing_can_show_them(with_bus=True)),
    Case("notifications-stalled-server-and-a-click", "notifications", 60,
         stalled_server_blocks_nothing_and_a_click_raises),
    Case("notifications-listed-replaced-closed-and-clicked@gnome", "notifications-gnome", 90,
         shown_replaced_closed_and_clicked, GNOME),
]
