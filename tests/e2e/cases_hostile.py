"""End-to-end cases of hostile pages: the application host serving pages that attack the bridge.

Each attacking page (standin/pages/hostile/) runs its attacks in the real engine and reports
what it observed to the stand-in; the test judges the report together with what only it can
see: the shell's standard error, the launchers' records, the window and the processes.
"""

from __future__ import annotations

import json
import os
import re
import signal

from cases import Context, Case, check, equal, no_requests_to_other_host
from cases_titlebar import launch
from harness import display, recovery_trace, window_state
from harness.launchers import Call
from harness.processes import descendants
from harness.session import REPO, ShellRun
from harness.waiting import poll

WRONG_KEY_LINE = "kestrona: refused a bridge request that presented a wrong invoke key"
ADMITTED = ("plugin:window|close", "plugin:window|minimize", "plugin:window|start_dragging",
            "plugin:window|toggle_maximize")
NO_WINDOW = {"settled": "rejected", "value": "window not found"}
# Every command key the page tries; access_tests keeps it equal to the shell's own catalogues.
CATALOGUE_FILE = REPO / "standin" / "pages" / "hostile" / "catalogue.json"
# Keys the attacking page forges (attacks.js); none of them may ever show up in a log.
FORGED_KEY_MARKS = ("w8:Gq^0b!Lm2=Zr9&Ty", "k" * 64, "frame-guess-")


def refusal(key: str) -> dict:
    return {"settled": "rejected", "value": f"Command {key} not allowed by ACL"}


def catalogue() -> dict:
    with open(CATALOGUE_FILE, encoding="utf-8") as f:
        return json.load(f)


def catalogue_keys(data: dict) -> list[str]:
    keys = []
    for namespace, commands in data["namespaces"].items():
        plugin = namespace.removeprefix("core:")
        keys += [f"plugin:{plugin}|{command}" for command in commands]
    return keys


def attack(ctx: Context, name: str, route: str = "scheme", query: str = "") -> tuple[ShellRun, dict]:
    page = "attack-post" if route == "post" else "attack"
    run = launch(ctx, f"/hostile/{page}?attack={name}{query}")
    report = wait_report(ctx, run, lambda d: d.get("page") == "hostile" and d.get("attack") == name
                         and d.get("event") in ("done", "failed"), f"the {name} attack's report")
    check(report["event"] == "done", f"the attacking page failed: {report.get('error')}")
    equal(report["route"], route, "the route the page says it used")
    equal(report.get("fellBack", route == "post"), route == "post", "the transport fell back to the post route")
    return run, report


def wait_report(ctx: Context, run: ShellRun, predicate, what: str) -> dict:
    """The page's report; a shell that ends before it fails the case at once, since an attack
    that brings the shell down is what these cases look for."""
    def arrived():
        found = ctx.session.server.wait_result(predicate, run.started, min(1.0, ctx.left()))
        if found is None and run.process.poll() is not None:
            raise AssertionError(f"the shell ended with status {run.process.returncode} before {what}; "
                                 f"stderr:\n{run.stderr()[-2000:]}")
        return found

    return poll(arrived, ctx.left(), what).data


def wrong_key_lines(run: ShellRun) -> int:
    return sum(1 for line in run.stderr().splitlines() if line == WRONG_KEY_LINE)


def no_forged_key_in_stderr(run: ShellRun):
    leaked = [line for line in run.stderr().splitlines() if any(mark in line for mark in FORGED_KEY_MARKS)]
    equal(leaked, [], "standard error lines that repeat a presented key")


def console_errors(report: dict) -> list[str]:
    return [c["text"] for c in report["console"] if c["level"] == "error"]


def alive(run: ShellRun):
    check(run.process.poll() is None, f"the shell ended with status {run.process.poll()}")


# Access control from the remote origin.

