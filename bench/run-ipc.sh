#!/usr/bin/env bash
# Builds the IPC benchmark's two programs and runs them, interleaved, inside the display
# sandbox (private namespaces and an Xvfb of their own; needs root). Prints medians and the
# shell's ratios to the floor; see bench/ipc/run_ipc.py.
# Usage: bench/run-ipc.sh [build-dir] [runs]
# The build is optimised (Release): the floor is a few lines of C calls, so an unoptimised
# shell would be measured against it mostly for its missing optimisation.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-${repo}/build-bench-ipc}")"
runs="${2:-7}"

# GCC 12 reports a false -Wrestrict inside std::string concatenation once inlining is on; it
# is silenced here so that warnings stay errors everywhere else.
cmake -S "${repo}" -B "${build}" -DKESTRONA_APP_HOST=app.kestrona.test -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS=-Wno-restrict
cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target bench_ipc_shell bench_ipc_floor

exec "${repo}/tests/support/sandbox-run.sh" python3 "${repo}/bench/ipc/run_ipc.py" \
  --shell "${build}/bench/ipc/bench_ipc_shell" \
  --floor "${build}/bench/ipc/bench_ipc_floor" \
  --runs "${runs}"
