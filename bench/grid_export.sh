#!/usr/bin/env bash
# A ledger grid of 50,000 rows x 8 columns exported to a workbook with its
# heading row, against Python's xlsxwriter writing the same cells in the same
# run (ratio = ours / peer).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
QT_QPA_PLATFORM=offscreen "$ORVIN_BENCH_BIN/grid_export_bench" "$here/grid/grid_export_peer.py" 2>/dev/null
