#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time from its seed
# corpus. New inputs go to a scratch folder, not into the tree. Any finding
# fails the run; the crashing input is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ZENTRIX_FUZZ_SECONDS:-30}
build=build/fuzz
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIX_FUZZ=ON -DZENTRIX_SANITIZE=ON \
  -DZENTRIX_BUILD_UI=OFF -DZENTRIX_BUILD_TESTS=OFF -DZENTRIX_BUILD_BENCH=OFF >/dev/null
targets=(parse_digits compile solve formats problem_file picture)
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  echo "== fuzz: $t (${seconds}s)"
  mkdir -p "$scratch/$t"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=0 -artifact_prefix="$build/findings/$t-" \
    "$scratch/$t" "tests/fuzz/corpus/$t" 2>&1 | tail -n 3
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: $t found a fault (exit $rc); input kept in $build/findings/" >&2
    exit 1
  fi
done
echo "== fuzz: no findings"
