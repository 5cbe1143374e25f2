#!/usr/bin/env python3
"""Prints a workbook as JSON for the tests: every sheet with its filled cells
(row, column, type, value, number format, bold), merged ranges and hidden
columns and rows. Rows and columns count from 1."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells.append({"row": c.row, "col": c.column, "type": c.data_type, "value": c.value,
                          "format": c.number_format, "bold": bool(c.font and c.font.b)})
    sheets.append({
        "name": ws.title,
        "cells": cells,
        "merged": [str(r) for r in ws.merged_cells.ranges],
        "hidden_cols": sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
        "hidden_rows": sorted(k for k, d in ws.row_dimensions.items() if d.hidden),
    })
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
