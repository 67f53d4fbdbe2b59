#!/usr/bin/env bash
# Cold start with a link until the sign-in callback: real desktop programs against instant ones.
# Usage: bench/run-deeplink.sh [build-dir] [runs]. Needs root or user namespaces.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-${repo}/build}")"
cmake -S "${repo}" -B "${build}" -DKESTRONA_APP_HOST=app.kestrona.test
cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target kestrona
exec python3 "${repo}/bench/deeplink/run_deeplink.py" --shell "${build}/src/kestrona" \
  --app-host app.kestrona.test --runs "${2:-9}"
