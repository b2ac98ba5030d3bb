#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a copy of the working tree in OUT_DIR (the files git tracks or
# would add), so the package, its .changes and .buildinfo land in OUT_DIR, then checks them with
# lintian. Usage: scripts/build-deb.sh OUT_DIR [JOBS]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUT_DIR [JOBS]" >&2
  exit 2
fi
out=$1
jobs=${2:-1}

for tool in git dpkg-buildpackage dpkg-parsechangelog dh lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing; scripts/setup.sh installs it (git, dpkg-dev, debhelper, lintian)" >&2
    exit 1
  fi
done

cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
name=$(dpkg-parsechangelog -S Source)
mkdir -p "$out"
out=$(cd "$out" && pwd)
src="$out/$name-$version"

# A fresh tree and no packages of an earlier build, so what lands in OUT_DIR is this build's.
rm -rf "$src"
rm -f "$out/${name}_"* "$out/${name}-dbgsym_"*
mkdir "$src"
# Files deleted from the working tree but not yet from git are left out.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
  tar --null -T - -cf - | tar -C "$src" -xf -

(cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs")

changes="$out/${name}_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
echo "lintian $changes"
lintian --fail-on error,warning --info "$changes"
