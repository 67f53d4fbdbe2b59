#!/usr/bin/env bash
# A link handed over to the running shell until its sign-in callback, against a cold start with
# the same link. Usage: bench/run-handover.sh [build-dir] [runs]. Needs root or user namespaces.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-${repo}/build}")"
cmake -S "${repo}" -B "${build}" -DKESTRONA_APP_HOST=app.kestrona.test
cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target kestrona
exec python3 "${repo}/bench/deeplink/run_handover.py" --shell "${build}/src/kestrona" \
  --app-host app.kestrona.test --runs "${2:-9}"
