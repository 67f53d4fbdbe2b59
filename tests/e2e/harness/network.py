"""The network as the shell's network monitor sees it inside the test's namespace.

The namespace has loopback only, and with no default route GLib's network monitor reports no
network at all. A default route over loopback makes the namespace look like a machine on a
network (the application host still resolves to 127.0.0.1 through the private hosts file);
adding and removing it is how a test makes the network come back or go away, which the monitor
announces with its network-changed signal.
"""

from __future__ import annotations

import subprocess


def set_default_route(present: bool):
    if present:
        subprocess.run(["ip", "route", "replace", "default", "dev", "lo"], check=True)
    else:
        subprocess.run(["ip", "route", "del", "default"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def has_default_route() -> bool:
    out = subprocess.run(["ip", "route", "show", "default"], capture_output=True, text=True).stdout
    return bool(out.strip())