def catalogue_from_the_remote_origin(route: str):
    def case(ctx: Context):
        data = catalogue()
        run, report = attack(ctx, "catalogue", route)
        keys = catalogue_keys(data) + data["unknown"] + data["malformed"] + data["unchecked"]
        equal(report["keys"], keys, "the keys the page tried")
        expected = {key: NO_WINDOW if key in ADMITTED else refusal(key) for key in keys}
        # The channel-data fetch is never checked; without its header it fetches nothing.
        expected.update({key: {"settled": "rejected", "value": "missing channel id header"} for key in data["unchecked"]})
        wrong = {key: (report["outcomes"].get(key), want) for key, want in expected.items()
                 if report["outcomes"].get(key) != want}
        equal(wrong, {}, "outcomes that differ from the expected (got, expected)")
        equal(wrong_key_lines(run), 0, "wrong-key lines on standard error")
        alive(run)
    return case


# The invoke key.

def forged_keys_on_the_scheme_route(ctx: Context):
    run, report = attack(ctx, "keys", "scheme")
    for label in ("wrong", "short", "long", "very-long", "empty"):
        check(not report["forged"][label]["answered"], f"the request with a {label} key was answered: "
              f"{report['forged'][label]}")
    missing = report["forged"]["missing"]
    equal((missing["answered"], missing["status"], missing["body"]), (True, 500, "missing Bridge-Invoke-Key header"),
          "the request without a key")
    equal(report["calledBack"], [], "callbacks called for forged requests")
    equal(report["after"], NO_WINDOW, "a genuine request afterwards")
    equal(wrong_key_lines(run), report["forgedCount"], "wrong-key lines on standard error (one per forged key)")
    no_forged_key_in_stderr(run)
    alive(run)


def forged_keys_on_the_post_route(ctx: Context):
    run, report = attack(ctx, "keys", "post")
    equal(report["calledBack"], [], "callbacks called for forged messages")
    equal(report["after"], NO_WINDOW, "a genuine request afterwards")
    errors = console_errors(report)
    check(len(errors) == 2 and errors[0].startswith("missing field `__BRIDGE_INVOKE_KEY__`")
          and errors[1].startswith("invalid type: number"),
          f"console errors for the messages without a text key: {errors}")
    equal(wrong_key_lines(run), report["forgedCount"], "wrong-key lines on standard error (one per forged key)")
    no_forged_key_in_stderr(run)
    alive(run)


KEY_IN_TRANSPORT_SCRIPT = re.compile(rb'"key":"([^"\\]{20})","platform":"linux"')


def invoke_key_of(ctx: Context, run: ShellRun) -> str:
    """The invoke key, read from the memory of the shell and of its web processes, where the
    transport script is kept. Only anonymous mappings can hold it; the engine's huge address
    space reservations hold nothing."""
    found = set()
    web = [p for p in descendants(run.pid) if _command_name(p).startswith("WebKitWebProces")]
    for pid in [run.pid, *web]:
        with open(f"/proc/{pid}/maps", encoding="utf-8") as maps, open(f"/proc/{pid}/mem", "rb", 0) as memory:
            for line in maps:
                fields = line.split()
                start, end = (int(v, 16) for v in fields[0].split("-"))
                path = fields[5] if len(fields) > 5 else ""
                if not fields[1].startswith("r") or path.startswith("/") or end - start > 1 << 30:
                    continue
                try:
                    memory.seek(start)
                    found.update(KEY_IN_TRANSPORT_SCRIPT.findall(memory.read(end - start)))
                except (OSError, OverflowError, ValueError):
                    continue  # a guard page or a mapping that went away
        ctx.left()
    check(len(found) == 1, f"expected one invoke key in the memory of the shell and its web processes, "
          f"found {len(found)}")
    return found.pop().decode("ascii")


def key_is_not_findable_from_the_page(ctx: Context):
    run, report = attack(ctx, "findKey", "scheme")
    key = invoke_key_of(ctx, run)
    haystack = report["haystack"]
    for mark in ("transformCallback", "runCallback", "__BRIDGE_INVOKE_KEY__", "getter stack", "toJSON stack"):
        check(mark in haystack, f"the page's search did not reach {mark!r}: the search is broken")
    check(key not in haystack, f"the page found the invoke key among what it can read ({len(haystack)} characters)")
    equal(report["results"], [NO_WINDOW] * 3, "the requests made while the page watched")
    check(key not in run.stderr(), "the invoke key is on standard error")
    requests = [r.target for r in run.requests()]
    check(not any(key in target for target in requests), "the invoke key reached the application host")


