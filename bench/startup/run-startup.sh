#!/usr/bin/env bash
# Builds the shell and the floor program and compares their start-up (see run_startup.py).
# Usage: bench/startup/run-startup.sh [build-dir] [runs] [earlier-shell]. Needs root or user
# namespaces. An earlier build of the shell, when given, is measured in the same run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${1:-${repo}/build}")"
runs="${2:-7}"
app_host="app.kestrona.test"

cmake -S "${repo}" -B "${build}" -DKESTRONA_APP_HOST="${app_host}"
cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target kestrona bench_floor_browser

exec python3 "${repo}/bench/startup/run_startup.py" \
  --shell "${build}/src/kestrona" \
  --floor "${build}/bench/startup/bench_floor_browser" \
  --app-host "${app_host}" \
  --runs "${runs}" \
  ${3:+--before "$(realpath "$3")"}
