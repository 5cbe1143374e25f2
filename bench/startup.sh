#!/usr/bin/env bash
# Time from starting the program to the first window the user sees, on a
# private Xvfb display: with the address checker and the update server
# refusing connections (the first window is the box that the release number
# could not be read) against both answering at once with no update waiting
# (the first window is the sign-in), in one run; ratio = refused / answering.
# Also the time with both accepting connections and never answering, which
# must stay within the sum of their bounds in the sample site.ini.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
revision=$("$ORVIN_BENCH_BIN/AutoVersionCheckerV1" --version | awk '{print $NF}' | awk -F. '{print $NF}')
DISPLAY=":$display" QT_QPA_PLATFORM=xcb ORVIN_SOURCE_DIR="$here" ORVIN_BENCH_REVISION="$revision" \
  "$ORVIN_BENCH_BIN/startup_bench"
