#!/usr/bin/env bash
# 50,000 estimates x 17 columns written into the estimate list's grid with
# SetText under ReDraw off and painted once, against reading the same rows into
# a RecordSet in the same run (ratio = fill / read). Also prints the grid's
# memory against the text's size and the paint time per page while scrolling.
set -euo pipefail
QT_QPA_PLATFORM=offscreen "$ORVIN_BENCH_BIN/grid_fill_bench" 2>/dev/null
