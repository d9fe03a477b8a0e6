#!/usr/bin/env bash
# Installs the Debian packages Zentrix needs to build, run and test, only those
# that are missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-dev cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  help2man appstream desktop-file-utils shared-mime-info
  xvfb xauth openbox x11-utils
  fonts-liberation
)

bash "$(dirname "$0")/install-missing.sh" install-deps "${packages[@]}"
