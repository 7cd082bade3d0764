#!/bin/sh
# Writes the CSV fixtures of the quoted-fields test: the same 60 months of
# the airline passengers (with a text column holding a separator, a quote
# and a line break) as common writers write them.  plain.csv, with quotes
# only where a field needs them, is the file the others must read as.
# Run from this folder; needs /usr/bin/python3 with pandas, and Rscript.
set -e
/usr/bin/python3 - <<'PY'
import csv
import pandas as pd

values = [112, 118, 132, 129, 121, 135, 148, 148, 136, 119, 104, 118,
          115, 126, 141, 135, 125, 149, 170, 170, 158, 133, 114, 140,
          145, 150, 178, 163, 172, 178, 199, 199, 184, 162, 146, 166,
          171, 180, 193, 181, 183, 218, 230, 242, 209, 191, 172, 194,
          196, 196, 236, 235, 229, 243, 264, 272, 237, 211, 180, 201]
dates = [f"{1949 + k // 12}-{k % 12 + 1:02d}-01" for k in range(60)]
notes = ["plain"] * 60
notes[0] = 'a, "b"'
notes[1] = "two\nlines"
frame = pd.DataFrame({"date": dates, "passengers": [float(v) for v in values],
                      "note": notes})
frame.to_csv("plain.csv", index=False)
frame.to_csv("pandas_nonnumeric.csv", index=False, quoting=csv.QUOTE_NONNUMERIC)
rows = [["date", "passengers", "note"]] + [
    [d, float(v), n] for d, v, n in zip(dates, values, notes)]
for name, quoting in (("python_nonnumeric.csv", csv.QUOTE_NONNUMERIC),
                      ("python_all.csv", csv.QUOTE_ALL)):
    with open(name, "w", newline="") as f:  # the csv module ends lines CRLF
        csv.writer(f, quoting=quoting).writerows(rows)
with open("bom_all.csv", "w", newline="", encoding="utf-8-sig") as f:
    csv.writer(f, quoting=csv.QUOTE_ALL).writerows(rows)
PY
Rscript -e 'd <- read.csv("plain.csv", colClasses = c("character", "numeric", "character")); write.csv(d, "r_write.csv", row.names = FALSE)'