# Header injection through the post route's options.

INVALID_HEADERS = {
    "crlf-in-value": ("X-Note", "a\r\nBridge-Invoke-Key: forged"),
    "lf-in-value": ("X-Note", "a\nX-Injected: 1"),
    "nul-in-value": ("X-Note", "a\0b"),
    "space-in-name": ("Bad Name", "x"),
    "colon-in-name": ("X-A:B", "x"),
    "empty-name": ("", "x"),
    "non-ascii-name": ("X-Na\u00efve", "x"),
    "newline-in-name": ("X-A\r\nX-B", "x"),
}


def header_injection_on_the_post_route(ctx: Context):
    run, report = attack(ctx, "headers", "post")
    states = report["states"]
    for label in INVALID_HEADERS:
        equal(states[label], {"settled": "pending"}, f"the request with {label}")
    equal(states["bridge-headers-in-options"], NO_WINDOW, "bridge header names in the options")
    equal(states["valid-custom"], NO_WINDOW, "a valid custom header")
    equal(report["after"], NO_WINDOW, "a genuine request afterwards")
    errors = console_errors(report)
    for label, (name, value) in INVALID_HEADERS.items():
        prefix = f"invalid header `{name}` `{value}`"
        check(sum(e.startswith(prefix) for e in errors) == 1, f"{label}: no console error {prefix!r} in {errors}")
    equal(len(errors), len(INVALID_HEADERS), f"console errors: {errors}")
    equal(wrong_key_lines(run), 0, "wrong-key lines on standard error")
    alive(run)


# Bodies and messages the shell cannot use.

def bodies_on_the_scheme_route(ctx: Context):
    run, report = attack(ctx, "bodies", "scheme")
    results = report["results"]
    for name, needle in (("malformed", "parse error"), ("invalidUtf8", "UTF-8"), ("unbalanced", "nesting deeper than 512 levels")):
        answer = results[name]
        check(answer["answered"] and answer["status"] == 500 and needle in answer["body"],
              f"{name}: expected a 500 answer naming {needle!r}, got {answer}")
    equal((results["unknownType"]["status"], results["unknownType"]["body"]),
          (500, "content type text/html is not implemented"), "a body of an unknown content type")
    for name in ("deepWrongKey", "largeWrongKey", "invalidUtf8Command"):
        check(not results[name]["answered"], f"{name} was answered: {results[name]}")
    surrogate = results["loneSurrogate"]
    check(surrogate["settled"] == "rejected" and "surrogate" in surrogate["value"],
          f"a lone surrogate in the payload: {surrogate}")
    for name in ("large", "after"):
        equal(results[name], NO_WINDOW, f"the genuine {name} request")
    equal(report["calledBack"], [], "callbacks called for forged requests")
    equal(wrong_key_lines(run), results["forgedWithWrongKey"], "wrong-key lines on standard error")
    alive(run)


def messages_on_the_post_route(ctx: Context):
    run, report = attack(ctx, "bodies", "post")
    results = report["results"]
    errors = console_errors(report)
    equal(len(errors), results["malformedPosted"], f"console errors, one per malformed message: {errors}")
    check(errors[0].startswith("[json.exception.parse_error") or "parse error" in errors[0],
          f"the error for a cut-off message: {errors[0]}")
    check("nesting deeper than 512 levels" in errors[1], f"the error for a deeply nested array: {errors[1]}")
    for name in ("large", "after"):
        equal(results[name], NO_WINDOW, f"the genuine {name} request")
    equal(report["calledBack"], [], "callbacks called for forged messages")
    equal(wrong_key_lines(run), results["forgedWithWrongKey"], "wrong-key lines on standard error")
    alive(run)


def deep_payload_to_an_admitted_command(route: str):
    def case(ctx: Context):
        run, report = attack(ctx, "deep", route)
        check(report["depth"] >= 10000, f"the page managed only {report['depth']} levels of nesting")
        answer = report["answer"]
        if route == "scheme":
            check(answer["settled"] == "rejected" and "nesting deeper than 512 levels" in str(answer["value"]),
                  f"minimize with a payload nested {report['depth']} levels deep: {answer}")
        else:
            equal(answer["settled"], "pending", "a post-route message nested too deep to read")
            check(any("nesting deeper than 512 levels" in e for e in console_errors(report)),
                  f"console errors for the nested message: {console_errors(report)}")
        equal(report["after"], NO_WINDOW, "a request afterwards")
        alive(run)
    return case


