"""One hermetic session: namespaces set up, display, stand-in application, shell launches.

A session is shared by the cases of a suite, because the namespace, the display and the server
take most of the time of a run; each case launches its own shell with fresh user folders and
fresh launcher stand-ins, so cases do not see each other's state.
"""

from __future__ import annotations

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

from . import display, gnome, namespace, tls
from .launchers import Launchers
from .waiting import Timeout, poll

REPO = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(REPO))

from standin.server import XN_HOST, Standin  # noqa: E402

OTHER_HOST = "other.example.test"
HTTP_PORT = 8080
START_QUERY = "desktop=1&chrome=1&v=2.3.2"
LAUNCHER_ENTRY = "app.kestrona.desktop.desktop"

# Variables a sanitizer build of the shell needs to keep seeing. G_SLICE and G_DEBUG let the
# sanitizer stage make GLib allocate every block on its own, so the leak checker sees them.
_PASSED_THROUGH = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "G_SLICE", "G_DEBUG", "LANG")


@dataclass
class Options:
    app_host: str
    window_manager: bool = True
    # None: a private Xvfb. Otherwise the environment of a desktop display to show windows on.
    host_display: dict[str, str] | None = None
    # "x11": Xvfb with openbox; "gnome": GNOME Shell on Wayland, headless.
    desktop: str = "x11"
    # The GNOME desktop's monitor: its size in device pixels and its scale.
    monitor: tuple[int, int] = display.SCREEN
    scale: int = 1
    # The shell under test: on GNOME its launcher entry is installed where the desktop looks,
    # as a package installs it, so the desktop can tie the shell's window to it.
    shell: str | None = None


class Session:
    def __init__(self, options: Options):
        if not namespace.inside():
            raise RuntimeError("a session runs inside the harness's namespaces; call "
                               "namespace.reexec_inside() first")
        self.options = options
        self.app_host = options.app_host
        self.other_host = OTHER_HOST
        self._cleanups = []
        self._runs = 0
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.workdir = tempfile.mkdtemp(prefix="kestrona-e2e-")
        # The session's files live on a tmpfs of this mount namespace, so they vanish with it
        # even when the run is killed.
        namespace.private_tmpfs(self.workdir, "0755")
        self._cleanups.append(lambda: (subprocess.run(["umount", "-l", self.workdir]),
                                       os.rmdir(self.workdir)))
        namespace.setup_network()
        # The xn-- host resolves too, so that a load of it would reach the stand-in.
        namespace.install_hosts(self.workdir, [self.app_host, self.other_host, XN_HOST])
        self.certs = tls.make(self.workdir, [self.app_host, self.other_host])
        tls.trust(self.workdir, self.certs)

        self.no_bus = os.path.join(self.workdir, "no-bus")
        self.xvfb = None
        self.gnome = None
        if self.options.desktop == "gnome":
            data_dirs, path_prefix = self._install_launcher_entry()
            self.gnome = gnome.GnomeShell(self.workdir, self.options.scale, self.options.monitor, data_dirs,
                                          path_prefix)
            self._cleanups.append(self.gnome.close)
            self.display_env = self.gnome.client_env()
            self.display = ""
            self.screen = None
        elif self.options.host_display is None:
            self.xvfb = display.Xvfb()
            self._cleanups.append(self.xvfb.stop)
            self.display_env = {"DISPLAY": self.xvfb.name}
            self.display = self.xvfb.name
            self.screen = self.xvfb.screen
            if self.options.window_manager and display.available("openbox"):
                wm = display.Openbox(self.display, self._base_env(os.path.join(self.workdir, "wm")))
                self._cleanups.append(wm.stop)
        else:
            self.xvfb = None
            self.display_env = dict(self.options.host_display)
            self.display = self.display_env.get("DISPLAY", "")
            self.screen = None

        self.request_log = open(os.path.join(self.workdir, "requests.log"), "w", encoding="utf-8")
        self._cleanups.append(self.request_log.close)
        self.server = Standin(self.app_host, self.other_host, self.certs.server_cert,
                              self.certs.server_key, 443, HTTP_PORT, "127.0.0.1",
                              self.request_log).start()
        self._cleanups.append(self.server.stop)

    def _install_launcher_entry(self) -> tuple[list[str], str | None]:
        """The built launcher entry and the product icon under a data folder of the desktop, and
        the program the entry names (Exec=kestrona, TryExec=kestrona) on the desktop's PATH, as
        the package installs them. Nothing without a shell to install."""
        if not self.options.shell:
            return [], None
        built = os.path.join(os.path.dirname(self.options.shell), os.pardir, "packaging", LAUNCHER_ENTRY)
        if not os.path.exists(built):
            raise FileNotFoundError(f"the launcher entry {LAUNCHER_ENTRY} was not built beside the shell ({built})")
        prefix = os.path.join(self.workdir, "installed")
        os.makedirs(os.path.join(prefix, "share", "applications"))
        os.makedirs(os.path.join(prefix, "bin"))
        shutil.copy(built, os.path.join(prefix, "share", "applications", LAUNCHER_ENTRY))
        icons = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps")
        os.makedirs(icons)
        shutil.copy(REPO / "resources" / "icons" / "kestrona.svg", os.path.join(icons, "app.kestrona.desktop.svg"))
        os.symlink(self.options.shell, os.path.join(prefix, "bin", "kestrona"))
        return [os.path.join(prefix, "share")], os.path.join(prefix, "bin")

    def close(self):
        for cleanup in reversed(self._cleanups):
            try:
                cleanup()
            except Exception as error:  # teardown goes on; the namespace ends everything anyway
                print(f"harness: teardown step failed: {error}", file=sys.stderr)
        self._cleanups.clear()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def start_address(self) -> str:
        return f"https://{self.app_host}/login?{START_QUERY}"

    def address(self, path: str) -> str:
        return f"https://{self.app_host}{path}"

    def _base_env(self, home: str) -> dict[str, str]:
        """A quiet desktop: no session bus, no accessibility bus, settings kept in memory."""
        folders = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
        }
        for path in folders.values():
            os.makedirs(path, exist_ok=True)
        os.chmod(folders["XDG_RUNTIME_DIR"], 0o700)
        env = {
            "PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.no_bus}",
            **folders,
            **self.display_env,
        }
        if self.gnome is not None:
            # A GNOME user's programs share the desktop's session bus.
            env.update(self.gnome.bus_env)
        for name in _PASSED_THROUGH:
            if name in os.environ:
                env[name] = os.environ[name]
        env.setdefault("LANG", "C.UTF-8")
        return env

    def launch(self, program: str, args: list[str] | None = None,
               extra_env: dict[str, str | None] | None = None, interactive: bool = False) -> "ShellRun":
        """Starts the program with the quiet desktop's environment and `extra_env` over it (a
        variable given None is left out)."""
        self._runs += 1
        rundir = os.path.join(self.workdir, f"run-{self._runs}")
        os.makedirs(rundir)
        launchers = Launchers(rundir)
        env = self._base_env(os.path.join(rundir, "home"))
        env["PATH"] = launchers.bin + ":" + env["PATH"]
        env.update(extra_env or {})
        env = {name: value for name, value in env.items() if value is not None}
        return ShellRun(program, args or [], env, rundir, launchers, self.server, interactive)


