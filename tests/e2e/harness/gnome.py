"""GNOME Shell on Wayland, headless, as the second desktop of the harness.

The Shell runs inside the session's namespaces with a virtual monitor and no X server, on a
session bus and a system bus of its own (its start-up script needs a system bus for its power
indicator), with /run/systemd hidden so that it does not expect a login manager. Clients reach
it through WAYLAND_DISPLAY alone, given as the absolute path of its socket, so each shell run
keeps its own runtime folder.

Everything the tests read about windows comes from the Shell itself, through its Eval method
(available in unsafe mode): the windows of a process, their frame rectangles, maximised and
minimised state, focus, and the launcher the Shell's window tracker ties them to. Pointer input
comes from a Clutter virtual pointer inside the Shell, so presses and moves are real Wayland
input to the client. Screenshots come from the Shell's screenshot service.
"""

from __future__ import annotations

import base64
import json
import os
import shutil
import subprocess
import time

from . import namespace
from .session_bus import SessionBus
from .x11 import Frame
from .waiting import Timeout, poll

SCREEN = (1920, 1080)
WAYLAND_NAME = "wayland-kestrona"
PROGRAMS = ("gnome-shell", "dbus-daemon", "gdbus")
# The Shell's own start-up, on this kind of machine about 5-10 s; bounded generously.
READY_TIMEOUT_S = 90.0


# xdotool's names of the modifiers, as Clutter's key symbols.
_MODIFIER_KEYS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}


class GnomeUnavailable(RuntimeError):
    pass


class EvalFailed(AssertionError):
    pass


def missing_pieces() -> list[str]:
    return [p for p in PROGRAMS if shutil.which(p) is None]


