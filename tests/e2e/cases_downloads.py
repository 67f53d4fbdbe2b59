"""End-to-end cases of downloads: whatever the page downloads lands in the user's Downloads folder
next to what is there, complete, under a plain name, and nothing the user has is replaced,
changed or removed. Each case gives the shell a user whose Downloads folder (named in
user-dirs.dirs, as a desktop names it) may already hold a file, lets the stand-in's download
page start the downloads, and reads the folder."""

from __future__ import annotations

import json
import os
import tempfile
import urllib.parse
from dataclasses import dataclass, field

from cases import GNOME, Case, Context, check, equal
from harness.launcher_entry import LauncherEntryMonitor
from harness.notifications import NotificationService
from harness.session import LAUNCHER_ENTRY, ShellRun
from harness.waiting import poll

from standin import downloads as served

USERS_REPORT = b"%PDF-1.4 the user's own report, which no download may touch\n"
SIZE = 200_000
# How the launcher-entry signals name the shell's launcher entry.
ENTRY_URI = "application://" + LAUNCHER_ENTRY


@dataclass
class User:
    home: str
    downloads: str
    env: dict[str, str] = field(default_factory=dict)

    def listing(self) -> dict[str, bytes]:
        """Every entry of the Downloads folder with its contents (a folder or link as a marker)."""
        found = {}
        for name in os.listdir(self.downloads):
            path = os.path.join(self.downloads, name)
            try:
                if os.path.islink(path) or not os.path.isfile(path):
                    found[name] = b"<not a plain file>"
                else:
                    with open(path, "rb") as f:
                        found[name] = f.read()
            except FileNotFoundError:
                pass  # renamed by the shell or the engine between the listing and the read
        return found


def new_user(ctx: Context, present: dict[str, bytes]) -> User:
    """A user whose desktop names `<home>/Downloads` as the Downloads folder; the folder holds
    `present`, or does not exist yet when nothing is present."""
    home = tempfile.mkdtemp(prefix="downloads-user-", dir=ctx.session.workdir)
    config = os.path.join(home, ".config")
    os.makedirs(config)
    downloads = os.path.join(home, "Downloads")
    with open(os.path.join(config, "user-dirs.dirs"), "w", encoding="utf-8") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    if present:
        os.makedirs(downloads)
        for name, data in present.items():
            with open(os.path.join(downloads, name), "wb") as f:
                f.write(data)
    return User(home, downloads, {"HOME": home, "XDG_CONFIG_HOME": config})


def start_downloads(ctx: Context, user: User, desktop: NotificationService | None = None, **query: str) -> ShellRun:
    """The shell of `user`, in the session of `desktop`'s bus (none when None), on the download
    page with `query`."""
    ctx.session.server.close_gates()
    ctx.session.server.redirect_next_login("/scenario/downloads?" + urllib.parse.urlencode(query))
    run = ctx.session.launch(ctx.shell, [], {**user.env, **(desktop.env if desktop else {})})
    ctx.runs.append(run)
    ctx.wait_report(run, "starting", "downloads")
    return run


def wait_listing(ctx: Context, user: User, done, what: str) -> dict[str, bytes]:
    last: dict[str, dict[str, bytes]] = {}

    def settled():
        last["seen"] = user.listing() if os.path.isdir(user.downloads) else {}
        return last["seen"] if done(last["seen"]) else None

    try:
        return poll(settled, ctx.left(), what)
    except AssertionError as error:
        raise AssertionError(f"{error}; the folder holds {sorted(last.get('seen', {}))}") from None


def partial_files(listing: dict[str, bytes]) -> list[str]:
    """The partial files the shell creates (the engine's working files beside them not counted)."""
    return [name for name in listing if name.endswith(".part")]


def no_partial_files(listing: dict[str, bytes]) -> bool:
    return not any(name.endswith((".part", ".wkdownload")) for name in listing)


def a_download_beside_the_users_file_leaves_it_untouched(ctx: Context):
    user = new_user(ctx, {"report.pdf": USERS_REPORT})
    start_downloads(ctx, user, how="navigate", name="report.pdf", tags="new", size=str(SIZE))
    listing = wait_listing(ctx, user, lambda seen: len(seen) == 2 and no_partial_files(seen),
                           "a second file beside report.pdf")
    equal(sorted(listing), ["report (1).pdf", "report.pdf"], "the Downloads folder")
    equal(listing["report.pdf"], USERS_REPORT, "the user's report.pdf, byte for byte")
    check(listing["report (1).pdf"] == served.body("new", SIZE), "report (1).pdf is the complete download")


