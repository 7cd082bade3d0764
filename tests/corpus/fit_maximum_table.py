#!/usr/bin/env python3
"""Compares zov's fitted log likelihood with R's maximum for each model of
r_best.tsv (the models of the whole-run test
FitMaximum.CorpusModelsReachTheMaximum), and times each fit.

    python3 tests/corpus/fit_maximum_table.py --zov build-rel/cli/zov

Not a ctest test: its reference values come from R (r_best.R writes
r_best.tsv), which is not a dependency of the build; run it by hand when
the estimation changes, with a Release build for the times.

For each row a scratch folder gets the series' CSV and the program the
test runs (the same statements):

    proc x12 data=d.SERIES date=date;
     var SERIES; transform function=none|log;
     arima model=(MODEL); [regression predefined=(const);]
     estimate;
    run;

and the "Log Likelihood" of the listing (under the log its "(Transformed
Series)" row, the likelihood of the logarithms) is read.  R's values are
those of the exact likelihood of the differenced series, the one zov
lists (see r_best.R): r_best the best of 20 random starts, r_own R's own
start, r_given a start near a maximum found by hand (where there is one).
The table shows zov - r_best and zov - R's highest value (the maximum R
knows, the largest of the three).

A row is BELOW when zov is more than --tol (0.001) below R's highest
value.  When it is, the script looks for an MA factor with a root on the
unit circle in zov's estimates (the roots of 1 - theta_1 B - ... -
theta_q B^q, from the estimates table of the listing, within 0.001 of the
circle, where the estimation holds such a factor) and says "ridge" with
that factor when it finds one: the likelihood is flat along the circle
there, and a package that goes closer to it ends a little higher.  A
verified ridge is excused up to --ridge-bound (0.0004, what the user's
guide allows; since that is below --tol, by default nothing more is
excused); "ridge" is never said without the root.  A row within --tol
but more than --ridge-bound below is "ok" with its gap and, where there is
one, the factor at the circle.

Each fit is run --repeat (3) times, one at a time, and the median wall
time shown.  Exit status 1 when a row is BELOW and not excused (or a run
fails), else 0.
"""

