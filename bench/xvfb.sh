# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the measuring scripts after they set $display: an Xvfb there for this script alone,
# stopped on exit together with the processes the script lists in $others.
others=
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  for pid in $others; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
