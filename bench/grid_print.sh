#!/usr/bin/env bash
# The estimate list's print preview: 50,000 estimates laid out on pages and
# the first preview page drawn, against filling the grid with the same rows
# in the same run (ratio = preview / fill).
set -euo pipefail
QT_QPA_PLATFORM=offscreen "$ORVIN_BENCH_BIN/grid_print_bench" 2>/dev/null
