#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is
# missing) and builds everything into build/. Safe to run again. With
# --tests it also installs what only the test suite needs.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libzstd-dev nettle-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libx11-dev python3 python3-dbfread mscompress attr
  poppler-utils fonts-dejavu-core help2man
)
# Only the test suite needs Wine: one test runs on a 64-bit prefix that
# wineboot makes (about a minute to install, half a minute to make).
# The package is made and checked with Debian's tools (scripts/package.sh).
if [ "${1:-}" = "--tests" ]; then
  packages+=(wine wine64 dpkg-dev file lintian appstream desktop-file-utils)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
  else
    sudo=
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel 2
