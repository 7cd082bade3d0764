#!/usr/bin/env python3
"""How far zov's forecasts are from the exact predictor, in standard
errors, on the corpus' short series with models that have AR terms.

    python3 tests/corpus/forecast_exact.py --zov build-ci-release/cli/zov

Not a ctest test (it needs R).  For each series and model zov fits the
model untransformed (`estimate; forecast lead=12;`, MDLINFOOUT= for the
estimates); R then forecasts with zov's estimates by the exact predictor
of the differenced series (stats::arima on the differenced series, the
coefficients fixed, predict), taken back to the series by the model's
differencing, and by predict on the undifferenced series (whose
differencing has a large finite prior variance in place of an unknown
start).  Printed per fit: the largest |zov - exact| / se over leads 1 to
12 (se zov's standard error of that lead), the lead where it is, and the
same for R's predict of the undifferenced series against the exact one.
"""

import argparse
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

SERIES = ["airpassengers_72", "co2_72", "dutchsales_72", "gas_72",
          "nottem_72", "nino3_72", "seatbelts_rear_72", "ukdriverdeaths_72",
          "ldeaths", "mdeaths", "fdeaths", "usaccdeaths", "johnsonjohnson",
          "austres", "freeny_y", "ukgas"]
MODELS = ["(1 1 1)(0 1 1)", "(1 0 0)(0 1 1)", "(2 1 0)(0 1 1)",
          "(1 1 0)(1 1 1)"]

R = r'''
rows <- read.delim(commandArgs(TRUE)[1], stringsAsFactors = FALSE)
for (i in seq_len(nrow(rows))) {
  r <- rows[i, ]
  x <- read.csv(r$file)[[2]]
  o <- as.integer(strsplit(r$orders, ",")[[1]])  # p d q P D Q s
  s <- o[7]
  co <- as.numeric(strsplit(r$coef, ",")[[1]])
  w <- x
  if (o[5] > 0) w <- diff(w, lag = s, differences = o[5])
  if (o[2] > 0) w <- diff(w, differences = o[2])
  f <- arima(w, c(o[1], 0, o[3]), list(order = c(o[4], 0, o[6]), period = s),
             include.mean = FALSE, fixed = co, transform.pars = FALSE,
             SSinit = "Rossignol2011")
  wf <- predict(f, 12)$pred
  # Back through the differencing: the operator (1 - B)^d (1 - B^s)^D.
  op <- 1
  for (k in seq_len(o[2])) op <- c(op, 0) - c(0, op)
  for (k in seq_len(o[5])) op <- c(op, rep(0, s)) - c(rep(0, s), op)
  y <- c(x, rep(NA, 12)); n <- length(x)
  for (k in 1:12) y[n + k] <- wf[k] - sum(op[-1] * y[n + k - seq_along(op[-1])])
  g <- arima(x, c(o[1], o[2], o[3]), list(order = c(o[4], o[5], o[6]),
             period = s), fixed = co, transform.pars = FALSE)
  cat(r$id, paste(sprintf("%.10g", y[n + 1:12]), collapse = ","),
      paste(sprintf("%.10g", predict(g, 12)$pred), collapse = ","), "\n",
      sep = "\t")
}
'''


