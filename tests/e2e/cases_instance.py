"""End-to-end cases of one shell per user: later starts hand over to the running window, and no
two processes ever share the website data store.

With a session bus (a private one per case) the first start owns the application id and later
starts hand their arguments over and end. Without one, every start runs on its own and the lock
on the website data store decides which start keeps running.
"""

from __future__ import annotations

import os
import stat
import subprocess
import tempfile
from pathlib import Path

from cases import Case, Context, check, equal
from harness import window_state, x11
from harness.launchers import _STUB as RECORDING_STUB
from harness.processes import group_members
from harness.session import ShellRun
from harness.session_bus import SessionBus
from harness.waiting import poll

APP_ID = "app.kestrona.desktop"
# Percent escapes, a plus and an empty value: the callback must carry the query byte for byte.
QUERY = "code=a%20b+c&state=x%2Fy%3F&empty="
LINK = f"kestrona://auth/done?{QUERY}#fragment"
STARTUP_ID = "kestrona-e2e-launch-1_TIME0"
STORE_FOLDER = "kestrona-desktop"
LOCK_FILE = "instance.lock"
ALREADY_RUNNING = "Kestrona is already running"
IN_MEMORY_ONLY = "keeps its website data in memory only"
USER_FOLDERS = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                "XDG_RUNTIME_DIR")
# Two starts at the same moment race for the instance; the data loss they caused was a race too.
ROUNDS = 3


def start(ctx: Context, args: list[str], bus: SessionBus | None, user_of: ShellRun | None = None,
          first_page: str | None = None, extra: dict[str, str] | None = None) -> ShellRun:
    """A start of the shell by the user of `user_of` (a new user when None), in the session of
    `bus` (no session bus when None). `first_page` is where the next sign-in page load goes."""
    if first_page is not None:
        ctx.session.server.redirect_next_login(first_page)
    env = {name: user_of.env[name] for name in USER_FOLDERS} if user_of else {}
    if bus is not None:
        env.update(bus.env)
    env.update(extra or {})
    run = ctx.session.launch(ctx.shell, args, env)
    ctx.runs.append(run)
    return run


def registration_recorder(ctx: Context) -> tuple[dict[str, str], str]:
    """A PATH on which the desktop programs of the handler registration only record their calls,
    and the log they record to."""
    folder = tempfile.mkdtemp(prefix="registration-", dir=ctx.session.workdir)
    log = os.path.join(folder, "calls.log")
    open(log, "w").close()
    for name in ("update-desktop-database", "xdg-mime"):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(RECORDING_STUB.format(log=log))
        os.chmod(path, 0o755)
    return {"PATH": folder + ":/usr/local/bin:/usr/bin:/bin"}, log


def kestrona_windows(ctx: Context) -> list[int]:
    return window_state.visible_windows_of_class(ctx.session.display, APP_ID)


def wait_active(ctx: Context, window: int, what: str):
    poll(lambda: window_state.active_window(ctx.session.display) == window
         and "_NET_WM_STATE_HIDDEN" not in window_state.states(ctx.session.display, window),
         ctx.left(), f"{what}: the window {window:#x} to be shown and active (active: "
         f"{window_state.active_window(ctx.session.display)}, states: "
         f"{window_state.states(ctx.session.display, window)})")


def minimise(ctx: Context, window: int):
    window_state.minimise(ctx.session.display, window)
    poll(lambda: "_NET_WM_STATE_HIDDEN" in window_state.states(ctx.session.display, window)
         and window_state.active_window(ctx.session.display) != window, ctx.left(),
         f"the window {window:#x} to be minimised")


def close_and_wait_until_gone(ctx: Context, run: ShellRun):
    """Closes the window as the user does and waits until the shell and every helper process of
    its web engine have ended: only then is everything they wrote on disk."""
    x11.request_close(ctx.session.display, ctx.the_window(run))
    equal(run.wait_exit(ctx.left()), 0, "exit status after closing the window")
    poll(lambda: not group_members(run.pid), ctx.left(), f"the helper processes of {run.pid} to end")


def stored_report(ctx: Context, run: ShellRun, tag: str) -> dict:
    report = run.wait_result(lambda d: d.get("event") == "stored" and d.get("tag") == tag, ctx.left(),
                             f"the storage page tagged {tag}").data
    check("error" not in report, f"the storage page tagged {tag} failed: {report}")
    return report


def items_of(tag: str) -> dict[str, str]:
    return {"cookies": f"c-{tag}", "local": f"l-{tag}", "indexed": f"i-{tag}"}


