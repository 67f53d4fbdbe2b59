#!/usr/bin/env bash
# Builds the shell and runs every test: unit tables, conformance data, the real engine under a
# private virtual display, and the end-to-end cases against the stand-in application.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KESTRONA_BUILD_DIR:-build}
jobs=${KESTRONA_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRONA_APP_HOST=app.kestrona.test
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
