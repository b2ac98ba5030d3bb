#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Line coverage reached by a fuzz corpus: runs every input once through the targets of a coverage
# build (TALVO_FUZZ_COVERAGE) and reports the game rules (model/), the level analysis the targets
# call (levelanalysis/) and the editor's model (editor/) with llvm-cov.
#
# usage: tests/fuzz/coverage.sh COVERAGE_BUILD_DIR [CORPUS_ROOT]
#
# CORPUS_ROOT holds corpus/<target> directories (the seeds in the repository unless given).
set -eu

build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=${2:-$here}
source_dir=$(cd "$here/../.." && pwd)

profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata || true)
cov=$(command -v llvm-cov-14 || command -v llvm-cov || true)
if [ -z "$profdata" ] || [ -z "$cov" ]; then
  echo "llvm-profdata and llvm-cov are needed (Debian: llvm-14)" >&2
  exit 1
fi

out="$build/coverage"
rm -rf "$out"
mkdir -p "$out"
targets="levelfile flight levelset notation recovery tape"
binaries=""
for t in $targets; do
  LLVM_PROFILE_FILE="$out/$t.profraw" "$build/tests/fuzz/${t}_fuzz" -runs=0 \
    "$root/corpus/$t" >"$out/$t.log" 2>&1
  echo "$t: $(ls "$root/corpus/$t" | wc -l) inputs"
  # The first target is the binary, each other one more -object.
  binaries="$binaries${binaries:+ -object }$build/tests/fuzz/${t}_fuzz"
done
"$profdata" merge -o "$out/fuzz.profdata" "$out"/*.profraw
# shellcheck disable=SC2086 # split into the binaries and their -object options
"$cov" report $binaries -instr-profile="$out/fuzz.profdata" "$source_dir/model" \
  "$source_dir/levelanalysis" "$source_dir/editor" 2>/dev/null