def check_stored(report: dict, key: str, tag: str, what: str):
    missing = {kind: name for kind, name in items_of(tag).items() if name not in report[key][kind]}
    equal(missing, {}, f"{what}: items of {tag} missing from {report[key]}")


def read_back(ctx: Context, user_of: ShellRun, bus: SessionBus | None, tags: list[str]):
    """A later start of the same user finds everything the pages tagged `tags` stored."""
    reader = start(ctx, [], bus, user_of=user_of, first_page="/scenario/storage?tag=read")
    report = stored_report(ctx, reader, "read")
    for tag in tags:
        check_stored(report, "before", tag, "read back by the next start")
    close_and_wait_until_gone(ctx, reader)


def second_start_hands_its_link_to_the_running_window(ctx: Context):
    bus = SessionBus(os.path.join(ctx.session.workdir, f"bus-{len(ctx.runs)}"))
    try:
        first = start(ctx, [], bus)
        ctx.wait_loaded(first)
        window = ctx.the_window(first)
        # Desktops tie the window to the launcher entry by its class.
        equal(window_state.window_class(ctx.session.display, window), (APP_ID, APP_ID), "WM_CLASS")
        minimise(ctx, window)

        recording_path, registrations = registration_recorder(ctx)
        second = start(ctx, [LINK], bus, user_of=first, extra={"DESKTOP_STARTUP_ID": STARTUP_ID, **recording_path})
        equal(second.wait_exit(ctx.left()), 0, "exit status of the start that handed over")
        callback = first.wait_request(lambda r: r.path == "/auth/callback", ctx.left(),
                                      "the sign-in callback in the running window")
        equal(callback.target, f"/auth/callback?{QUERY}", "the callback with the link's query unchanged")
        wait_active(ctx, window, "after the hand-over of a link")
        equal(window_state.startup_id(ctx.session.display, window), STARTUP_ID,
              "the startup id the running window took from the later start")
        equal(kestrona_windows(ctx), [window], "Kestrona windows after the hand-over")
        equal(second.stderr(), "", "what the start that handed over wrote")
        with open(registrations, encoding="utf-8") as f:
            equal(f.read(), "", "handler registrations by the start that handed over")
        report = first.wait_result(lambda d: d.get("page") == "callback", ctx.left(), "the callback page").data
        equal(report["search"], f"?{QUERY}", "the callback page's query")

        # A start without a link only brings the window back.
        minimise(ctx, window)
        plain = start(ctx, [], bus, user_of=first)
        equal(plain.wait_exit(ctx.left()), 0, "exit status of a start without a link")
        wait_active(ctx, window, "after a start without a link")

        # A link of another scheme is ignored as at start-up; a kestrona link after it is the
        # control that everything before it has been handled.
        ignored = start(ctx, [f"https://{ctx.app}/auth/done?code=ignored"], bus, user_of=first)
        equal(ignored.wait_exit(ctx.left()), 0, "exit status of a start with an https address")
        control = start(ctx, ["kestrona://auth/done?code=control"], bus, user_of=first)
        equal(control.wait_exit(ctx.left()), 0, "exit status of the control start")
        control.wait_request(lambda r: r.target == "/auth/callback?code=control", ctx.left(),
                             "the control's callback")
        equal([r.target for r in ignored.requests() if r.path == "/auth/callback"],
              ["/auth/callback?code=control"], "callbacks after the https start")
        equal(kestrona_windows(ctx), [window], "Kestrona windows at the end")
        check(first.process.poll() is None, "the running shell ended")
    finally:
        bus.stop()


def starts_at_the_same_moment_keep_one_window_and_all_data(ctx: Context):
    """Rounds of two starts of one user at the same moment. Each round's page finds what the
    rounds before it stored, and a last start reads back everything."""
    bus = SessionBus(os.path.join(ctx.session.workdir, f"bus-{len(ctx.runs)}"))
    user = None
    tags: list[str] = []
    try:
        for round_number in range(1, ROUNDS + 1):
            tag = f"together-{round_number}"
            ctx.session.server.redirect_next_login(f"/scenario/storage?tag={tag}")
            one = start(ctx, [], bus, user_of=user)
            other = start(ctx, [], bus, user_of=user or one)
            user = user or one
            pair = (one, other)
            poll(lambda: sum(run.process.poll() is not None for run in pair) == 1, ctx.left(),
                 "one of the two starts to end")
            ended = next(run for run in pair if run.process.poll() is not None)
            running = next(run for run in pair if run is not ended)
            equal(ended.process.returncode, 0, f"round {round_number}: exit status of the start that ended")
            report = stored_report(ctx, running, tag)
            check_stored(report, "after", tag, f"round {round_number}: stored by the page")
            for earlier in tags:
                check_stored(report, "before", earlier, f"round {round_number}: read back")
            equal(kestrona_windows(ctx), [ctx.the_window(running)], f"round {round_number}: Kestrona windows")
            close_and_wait_until_gone(ctx, running)
            tags.append(tag)
        read_back(ctx, user, bus, tags)
    finally:
        bus.stop()


