#!/usr/bin/env bash
# Builds the failure-page benchmark and runs it inside the display sandbox (private namespaces
# and an Xvfb of its own; needs root). Prints how long the failure page takes to be on screen
# after a failed load, against the engine's own error page; see bench/load_failure/.
# Usage: bench/run-failure-page.sh [build-dir] [rounds]
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-${repo}/build}")"
rounds="${2:-30}"

cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target bench_failure_page
exec "${repo}/tests/support/sandbox-run.sh" "${build}/bench/load_failure/bench_failure_page" "${rounds}"
