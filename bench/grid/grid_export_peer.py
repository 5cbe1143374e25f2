#!/usr/bin/env python3
"""The peer of the grid_export benchmark: Python's xlsxwriter writing the same
cells as the grid export (heading row bold and centred, numbers as numbers with
a thousands format, the rest as text, the same column widths). Reads the cells
from a tab-separated file (first line: headings; columns marked numeric in the
second argument) and prints the seconds the writing took (workbook created to
file closed); reading the input is not counted."""
import sys
import time

import xlsxwriter

data_path, numeric_cols, widths, out_path = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
numeric = {int(c) for c in numeric_cols.split(",") if c}
width = [float(w) for w in widths.split(",")]
with open(data_path, encoding="utf-8") as f:
    lines = [line.rstrip("\n").split("\t") for line in f]
rows = [[float(v) if i in numeric and v else v for i, v in enumerate(r)] for r in lines[1:]]

start = time.perf_counter()
book = xlsxwriter.Workbook(out_path)
sheet = book.add_worksheet("Sheet1")
heading = book.add_format({"bold": True, "align": "center", "valign": "vcenter"})
number = book.add_format({"num_format": "#,##0"})
for c, w in enumerate(width):
    sheet.set_column(c, c, w)
for c, text in enumerate(lines[0]):
    sheet.write_string(0, c, text, heading)
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v == "":
            continue
        if c in numeric:
            sheet.write_number(r, c, v, number)
        else:
            sheet.write_string(r, c, v)
book.close()
print(f"{time.perf_counter() - start:.6f}")
