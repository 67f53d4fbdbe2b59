#!/usr/bin/env bash
# Builds the shell and runs every test:
#   1. the release build: unit tables, conformance data, the real engine under a private virtual
#      display, and the end-to-end cases against the stand-in application;
#   2. the unit tables of the parsing layers built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the event bus, channel queue and worker pool tests under ThreadSanitizer;
#   4. every fuzz target for a short, fixed time.
# KESTRONA_QUICK=1 runs stage 1 only. Extra arguments go to the first ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KESTRONA_JOBS:-$(nproc)}
host=app.kestrona.test
export CTEST_OUTPUT_ON_FAILURE=1

stage() { printf '\n==== %s\n' "$*"; }

stage "release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRONA_APP_HOST=$host
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" "$@"

[ "${KESTRONA_QUICK:-0}" = 1 ] && exit 0

stage "AddressSanitizer and UndefinedBehaviorSanitizer"
# The unit tables of the layers that parse outside input; the whole-program tests stay in the
# release stage, and the event bus runs under ThreadSanitizer below.
unit_suites=(url_tests urlpattern_syntax_test urlpattern_test key_tests access_tests transport_tests
             desktop_registration_tests launch_links_tests)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRONA_SANITIZE=ON -DKESTRONA_BUILD_BENCH=OFF \
  -DKESTRONA_APP_HOST=$host
cmake --build build-asan -j "$jobs" --target "${unit_suites[@]}"
for suite in "${unit_suites[@]}"; do
  binary=$(find build-asan/tests -name "$suite" -type f -perm -u+x | head -n1)
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$binary" --gtest_brief=1
done

stage "ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKESTRONA_TSAN=ON -DKESTRONA_BUILD_BENCH=OFF \
  -DKESTRONA_APP_HOST=$host
cmake --build build-tsan -j "$jobs" --target kestrona_events_tests transport_tests
for suite in build-tsan/tests/events/kestrona_events_tests build-tsan/tests/transport/transport_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp "$suite" --gtest_brief=1
done

stage "fuzzing"
./scripts/fuzz.sh "${KESTRONA_FUZZ_SECONDS:-10}"
