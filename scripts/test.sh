#!/usr/bin/env bash
# Builds the shell and runs every test:
#   1. the release build (Release, warnings as errors): unit tables, conformance data, the real
#      engine under a private virtual display, and the end-to-end cases against the stand-in
#      application;
#   2. the same tests again with the shell and the tests built with AddressSanitizer and
#      UndefinedBehaviorSanitizer: unit tables, the real engine under its private display and the
#      end-to-end cases on X11; leaks are checked, with the system libraries' own in
#      tests/lsan.supp (the GNOME suites, label "gnome", run in stage 1 only: they run the same
#      cases and the same code of the shell as the X11 suites, and under the sanitizers they took
#      6.7 minutes instead of 2.5 on a 2-core machine, too slow for the scale-2 screen to keep up);
#   3. the Debian package, built exactly as README.md tells a packager, then checked: its files,
#      validators, a stripped executable that links and runs (tests/packaging/check_package.sh);
#   4. the event bus, channel queue, worker pool, main-loop queue and current-link store tests
#      under ThreadSanitizer;
#   5. every fuzz target for a short, fixed time.
# KESTRONA_QUICK=1 runs stage 1 only. Extra arguments go to the first ctest run.
#
# The builds of stages 2 to 5 (scripts/build-stage.sh) run one after another in the background
# while stage 1's tests run, at the lowest priority and in a session of their own (the desktop
# sessions of the end-to-end cases are sessions of their own too, and the scheduler shares the
# processor between sessions before priorities count): they take only the processor time the
# tests leave idle, which the end-to-end cases leave plenty of. Each stage waits for its build.
#
# Builds use Ninja and, where it is installed, ccache: the package of stage 3 is then made from
# the objects stage 1 compiled (the same Release flags; only the three files that read the
# application host differ), and a later run on the same machine compiles only what changed.
# -Werror is left out of ccache's key so that stage 1's objects serve the package build, which a
# packager configures without it; stage 1 always compiles first, so an object in the cache has
# compiled without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KESTRONA_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1
# New build folders use Ninja; one configured before keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
if command -v ccache > /dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_IGNOREOPTIONS=-Werror
fi

started=$SECONDS
stage() { printf '\n==== %s (at %d s)\n' "$*" $((SECONDS - started)); }

stage "release build and tests"
./scripts/build-stage.sh release "$jobs"

logs=$PWD/build/stage-logs
background=""
# Ends whatever is left of the background builds. A chain that has already finished has no process
# group left to signal, which is no failure: the run keeps its own exit status.
stop_background_builds() {
  if [ -n "$background" ]; then kill -TERM -- "-$background" 2> /dev/null || true; fi
}
if [ "${KESTRONA_QUICK:-0}" != 1 ]; then
  rm -rf "$logs" && mkdir -p "$logs"
  # Each build leaves its output in NAME.log and its exit status in NAME.status; the first that
  # fails ends the chain.
  setsid bash -c '
    echo 19 > /proc/self/autogroup 2> /dev/null || true
    for name in asan package tsan fuzz; do
      status=0
      nice -n 19 ./scripts/build-stage.sh "$name" "$1" > "$2/$name.log" 2>&1 || status=$?
      echo "$status" > "$2/$name.status"
      [ "$status" = 0 ] || exit "$status"
    done' background-builds "$jobs" "$logs" < /dev/null &
  background=$!
  trap stop_background_builds EXIT
fi

# Waits for a background build, shows its output and fails the run if the build failed.
built() {
  local name=$1
  while [ ! -e "$logs/$name.status" ]; do
    if ! kill -0 "$background" 2> /dev/null && [ ! -e "$logs/$name.status" ]; then
      cat "$logs/$name.log" 2> /dev/null || true
      echo "the background build '$name' ended without a status" >&2
      exit 1
    fi
    sleep 1
  done
  cat "$logs/$name.log"
  [ "$(cat "$logs/$name.status")" = 0 ] || { echo "the build '$name' failed" >&2; exit 1; }
}

ctest --test-dir build -j "$jobs" "$@"

[ "${KESTRONA_QUICK:-0}" = 1 ] && exit 0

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
built asan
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

stage "Debian package, as README.md makes it"
built package
tests/packaging/check_package.sh build-release/kestrona-desktop_*.deb app.kestrona.desktop app.kestrona.desktop \
  16 32 48 128 256 512

stage "ThreadSanitizer"
built tsan
for suite in build-tsan/tests/{events/kestrona_events_tests,transport/transport_tests,commands/command_tests,desktop/launch_links_tests}; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp "$suite" --gtest_brief=1
done

stage "fuzzing"
built fuzz
./scripts/fuzz.sh "${KESTRONA_FUZZ_SECONDS:-10}"
stage "all stages passed"