class GnomeShell:
    """One headless GNOME Shell on Wayland; started once per suite."""

    def __init__(self, workdir: str, scale: int = 1, size: tuple[int, int] = SCREEN,
                 data_dirs: list[str] | None = None, path_prefix: str | None = None):
        missing = missing_pieces()
        if missing:
            raise GnomeUnavailable(
                f"the GNOME desktop of the end-to-end harness needs {', '.join(missing)} "
                "(Debian packages gnome-shell, dbus-daemon, libglib2.0-bin; scripts/setup.sh installs them)")
        self.scale = scale
        self.size = size
        self.folder = os.path.join(workdir, "gnome")
        self._stops = []
        try:
            self._start(data_dirs or [], path_prefix)
        except BaseException:
            self.close()
            raise

    # Start and stop.

    def _start(self, data_dirs: list[str], path_prefix: str | None):
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        for path in (home, runtime):
            os.makedirs(path, exist_ok=True)
        os.chmod(runtime, 0o700)
        # No login manager here: the Shell would wait for one it finds in /run/systemd.
        if os.path.isdir("/run/systemd"):
            namespace.private_tmpfs("/run/systemd", "0755")
        system = SessionBus(os.path.join(self.folder, "system-bus"), bus_type="system")
        self._stops.append(system.stop)
        # The Shell starts its freedesktop notification service (a gjs program) on this bus
        # when it starts, as on a GNOME desktop; no other service is started on demand.
        session = SessionBus(os.path.join(self.folder, "session-bus"), services={
            "org.gnome.Shell.Notifications": "/usr/bin/gjs /usr/share/gnome-shell/org.gnome.Shell.Notifications"})
        self._stops.append(session.stop)
        self.bus_env = {"DBUS_SESSION_BUS_ADDRESS": session.address,
                        "DBUS_SYSTEM_BUS_ADDRESS": system.address}
        self.socket = os.path.join(runtime, WAYLAND_NAME)
        path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
        self.env = {
            "PATH": f"{path_prefix}:{path}" if path_prefix else path,
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_DIRS": ":".join([*data_dirs, "/usr/local/share", "/usr/share"]),
            "XDG_SESSION_TYPE": "wayland",
            "XDG_CURRENT_DESKTOP": "GNOME",
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
            # Settings from a file of the test's own: no settings service runs on these buses.
            "GSETTINGS_BACKEND": "keyfile",
            **self.bus_env,
        }
        self._write_settings()
        if self.scale != 1:
            self._write_monitor_config()
        self.log_path = os.path.join(self.folder, "gnome-shell.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["gnome-shell", "--headless", "--wayland", "--no-x11", "--unsafe-mode",
                 "--virtual-monitor", f"{self.size[0]}x{self.size[1]}", "--wayland-display", WAYLAND_NAME],
                env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True)
        self._stops.append(self._stop_shell)
        self._wait_ready()

    def _write_settings(self):
        """Animations off: the cases wait for states, and on a small machine drawing a minimise
        or a maximise frame by frame in software only slows every case down."""
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "keyfile"), "w", encoding="utf-8") as f:
            f.write("[org/gnome/desktop/interface]\nenable-animations=false\n")

    def _write_monitor_config(self):
        """The virtual monitor at a whole-number scale, as the desktop's display settings would
        keep it. Its connector, vendor, product and serial are the ones the Shell gives its first
        virtual monitor."""
        folder = self.env["XDG_CONFIG_HOME"]
        os.makedirs(folder, exist_ok=True)
        width, height = self.size
        with open(os.path.join(folder, "monitors.xml"), "w", encoding="utf-8") as f:
            f.write(f"""<monitors version="2">
  <configuration>
    <logicalmonitor>
      <x>0</x><y>0</y><scale>{self.scale}</scale><primary>yes</primary>
      <monitor>
        <monitorspec><connector>Meta-0</connector><vendor>MetaVendor</vendor>
          <product>MetaVirtualMonitor</product><serial>0x00</serial></monitorspec>
        <mode><width>{width}</width><height>{height}</height><rate>60.000</rate></mode>
      </monitor>
    </logicalmonitor>
  </configuration>
</monitors>
""")

    def _log_tail(self) -> str:
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def _wait_ready(self):
        deadline = time.monotonic() + READY_TIMEOUT_S

        def started():
            if self.process.poll() is not None:
                raise GnomeUnavailable(f"gnome-shell ended with status {self.process.returncode} while "
                                       f"starting; its output:\n{self._log_tail()}")
            if not os.path.exists(self.socket):
                return False
            try:
                return self.eval("imports.ui.main.layoutManager._startingUp", timeout=5) is False
            except (EvalFailed, subprocess.TimeoutExpired):
                return False

        try:
            poll(started, READY_TIMEOUT_S, "GNOME Shell to finish starting up")
            # The Shell opens the overview when it starts; clicks would land there. Its banners
            # ("Logged in as a privileged user") would cover the top of a window: none are shown.
            self.eval("(() => { const Main = imports.ui.main; Main.messageTray.bannerBlocked = true; "
                      "Main.messageTray.getSources().forEach(s => s.destroy()); Main.overview.hide(); })()")
            poll(lambda: self.eval("(() => { const o = imports.ui.main.overview; "
                                   "return !o.visible && !o.animationInProgress; })()") is True,
                 max(deadline - time.monotonic(), 5), "the overview to be hidden")
        except Timeout as error:
            raise GnomeUnavailable(f"GNOME Shell was not ready: {error}; its output:\n{self._log_tail()}") from None
        self._install_pointer()

    def _stop_shell(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)

    def close(self):
        for stop in reversed(self._stops):
            try:
                stop()
            except Exception as error:  # the namespace ends what is left
                print(f"harness: stopping the GNOME desktop: {error}", flush=True)
        self._stops.clear()

    # What clients need.

    def client_env(self) -> dict[str, str]:
        """The variables a client of this desktop gets: its Wayland socket, and no X display."""
        return {"WAYLAND_DISPLAY": self.socket, "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME"}

    # Asking the Shell.

    def eval(self, script: str, timeout: float = 30):
        """Runs JavaScript in the Shell and returns its result, read as JSON."""
        result = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell",
             "--method", "org.gnome.Shell.Eval", script],
            env={**self.env}, capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise EvalFailed(f"Eval failed: {result.stderr.strip()}")
        ok, value = _parse_eval_reply(result.stdout)
        if not ok:
            raise EvalFailed(f"the Shell refused {script[:200]!r}: {value}")
        return json.loads(value) if value else None

    def pointer(self, action: str):
        """Runs `action` with the virtual pointer as p, Clutter, and the current time as t."""
        self.eval("(() => { const Clutter = imports.gi.Clutter; const p = global._kestronaPointer; "
                  f"const t = imports.gi.GLib.get_monotonic_time(); {action}; return true; }})()")

    def key(self, name: str):
        """Presses and releases the key of that name (Clutter's key symbol, e.g. Escape), with the
        modifiers before it held, as xdotool names them: "ctrl+p"."""
        *modifiers, last = name.split("+")
        keys = [_MODIFIER_KEYS[m] for m in modifiers] + [last]
        # Pressed in order, released the other way round, each a millisecond after the one before.
        events = [(k, "PRESSED") for k in keys] + [(k, "RELEASED") for k in reversed(keys)]
        steps = "".join(f"k.notify_keyval(t + {n * 1000}, Clutter.KEY_{k}, Clutter.KeyState.{state}); "
                        for n, (k, state) in enumerate(events))
        self.eval("(() => { const Clutter = imports.gi.Clutter; const k = global._kestronaKeyboard; "
                  f"const t = imports.gi.GLib.get_monotonic_time(); {steps}return true; }})()")

    def scroll(self, up: bool, modifier: str):
        """One step of the wheel where the pointer is, with the modifier (xdotool's name) held."""
        key = _MODIFIER_KEYS[modifier]
        direction = "UP" if up else "DOWN"
        self.eval("(() => { const Clutter = imports.gi.Clutter; const k = global._kestronaKeyboard; "
                  "const p = global._kestronaPointer; const t = imports.gi.GLib.get_monotonic_time(); "
                  f"k.notify_keyval(t, Clutter.KEY_{key}, Clutter.KeyState.PRESSED); "
                  f"p.notify_discrete_scroll(t + 1000, Clutter.ScrollDirection.{direction}, "
                  "Clutter.ScrollSource.WHEEL); "
                  f"k.notify_keyval(t + 2000, Clutter.KEY_{key}, Clutter.KeyState.RELEASED); return true; }})()")

    def screenshot(self, path: str, rect=None):
        """The screen, or a rectangle of it, as the Shell's screenshot service takes it (PNG)."""
        if rect is None:
            method, args = "Screenshot", ["false", "false", path]
        else:
            method, args = "ScreenshotArea", [str(rect.x), str(rect.y), str(rect.width), str(rect.height),
                                              "false", path]
        result = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.gnome.Shell.Screenshot", "--object-path",
             "/org/gnome/Shell/Screenshot", "--method", f"org.gnome.Shell.Screenshot.{method}", *args],
            env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0 or not result.stdout.startswith("(true"):
            raise AssertionError(f"the Shell's screenshot failed: {result.stdout.strip()} {result.stderr.strip()}")

    def grab(self, rect):
        """The pixels of a rectangle of the screen, as an X-style frame (blue, green, red, unused)."""
        path = os.path.join(self.folder, "grab.png")
        self.screenshot(path, rect)
        # The Shell reads its own PNG back: Python here has no image library.
        found = self.eval(
            "(() => { const P = imports.gi.GdkPixbuf.Pixbuf.new_from_file(" + json.dumps(path) + "); "
            "return [P.get_width(), P.get_height(), P.get_rowstride(), P.get_n_channels(), "
            "imports.gi.GLib.base64_encode(P.get_pixels())]; })()", timeout=30)
        width, height, stride, channels, encoded = found
        pixels = base64.b64decode(encoded)
        data = bytearray(width * height * 4)
        for y in range(height):
            row = pixels[y * stride: y * stride + width * channels]
            out = memoryview(data)[y * width * 4: (y + 1) * width * 4]
            out[0::4] = row[2::channels]
            out[1::4] = row[1::channels]
            out[2::4] = row[0::channels]
        return Frame(rect.x, rect.y, width, height, width * 4, bytes(data))

    def _install_pointer(self):
        self.eval("(() => { const Clutter = imports.gi.Clutter; const seat = "
                  "Clutter.get_default_backend().get_default_seat(); global._kestronaPointer = "
                  "seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); "
                  "global._kestronaKeyboard = "
                  "seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE); return true; })()")


def _parse_eval_reply(text: str) -> tuple[bool, str]:
    """gdbus prints the reply as a GVariant tuple: (true, 'text') or (false, 'text'), the text
    quoted with single or double quotes and backslash escapes."""
    text = text.strip()
    if not (text.startswith("(") and text.endswith(")")):
        raise EvalFailed(f"unexpected Eval reply: {text!r}")
    flag, _, rest = text[1:-1].partition(",")
    rest = rest.strip()
    if len(rest) < 2 or rest[0] not in "'\"" or rest[-1] != rest[0]:
        raise EvalFailed(f"unexpected Eval reply: {text!r}")
    return flag.strip() == "true", _unescape(rest[1:-1])


def _unescape(body: str) -> str:
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n == "u":
                out.append(chr(int(body[i + 2:i + 6], 16)))
                i += 6
                continue
            if n == "U":
                out.append(chr(int(body[i + 2:i + 10], 16)))
                i += 10
                continue
            out.append({"n": "\n", "t": "\t", "r": "\r", "b": "\b", "f": "\f", "v": "\v", "a": "\a"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)
