#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Tick timing, CPU and level starts of a flight that follows the level tool's routes, with one
# other core kept busy, and start-up times; all on Xvfb with talvo-probe (bench/flight_probe.cpp).
#
# usage: bench/measure-flight.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR is a Release build (cmake -DCMAKE_BUILD_TYPE=Release) with bench/talvo-probe and
# talvo.dat. SECONDS is the length of the flight (60).
set -eu

build=$(cd "$1" && pwd)
seconds=${2:-60}
display=:${TALVO_BENCH_DISPLAY:-78}
hz=$(getconf CLK_TCK)

. "$(dirname "$0")/xvfb.sh"
cd "$build"

"$build/bench/talvo-probe" startup 20 2>/dev/null

# A second program that wants a whole core for itself.
sh -c 'while :; do :; done' &
busy=$!
others=$busy
x0=$(awk '{ print $14 + $15 }' "/proc/$xvfb/stat")
t0=$(date +%s.%N)
"$build/bench/talvo-probe" flight "$seconds" 2>/dev/null
t1=$(date +%s.%N)
x1=$(awk '{ print $14 + $15 }' "/proc/$xvfb/stat")
awk -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  printf "X server: %.2f%% of one core over the flight\n", (x1 - x0) / hz / (t1 - t0) * 100
}'
