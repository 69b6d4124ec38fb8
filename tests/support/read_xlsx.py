"""Prints a workbook's first sheet as openpyxl reads it, as JSON: for every cell its value (a
formula as written), its type, its number format and, for a formula, the result stored with it;
numbers as the shortest decimal text of the double the cell holds. Also the frozen pane and the
column widths."""
import json
import sys
from decimal import Decimal

import openpyxl


def number(value):
    """The double a cell holds, as the shortest decimal that reads back to it, in plain notation."""
    text = "{:f}".format(Decimal(repr(float(value))))
    return text.rstrip("0").rstrip(".") if "." in text else text


def main(path):
    formulas = openpyxl.load_workbook(path)
    stored = openpyxl.load_workbook(path, data_only=True)
    sheet, cached = formulas.worksheets[0], stored.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            entry = {"type": cell.data_type, "format": cell.number_format, "italic": bool(cell.font.i),
                     "bold": bool(cell.font.b)}
            if isinstance(value, (int, float)) and not isinstance(value, bool):
                entry["number"] = number(value)
            else:
                entry["text"] = str(value)
            if cell.data_type == "f":
                result = cached[cell.coordinate].value
                entry["stored"] = number(result) if isinstance(result, (int, float)) else result
            cells[cell.coordinate] = entry
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items()}
    print(json.dumps({"sheet": sheet.title, "freeze": sheet.freeze_panes, "cells": cells, "widths": widths,
                      "title": formulas.properties.title}, ensure_ascii=False))


main(sys.argv[1])
