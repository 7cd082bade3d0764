#!/usr/bin/env python3
"""Marks every coefficient of a stored model data set (MDLINFOOUT=) as
fixed: _NOEST_ = 1 on the AR and MA rows and on the regression rows.
Read back through MDLINFOIN=, the model is then used with these values
and not estimated again.

    python3 fix_model.py out/gas_identified.csv data/ukgas_fixed_model.csv
"""
import csv
import sys


def fix(source, target):
    with open(source, newline="") as f:
        reader = csv.DictReader(f)
        columns = reader.fieldnames
        rows = list(reader)
    for row in rows:
        if row["_MODELTYPE_"] == "REG" or row["_PARMTYPE_"] in ("AR", "MA"):
            row["_NOEST_"] = "1"
    with open(target, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=columns, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    fix(sys.argv[1], sys.argv[2])
