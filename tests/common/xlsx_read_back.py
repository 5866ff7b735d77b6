"""Prints a workbook as a reader sees it, as JSON: per sheet its name, frozen
cell, filter range, column widths and every row's cells with their kind
(n number, d date with its time, s text), value, number format and boldness."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    if c.value is None:
        return None
    if isinstance(c.value, datetime.datetime):
        kind, value = "d", c.value.isoformat(timespec="seconds")
    elif isinstance(c.value, datetime.date):
        kind, value = "d", c.value.isoformat()
    elif isinstance(c.value, bool):
        kind, value = "b", c.value
    elif isinstance(c.value, (int, float)):
        kind, value = "n", c.value
    else:
        kind, value = "s", str(c.value)
    return {"t": kind, "v": value, "f": c.number_format, "b": bool(c.font and c.font.b)}


def sheet(ws):
    return {
        "name": ws.title,
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.width},
        "rows": [[cell(c) for c in row] for row in ws.iter_rows()],
    }


book = openpyxl.load_workbook(sys.argv[1])
json.dump({"sheets": [sheet(ws) for ws in book.worksheets]}, sys.stdout, ensure_ascii=False)