class ShellRun:
    """One process of the shell (or of the floor program) and what it left behind."""

    def __init__(self, program: str, args: list[str], env: dict[str, str], rundir: str,
                 launchers: Launchers, server: Standin, interactive: bool = False):
        self.env = env
        self.rundir = rundir
        self.launchers = launchers
        self.server = server
        self.request_mark = server.mark()
        self.stdout_path = os.path.join(rundir, "stdout")
        self.stderr_path = os.path.join(rundir, "stderr")
        self.own_group = False
        self.started = time.monotonic()
        if interactive:
            # A command for a person at the terminal keeps the terminal and its process group.
            open(self.stderr_path, "wb").close()
            self.process = subprocess.Popen([program, *args], env=env)
            return
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            # A session of its own, so the run can be ended with everything it started, by
            # the process group that carries its id.
            self.process = subprocess.Popen([program, *args], env=env, stdout=out, stderr=err,
                                            stdin=subprocess.DEVNULL, start_new_session=True)
        self.own_group = True

    @property
    def pid(self) -> int:
        return self.process.pid

    def requests(self):
        return self.server.requests_since(self.request_mark)

    def wait_request(self, predicate, timeout: float, what: str):
        found = self.server.wait_request(predicate, self.request_mark, timeout)
        if not found:
            self._fail_if_exited(what)
            raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}; requests seen: "
                          f"{[r.host + ' ' + r.line() for r in self.requests()]}")
        return found

    def wait_result(self, predicate, timeout: float, what: str):
        found = self.server.wait_result(predicate, self.started, timeout)
        if not found:
            self._fail_if_exited(what)
            raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}; results seen: "
                          f"{[r.data for r in self.server.results_since(self.started)]}")
        return found

    def wait_launcher_call(self, predicate, timeout: float, what: str):
        return poll(lambda: next((c for c in self.launchers.calls() if predicate(c)), None),
                    timeout, what + f" (calls so far: {self.launchers.calls()})")

    def wait_exit(self, timeout: float) -> int:
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the process did not end within {timeout:.1f} s") from None

    def stderr(self) -> str:
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def _fail_if_exited(self, what: str):
        status = self.process.poll()
        if status is not None:
            raise AssertionError(f"the process ended with status {status} before {what}; "
                                 f"stderr:\n{self.stderr()[-2000:]}")

    def stop(self):
        """Ends the process group of the run: by its id, politely first."""
        if not self.own_group:
            if self.process.poll() is None:
                self.process.terminate()
                self.process.wait(5)
            return
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(5)
        # Web engine helpers may outlive their parent by a moment; they are in the same group.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