def two_downloads_of_one_name_at_once_get_two_names(ctx: Context):
    user = new_user(ctx, {"report.pdf": USERS_REPORT})
    start_downloads(ctx, user, how="frames", route="held", name="report.pdf", tags="one,two", size=str(SIZE))
    # The server holds both transfers until both downloads are under way at the same moment.
    wait_listing(ctx, user, lambda seen: len(partial_files(seen)) == 2, "two partial files at once")
    ctx.session.server.open_gate(served.HELD_GATE)
    listing = wait_listing(ctx, user, lambda seen: len(seen) == 3 and no_partial_files(seen),
                           "two more files beside report.pdf")
    equal(sorted(listing), ["report (1).pdf", "report (2).pdf", "report.pdf"], "the Downloads folder")
    equal(listing["report.pdf"], USERS_REPORT, "the user's report.pdf, byte for byte")
    contents = sorted([listing["report (1).pdf"], listing["report (2).pdf"]])
    check(contents == sorted([served.body("one", SIZE), served.body("two", SIZE)]),
          "each download complete in a file of its own")


def a_page_made_download_onto_an_existing_name(how: str):
    """A file the page makes itself (a blob: or data: address) and downloads as report.pdf."""
    def case(ctx: Context):
        user = new_user(ctx, {"report.pdf": USERS_REPORT})
        start_downloads(ctx, user, how=how, name="report.pdf", tags="made-in-the-page", size=str(SIZE))
        listing = wait_listing(ctx, user, lambda seen: len(seen) == 2 and no_partial_files(seen),
                               f"the {how}: address's file beside report.pdf")
        equal(sorted(listing), ["report (1).pdf", "report.pdf"], "the Downloads folder")
        equal(listing["report.pdf"], USERS_REPORT, "the user's report.pdf, byte for byte")
        check(listing["report (1).pdf"] == served.body("made-in-the-page", SIZE),
              f"report (1).pdf holds what the {how}: address held")
    return case


def a_hostile_name_stays_a_plain_file_in_downloads(ctx: Context):
    user = new_user(ctx, {})
    start_downloads(ctx, user, how="navigate", name="../../.bashrc", tags="hostile", size="4096")
    listing = wait_listing(ctx, user, lambda seen: len(seen) == 1 and no_partial_files(seen),
                           "one file in the Downloads folder, which the shell created")
    ((name, data),) = listing.items()
    check(not name.startswith(".") and "/" not in name, f"a plain, visible name: {name!r}")
    equal(data, served.body("hostile", 4096), "the file's contents")
    for place in (user.home, os.path.dirname(user.home)):
        check(not os.path.exists(os.path.join(place, ".bashrc")), f"no .bashrc written in {place}")


def notification_service(ctx: Context) -> NotificationService:
    service = NotificationService(tempfile.mkdtemp(prefix="notifications-", dir=ctx.session.workdir))
    ctx.cleanups.append(service.stop)
    return service


def a_finished_download_is_announced_with_open_and_show(ctx: Context):
    desktop = notification_service(ctx)
    launcher = LauncherEntryMonitor(desktop.bus.address, os.path.dirname(desktop.log))
    ctx.cleanups.append(launcher.stop)
    user = new_user(ctx, {"report.pdf": USERS_REPORT})
    run = start_downloads(ctx, user, desktop, how="frames", route="held", name="report.pdf", tags="one,two",
                          size=str(SIZE))
    # While both downloads wait for the rest of their files, the launcher shows their progress.
    wait_listing(ctx, user, lambda seen: len(partial_files(seen)) == 2, "two partial files at once")
    poll(lambda: any(u.visible and u.entry == ENTRY_URI for u in launcher.updates()), ctx.left(),
         f"the download progress on the launcher entry {ENTRY_URI}")
    ctx.session.server.open_gate(served.HELD_GATE)
    names = ["report (1).pdf", "report (2).pdf"]
    announced = {}
    for name in names:
        announced[name] = desktop.wait(lambda n, name=name: n["summary"] == "Download complete" and n["body"] == name,
                                       ctx.left(), f"the notification that names {name}")
        check(os.path.isfile(os.path.join(user.downloads, name)), f"{name} is complete when it is announced")

    # A click on a button ends its notification, so each notification gets one.
    opened = os.path.join(user.downloads, names[0])
    desktop.click(announced[names[0]], "Open")
    run.wait_launcher_call(lambda c: c.args == (opened,), ctx.left(), f"the desktop asked to open {opened}")
    # No file manager on this bus: "Show in Files" opens the folder instead.
    desktop.click(announced[names[1]], "Show in Files")
    run.wait_launcher_call(lambda c: c.args == (user.downloads,), ctx.left(),
                           f"the desktop asked to open the folder {user.downloads}")
    equal(sorted(user.listing()), sorted(names + ["report.pdf"]), "nothing else in the Downloads folder")
    last = poll(lambda: (launcher.updates() or [None])[-1], ctx.left(), "an update of the launcher entry")
    equal((last.entry, last.visible), (ENTRY_URI, False), "the progress hidden after the last download")
    check(all(0.0 <= u.progress <= 1.0 for u in launcher.updates()), f"progress fractions: {launcher.updates()}")