REFUSE_LOCKS_SOURCE = Path(__file__).parent / "harness" / "refuse_locks.c"


def refused_locks(ctx: Context, kinds: str) -> dict[str, str]:
    """The environment of a start on a file system that has no locks of `kinds` ("flock",
    "record" or both) for the store's lock file (harness/refuse_locks.c)."""
    library = os.path.join(ctx.session.workdir, "refuse_locks.so")
    if not os.path.exists(library):
        built = subprocess.run(["cc", "-shared", "-fPIC", "-o", library, str(REFUSE_LOCKS_SOURCE), "-ldl"],
                               capture_output=True, text=True, timeout=ctx.left())
        check(built.returncode == 0, f"building {REFUSE_LOCKS_SOURCE.name} failed: {built.stderr}")
    env = {"LD_PRELOAD": library, "KESTRONA_TEST_REFUSED_LOCKS": kinds}
    # A sanitized shell checks that its runtime comes first among the libraries it starts with; the
    # preloaded library comes before it but intercepts nothing the runtime does. (Preloading the
    # runtime as well would put it into the engine's own processes, which are not sanitized.)
    if "ASAN_OPTIONS" in os.environ:
        env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
    return env


def locks_held_on(path: str) -> list[str]:
    """The kinds of lock the kernel holds on the file at `path` (FLOCK, POSIX, OFDLCK), from
    /proc/locks; waiters ("->" lines) are left out."""
    inode = os.stat(path).st_ino
    with open("/proc/locks", encoding="utf-8") as f:
        fields = [line.split() for line in f]
    return [f[1] for f in fields if len(f) > 5 and f[1] != "->" and f[5].rsplit(":", 1)[-1] == str(inode)]


def without_a_session_bus_the_store_stays_with_one_start(refused: str | None):
    """Two starts at once and a later one keep one window on the store; with `refused` kinds of
    lock missing from the file system, through the kind that is left."""
    def case(ctx: Context):
        extra = refused_locks(ctx, refused) if refused else {}
        tag = "lone"
        ctx.session.server.redirect_next_login(f"/scenario/storage?tag={tag}")
        one = start(ctx, [], None, extra=extra)
        other = start(ctx, [], None, user_of=one, extra=extra)
        pair = (one, other)
        poll(lambda: sum(run.process.poll() is not None for run in pair) == 1, ctx.left(),
             "one of the two starts to end")
        ended = next(run for run in pair if run.process.poll() is not None)
        running = next(run for run in pair if run is not ended)
        equal(ended.process.returncode, 0, "exit status of the start that found the store in use")
        check(ALREADY_RUNNING in ended.stderr(), f"the message of the start that ended: {ended.stderr()!r}")
        equal(len(ended.stderr().strip().splitlines()), 1, f"lines written by the start that ended: {ended.stderr()!r}")
        check(IN_MEMORY_ONLY not in running.stderr(), f"the start that kept the store: {running.stderr()!r}")
        report = stored_report(ctx, running, tag)
        check_stored(report, "after", tag, "stored by the page")
        lock = os.path.join(one.env["XDG_DATA_HOME"], STORE_FOLDER, LOCK_FILE)
        equal(locks_held_on(lock), ["OFDLCK" if refused else "FLOCK"], f"locks held on {lock}")

        # A start while the first one runs, on its own.
        later = start(ctx, ["kestrona://auth/done?code=late"], None, user_of=one, extra=extra)
        equal(later.wait_exit(ctx.left()), 0, "exit status of a later start without a session bus")
        check(ALREADY_RUNNING in later.stderr(), f"the message of the later start: {later.stderr()!r}")
        equal(kestrona_windows(ctx), [ctx.the_window(running)], "Kestrona windows")
        equal(oct(stat.S_IMODE(os.stat(lock).st_mode)), oct(0o600), f"mode of {lock}")

        close_and_wait_until_gone(ctx, running)
        read_back(ctx, one, None, [tag])
    return case


def _symbolic_link(ctx: Context, lock: str, elsewhere: str) -> dict[str, str]:
    os.symlink(elsewhere, lock)
    return {}


def _folder(ctx: Context, lock: str, elsewhere: str) -> dict[str, str]:
    os.mkdir(lock, 0o700)
    return {}


