#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the campaign with the four simulated players and the casual player's variants, and puts
# the results where the README shows them: the tables between its markers, the difficulty curve,
# the heat maps, the full report and the JSON under doc/playtest. Nothing is replaced unless the
# tool finished: a failed run leaves the README as it was.
# Usage: scripts/playtest.sh BUILD_DIR [FLIGHTS] [SEED]
set -euo pipefail

build=$1
flights=${2:-1000}
seed=${3:-1}
out=doc/playtest
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen "$build/tools/levels/talvo-levels" playtest --campaign --sensitivity \
    --flights "$flights" --seed "$seed" --file "$build/talvo.dat" \
    --chart "$work/curve.png" --heatmap "$work/heat" --markdown "$work/table.md" \
    --json "$work/report.json" >"$work/report.txt"

awk -v table="$work/table.md" '
    /<!-- playtest table begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /<!-- playtest table end -->/ { skip = 0 }
    !skip { print }
' README.md >"$work/README.md"
grep -q '<!-- playtest table end -->' "$work/README.md"

mv "$work/README.md" README.md
mv "$work/curve.png" "$work/report.txt" "$work/report.json" "$out/"
mv "$work"/heat/level*.png "$out/"
