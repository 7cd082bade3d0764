#!/usr/bin/env python3
"""Reads the data sets that airline_default.zov and ukgas_seats.zov write
(run them first, from this folder) with the csv module of Python alone.

    python3 read_outputs.py
"""
import csv


def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


# OUT=: one row per period; a column per series and table, <series>_<table>.
out = rows("out/airline_default_out.csv")
first = out[0]
print("OUT=", len(out), "rows; first", first["date"], "A1",
      first["passengers_A1"], "D11", round(float(first["passengers_D11"]), 2))
# In a multiplicative run D10 and D13 are factors: A1 = D11 * D10 (when
# no calendar or outlier effect is removed, as here).
d11 = float(first["passengers_D11"])
d10 = float(first["passengers_D10"])
print("D11 x D10 =", round(d11 * d10, 6), "A1 =", first["passengers_A1"])

# OUTSTAT=: one row per series and statistic: NAME, STAT, FMT, and the value
# in Value (FMT NUM) or CValue (FMT CHAR).
stat = {r["STAT"]: (r["Value"] if r["FMT"] == "NUM" else r["CValue"])
        for r in rows("out/airline_default_stat.csv")}
print("OUTSTAT= mode", stat["Mode"], "Q", round(float(stat["Q"]), 3))

# MDLINFOOUT=: one row per part of the model.  _COMPONENT_ says which part
# (MODEL, TRANSFORM, NONSEASONAL, SEASONAL, and the regressors), _PARMTYPE_
# what it is (NOISEVAR, LOG, DIF, AR, MA, ...), _LAG_ the lag (the order of a
# difference), _EST_ the estimate with _STDERR_, _TVALUE_ and _PVALUE_.
for r in rows("out/airline_default_model.csv"):
    if r["_PARMTYPE_"] in ("DIF", "AR", "MA"):
        print("MDLINFOOUT=", r["_COMPONENT_"], r["_PARMTYPE_"], "lag",
              r["_LAG_"], "estimate", r["_EST_"][:6])

# SEATS component data set: <series>_OS series, _SC seasonal, _TC trend-cycle,
# _SA seasonally adjusted, _IC irregular.
seats = rows("out/ukgas_seats.csv")
print("SEATS", len(seats), "rows; columns", list(seats[0]))
