#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target side by side for a bounded time, starting from the seed corpus.
#
# usage: tests/fuzz/run.sh BUILD_DIR SECONDS [WORK_DIR]
#
# Without WORK_DIR the seeds are copied to a scratch directory that is removed afterwards, so the
# repository is never written. With it, WORK_DIR/corpus/<target> keeps what the fuzzer found and
# grows from run to run, and crashes land in WORK_DIR/artifacts. Exits non-zero when a target
# fails; its log is printed then.
set -eu

build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ge 3 ]; then
  work=$3
  mkdir -p "$work"
  keep=1
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/talvo-fuzz-XXXXXX")
  keep=0
fi
[ "$keep" = 1 ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/artifacts"

# The largest input each target reads: a level file one byte past ten records, a flight's header
# plus a long key script, a level set one byte past eleven records, a level source (about 2.5 KB)
# with room to spare, a recovery file with a source path of the longest length (24 bytes of
# header, 4096 of path, a line break, 4370 of levels), and a tape with a few dozen presses (its
# header and map take about 1.5 KB).
max_len() {
  case $1 in
    levelfile) echo 4800 ;;
    flight) echo 2048 ;;
    levelset) echo 4808 ;;
    notation) echo 4096 ;;
    recovery) echo 8491 ;;
    tape) echo 4096 ;;
  esac
}

targets="levelfile flight levelset notation recovery tape"
for t in $targets; do
  mkdir -p "$work/corpus/$t"
  cp -n "$here/corpus/$t/"* "$work/corpus/$t/" 2>/dev/null || true
  "$build/tests/fuzz/${t}_fuzz" "$work/corpus/$t" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$t-" >"$work/$t.log" 2>&1 &
  echo $! >"$work/$t.pid"
done

status=0
for t in $targets; do
  if wait "$(cat "$work/$t.pid")"; then
    # The last status line: executions, coverage (cov: edges, ft: features) and corpus size.
    line=$(grep -E '^#[0-9]+' "$work/$t.log" | tail -1)
    runs=$(grep -E '^stat::number_of_executed_units' "$work/$t.log" | awk '{print $2}')
    echo "fuzz $t: $runs executions in ${seconds}s; $line"
  else
    status=1
    echo "fuzz $t FAILED:" >&2
    tail -60 "$work/$t.log" >&2
    if [ "$keep" = 0 ]; then
      mkdir -p "$build/fuzz-artifacts"
      cp "$work/artifacts/"* "$build/fuzz-artifacts/" 2>/dev/null || true
      echo "the failing input is kept in $build/fuzz-artifacts" >&2
    fi
  fi
done
exit $status
