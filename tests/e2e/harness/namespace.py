"""Entering the private namespaces and making the machine look right from inside them."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys

INSIDE_MARK = "KESTRONA_E2E_IN_NAMESPACE"

# The extra IPv4 address on loopback matters: the web engine resolves IPv4 only when an
# address-configuration check finds a non-loopback IPv4 address, and otherwise reports the
# application host as unknown even though the hosts file names it.
EXTRA_LO_ADDRESS = "10.77.0.1/32"

_PLAIN = ["unshare", "--pid", "--mount-proc", "--mount", "--net", "--fork"]
_USER = ["unshare", "--user", "--map-root-user", "--pid", "--mount-proc", "--mount", "--net", "--fork"]


class NamespaceUnavailable(RuntimeError):
    pass


def inside() -> bool:
    return os.environ.get(INSIDE_MARK) == "1"


def _works(prefix: list[str]) -> bool:
    try:
        return subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def reexec_inside(argv: list[str] | None = None) -> "NoReturn":  # noqa: F821
    """Runs this script again inside fresh namespaces and exits with its status.

    Plain namespaces need root; an unprivileged user namespace mapping the caller to root is the
    fallback. When neither is allowed the run fails: a skipped end-to-end suite looks the same
    as a passing one in a summary, and it must not.
    """
    if shutil.which("unshare") is None:
        raise NamespaceUnavailable("the end-to-end harness needs unshare (util-linux)")
    for prefix in (_PLAIN, _USER):
        if _works(prefix):
            break
    else:
        raise NamespaceUnavailable(
            "cannot create private PID, mount and network namespaces here (unshare was refused, "
            "also with --user --map-root-user). The end-to-end tests need them to run the shell "
            "against the stand-in without touching the machine; run them as root or where "
            "unprivileged user namespaces are allowed.")
    env = dict(os.environ, **{INSIDE_MARK: "1"})
    command = prefix + ["--", sys.executable] + (argv if argv is not None else sys.argv)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execvpe(command[0], command, env)


def run(*command: str):
    subprocess.run(list(command), check=True, stdout=subprocess.DEVNULL)


def setup_network():
    run("ip", "link", "set", "lo", "up")
    run("ip", "addr", "add", EXTRA_LO_ADDRESS, "dev", "lo")


def bind_file(source: str, target: str):
    if not os.path.exists(target):
        raise FileNotFoundError(f"cannot bind over {target}: it does not exist on this machine")
    run("mount", "--bind", source, target)


def private_tmpfs(path: str, mode: str = "1777"):
    os.makedirs(path, exist_ok=True)
    run("mount", "-t", "tmpfs", "-o", f"mode={mode}", "tmpfs", path)


def install_hosts(workdir: str, hosts: list[str]):
    path = os.path.join(workdir, "hosts")
    with open(path, "w", encoding="ascii") as f:
        f.write("127.0.0.1\tlocalhost " + " ".join(hosts) + "\n")
        f.write("::1\tlocalhost ip6-localhost\n")
    bind_file(path, "/etc/hosts")
