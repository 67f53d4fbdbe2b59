#!/usr/bin/env bash
# Builds every libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a fixed time from a copy of its seed corpus (the repository's corpora are never
# written). Usage: scripts/fuzz.sh [seconds per target, default 20] [target names...]
# A finding fails the run; the crashing input is kept under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
build_dir=${KESTRONA_FUZZ_BUILD_DIR:-build-fuzz}

mapfile -t all_targets < <(find fuzz -mindepth 2 -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | xargs -n1 basename | sort)
targets=("${@:-${all_targets[@]}}")

mkdir -p "$build_dir"
CC=clang-19 CXX=clang++-19 cmake -S . -B "$build_dir" -DKESTRONA_FUZZ=ON -DKESTRONA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRONA_APP_HOST=app.kestrona.test > "$build_dir/configure.log" 2>&1 || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
# scripts/test.sh builds the targets ahead, while other tests run, and runs them later.
[ "${KESTRONA_FUZZ_BUILD_ONLY:-0}" = 1 ] && exit 0

mkdir -p "$build_dir/findings"
# Runs one target from a copy of its seed corpus; the verdict goes to the target's .verdict file.
fuzz_one() {
  local target=$1 binary work log
  binary=$(find "$build_dir/fuzz/$target" -maxdepth 1 -name "fuzz_$target" -type f | head -n1)
  work=$(mktemp -d)
  cp -r "fuzz/$target/corpus/." "$work/" 2>/dev/null || true
  log="$build_dir/findings/$target.log"
  # A target that runs a system library's own code beside ours names that library's leak reports
  # in a suppression file of its own.
  local suppressions=""
  [ -f "fuzz/$target/lsan.supp" ] && suppressions="suppressions=$PWD/fuzz/$target/lsan.supp"
  if LSAN_OPTIONS=$suppressions "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build_dir/findings/$target-" "$work" > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $target: ${seconds}s, $runs executions, no findings" > "$log.verdict"
  else
    { echo "fuzz $target: FINDING (see $log)"; tail -n 40 "$log"; } > "$log.verdict"
  fi
  rm -rf "$work"
}

# Each target runs on one core, so as many run side by side as there are cores; the verdicts are
# printed in name order.
slots=$(nproc)
for target in "${targets[@]}"; do
  rm -f "$build_dir/findings/$target.log.verdict"
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  verdict="$build_dir/findings/$target.log.verdict"
  cat "$verdict" 2>/dev/null || echo "fuzz $target: no verdict"
  grep -q "no findings$" "$verdict" 2>/dev/null || status=1
done
exit $status