def zov_fit(zov, series, model):
    """zov's forecasts, standard errors and R's coefficients, or None."""
    folder = tempfile.mkdtemp(prefix="fcexact-")
    try:
        shutil.copyfile(os.path.join(HERE, "series", series + ".csv"),
                        os.path.join(folder, series + ".csv"))
        with open(os.path.join(folder, "p.zov"), "w") as f:
            f.write('libname d "%s";\nproc x12 data=d.%s date=date '
                    'mdlinfoout=d.m;\n var %s; transform function=none;\n'
                    ' arima model=(%s);\n estimate; forecast lead=12;\nrun;\n'
                    % (folder, series, series, model))
        done = subprocess.run([zov, "p.zov", "--listing", "p.lst"],
                              cwd=folder, capture_output=True, text=True)
        if done.returncode != 0:
            return None
        listing = open(os.path.join(folder, "p.lst")).read()
        table = listing.find("Forecasts of the Series")
        values, errors = [], []
        for line in listing[table:].splitlines():
            c = line.split()
            if len(c) >= 5 and re.match(r"[A-Z]{3}\d{4}|\d{4}Q\d", c[0]) \
                    and c[1] == "." and c[2] != ".":
                values.append(float(c[2]))
                errors.append(float(c[4]))
            elif values:
                break
        est = {}
        with open(os.path.join(folder, "m.csv"), newline="") as f:
            for r in csv.DictReader(f):
                if r["_MODELTYPE_"] == "ARIMA" and \
                        r["_PARMTYPE_"] in ("AR", "MA"):
                    est[(r["_COMPONENT_"], r["_PARMTYPE_"],
                         int(r["_LAG_"]))] = float(r["_EST_"])
        return values[:12], errors[:12], est
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zov", required=True)
    ap.add_argument("--rscript", default=shutil.which("Rscript") or "Rscript")
    args = ap.parse_args()
    zov = os.path.abspath(args.zov)
    fits, lines = {}, ["id\tfile\torders\tcoef"]
    for series in SERIES:
        with open(os.path.join(HERE, "series", series + ".csv")) as f:
            f.readline()
            a, b = f.readline()[:7], f.readline()[:7]
        s = 4 if (int(b[:4]) * 12 + int(b[5:])) - \
            (int(a[:4]) * 12 + int(a[5:])) == 3 else 12
        for model in MODELS:
            got = zov_fit(zov, series, model)
            if got is None or len(got[0]) != 12:
                print("%-20s %-15s zov failed" % (series, model))
                continue
            o = [int(v) for v in re.findall(r"\d", model)]
            est = got[2]
            coef = [est.get(("NONSEASONAL", "AR", k), 0) for k in
                    range(1, o[0] + 1)] + \
                [-est.get(("NONSEASONAL", "MA", k), 0) for k in
                 range(1, o[2] + 1)] + \
                [est.get(("SEASONAL", "AR", k), 0) for k in
                 range(1, o[3] + 1)] + \
                [-est.get(("SEASONAL", "MA", k), 0) for k in
                 range(1, o[5] + 1)]
            key = "%d" % len(fits)
            fits[key] = (series, model, got)
            lines.append("%s\ttests/corpus/series/%s.csv\t%s\t%s" % (
                key, series, ",".join(map(str, o + [s])),
                ",".join(repr(c) for c in coef)))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "fits.tsv")
        script = os.path.join(folder, "exact.R")
        open(path, "w").write("\n".join(lines) + "\n")
        open(script, "w").write(R)
        done = subprocess.run([args.rscript, script, path], cwd=SOURCE,
                              capture_output=True, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        return 1
    print("%-20s %-15s %12s %5s %14s %5s" % (
        "series", "model", "zov-exact/se", "lead", "Rdiff-exact/se", "lead"))
    worst = (0, "")
    for line in done.stdout.splitlines():
        key, exact, diffuse = line.split("\t")[:3]
        series, model, (values, errors, _) = fits[key]
        exact = [float(v) for v in exact.split(",")]
        diffuse = [float(v) for v in diffuse.split(",")]
        gz = [abs(v - e) / se for v, e, se in zip(values, exact, errors)]
        gr = [abs(v - e) / se for v, e, se in zip(diffuse, exact, errors)]
        lz, lr = gz.index(max(gz)), gr.index(max(gr))
        print("%-20s %-15s %12.2e %5d %14.2e %5d" % (
            series, model, gz[lz], lz + 1, gr[lr], lr + 1))
        worst = max(worst, (gz[lz], "%s %s lead %d" % (series, model,
                                                         lz + 1)))
    print("largest zov - exact: %.2e standard errors (%s)" % worst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
