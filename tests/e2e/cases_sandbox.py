"""End-to-end cases of the web engine's process sandbox, seen from outside the shell.

Every web process of the shell runs under bubblewrap: its mount, network and PID namespaces are
not the shell's, a seccomp filter is on, it can gain no privileges, and its view of the file
system holds nothing of the user's home. Where bubblewrap cannot start, the shell says so and ends
before any web process exists, rather than let the engine abort it at the first page.
"""

from __future__ import annotations

import os
import subprocess

from cases import Case, Context, check, equal
from harness import processes
from harness.accessibility import Accessibility
from harness.waiting import poll

SECRET = os.path.join(".ssh", "id_ed25519")
LOCK_FILE = os.path.join("kestrona-desktop", "instance.lock")
WEB_PROCESS = "WebKitWebProcess"
# What bubblewrap says where AppArmor keeps user namespaces from programs without a profile.
REFUSAL = "bwrap: setting up uid map: Permission denied"
FATAL_STATUS = 101


def _status_fields(pid: int) -> dict[str, str]:
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)


def _namespace(pid: int, kind: str) -> str:
    return os.readlink(f"/proc/{pid}/ns/{kind}")


def web_processes(ctx: Context, shell: int) -> list[int]:
    return poll(lambda: [p for p in processes.descendants(shell) if processes.program_name(p) == WEB_PROCESS],
                ctx.left(), "the shell's web process")


def plant_secret(home: str) -> str:
    path = os.path.join(home, SECRET)
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("-----BEGIN OPENSSH PRIVATE KEY-----\nnot a real key\n")
    os.chmod(path, 0o600)
    return path


def force_memory_only(home_data: str):
    """A lock file that is a symbolic link: the shell cannot lock its store and keeps its website
    data in memory, in a web context of its own."""
    lock = os.path.join(home_data, LOCK_FILE)
    os.makedirs(os.path.dirname(lock), mode=0o700, exist_ok=True)
    os.symlink(os.path.join(home_data, "elsewhere"), lock)


def every_web_process_is_sandboxed(memory_only: bool):
    def case(ctx: Context):
        home = os.path.join(ctx.session.workdir, f"sandbox-home-{'memory' if memory_only else 'store'}")
        data = os.path.join(home, ".local", "share")
        os.makedirs(data, exist_ok=True)
        secret = plant_secret(home)
        if memory_only:
            force_memory_only(data)
        run = ctx.launch(extra_env={"HOME": home, "XDG_DATA_HOME": data})
        ctx.wait_loaded(run)
        if memory_only:
            check("memory" in run.stderr(), f"the start did not keep its data in memory: {run.stderr()!r}")

        shell = run.pid
        for pid in web_processes(ctx, shell):
            for kind in ("mnt", "net", "pid"):
                check(_namespace(pid, kind) != _namespace(shell, kind),
                      f"web process {pid} shares the shell's {kind} namespace ({_namespace(shell, kind)})")
            fields = _status_fields(pid)
            equal(fields.get("Seccomp"), "2", f"seccomp mode of web process {pid}")
            equal(fields.get("NoNewPrivs"), "1", f"NoNewPrivs of web process {pid}")
            root = f"/proc/{pid}/root"
            check(os.path.isdir(f"{root}/usr"), f"the root of web process {pid} could not be read")
            check(not os.path.exists(root + secret), f"web process {pid} sees {secret}")
            check(not os.path.exists(root + os.path.dirname(secret)), f"web process {pid} sees {home}/.ssh")
            # Of the home folder the engine shows a web process only the store's media-key folder
            # (the salt of its media device ids), and the folders on the way to it.
            allowed = os.path.join(data, "kestrona-desktop", "mediakeys")
            seen = []
            for folder, dirs, files in os.walk(root + home):
                seen += [os.path.join(folder, n)[len(root):] for n in dirs + files]
            unexpected = [p for p in seen if not (p.startswith(allowed + "/") or allowed.startswith(p + "/")
                                                  or p == allowed)]
            equal(unexpected, [], f"what web process {pid} sees of {home}")
        # The page still reaches the shell through the bridge and the window still works: the other
        # suites run on the same sandboxed shell.
    return case


def refused_sandbox_ends_before_any_page(language: dict[str, str], headline: str, explanation: str):
    """bubblewrap as it fails under Ubuntu's AppArmor rule, mounted over the real one in the
    session's own mount namespace, for this case only. The window says why in the user's
    language, as a screen reader reads it; standard error says it in English, as always."""
    def case(ctx: Context):
        refused_in(ctx, language, headline, explanation)
    return case


def refused_in(ctx: Context, language: dict[str, str], headline: str, explanation: str):
    screen_reader = Accessibility(os.path.join(ctx.session.workdir, f"accessibility-{len(ctx.runs)}"), ctx.left())
    ctx.cleanups.append(screen_reader.stop)
    fake = os.path.join(ctx.session.workdir, "refusing-bwrap")
    with open(fake, "w", encoding="utf-8") as f:
        f.write(f"#!/bin/sh\necho '{REFUSAL}' >&2\nexit 1\n")
    os.chmod(fake, 0o755)
    subprocess.run(["mount", "--bind", fake, "/usr/bin/bwrap"], check=True)
    ctx.cleanups.append(lambda: subprocess.run(["umount", "/usr/bin/bwrap"], check=False))

    run = ctx.launch(extra_env={**language, **screen_reader.env})
    windows = poll(lambda: ctx.desktop.windows_of(run.pid), ctx.left(), "the window that says why Kestrona ends")
    equal(ctx.desktop.info(windows[0]).title, "Kestrona", "the title of the refusal window")
    tree = screen_reader.wait_for(run.pid, lambda t: any(headline == n.name for n in t), ctx.left(),
                                  f"the refusal window's headline {headline!r}")
    check(any(n.name.startswith(explanation) and REFUSAL in n.name for n in tree),
          f"no text starting {explanation!r} with bubblewrap's cause in {[n.name for n in tree if n.name]}")
    check(run.process.poll() is None, "the shell ended before anyone could read its window")
    ctx.desktop.request_close(windows[0])
    status = run.wait_exit(ctx.left())
    equal(status, FATAL_STATUS, "exit status where the sandbox cannot start")
    lines = [line for line in run.stderr().splitlines() if "sandbox" in line]
    equal(len(lines), 1, f"lines naming the sandbox on standard error: {run.stderr()!r}")
    check(REFUSAL in lines[0], f"the message does not give bubblewrap's cause: {lines[0]!r}")
    check("To fix it" in lines[0], f"the message gives no remedy: {lines[0]!r}")
    equal([r.line() for r in run.requests()], [], "requests made by a shell whose sandbox cannot start")
    check(not [p for p in processes.descendants(run.pid) if processes.program_name(p) == WEB_PROCESS],
          "a web process was started")


CASES = [
    Case("every-web-process-is-sandboxed", "sandbox", 60, every_web_process_is_sandboxed(memory_only=False)),
    Case("memory-only-web-processes-are-sandboxed", "sandbox", 60, every_web_process_is_sandboxed(memory_only=True)),
    Case("refused-sandbox-ends-before-any-page", "sandbox", 90, refused_sandbox_ends_before_any_page(
        {}, "Kestrona cannot start", "The sandbox that keeps web pages away from your files (bubblewrap)")),
    Case("refused-sandbox-ends-before-any-page-in-german", "sandbox", 90, refused_sandbox_ends_before_any_page(
        {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"}, "Kestrona kann nicht starten",
        "Die Sandbox, die Webseiten von Ihren Dateien fernhält (bubblewrap)")),
]
