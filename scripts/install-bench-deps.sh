#!/usr/bin/env bash
# Installs what the comparison benchmarks need beyond the build: MiniZinc with
# the Gecode back end (the flatzinc package brings fzn-gecode). The tests never
# need it. Installs only what is missing; works as root or through sudo.
set -euo pipefail

packages=(minizinc flatzinc)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "install-bench-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-bench-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
