"""End-to-end cases of the shell's failure page: a load of the application that fails.

The stand-in's HTTPS port on the application host is put into the states a real service goes
through (down, serving a certificate nobody vouches for, accepting connections and never
answering) and back up, and the namespace's default route is added and removed to make the
network monitor report the network going and coming back.

What the failure page says is read the way a user could take it: select all and copy, then the
clipboard's text through xclip. Its title bar is pressed with the real pointer at the places its
fixed layout puts them: a 36-pixel bar across the top, the three window buttons 46 pixels wide
at its right end.
"""

from __future__ import annotations

import os
import re
import subprocess

from cases import TITLE, Case, Context, check, equal, wait_handler_registered
from cases_titlebar import drag_window
from harness import display, network, recovery_trace, tls
from harness.accessibility import Accessibility, Node
from harness.session import START_QUERY, ShellRun
from harness.waiting import Timeout, poll

TITLE_BAR_HEIGHT = 36
BUTTON_WIDTH = 46
# The answer bound the cases give the shell (its own is half a minute, which only the bound's
# words in the details line would tell apart), and how the details line names it.
TEST_ANSWER_BOUND_MS = 2000
BOUND_IN_WORDS = "2 seconds"
# The starts of the cases that wait for the bound: the shorter bound. Only those: on a busy
# machine an ordinary load can take two seconds to commit. Every start writes the trace of the
# shell's decisions.
SHORT_BOUND_ENV = {**recovery_trace.ENV, "KESTRONA_TEST_ANSWER_BOUND_MS": str(TEST_ANSWER_BOUND_MS)}


class FailureContext:
    """Puts the host and the network back as every other suite expects them, whatever happens."""

    def __init__(self, ctx: Context, https: str = "down", route: bool = True):
        self.ctx = ctx
        self.server = ctx.session.server
        self.route_before = network.has_default_route()
        network.set_default_route(route)
        self.set_https(https)

    def set_https(self, state: str):
        if state == "untrusted":
            certs = untrusted_certificate(self.ctx)
            self.server.set_https("untrusted", certs.server_cert, certs.server_key)
        else:
            self.server.set_https(state)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.server.set_https("up")
        network.set_default_route(self.route_before)


_untrusted = {}


def untrusted_certificate(ctx: Context) -> tls.Certificates:
    """A certificate for the application host from an authority the system does not trust."""
    workdir = ctx.session.workdir
    if workdir not in _untrusted:
        _untrusted[workdir] = tls.make(workdir, [ctx.app], "untrusted-tls",
                                       "Interception proxy nobody trusts")
    return _untrusted[workdir]


def _x(ctx: Context, *command: str, check_status: bool = True) -> str:
    result = subprocess.run(list(command), env={"DISPLAY": ctx.session.display, "PATH": "/usr/bin:/bin"},
                            capture_output=True, text=True, timeout=min(ctx.left(), 10))
    if check_status and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def page_text(ctx: Context, window: int) -> str:
    """The text of the page in the window, as select-all and copy put it on the clipboard.

    The clipboard is emptied first, so a copy that did not happen (the page was being replaced
    at that moment) reads as no text rather than as an older page's."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"],
                   env={"DISPLAY": ctx.session.display, "PATH": "/usr/bin:/bin"},
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=min(ctx.left(), 10))
    _x(ctx, "xdotool", "windowactivate", "--sync", str(window), check_status=False)
    _x(ctx, "xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+c")
    return _x(ctx, "xclip", "-o", "-selection", "clipboard", check_status=False)


def wait_page_text(ctx: Context, window: int, pattern: str) -> str:
    """Waits until the page's text matches `pattern` (a regular expression) and returns it."""
    seen = [""]

    def matches():
        seen[0] = page_text(ctx, window)
        return seen[0] if re.search(pattern, seen[0]) else None

    try:
        return poll(matches, ctx.left(), f"page text matching {pattern!r}")
    except Timeout as error:
        raise Timeout(f"{error}; the page's text was: {seen[0]!r}") from None


def countdown(text: str) -> int | None:
    m = re.search(r"Trying again in (\d+) s", text)
    return int(m.group(1)) if m else None


