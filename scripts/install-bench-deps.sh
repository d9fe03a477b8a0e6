#!/usr/bin/env bash
# Installs what the comparison benchmarks need beyond the build: MiniZinc with
# the Gecode back end (the flatzinc package brings fzn-gecode), and GNU
# parallel for the count in parts. The tests never need them. Installs only
# what is missing; works as root or through sudo.
set -euo pipefail

packages=(minizinc flatzinc parallel)

bash "$(dirname "$0")/install-missing.sh" install-bench-deps "${packages[@]}"