def a_download_cut_off_halfway_leaves_nothing(ctx: Context):
    desktop = notification_service(ctx)
    user = new_user(ctx, {"report.pdf": USERS_REPORT})
    start_downloads(ctx, user, desktop, how="navigate", route="cut", name="report.pdf", tags="cut", size=str(SIZE))
    wait_listing(ctx, user, partial_files, "the partial file of the download in progress")
    ctx.session.server.open_gate(served.CUT_GATE)
    # The partial file is renamed to its final name in one step when the download completes, so
    # once it is gone the download has ended one way or the other.
    listing = wait_listing(ctx, user, no_partial_files, "the partial file to go")
    equal(listing, {"report.pdf": USERS_REPORT}, "the Downloads folder after the cut-off download")
    failed = desktop.wait(lambda n: n["summary"] == "Download failed", ctx.left(), "the failure's notification")
    check(failed["body"].startswith("report.pdf: "), f"the failure names the file and its reason: {failed['body']!r}")
    check(not any(n["summary"] == "Download complete" for n in desktop.notifications()),
          "no finished download announced")


def a_downloads_folder_that_cannot_be_made_is_announced(ctx: Context):
    desktop = notification_service(ctx)
    user = new_user(ctx, {})
    # The desktop names a Downloads folder where the user has a file of that name.
    with open(user.downloads, "wb") as f:
        f.write(USERS_REPORT)
    run = start_downloads(ctx, user, desktop, how="navigate", name="report.pdf", tags="new", size="4096")
    failed = desktop.wait(lambda n: n["summary"] == "Download failed", ctx.left(), "the failure's notification")
    check(failed["body"].startswith("report.pdf: ") and user.downloads in failed["body"],
          f"the failure names the file and the folder: {failed['body']!r}")
    with open(user.downloads, "rb") as f:
        equal(f.read(), USERS_REPORT, "the user's file where the folder should be")
    check(run.process.poll() is None, "the shell still runs")


# The notifications GNOME Shell lists for the shell's application, read where the Shell keeps them.
_GNOME_NOTIFICATIONS = """(() => JSON.stringify(imports.ui.main.messageTray.getSources()
    .flatMap(s => s.notifications.map(n => ({source: s.title, title: n.title, body: n.bannerBodyText,
                                             buttons: (n.actions || []).map(a => a.label)})))))()"""


def a_finished_download_is_announced_on_gnome(language: dict[str, str], title: str, buttons: list[str]):
    """GNOME Shell serves the notifications itself (org.gtk.Notifications) and hands a click on a
    button back to the application on the session bus. The notification is in the user's
    language; its source keeps the launcher's name."""
    def case(ctx: Context):
        gnome = ctx.session.gnome
        user = new_user(ctx, {"report.pdf": USERS_REPORT})
        user.env.update(language)
        run = start_downloads(ctx, user, how="navigate", name="report.pdf", tags="new", size=str(SIZE))

        def announced():
            listed = json.loads(gnome.eval(_GNOME_NOTIFICATIONS) or "[]")
            return next((n for n in listed if n["title"] == title and n["body"] == "report (1).pdf"), None)

        shown = poll(announced, ctx.left(), f"GNOME Shell to list the finished download's notification {title!r}")
        equal((shown["source"], shown["body"], shown["buttons"]), ("Kestrona", "report (1).pdf", buttons),
              "the notification's application, text and buttons")
        gnome.eval(f"""(() => {{ const n = imports.ui.main.messageTray.getSources().flatMap(s => s.notifications)
            .find(n => n.title === {json.dumps(title)} && n.bannerBodyText === "report (1).pdf");
            n.actions.find(a => a.label === {json.dumps(buttons[0])}).callback(); }})()""")
        opened = os.path.join(user.downloads, "report (1).pdf")
        run.wait_launcher_call(lambda c: c.args == (opened,), ctx.left(), f"the desktop asked to open {opened}")
    return case


CASES = [Case(name, "downloads", timeout, run) for name, timeout, run in [
    ("download-beside-the-users-file-leaves-it-untouched", 40, a_download_beside_the_users_file_leaves_it_untouched),
    ("two-downloads-of-one-name-at-once-get-two-names", 40, two_downloads_of_one_name_at_once_get_two_names),
    ("blob-download-onto-an-existing-name", 40, a_page_made_download_onto_an_existing_name("blob")),
    ("data-address-download-onto-an-existing-name", 40, a_page_made_download_onto_an_existing_name("data")),
    ("hostile-download-name-stays-a-plain-file", 40, a_hostile_name_stays_a_plain_file_in_downloads),
    ("download-cut-off-halfway-leaves-nothing", 40, a_download_cut_off_halfway_leaves_nothing),
    ("finished-download-is-announced-with-open-and-show", 40, a_finished_download_is_announced_with_open_and_show),
    ("downloads-folder-that-cannot-be-made-is-announced", 40, a_downloads_folder_that_cannot_be_made_is_announced),
]] + [
    Case("finished-download-is-announced@gnome", "window-gnome", 45,
         a_finished_download_is_announced_on_gnome({}, "Download complete", ["Open", "Show in Files"]), GNOME),
    Case("finished-download-is-announced-in-german@gnome", "window-gnome", 45,
         a_finished_download_is_announced_on_gnome({"LANG": "de_DE.UTF-8", "LANGUAGE": "de"}, "Download abgeschlossen",
                                                   ["Öffnen", "In Dateien anzeigen"]), GNOME),
]
