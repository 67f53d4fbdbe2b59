"""A throwaway certificate authority and server certificate, trusted only inside the namespace."""

from __future__ import annotations

import os
import shutil
import subprocess
from dataclasses import dataclass

from . import namespace

SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


@dataclass(frozen=True)
class Certificates:
    ca_cert: str
    server_cert: str
    server_key: str


def _openssl(*args: str, cwd: str):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make(workdir: str, hosts: list[str], folder: str = "tls",
         authority: str = "Kestrona end-to-end test CA") -> Certificates:
    """A certificate authority and a server certificate for `hosts` signed by it. Only the
    authority that trust() is given is trusted; any other made here is one nobody vouches for."""
    d = os.path.join(workdir, folder)
    os.makedirs(d, exist_ok=True)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    _openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
             "-subj", f"/CN={authority}",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=d)
    _openssl("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", f"/CN={hosts[0]}", cwd=d)
    with open(os.path.join(d, "server.ext"), "w", encoding="ascii") as f:
        f.write("basicConstraints=CA:FALSE\n")
        f.write("keyUsage=critical,digitalSignature,keyEncipherment\n")
        f.write("extendedKeyUsage=serverAuth\n")
        f.write("subjectAltName=" + ",".join(f"DNS:{h}" for h in hosts) + "\n")
    _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext", cwd=d)
    return Certificates(os.path.join(d, "ca.crt"), os.path.join(d, "server.crt"),
                        os.path.join(d, "server.key"))


def trust(workdir: str, certs: Certificates):
    """The web engine's TLS trusts the system bundle: this namespace sees it with the test CA."""
    bundle = os.path.join(workdir, "ca-certificates.crt")
    shutil.copyfile(SYSTEM_BUNDLE, bundle)
    with open(bundle, "a", encoding="ascii") as out, open(certs.ca_cert, encoding="ascii") as ca:
        out.write("\n" + ca.read())
    namespace.bind_file(bundle, SYSTEM_BUNDLE)
