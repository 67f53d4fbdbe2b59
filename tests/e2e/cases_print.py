"""End-to-end cases of printing: Ctrl+P and the page's window.print() from a click open a print
dialog that belongs to the shell's window, on a quiet page and on a page that holds a request open
(the engine puts a page's own print off for as long as any of its loads is in flight), and Escape
closes it. On X11 and on GNOME on Wayland."""

from __future__ import annotations

from cases import GNOME, X11, Case, Context, check, equal, on_desktops
from harness.desktops import Dialog
from harness.session import ShellRun
from harness.waiting import poll

PRINT_DIALOG_TITLE = "Print"


def wait_print_dialog(ctx: Context, run: ShellRun, window: int, how: str) -> Dialog:
    """Waits for the print dialog, shown and focused, and checks that it belongs to the window."""
    def shown():
        dialogs = ctx.desktop.dialogs_of(run.pid)
        return dialogs if dialogs and all(d.focused for d in dialogs[:1]) else None

    dialogs = poll(shown, ctx.left(), f"a focused print dialog after {how}")
    equal(len(dialogs), 1, f"dialogs shown after {how}")
    dialog = dialogs[0]
    equal(dialog.title, PRINT_DIALOG_TITLE, f"the title of the dialog after {how}")
    equal(dialog.transient_for, window, f"the window the dialog after {how} belongs to")
    return dialog


def close_with_escape(ctx: Context, run: ShellRun, how: str):
    ctx.desktop.key("Escape")
    poll(lambda: not ctx.desktop.dialogs_of(run.pid), ctx.left(), f"the dialog after {how} to close on Escape")


def print_dialog_opens_and_closes(polling: bool):
    def run_case(ctx: Context):
        run = ctx.launch(scenario="print?poll" if polling else "print")
        ready = ctx.wait_report(run, "ready", "print")
        equal(ready["polling"], polling, "whether the page polls")
        if polling:
            run.wait_request(lambda r: r.path == "/gate/print-poll", ctx.left(), "the page's long request")
        window = ctx.the_window(run)
        ctx.desktop.activate(window)

        ctx.desktop.key("ctrl+p")
        wait_print_dialog(ctx, run, window, "Ctrl+P")
        close_with_escape(ctx, run, "Ctrl+P")

        # The button fills the page.
        rect = ctx.desktop.info(window).rect
        ctx.desktop.click((rect.x + rect.width // 3, rect.y + rect.height // 3))
        wait_print_dialog(ctx, run, window, "the page's print()")
        close_with_escape(ctx, run, "the page's print()")
        ctx.wait_report(run, "print-returned", "print")
        check(not [r for r in run.requests() if r.host != ctx.app], "no request left the application host")

    return run_case


CASES = on_desktops([
    Case("print-dialog-on-a-quiet-page", "window", 45, print_dialog_opens_and_closes(polling=False)),
    Case("print-dialog-while-a-request-is-open", "window", 45, print_dialog_opens_and_closes(polling=True)),
], X11, GNOME)