def launch(ctx: Context, args: list[str] | None = None, scenario: str | None = None,
           env: dict[str, str] = recovery_trace.ENV) -> tuple[ShellRun, int]:
    run = ctx.launch(args, scenario, env)
    return run, ctx.the_window(run)


def start_redirected(ctx: Context, target: str, env: dict[str, str] = recovery_trace.ENV) -> tuple[ShellRun, int]:
    """A start whose sign-in page request is sent on to `target`, with every gate closed."""
    ctx.session.server.close_gates()
    ctx.session.server.redirect_next_login(target)
    run = ctx.session.launch(ctx.shell, None, env)
    ctx.runs.append(run)
    return run, ctx.the_window(run)


def retried_because(run: ShellRun, address: str, reason: str) -> bool:
    return f"retry of {address}: {reason}" in recovery_trace.decisions(run)


def login_requests(run: ShellRun) -> list:
    return [r for r in run.requests() if r.path == "/login"]


# Cases.

def host_down_then_up_recovers_by_itself(ctx: Context):
    with FailureContext(ctx, "down"):
        run, window = launch(ctx)
        text = wait_page_text(ctx, window, r"can't reach " + re.escape(ctx.app))
        check("Try again" in text, f"no Try again on the page: {text!r}")
        check(ctx.app in text, f"the page does not name the host: {text!r}")
        check(countdown(text) is not None or "Trying again" in text, f"no countdown on the page: {text!r}")
        check(process_alive(run), "the shell ended")

        # The page's own title bar moves the window.
        facts = display.window_facts(ctx.session.display, window)
        origin = (facts.x, facts.y)
        start = (facts.x + facts.width // 2, facts.y + TITLE_BAR_HEIGHT // 2)
        drag_window(ctx, window, start, origin, (150, 80), " in the failure page's title bar")

        # The host answers again: the start page loads with nobody doing anything, on the retry
        # the page counts down to.
        ctx.session.server.set_https("up")
        request = run.wait_request(lambda r: r.path == "/login", ctx.left(), "the start page after the host came back")
        equal(request.line(), f"GET /login?{START_QUERY}", "the retried request")
        ctx.wait_loaded(run)
        check(retried_because(run, ctx.session.address(f"/login?{START_QUERY}"), "its time came"),
              f"no scheduled retry in the shell's decisions: {recovery_trace.decisions(run)}")
        equal(run.launchers.calls(), [], "launcher calls")


def sign_in_callback_that_never_left_is_loaded_again(ctx: Context):
    """A sign-in link arrives while the host is down: the callback waits behind the start page,
    fails too, and, since its request never reached the server, is the address the retry loads
    once the host answers: its single-use code is still unused."""
    with FailureContext(ctx, "down"):
        run, window = launch(ctx, ["kestrona://auth/done?code=abc&state=xyz"])
        wait_page_text(ctx, window, r"can't reach " + re.escape(ctx.app))
        ctx.session.server.set_https("up")
        callback = run.wait_request(lambda r: r.path == "/auth/callback", ctx.left(), "the sign-in callback")
        equal(callback.line(), "GET /auth/callback?code=abc&state=xyz", "the retried callback")
        report = run.wait_result(lambda d: d.get("page") == "callback", ctx.left(), "the callback page").data
        equal(report["search"], "?code=abc&state=xyz", "the callback page's query")
        equal([r.line() for r in run.requests() if r.path == "/auth/callback"],
              ["GET /auth/callback?code=abc&state=xyz"], "callback requests")


def process_alive(run: ShellRun) -> bool:
    return run.process.poll() is None


def close_button_of_the_failure_page_ends_with_0(ctx: Context):
    with FailureContext(ctx, "down"):
        run, window = launch(ctx)
        wait_page_text(ctx, window, r"can't reach " + re.escape(ctx.app))
        facts = display.window_facts(ctx.session.display, window)
        ctx.desktop.click((facts.x + facts.width - BUTTON_WIDTH // 2, facts.y + TITLE_BAR_HEIGHT // 2))
        equal(run.wait_exit(ctx.left()), 0, "exit status after the failure page's close button")


def untrusted_certificate_fails_closed(ctx: Context):
    with FailureContext(ctx, "untrusted"):
        server = ctx.session.server
        run, window = launch(ctx)
        text = wait_page_text(ctx, window, r"connection to " + re.escape(ctx.app) + r" is not private")
        check("unknown authority" in text, f"the details do not name the unknown authority: {text!r}")
        check("continue" not in text.lower(), f"the page offers to continue: {text!r}")
        # Try again (the focused button) meets the same certificate and the same refusal.
        before = server.connections_seen()
        _x(ctx, "xdotool", "key", "--clearmodifiers", "Return")
        check(server.wait_connections(before + 1, ctx.left()),
              "Try again made no new connection to the host")
        text = wait_page_text(ctx, window, r"is not private")
        equal([r.line() for r in run.requests()], [], "requests that reached the application")
        check(process_alive(run), "the shell ended")


def host_that_never_answers_times_out(ctx: Context):
    """Connections are accepted and nothing ever comes back, not even the TLS handshake."""
    with FailureContext(ctx, "silent"):
        run, window = launch(ctx, env=SHORT_BOUND_ENV)
        text = wait_page_text(ctx, window, re.escape(ctx.app) + r" is taking too long to answer")
        check(f"No answer within {BOUND_IN_WORDS}" in text, f"the details line: {text!r}")
        equal([r.line() for r in run.requests()], [], "requests answered")
        check(process_alive(run), "the shell ended")


def request_that_is_never_answered_times_out_at_the_bound(ctx: Context):
    """The connection and its handshake succeed, the request is read and never answered: the
    shell's own bound gives the load up, and the retry asks for the address the load began
    with, not the one a redirect took it to."""
    with FailureContext(ctx, "up"):
        run, window = start_redirected(ctx, "/gate/never-answered", SHORT_BOUND_ENV)
        held = run.wait_request(lambda r: r.path == "/gate/never-answered", ctx.left(), "the held request")
        text = wait_page_text(ctx, window, re.escape(ctx.app) + r" is taking too long to answer")
        check(f"No answer within {BOUND_IN_WORDS}" in text, f"the details line: {text!r}")
        start = ctx.session.address(f"/login?{START_QUERY}")
        recovery_trace.wait_decision(run, lambda d: d.startswith(f"load of {start} failed (No answer within"),
                                     ctx.left(), "the start address given up at the bound")
        # Try again asks for the start address again, which is answered this time.
        _x(ctx, "xdotool", "key", "--clearmodifiers", "Return")
        retried = run.wait_request(lambda r: r.path == "/login" and r.at > held.at, ctx.left(), "the retry")
        equal(retried.line(), f"GET /login?{START_QUERY}", "the retried address")
        ctx.wait_loaded(run)


def cancelled_refused_and_frame_failures_show_no_failure_page(ctx: Context):
    with FailureContext(ctx, "up"):
        # The shell's own answer bound: the navigation the page cancels is held by the server
        # until then, and a shorter bound would give it up first.
        run, _ = launch(ctx, scenario="failure-not-shown")
        ctx.wait_launch(run, f"https://{ctx.other}/elsewhere?from=failure-not-shown")
        run.wait_request(lambda r: r.path == "/gate/never-answered", ctx.left(), "the navigation to cancel")
        # The page cancels the navigation while the server holds it; once the shell has decided
        # about the cancelled load, a failure page would already be on its way.
        cancelled = ctx.session.address("/gate/never-answered")
        recovery_trace.wait_decision(run, lambda d: d.startswith(f"load of {cancelled} cancelled"), ctx.left(),
                                     "the cancelled navigation")
        equal([d for d in recovery_trace.decisions(run) if "failure page" in d], [], "failure pages shown")
        ctx.session.server.open_gate("failure-not-shown")
        report = ctx.wait_report(run, "stayed", "failure-not-shown")
        equal(report["href"], f"https://{ctx.app}/scenario/failure-not-shown", "the page after the failures")


def error_status_shows_the_servers_page(ctx: Context):
    """A server that answers, even with an error status, is shown as it answered."""
    with FailureContext(ctx, "up"):
        run, window = start_redirected(ctx, "/no-such-page")
        run.wait_request(lambda r: r.path == "/no-such-page", ctx.left(), "the missing page")
        text = wait_page_text(ctx, window, r"not found")
        equal(text.strip(), "not found", "the page shown for a 404 answer")


def network_back_retries_at_once(ctx: Context):
    with FailureContext(ctx, "down", route=False):
        run, window = launch(ctx)
        wait_page_text(ctx, window, r"You're offline")
        # Past the first quick retries, so that no scheduled one is under way when the network
        # comes back (a retry already loading is not started again).
        wait_page_text(ctx, window, r"Trying again in ([4-9]|\d\d) s")
        ctx.session.server.set_https("up")
        network.set_default_route(True)
        start = ctx.session.address(f"/login?{START_QUERY}")
        recovery_trace.wait_decision(run, lambda d: d == f"retry of {start}: the network came back", ctx.left(),
                                     "a retry for the network that came back")
        run.wait_request(lambda r: r.path == "/login", ctx.left(), "the start page after the network")
        ctx.wait_loaded(run)


def reload_keys_reload_the_page(ctx: Context):
    with FailureContext(ctx, "up"):
        run, window = launch(ctx)
        ctx.wait_loaded(run)
        for key in ("F5", "ctrl+r"):
            loads = len(login_requests(run))
            _x(ctx, "xdotool", "windowactivate", "--sync", str(window), check_status=False)
            _x(ctx, "xdotool", "key", "--clearmodifiers", key)
            poll(lambda: len(login_requests(run)) > loads, ctx.left(), f"the page to be requested again after {key}")
        equal({r.line() for r in login_requests(run)}, {f"GET /login?{START_QUERY}"}, "the reloaded address")


# The failure page in the user's language, read as a screen reader reads it.

GERMAN = {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"}
ARABIC = {"LANG": "ar_EG.UTF-8", "LANGUAGE": "ar"}
# A language the shell has no catalogue for.
SWEDISH = {"LANG": "sv_SE.UTF-8", "LANGUAGE": "sv"}


def failure_page_in_the_users_language(language: dict[str, str], tag: str, direction: str, headline: str,
                                       retry: str, countdown_pattern: str, close: str, maximise: str):
    """The host is down: the page's texts, its language and direction as the accessibility tree
    gives them, its title bar's buttons in the order the direction puts them (the close button
    at the end where the language's lines end), a maximise button that works where that order
    puts it, and a Try again that loads the start page once the host is back. The window's title
    and the handler entry written for kestrona links stay as they are in every language."""
    def case(ctx: Context):
        screen_reader = Accessibility(ctx.session.workdir + f"/accessibility-{len(ctx.runs)}", ctx.left())
        ctx.cleanups.append(screen_reader.stop)
        with FailureContext(ctx, "down"):
            run, window = launch(ctx, env={**recovery_trace.ENV, **language, **screen_reader.env})
            wanted = headline.format(host=ctx.app)

            def complete(tree: list[Node]) -> bool:
                """The whole page, counting down from 4 seconds or more: the shell's own retries
                then leave time for the checks and Try again below."""
                buttons = {n.name for n in tree if n.role == "push button"}
                counted = re.search(countdown_pattern, " ".join(n.name + " " + n.text for n in tree))
                return (any(n.role == "heading" and wanted in (n.name + n.text) for n in tree)
                        and {retry, close, maximise} <= buttons and counted is not None and int(counted[1]) >= 4)

            tree = screen_reader.wait_for(run.pid, complete, ctx.left(),
                                          f"the failure page with {wanted!r}, its buttons {retry!r}, {maximise!r} "
                                          f"and {close!r} and a countdown from 4 seconds or more")
            # The page's language, as its elements carry it from the document's lang.
            page = [n for n in tree if n.role in ("heading", "paragraph", "push button")]
            equal(sorted({n.locale for n in page}), [tag], "the language of the page's headline, text and buttons")
            buttons = {n.name: n for n in tree if n.role == "push button"}
            facts = display.window_facts(ctx.session.display, window)
            equal(facts.wm_name, TITLE, "the window's title")

            # The close button ends the bar on the side the language's lines end: the right
            # for German, the left for Arabic; maximise is next to it.
            close_x, maximise_x = buttons[close].rect[0], buttons[maximise].rect[0]
            if direction == "rtl":
                check(close_x < maximise_x, f"close at {close_x} is not left of maximise at {maximise_x}")
                check(close_x - facts.x < BUTTON_WIDTH, f"close at {close_x} is not at the left end ({facts.x})")
                maximise_at = facts.x + BUTTON_WIDTH + BUTTON_WIDTH // 2
            else:
                check(close_x > maximise_x, f"close at {close_x} is not right of maximise at {maximise_x}")
                check(facts.x + facts.width - close_x <= BUTTON_WIDTH,
                      f"close at {close_x} is not at the right end ({facts.x + facts.width})")
                maximise_at = facts.x + facts.width - BUTTON_WIDTH - BUTTON_WIDTH // 2
            ctx.desktop.click((maximise_at, facts.y + TITLE_BAR_HEIGHT // 2))
            poll(lambda: ctx.desktop.info(window).maximized, ctx.left(), "the window maximised by its button")

            # Try again, pressed as a screen reader presses it, loads the start page, before the
            # shell's own next retry.
            before = len(recovery_trace.decisions(run))
            ctx.session.server.set_https("up")
            screen_reader.press(run.pid, "push button", retry, ctx.left())
            request = run.wait_request(lambda r: r.path == "/login", ctx.left(), "the start page after Try again")
            equal(request.line(), f"GET /login?{START_QUERY}", "the request of Try again")
            ctx.wait_loaded(run)
            equal([d for d in recovery_trace.decisions(run)[before:] if d.startswith("retry of")], [],
                  "the shell's own retries while Try again was pressed")
            wait_handler_registered(ctx, run)
            applications = os.path.join(run.env["XDG_DATA_HOME"], "applications")
            entries = [name for name in os.listdir(applications) if name.endswith(".desktop")]
            check(entries, f"no handler entry in {applications}")
            for name in entries:
                with open(os.path.join(applications, name), encoding="utf-8") as f:
                    entry = f.read()
                check("Name=Kestrona\n" in entry and "[" + tag.split("-")[0] + "]" not in entry,
                      f"the handler entry {name} in {language}: {entry!r}")
    return case


CASES = [Case(name, "failure", timeout, run) for name, timeout, run in [
    ("failure-page-host-down-then-up", 90, host_down_then_up_recovers_by_itself),
    ("failure-page-callback-retried-when-never-sent", 45, sign_in_callback_that_never_left_is_loaded_again),
    ("failure-page-close-ends-with-0", 45, close_button_of_the_failure_page_ends_with_0),
    ("failure-page-untrusted-certificate", 60, untrusted_certificate_fails_closed),
    ("failure-page-host-never-answers", 45, host_that_never_answers_times_out),
    ("failure-page-request-never-answered", 45, request_that_is_never_answered_times_out_at_the_bound),
    ("failure-page-not-for-cancelled-refused-or-frames", 45, cancelled_refused_and_frame_failures_show_no_failure_page),
    ("failure-page-not-for-error-status", 45, error_status_shows_the_servers_page),
    ("failure-page-network-back-retries-at-once", 60, network_back_retries_at_once),
    ("reload-keys-reload", 45, reload_keys_reload_the_page),
    ("failure-page-in-german", 75, failure_page_in_the_users_language(
        GERMAN, "de", "ltr", "Kestrona kann {host} nicht erreichen", "Erneut versuchen",
        r"Erneuter Versuch in (\d+) Sekunden?", "Schließen", "Maximieren")),
    ("failure-page-in-arabic", 75, failure_page_in_the_users_language(
        ARABIC, "ar", "rtl", "لا يستطيع Kestrona الوصول إلى {host}", "أعِد المحاولة",
        r"إعادة المحاولة خلال (\d+)", "أغلق", "كبّر")),
    ("failure-page-in-english-for-a-language-without-catalogue", 75, failure_page_in_the_users_language(
        SWEDISH, "en", "ltr", "Kestrona can't reach {host}", "Try again", r"Trying again in (\d+) seconds?",
        "Close", "Maximise")),
]]
