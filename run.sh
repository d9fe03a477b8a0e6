#!/usr/bin/env bash
# Installs what is missing, builds Zentrix and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"

if [ -x build/default/app/zentrix ]; then
  exec build/default/app/zentrix "$@"
fi
echo "The desktop program is not built yet; starting zentrix-solve instead." >&2
exec build/default/cli/zentrix-solve "$@"
