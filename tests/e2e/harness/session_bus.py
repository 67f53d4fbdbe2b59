"""A private session bus: the user session in which the shell keeps to one instance.

The harness's quiet desktop has no session bus at all, and the shell then runs every start on
its own. Cases about handing a start over to the running shell give the starts of one user this
bus. It lives in the test's namespaces, listens on a socket in the case's own folder and starts
no services: a name nobody owns stays unowned, as on a desktop without that service.
"""

from __future__ import annotations

import os
import subprocess

from .waiting import poll

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{bus_type}</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
{service_dirs}  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    def __init__(self, folder: str, timeout: float = 10.0, bus_type: str = "session",
                 services: dict[str, str] | None = None):
        """`services`: the only services the bus starts on demand, a command line by bus name."""
        os.makedirs(folder, exist_ok=True)
        self.socket = os.path.join(folder, "bus")
        config = os.path.join(folder, "session.conf")
        service_dirs = ""
        if services:
            service_dir = os.path.join(folder, "services")
            os.makedirs(service_dir, exist_ok=True)
            for name, command in services.items():
                with open(os.path.join(service_dir, f"{name}.service"), "w", encoding="utf-8") as f:
                    f.write(f"[D-BUS Service]\nName={name}\nExec={command}\n")
            service_dirs = f"  <servicedir>{service_dir}</servicedir>\n"
        with open(config, "w", encoding="utf-8") as f:
            f.write(_CONFIG.format(socket=self.socket, bus_type=bus_type, service_dirs=service_dirs))
        self.address = f"unix:path={self.socket}"
        self.process = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        poll(lambda: os.path.exists(self.socket) or self.process.poll() is not None, timeout,
             "the session bus socket")
        if self.process.poll() is not None:
            raise RuntimeError(f"dbus-daemon ended with status {self.process.returncode}")

    @property
    def env(self) -> dict[str, str]:
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
