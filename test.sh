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

# The real desktop program, once, on a virtual screen: it must start, show its
# window and close cleanly when asked (the variable makes it close itself).
if [ -x build/ci/app/zentrix ]; then
  echo "== start check: zentrix under Xvfb"
  ZENTRIX_START_CHECK_MS=1000 timeout 120 \
    xvfb-run -a -s "-screen 0 1280x1024x24" build/ci/app/zentrix
  echo "== start check passed"
fi

run_preset sanitize

if [ -x scripts/run-fuzzers.sh ]; then
  scripts/run-fuzzers.sh
fi
echo "== all tests passed"
