#!/usr/bin/env bash
# Installs what the comparison benchmarks need beyond the build: MiniZinc with
# the Gecode back end (the flatzinc package brings fzn-gecode). The tests never
# need it. Installs only what is missing; works as root or through sudo.
set -euo pipefail

packages=(minizinc flatzinc)

bash "$(dirname "$0")/install-missing.sh" install-bench-deps "${packages[@]}"
