#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs, and nothing when all of them are present. Runs as
# root, or through sudo. Usage: scripts/setup.sh [play|test]
#   play  building and running the game, its tools and its levels (the default)
#   test  that, and what the tests, the fuzzers, the benchmarks and the package build need
set -eu

play="
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-wayland libgl-dev
  fonts-liberation
"
test="
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils python3
  desktop-file-utils appstream
  debhelper dpkg-dev fakeroot lintian man-db git weston
"

case "${1:-play}" in
play) packages=$play ;;
test) packages="$play $test" ;;
*)
  echo "usage: $0 [play|test]" >&2
  exit 2
  ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
