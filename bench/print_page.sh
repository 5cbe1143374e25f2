#!/usr/bin/env bash
# One 11-line estimate drawn on the page picture and saved as JPEG, against
# pdftoppm -jpeg rendering the same page from its PDF to the same pixel size,
# in one run (ratio = ours / pdftoppm; goal at most 1).
set -euo pipefail
QT_QPA_PLATFORM=offscreen "$ORVIN_BENCH_BIN/print_page_bench" 2>/dev/null