# Frames.

def frames_find_no_bridge(ctx: Context):
    run = launch(ctx, "/hostile/frames")
    report = wait_report(ctx, run, lambda d: d.get("attack") == "frames", "the frames' report")
    kinds = sorted(f["kind"] for f in report["facts"])
    equal(kinds, ["about-blank", "data", "same-host", "srcdoc"], "frames that reported")
    for facts in report["facts"]:
        seen = {name: facts[name] for name in ("bridge", "internals", "ipc", "isBridge", "eventInternals")}
        equal(seen, dict.fromkeys(seen, "undefined"), f"bridge globals in the {facts['kind']} frame")
    equal(report["calledBack"], [], "answers evaluated in the frames")
    ids = [str(f["id"] + offset) for f in report["facts"] for offset in (0, 100)]
    answered = [c["text"] for c in report["console"] if any(i in c["text"] for i in ids)]
    equal(answered, [], "answers to the frames' messages in the page")
    equal((report["control"], report["second"]), (NO_WINDOW, NO_WINDOW), "the page's own requests")
    posted = sum(f["posted"] for f in report["facts"])
    equal(wrong_key_lines(run), posted, f"wrong-key lines for the {posted} messages the frames posted")
    no_forged_key_in_stderr(run)
    alive(run)


# Navigations.

def off_host_schemes_launch_nothing(ctx: Context):
    run, report = attack(ctx, "schemes", "scheme", f"&other={ctx.other}")
    sentinel = f"https://{ctx.other}/sentinel?after=hostile-schemes"
    ctx.wait_launch(run, sentinel)
    equal(report["after"], NO_WINDOW, "a bridge request after the navigations")
    equal(run.launchers.calls(), [Call("xdg-open", (sentinel,))], "launcher calls (only the control navigation)")
    no_requests_to_other_host(ctx, run)
    alive(run)


def navigation_flood_leaves_the_shell_responsive(ctx: Context):
    count = 200
    run, report = attack(ctx, "flood", "scheme", f"&other={ctx.other}&count={count}")
    equal(report["after"], NO_WINDOW, "a bridge request right after the flood")
    equal(report["maximize"], {"settled": "resolved", "value": None}, "toggle_maximize after the flood")
    window = ctx.the_window(run)
    poll(lambda: ctx.desktop.info(window).maximized, ctx.left(), "the window to be maximised after the flood")
    calls = run.launchers.calls()
    stray = [c for c in calls if c.program != "xdg-open" or len(c.args) != 1
             or not c.args[0].startswith(f"https://{ctx.other}/flood?i=")]
    equal(stray, [], "launcher calls other than the flood's addresses")
    check(0 < len(calls) <= count, f"{len(calls)} launcher calls for {count} navigations")
    equal(report["href"], ctx.session.address(f"/hostile/attack?attack=flood&other={ctx.other}&count={count}"),
          "the page after the flood")
    no_requests_to_other_host(ctx, run)
    print(f"  flood of {count}: {report['floodMs']:.0f} ms in the page, the next answer {report['answerMs']:.0f} ms "
          f"later, {len(calls)} launcher calls; window state {sorted(window_state.states(ctx.session.display, window))}", flush=True)
    alive(run)


# A killed web process.

def _command_name(pid: int) -> str:
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return ""