import argparse
import cmath
import csv
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def read_table(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def number(cell):
    try:
        v = float(cell)
    except (TypeError, ValueError):
        return None
    return None if v != v else v


def program(folder, row):
    name = row["series"]
    return ('libname d "%s";\n' % folder +
            "proc x12 data=d.%s date=date;\n var %s; transform function=%s;\n"
            " arima model=(%s);%s\n estimate;\nrun;\n" % (
                name, name, "log" if row["log"] == "1" else "none",
                row["model"],
                " regression predefined=(const);"
                if row["constant"] == "1" else ""))


def log_likelihood(listing, log):
    label = "Log Likelihood (Transformed Series)" if log else "Log Likelihood"
    m = re.search(r"^" + re.escape(label) + r"\s+(-?\d+(?:\.\d*)?)\s*$",
                  listing, re.M)
    return float(m.group(1)) if m else None


ROW = re.compile(r"^(Nonseasonal|Seasonal) (AR|MA)\s+(\d+)\s+(-?[\d.]+(?:E[-+]?\d+)?)")
MORE = re.compile(r"^\s+(\d+)\s+(-?[\d.]+(?:E[-+]?\d+)?)\s")


def ma_factors(listing):
    """The MA factors of the estimates table: {name: {lag: theta}}."""
    factors, current = {}, None
    table = listing.find("Estimates of the ARMA Parameters")
    if table < 0:
        return factors
    for line in listing[table:].splitlines()[4:]:
        m = ROW.match(line)
        if m:
            current = None
            if m.group(2) == "MA":
                current = factors.setdefault(m.group(1) + " MA", {})
                current[int(m.group(3))] = float(m.group(4))
            continue
        m = MORE.match(line)
        if m and current is not None:
            current[int(m.group(1))] = float(m.group(2))
            continue
        if not line.strip():
            break
    return factors


def roots(coefficients):
    """The roots of c[0] + c[1] z + ... + c[n] z^n (Durand-Kerner)."""
    c = list(coefficients)
    while c and c[-1] == 0:
        c.pop()
    n = len(c) - 1
    if n < 1:
        return []
    a = [x / c[-1] for x in c]
    z = [(0.4 + 0.9j) ** k for k in range(n)]
    for _ in range(500):
        moved = 0.0
        for i in range(n):
            p = sum(a[k] * z[i] ** k for k in range(n + 1))
            d = 1
            for j in range(n):
                if j != i:
                    d *= z[i] - z[j]
            step = p / d
            z[i] -= step
            moved = max(moved, abs(step))
        if moved < 1e-14:
            break
    return z


def circle_factor(listing, within=0.001):
    """The MA factor with a root within `within` of the unit circle
    (its name and the root's modulus), or None."""
    for name, lags in ma_factors(listing).items():
        lag = min(lags)
        # Seasonal factors are polynomials in B^s: their roots' moduli
        # are those of the polynomial in B^s taken to the 1/s power, so
        # a root on the circle either way.
        poly = [1.0] + [0.0] * (max(lags) // lag)
        for k, theta in lags.items():
            poly[k // lag] = -theta
        for r in roots(poly):
            if abs(abs(r) - 1.0) <= within:
                return "%s root %.5f" % (name, abs(r))
    return None


def run_row(zov, row, repeat, keep):
    folder = tempfile.mkdtemp(prefix="fitmax-")
    try:
        shutil.copyfile(os.path.join(SOURCE, row["file"]),
                        os.path.join(folder, row["series"] + ".csv"))
        with open(os.path.join(folder, "prog.zov"), "w") as f:
            f.write(program(folder, row))
        times = []
        for _ in range(repeat):
            t0 = time.perf_counter()
            done = subprocess.run([zov, "prog.zov", "--listing", "prog.lst"],
                                  cwd=folder, capture_output=True, text=True)
            times.append(time.perf_counter() - t0)
            if done.returncode != 0:
                return None, None, statistics.median(times), \
                    "exit %d" % done.returncode
        with open(os.path.join(folder, "prog.lst")) as f:
            listing = f.read()
        if keep:
            where = os.path.join(keep, "%s_%s_%s" % (
                os.path.basename(row["file"])[:-4],
                re.sub(r"\W", "", row["model"]), row["log"]))
            shutil.rmtree(where, ignore_errors=True)
            shutil.copytree(folder, where)
        return (log_likelihood(listing, row["log"] == "1"), listing,
                statistics.median(times), None)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zov", required=True)
    ap.add_argument("--table", default=os.path.join(HERE, "r_best.tsv"))
    ap.add_argument("--tol", type=float, default=0.001)
    ap.add_argument("--ridge-bound", type=float, default=0.0004)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--keep", help="copy each run's folder here")
    args = ap.parse_args()
    zov = os.path.abspath(args.zov)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    head = "%-22s %-15s %-3s %11s %11s %11s %11s %9s %9s %7s  %s" % (
        "series", "model", "log", "zov", "r_best", "r_own", "r_given",
        "zov-best", "zov-max", "time_s", "flag")
    print(head)
    print("-" * len(head))
    failed = 0
    for row in read_table(args.table):
        name = row["series"] if row["series"] != "x" else \
            os.path.basename(row["file"])[:-4]
        r = [number(row[k]) for k in ("r_best", "r_own", "r_given")]
        top = max(v for v in r if v is not None)
        ll, listing, wall, error = run_row(zov, row, args.repeat, args.keep)
        cells = ["%11.4f" % v if v is not None else "%11s" % "-" for v in r]
        if ll is None:
            failed += 1
            print("%-22s %-15s %-3s %11s %s %9s %9s %7.3f  FAIL (%s)" % (
                name, row["model"], "log" if row["log"] == "1" else "",
                "-", " ".join(cells), "-", "-", wall,
                error or "no log likelihood"))
            continue
        gap = ll - top
        flag = "ok"
        if -args.tol <= gap < -args.ridge_bound:
            ridge = circle_factor(listing)
            flag = "ok, %.4f below" % -gap + \
                (" ridge (%s)" % ridge if ridge else "")
        elif gap < -args.tol:
            ridge = circle_factor(listing)
            excused = ridge is not None and -gap <= args.ridge_bound
            flag = "BELOW" + (" ridge (%s)" % ridge if ridge else "") + \
                (" excused" if excused else "")
            failed += not excused
        print("%-22s %-15s %-3s %11.4f %s %+9.4f %+9.4f %7.3f  %s" % (
            name, row["model"], "log" if row["log"] == "1" else "", ll,
            " ".join(cells), ll - r[0], gap, wall, flag))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
