#!/usr/bin/env bash
# Configures and builds one stage of scripts/test.sh (the tests themselves are run there):
#   release   Release with warnings as errors, tests and benchmarks, against the test host
#   package   the Debian package, exactly as README.md's "Installing" makes it
#   asan      AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan      ThreadSanitizer, just the concurrency test binaries
#   fuzz      every libFuzzer target (clang)
# Usage: scripts/build-stage.sh STAGE [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

stage=$1
jobs=${2:-$(nproc)}
host=app.kestrona.test
# The sanitizer builds: optimised enough that the end-to-end cases run at a usable speed, with
# line tables for the reports' stack traces.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
                 -DKESTRONA_WERROR=ON -DKESTRONA_BUILD_BENCH=OFF -DKESTRONA_APP_HOST=$host)

case $stage in
  release)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRONA_WERROR=ON -DKESTRONA_APP_HOST=$host
    cmake --build build -j "$jobs"
    ;;
  package)
    rm -f build-release/kestrona-desktop_*.deb
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKESTRONA_BUILD_TESTS=OFF -DKESTRONA_BUILD_BENCH=OFF
    cmake --build build-release -j"$jobs"
    (cd build-release && cpack -G DEB)
    ;;
  asan)
    cmake -S . -B build-asan "${sanitizer_flags[@]}" -DKESTRONA_SANITIZE=ON
    cmake --build build-asan -j "$jobs"
    ;;
  tsan)
    cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DKESTRONA_TSAN=ON
    cmake --build build-tsan -j "$jobs" --target kestrona_events_tests transport_tests command_tests launch_links_tests
    ;;
  fuzz)
    KESTRONA_FUZZ_BUILD_ONLY=1 ./scripts/fuzz.sh
    ;;
  *)
    echo "build-stage.sh: unknown stage '$stage' (release, package, asan, tsan, fuzz)" >&2
    exit 2
    ;;
esac
