#!/usr/bin/env bash
# Installs what is missing, builds Zentrix twice (normal build with warnings as
# errors, then AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

run_preset() {
  local preset=$1
  echo "== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== test: $preset"
  ctest --preset "$preset" -j "$jobs"
}

run_preset ci
run_preset sanitize

if [ -x scripts/run-fuzzers.sh ]; then
  scripts/run-fuzzers.sh
fi
echo "== all tests passed"
