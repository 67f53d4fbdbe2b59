#!/usr/bin/env bash
# Builds the shell and runs every test:
#   1. the release build (Release, warnings as errors): unit tables, conformance data, the real
#      engine under a private virtual display, and the end-to-end cases against the stand-in
#      application;
#   2. the Debian package, built exactly as README.md tells a packager, then checked: its files,
#      validators, a stripped executable that links and runs (tests/packaging/check_package.sh);
#   3. the same tests as stage 1 again with the shell and the tests built with AddressSanitizer
#      and UndefinedBehaviorSanitizer: unit tables, the real engine under its private display and
#      the end-to-end cases on X11; leaks are checked, with the system libraries' own in
#      tests/lsan.supp (the GNOME suites, label "gnome", run in stage 1 only: they run the same
#      cases and the same code of the shell as the X11 suites, and under the sanitizers they took
#      6.7 minutes instead of 2.5 on a 2-core machine, too slow for the scale-2 screen to keep up);
#   4. the event bus, channel queue and worker pool tests under ThreadSanitizer;
#   5. every fuzz target for a short, fixed time.
# KESTRONA_QUICK=1 runs stage 1 only. Extra arguments go to the first ctest run.
#
# Builds use Ninja and, where it is installed, ccache: the package of stage 2 is then made from
# the objects stage 1 compiled (the same Release flags; only the three files that read the
# application host differ), and a later run on the same machine compiles only what changed.
# -Werror is left out of ccache's key so that stage 1's objects serve the package build, which a
# packager configures without it; stage 1 always runs first, so an object in the cache has
# compiled without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KESTRONA_JOBS:-$(nproc)}
host=app.kestrona.test
export CTEST_OUTPUT_ON_FAILURE=1
# New build folders use Ninja; one configured before keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
if command -v ccache > /dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_IGNOREOPTIONS=-Werror
fi
# The sanitizer builds: optimised enough that the end-to-end cases run at a usable speed, with
# line tables for the reports' stack traces.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1")

started=$SECONDS
stage() { printf '\n==== %s (at %d s)\n' "$*" $((SECONDS - started)); }

stage "release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRONA_WERROR=ON -DKESTRONA_APP_HOST=$host
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" "$@"

[ "${KESTRONA_QUICK:-0}" = 1 ] && exit 0

stage "Debian package, as README.md makes it"
rm -f build-release/kestrona-desktop_*.deb
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKESTRONA_BUILD_TESTS=OFF -DKESTRONA_BUILD_BENCH=OFF
cmake --build build-release -j"$jobs"
(cd build-release && cpack -G DEB)
tests/packaging/check_package.sh build-release/kestrona-desktop_*.deb app.kestrona.desktop app.kestrona.desktop \
  16 32 48 128 256 512

stage "AddressSanitizer and UndefinedBehaviorSanitizer"
# Every test of the release stage but the GNOME suites, through the same ctest registrations (so
# the real-engine suites run under the same display sandbox, and the end-to-end cases start the
# sanitized shell).
# GLib hands out every block with malloc and clears what it frees, so the leak checker sees GLib
# blocks one by one; the slow unwinder follows stacks through the system libraries, which keep no
# frame pointers, so a leak is traced to our code even when GLib allocated it. Callbacks handed
# to the main loop must not keep pointers into frames that have returned, and no global may
# depend on another file's globals at start-up; both are checked too. Reports go to files: the
# end-to-end harness keeps the shell's own output to itself, and a shell that leaks on a path
# whose exit status no case checks must still fail the stage.
cmake -S . -B build-asan "${sanitizer_flags[@]}" -DKESTRONA_WERROR=ON -DKESTRONA_SANITIZE=ON \
  -DKESTRONA_BUILD_BENCH=OFF -DKESTRONA_APP_HOST=$host
cmake --build build-asan -j "$jobs"
reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"
asan_options=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1
asan_options+=:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan:log_exe_name=1
asan_status=0
G_SLICE=always-malloc G_DEBUG=gc-friendly ASAN_OPTIONS=$asan_options \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan:log_exe_name=1 \
  ctest --test-dir build-asan -j "$jobs" -LE gnome || asan_status=$?
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  printf '\n---- sanitizer report %s\n' "${report##*/}"
  cat "$report"
  asan_status=1
done
[ "$asan_status" = 0 ] || { echo "AddressSanitizer/UndefinedBehaviorSanitizer stage failed" >&2; exit 1; }

stage "ThreadSanitizer"
cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DKESTRONA_WERROR=ON -DKESTRONA_TSAN=ON \
  -DKESTRONA_BUILD_BENCH=OFF -DKESTRONA_APP_HOST=$host
cmake --build build-tsan -j "$jobs" --target kestrona_events_tests transport_tests
for suite in build-tsan/tests/events/kestrona_events_tests build-tsan/tests/transport/transport_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp "$suite" --gtest_brief=1
done

stage "fuzzing"
./scripts/fuzz.sh "${KESTRONA_FUZZ_SECONDS:-10}"
stage "all stages passed"
