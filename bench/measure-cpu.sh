#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program CPU of the game while it flies, and of the X server that shows it, from
# utime + stime in /proc/PID/stat; and the game's peak memory (VmHWM) at the end.
#
# usage: bench/measure-cpu.sh BUILD_DIR [SECONDS]
#
# Starts Xvfb, runs BUILD_DIR/talvo from BUILD_DIR (beside its talvo.dat), presses Return for
# Continue and measures SECONDS (60) of level 0 once the flight has settled. Return is pressed
# again every 2 s: in flight it is a key that pushes nothing, on a level-end box it is OK and on
# the briefing screen Continue, so the game keeps flying. Needs Xvfb and xdotool.
set -eu

build=$(cd "$1" && pwd)
seconds=${2:-60}
display=:${TALVO_BENCH_DISPLAY:-77}
hz=$(getconf CLK_TCK)

. "$(dirname "$0")/xvfb.sh"

cd "$build"
./talvo >/dev/null 2>&1 &
game=$!
others=$game
xdotool search --sync --onlyvisible --name '^Talvo' >/dev/null
sleep 1
xdotool key Return
sleep 4

# utime + stime, fields 14 and 15 of /proc/PID/stat (the name in field 2 has no spaces here).
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
flying=0
game0=$(cpu "$game")
x0=$(cpu "$xvfb")
t0=$(date +%s.%N)
i=0
while [ "$i" -lt "$seconds" ]; do
  sleep 1
  i=$((i + 1))
  # Flying: the flight screen (792 x 573) is shown and no box (captioned "Talvo") is open.
  if xdotool search --onlyvisible --name '^Talvo' getwindowgeometry %@ 2>/dev/null |
    grep -q 'Geometry: 792x573' &&
    ! xdotool search --onlyvisible --name '^Talvo$' >/dev/null 2>&1; then
    flying=$((flying + 1))
  fi
  [ $((i % 2)) -eq 0 ] && xdotool key Return
done
game1=$(cpu "$game")
x1=$(cpu "$xvfb")
t1=$(date +%s.%N)
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game/status")

awk -v g0="$game0" -v g1="$game1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
  -v flying="$flying" -v hwm="$hwm" -v rss="$rss" 'BEGIN {
  wall = t1 - t0
  printf "cpu over %.1f s (flying %d s): game %.2f%% of one core, X server %.2f%%\n",
         wall, flying, (g1 - g0) / hz / wall * 100, (x1 - x0) / hz / wall * 100
  printf "cpu per tick: game %.3f ms of the 30 ms budget\n", (g1 - g0) / hz / (wall / 0.030) * 1000
  printf "memory: VmHWM %d kB, VmRSS %d kB\n", hwm, rss
}'