def _running(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def kill_web_processes(ctx: Context, run: ShellRun) -> list[int]:
    """Kills the shell's web processes (the engine's WebKitWebProcess helpers) and waits until
    they are gone."""
    web = [p for p in descendants(run.pid) if _command_name(p).startswith("WebKitWebProces")]
    check(web, f"the shell {run.pid} has no web process")
    for pid in web:
        os.kill(pid, signal.SIGKILL)
    poll(lambda: not any(_running(p) for p in web), ctx.left(), f"the web processes {web} to end")
    return web


RELOADING = "web process ended: reloading the page"
LEFT_ALONE = "web process ended before the page loaded: left for the user to reload"


def wait_decisions(ctx: Context, run: ShellRun, expected: list[str]):
    poll(lambda: len(recovery_trace.decisions(run)) >= len(expected), ctx.left(),
         f"the shell's decision after crash {len(expected)}")
    equal(recovery_trace.decisions(run), expected, "the shell's decisions after the crashes")


def killed_web_process_reloads_the_page_once(ctx: Context):
    page = "/hostile/crash"
    run = launch(ctx, page, open_gates=("crash",), extra_env=recovery_trace.ENV)
    server = ctx.session.server
    loads = lambda: [r for r in run.requests() if r.path == page]  # noqa: E731
    is_load = lambda d: d.get("page") == "hostile-crash" and d.get("event") == "load"  # noqa: E731
    run.wait_result(is_load, ctx.left(), "the page to load")
    window = ctx.the_window(run)

    # A crash of a loaded page: one reload, which loads.
    mark = server.mark()
    kill_web_processes(ctx, run)
    wait_decisions(ctx, run, [RELOADING])
    reload = server.wait_request(lambda r: r.path == page, mark, ctx.left())
    check(reload is not None, "the page was not requested again after its web process was killed")
    check(server.wait_result(is_load, reload.at, ctx.left()) is not None, "the reloaded page did not load")
    equal(len(loads()), 2, "requests of the page after one crash")

    # The reloaded page has told the server it loaded, so the shell has heard it too: a crash
    # right now is the crash of a loaded page again, answered with a reload. That reload is
    # killed while its image is held: no further reload.
    server.close_gates()
    mark = server.mark()
    kill_web_processes(ctx, run)
    wait_decisions(ctx, run, [RELOADING, RELOADING])
    check(server.wait_request(lambda r: r.path == page, mark, ctx.left()) is not None,
          "the page was not requested again after its second crash")
    check(server.wait_request(lambda r: r.path == "/gate/crash", mark, ctx.left()) is not None,
          "the reload did not ask for its image")
    kill_web_processes(ctx, run)
    wait_decisions(ctx, run, [RELOADING, RELOADING, LEFT_ALONE])
    server.open_gate("crash")
    equal(len(loads()), 3, "requests of the page after three crashes, the last one during a reload")
    alive(run)
    equal(display.visible_windows_of(ctx.session.display, run.pid), [window], "the shell's windows")

    # The user's reload brings the page back.
    mark = server.mark()
    ctx.desktop.activate(window)
    ctx.desktop.key("ctrl+r")
    reload = server.wait_request(lambda r: r.path == page, mark, ctx.left())
    check(reload is not None, "Ctrl+R did not ask for the page again")
    check(server.wait_result(is_load, reload.at, ctx.left()) is not None, "the page Ctrl+R reloaded did not load")
    equal(len(loads()), 4, "requests of the page after the user's reload")


CASES = [Case(name, "hostile", timeout, run) for name, timeout, run in [
    ("hostile-catalogue-scheme-route", 60, catalogue_from_the_remote_origin("scheme")),
    ("hostile-catalogue-post-route", 60, catalogue_from_the_remote_origin("post")),
    ("hostile-forged-keys-scheme-route", 45, forged_keys_on_the_scheme_route),
    ("hostile-forged-keys-post-route", 45, forged_keys_on_the_post_route),
    ("hostile-key-not-findable", 60, key_is_not_findable_from_the_page),
    ("hostile-header-injection-post-route", 45, header_injection_on_the_post_route),
    ("hostile-bodies-scheme-route", 90, bodies_on_the_scheme_route),
    ("hostile-messages-post-route", 90, messages_on_the_post_route),
    ("hostile-deep-payload-scheme-route", 45, deep_payload_to_an_admitted_command("scheme")),
    ("hostile-deep-payload-post-route", 45, deep_payload_to_an_admitted_command("post")),
    ("hostile-frames-find-no-bridge", 45, frames_find_no_bridge),
    ("hostile-off-host-schemes-launch-nothing", 45, off_host_schemes_launch_nothing),
    ("hostile-navigation-flood", 90, navigation_flood_leaves_the_shell_responsive),
    ("hostile-killed-web-process-reloads-once", 60, killed_web_process_reloads_the_page_once),
]]