def _file_system_without_locks(ctx: Context, lock: str, elsewhere: str) -> dict[str, str]:
    open(lock, "w", encoding="utf-8").close()
    os.chmod(lock, 0o600)
    return refused_locks(ctx, "flock,record")


# Ways a store's lock can be impossible to take: each is made from the lock file's path (removed
# beforehand) and a file of the user's elsewhere, and gives the environment of the starts.
UNLOCKABLE = {
    "a-symbolic-link": _symbolic_link,
    "a-folder": _folder,
    "a-file-system-without-locks": _file_system_without_locks,
}


def snapshot(paths: list[str]) -> dict[str, tuple]:
    """Every file, folder and link under `paths`: its kind and mode, a file's bytes and a link's
    target, without following any link."""
    seen = {}

    def record(path: str):
        info = os.lstat(path)
        if stat.S_ISLNK(info.st_mode):
            seen[path] = ("link", os.readlink(path))
        elif stat.S_ISREG(info.st_mode):
            with open(path, "rb") as f:
                seen[path] = ("file", stat.S_IMODE(info.st_mode), f.read())
        else:
            seen[path] = ("other", stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode))

    for top in paths:
        record(top)
        for folder, folders, files in os.walk(top):
            for name in folders + files:
                record(os.path.join(folder, name))
    return seen


def unlockable_store_is_left_alone(kind: str):
    """Starts without a session bus that cannot lock the store keep their website data in
    memory, say so, and leave what an earlier start stored on disk as it was."""
    def case(ctx: Context):
        ctx.session.server.redirect_next_login("/scenario/storage?tag=earlier")
        earlier = start(ctx, [], None)
        check_stored(stored_report(ctx, earlier, "earlier"), "after", "earlier", "stored by the earlier start")
        close_and_wait_until_gone(ctx, earlier)

        store = os.path.join(earlier.env["XDG_DATA_HOME"], STORE_FOLDER)
        lock = os.path.join(store, LOCK_FILE)
        elsewhere = os.path.join(earlier.env["HOME"], "elsewhere")
        with open(elsewhere, "w", encoding="utf-8") as f:
            f.write("a file of the user's")
        os.chmod(elsewhere, 0o644)
        os.unlink(lock)
        extra = UNLOCKABLE[kind](ctx, lock, elsewhere)
        kept = [store, os.path.join(earlier.env["XDG_CACHE_HOME"], STORE_FOLDER), elsewhere]
        before = snapshot(kept)

        runs = []
        for tag in ("memory-1", "memory-2"):
            ctx.session.server.redirect_next_login(f"/scenario/storage?tag={tag}")
            run = start(ctx, [], None, user_of=earlier, extra=extra)
            report = stored_report(ctx, run, tag)
            check_stored(report, "after", tag, f"stored by the start {tag}")
            for other in ("earlier", "memory-1"):
                found = {k: n for k, n in items_of(other).items() if n in report["before"][k]}
                equal(found, {}, f"items of {other} the start {tag} found")
            runs.append(run)
        equal(sorted(kestrona_windows(ctx)), sorted(ctx.the_window(run) for run in runs), "Kestrona windows")
        for run in runs:
            lines = [line for line in run.stderr().splitlines() if IN_MEMORY_ONLY in line]
            equal(len(lines), 1, f"lines saying the data stays in memory: {run.stderr()!r}")
            check(LOCK_FILE in lines[0], f"the line does not name the lock file: {lines[0]!r}")
        for run in runs:
            close_and_wait_until_gone(ctx, run)
        after = snapshot(kept)
        changed = sorted(path for path in before.keys() | after.keys() if before.get(path) != after.get(path))
        equal(changed, [], "files of the store changed by the starts that kept their data in memory")
    return case


CASES = [
    Case("second-start-hands-its-link-to-the-running-window", "instance", 90,
         second_start_hands_its_link_to_the_running_window),
    Case("starts-at-the-same-moment-keep-one-window-and-all-data", "instance", 180,
         starts_at_the_same_moment_keep_one_window_and_all_data),
    Case("without-a-session-bus-the-store-stays-with-one-start", "instance", 120,
         without_a_session_bus_the_store_stays_with_one_start(None)),
    Case("without-flock-the-store-stays-with-one-start-by-a-record-lock", "instance", 120,
         without_a_session_bus_the_store_stays_with_one_start("flock")),
    *(Case(f"unlockable-store-by-{kind}-is-left-alone", "instance", 120, unlockable_store_is_left_alone(kind))
      for kind in UNLOCKABLE),
]
