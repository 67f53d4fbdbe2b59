"""End-to-end cases of staying signed in: the shell's own website data store across restarts.

The stand-in's sign-in sets a persistent cookie and a session cookie. The shell keeps its
cookies in a SQLite file under the user's data folder, so a shell started again by the same
user sends the persistent one with its very first request; the session one ended with the
process that received it.
"""

from __future__ import annotations

import os
import sqlite3
import stat

from cases import Case, Context, check, equal
from harness import x11
from harness.session import ShellRun
from harness.waiting import poll
from standin.server import SIGN_IN_PATH

STORE_FOLDER = "kestrona-desktop"
COOKIE_FILE = "cookies.sqlite"
PERSISTENT = ("kestrona_keep", "signed-in")
SESSION = "kestrona_visit"
# The user's folders, which a second start of the shell shares with the first.
USER_FOLDERS = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                "XDG_RUNTIME_DIR")


def launch(ctx: Context, first_page: str | None, folders_of: ShellRun | None = None) -> ShellRun:
    """Starts the shell, sending its sign-in page on to `first_page`; with the user folders of
    an earlier run when `folders_of` is given, otherwise with fresh ones."""
    server = ctx.session.server
    server.close_gates()
    server.redirect_next_login(first_page)
    extra = {name: folders_of.env[name] for name in USER_FOLDERS} if folders_of else None
    run = ctx.session.launch(ctx.shell, [], extra)
    ctx.runs.append(run)
    return run


def cookies_sent(header: str) -> dict[str, str]:
    pairs = (part.strip().split("=", 1) for part in header.split(";") if part.strip())
    return {pair[0]: pair[1] if len(pair) > 1 else "" for pair in pairs}


def stored_cookie_names(path: str) -> set[str]:
    """The cookies in the shell's database, read without taking a write lock."""
    try:
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=1.0) as db:
            return {row[0] for row in db.execute("SELECT name FROM moz_cookies")}
    except sqlite3.Error:
        return set()  # not created yet, or the table is still being made


def mode(path: str) -> int:
    return stat.S_IMODE(os.stat(path).st_mode)


def persistent_sign_in_survives_a_restart(ctx: Context):
    first = launch(ctx, SIGN_IN_PATH)
    data_folder = os.path.join(first.env["XDG_DATA_HOME"], STORE_FOLDER)
    cache_folder = os.path.join(first.env["XDG_CACHE_HOME"], STORE_FOLDER)
    cookie_file = os.path.join(data_folder, COOKIE_FILE)

    opening = first.wait_request(lambda r: True, ctx.left(), "the first request")
    equal(opening.cookie, "", "cookies sent by a shell that never signed in")
    ctx.wait_report(first, "landed")
    check(any(r.path == SIGN_IN_PATH for r in first.requests()), "the sign-in was not requested")
    poll(lambda: PERSISTENT[0] in stored_cookie_names(cookie_file), ctx.left(),
         f"{PERSISTENT[0]} to be stored in {cookie_file}")
    check(SESSION not in stored_cookie_names(cookie_file), f"the session cookie was stored in {cookie_file}")

    x11.request_close(ctx.session.display, ctx.the_window(first))
    equal(first.wait_exit(ctx.left()), 0, "exit status of the first run")
    equal(oct(mode(data_folder)), oct(0o700), f"mode of {data_folder}")
    equal(oct(mode(cache_folder)), oct(0o700), f"mode of {cache_folder}")
    equal(oct(mode(cookie_file)), oct(0o600), f"mode of {cookie_file}")

    second = launch(ctx, None, folders_of=first)
    opening = second.wait_request(lambda r: True, ctx.left(), "the first request after the restart")
    equal(opening.path, "/login", "the first request after the restart")
    sent = cookies_sent(opening.cookie)
    equal(sent.get(PERSISTENT[0]), PERSISTENT[1], f"the persistent cookie in {opening.cookie!r}")
    check(SESSION not in sent, f"the session cookie outlived its process: {opening.cookie!r}")
    ctx.wait_loaded(second)
    equal(oct(mode(cookie_file)), oct(0o600), f"mode of {cookie_file} after the restart")


CASES = [
    Case("persistent-sign-in-survives-a-restart", "session", 90, persistent_sign_in_survives_a_restart),
]
