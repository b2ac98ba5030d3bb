#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the campaign with the four simulated players and puts the results where the README shows
# them: the table between its markers, the difficulty curve and the heat maps under doc/playtest.
# Usage: scripts/playtest.sh BUILD_DIR [FLIGHTS]
set -eu

build=$1
flights=${2:-1000}
out=doc/playtest
mkdir -p "$out"

table=$(mktemp)
trap 'rm -f "$table" "$table.readme"' EXIT

QT_QPA_PLATFORM=offscreen "$build/tools/levels/talvo-levels" playtest --campaign \
    --flights "$flights" --file "$build/talvo.dat" \
    --chart "$out/curve.png" --heatmap "$out" --markdown "$table" | tee "$out/report.txt"

awk -v table="$table" '
    /<!-- playtest table begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /<!-- playtest table end -->/ { skip = 0 }
    !skip { print }
' README.md >"$table.readme"
mv "$table.readme" README.md
