#!/usr/bin/env python3
"""Compares zov's fitted log likelihood with R's maximum for each model of
r_best.tsv, and with R's likelihood at zov's estimates.

    python3 tests/corpus/fit_maximum_table.py --zov build-ci-release/cli/zov

Not a ctest test: its reference values come from R (r_best.R writes
r_best.tsv), which is not a dependency of the build; run it by hand when
the estimation changes, against any zov build, with a Release build for
the times.

For each row a scratch folder gets the series' CSV (with the cells of the
row's `blank` emptied and a column for each user regressor `in:NAME`) and
the program

    proc x12 data=d.SERIES date=date mdlinfoout=d.model;
     var SERIES; transform function=none|log;
     arima model=(MODEL); [regression predefined=(const);]
     [input NAME ...;] [event AO01MAR1975D LS01FEB1983D ...;]
     estimate;
    run;

and the "Log Likelihood" of the listing (under the log its "(Transformed
Series)" row, the likelihood of the logarithms) is read, with the ARMA
estimates of MDLINFOOUT= (every digit).  R's values are those of the
exact likelihood of the differenced series, the one zov lists (see
r_best.R, which also says how regressors and missing values are given to
R): r_max is the highest of r_best (the best of 20 random starts), r_own
(R's own start) and r_given (a start near a maximum found by hand, where
there is one): the maximum R knows.  With Rscript on the PATH (or
--rscript), `r_best.R --at` gives r_at, R's likelihood at zov's ARMA
estimates (the mean and regressors at their maximum for them: zov - r_at
is the difference between the two likelihoods, not between two fits),
and r_from, the end R's own search reaches from zov's estimates.

The region zov estimates in ends at a bound: an MA root that reaches
the band of the circle is held there, an MA factor of one coefficient
at 0.9999 (a seasonal one at 0.9999^s, not below 0.9995), and a maximum
of R beyond it is outside that region.  Where zov holds such a factor,
`r_best.R --at` gives r_held as well: R's best with that coefficient
fixed at zov's value, the other coefficients from zov's point and from
the 20 starts of r_best.  A row BELOW r_max, within --tol of r_held, and
whose r_max is no more than --bound-cost (0.01) above r_held is counted
apart ("at the bound"): zov reaches the maximum of the region it
estimates in, and R's maximum lies beyond the bound by what the bound
costs (a larger gap is a maximum elsewhere that R's starts with the root
held did not find: "held").  Where zov is within --tol of r_held and
R's search from zov's point goes on higher, it goes beyond the bound,
and the row is not SHORT.

A row is BELOW when zov is more than --tol (0.001) below r_max, and SHORT
as well when R goes more than --tol higher from zov's point (zov stopped
where the likelihood still rises).  When a row is BELOW, the script looks
for an MA factor with a root on the unit circle in zov's estimates (the
roots of 1 - theta_1 B - ... - theta_q B^q, from the estimates table of
the listing, within 0.001 of the circle, where the estimation holds such
a factor) and says "ridge" with that factor when it finds one: the
likelihood is flat along the circle there, and a package that goes closer
to it ends a little higher.  A verified ridge is excused up to
--ridge-bound (0.0004, what the user's guide allows; since that is below
--tol, by default nothing more is excused); "ridge" is never said without
the root.  A row within --tol but more than --ridge-bound below is "ok"
with its gap and, where there is one, the factor at the circle.

Each fit is run --repeat (1) times, one at a time, and the median wall
time shown.  A summary follows the table (the counts, the largest
difference from R at zov's point, the range of zov - r_max, the rows at
the bound) and then the --worst (10) lowest rows again.  Exit status 1
when a row is BELOW, not excused and not at the bound (or a run fails),
else 0.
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


MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def data_set(folder, row):
    """Writes the series' CSV for the row into folder, with the cells of
    `blank` emptied and a column for each `in:NAME` regressor (the values
    of NAME.csv on the same dates); returns the program's statements for
    the regressors."""
    with open(os.path.join(SOURCE, row["file"]), newline="") as f:
        lines = list(csv.reader(f))
    head, body = lines[0], lines[1:]
    if row.get("blank", "-") != "-":
        how, what = row["blank"].split(":")
        at = range(int(what), len(body) + 1, int(what)) if how == "every" \
            else [int(i) for i in what.split(",")]
        for i in at:
            body[i - 1][1] = ""
    inputs, events = [], []
    for item in filter(None, row.get("reg", "-").strip("-").split(";")):
        kind, what = item.split(":")
        if kind == "in":
            with open(os.path.join(SOURCE, "tests", "corpus", "series",
                                   what + ".csv"), newline="") as f:
                values = dict((r[0], r[1]) for r in list(csv.reader(f))[1:])
            head.append(what)
            for line in body:
                line.append(values.get(line[0], ""))
            inputs.append(what)
        else:
            year, month = what.split("-")
            events.append("%s01%s%sD" % (kind.upper(),
                                         MONTHS[int(month) - 1], year))
    head[0], head[1] = "date", row["series"]
    with open(os.path.join(folder, row["series"] + ".csv"), "w",
              newline="") as f:
        csv.writer(f, lineterminator="\n").writerows([head] + body)
    return "".join(
        ([" input %s;" % " ".join(inputs)] if inputs else []) +
        ([" event %s;" % " ".join(events)] if events else []))


def program(folder, row, regressors):
    name = row["series"]
    return ('libname d "%s";\n' % folder +
            "proc x12 data=d.%s date=date mdlinfoout=d.model;\n"
            " var %s; transform function=%s;\n"
            " arima model=(%s);%s%s\n estimate;\nrun;\n" % (
                name, name, "log" if row["log"] == "1" else "none",
                row["model"],
                " regression predefined=(const);"
                if row["constant"] == "1" else "", regressors))


def arma_estimates(folder):
    """zov's ARMA estimates (MDLINFOOUT=, every digit) in R's order and
    signs: the nonseasonal AR, MA, then the seasonal AR, MA, where R's MA
    is 1 + theta B, zov's 1 - theta B."""
    with open(os.path.join(folder, "model.csv"), newline="") as f:
        rows = [r for r in csv.DictReader(f)
                if r["_MODELTYPE_"] == "ARIMA" and
                r["_PARMTYPE_"] in ("AR", "MA")]
    out = []
    for part in ("NONSEASONAL", "SEASONAL"):
        for kind in ("AR", "MA"):
            lags = dict((int(r["_LAG_"]), float(r["_EST_"])) for r in rows
                        if r["_COMPONENT_"] == part and r["_PARMTYPE_"] == kind)
            sign = -1.0 if kind == "MA" else 1.0
            out += [sign * lags.get(k, 0.0) for k in
                    range(1, max(lags) + 1 if lags else 1)]
    return out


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
    """zov's fit of the row: (log likelihood, listing, R's ARMA
    coefficients, median wall time, error)."""
    folder = tempfile.mkdtemp(prefix="fitmax-")
    try:
        regressors = data_set(folder, row)
        with open(os.path.join(folder, "prog.zov"), "w") as f:
            f.write(program(folder, row, regressors))
        times, error = [], None
        for _ in range(repeat):
            t0 = time.perf_counter()
            done = subprocess.run([zov, "prog.zov", "--listing", "prog.lst"],
                                  cwd=folder, capture_output=True, text=True)
            times.append(time.perf_counter() - t0)
            if done.returncode != 0:
                error = "exit %d" % done.returncode
                break
        if keep:  # a failed run's folder too
            where = os.path.join(keep, "%s_%s_%s%s%s" % (
                os.path.basename(row["file"])[:-4],
                re.sub(r"\W", "", row["model"]), row["log"],
                "_" + re.sub(r"\W", "", row["reg"]) if row["reg"] != "-" else "",
                "_" + re.sub(r"\W", "", row["blank"])
                if row["blank"] != "-" else ""))
            shutil.rmtree(where, ignore_errors=True)
            shutil.copytree(folder, where)
        if error:
            return None, None, None, statistics.median(times), error
        with open(os.path.join(folder, "prog.lst")) as f:
            listing = f.read()
        try:
            coef = arma_estimates(folder)
        except (OSError, KeyError, ValueError):
            coef = None
        return (log_likelihood(listing, row["log"] == "1"), listing, coef,
                statistics.median(times), None)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def held_at_bound(row, coef, within=0.001):
    """The indexes (from 1, into coef) of zov's MA factors of one
    coefficient held at the bound of the region it estimates in (the
    coefficient within `within` of 1 in size), comma-separated, or "-"."""
    if coef is None:
        return "-"
    p, _, q, P, _, Q = (int(v) for v in re.findall(r"\d+", row["model"]))
    held = [i + 1 for i, order in ((p, q), (p + q + P, Q))
            if order == 1 and abs(coef[i]) >= 1 - within]
    return ",".join(str(i) for i in held) or "-"


def r_at(rows, coefs, rscript):
    """R's log likelihood at zov's point, the end R reaches from it and R's
    best with zov's held roots at the bound, per row index ({i: (r_at,
    r_from, r_held)}), by r_best.R --at."""
    fields = ["id", "series", "file", "model", "log", "constant", "reg",
              "blank", "given", "held", "coef"]
    with tempfile.TemporaryDirectory(prefix="fitmax-r-") as folder:
        path = os.path.join(folder, "at.tsv")
        with open(path, "w", newline="") as f:
            w = csv.writer(f, delimiter="\t", lineterminator="\n")
            w.writerow(fields)
            for i, (row, coef) in enumerate(zip(rows, coefs)):
                if coef is not None:
                    w.writerow([i] + [row[k] for k in fields[1:-2]] +
                               [held_at_bound(row, coef),
                                ",".join(repr(c) for c in coef)])
        done = subprocess.run([rscript, os.path.join(HERE, "r_best.R"),
                               "--at", path], cwd=SOURCE,
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.stderr.write(done.stderr)
            return {}
        return dict((int(r["id"]), (number(r["r_at"]), number(r["r_from"]),
                                    number(r["r_held"])))
                    for r in csv.DictReader(done.stdout.splitlines(),
                                            delimiter="\t"))


def cell(v, width=11):
    return "%*.4f" % (width, v) if v is not None else "%*s" % (width, "-")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zov", required=True)
    ap.add_argument("--table", default=os.path.join(HERE, "r_best.tsv"))
    ap.add_argument("--tol", type=float, default=0.001)
    ap.add_argument("--ridge-bound", type=float, default=0.0004)
    ap.add_argument("--bound-cost", type=float, default=0.01,
                    help="the most R's maximum may lie above r_held for a "
                    "row to be at the bound")
    ap.add_argument("--repeat", type=int, default=1)
    ap.add_argument("--keep", help="copy each run's folder here")
    ap.add_argument("--rscript", default=shutil.which("Rscript"),
                    help="R's Rscript for R at zov's point (default: on "
                    "the PATH; the columns are '-' without it)")
    ap.add_argument("--worst", type=int, default=10,
                    help="rows listed again at the end, lowest first")
    args = ap.parse_args()
    zov = os.path.abspath(args.zov)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    rows = read_table(args.table)
    for row in rows:  # a table of fits without regressors or missing values
        row.setdefault("reg", "-")
        row.setdefault("blank", "-")
        row.setdefault("given", "-")
    fits = [run_row(zov, row, args.repeat, args.keep) for row in rows]
    at = r_at(rows, [f[2] for f in fits], args.rscript) \
        if args.rscript else {}

    head = "%-24s %-15s %-3s %-22s %-10s %11s %11s %11s %11s %9s %9s %7s  %s" % (
        "series", "model", "log", "reg", "blank", "zov", "r_max", "r_at",
        "r_from", "zov-max", "zov-at", "time_s", "flag")
    print(head)
    print("-" * len(head))
    failed, below, short, at_bound, lines = 0, 0, 0, 0, []
    for i, (row, (ll, listing, coef, wall, error)) in enumerate(zip(rows, fits)):
        name = row["series"] if row["series"] != "x" else \
            os.path.basename(row["file"])[:-4]
        r = [number(row[k]) for k in ("r_best", "r_own", "r_given")]
        top = max(v for v in r if v is not None)
        a, b, h = at.get(i, (None, None, None))
        lead = "%-24s %-15s %-3s %-22s %-10s" % (
            name, row["model"], "log" if row["log"] == "1" else "",
            ";".join(filter(None, [row["reg"].strip("-"),
                                   "const" * (row["constant"] == "1")]))[:22],
            row["blank"])
        if ll is None:
            failed += 1
            print("%s %11s %s %s %s %9s %9s %7.3f  FAIL (%s)" % (
                lead, "-", cell(top), cell(a), cell(b), "-", "-", wall,
                error or "no log likelihood"))
            continue
        gap = ll - top
        flag = "ok"
        # zov within --tol of R's best with zov's held roots at the bound,
        # and R's maximum beyond the bound no more than --bound-cost above
        # that: a larger gap is a maximum elsewhere that R's starts with
        # the root held did not find, not the cost of the bound.
        local = h is not None and ll - h >= -args.tol
        held = local and top - h <= args.bound_cost
        if -args.tol <= gap < -args.ridge_bound:
            ridge = circle_factor(listing)
            flag = "ok, %.4f below" % -gap + \
                (" ridge (%s)" % ridge if ridge else "")
        elif gap < -args.tol:
            ridge = circle_factor(listing)
            excused = ridge is not None and -gap <= args.ridge_bound
            flag = "BELOW" + (" ridge (%s)" % ridge if ridge else "") + \
                (" excused" if excused else "") + \
                (", %s (R there %.4f, zov %+.4f)" % (
                    "at the bound" if held else "held", h, ll - h)
                 if h is not None else "")
            failed += not (excused or held)
            below += 1
            at_bound += held
        if b is not None and b - ll > args.tol and local:
            # R's search from zov's point leaves the region at the bound.
            flag += ", R from zov's point %+.4f beyond the bound" % (b - ll)
        elif b is not None and b - ll > args.tol:
            flag += ", SHORT (R from zov's point %+.4f)" % (b - ll)
            short += 1
        line = "%s %11.4f %s %s %s %+9.4f %s %7.3f  %s" % (
            lead, ll, cell(top), cell(a), cell(b), gap,
            "%+9.4f" % (ll - a) if a is not None else "%9s" % "-",
            wall, flag)
        lines.append((gap, line))
        print(line)
    agree = [ll - at[i][0] for i, (ll, *_) in enumerate(fits)
             if ll is not None and at.get(i, (None,))[0] is not None]
    print()
    print("%d fits, %d failed, %d more than %g below R's maximum, %d where "
          "R goes more than %g higher from zov's point" % (
              len(rows), sum(f[0] is None for f in fits), below, args.tol,
              short, args.tol))
    if below:
        print("of the %d below, %d within %g of R's best with zov's held "
              "roots at the bound" % (below, at_bound, args.tol))
    if agree:
        print("zov - R at zov's point: largest |difference| %.4f "
              "(%d fits; %d beyond 0.001)" % (
                  max(abs(d) for d in agree), len(agree),
                  sum(abs(d) > 0.001 for d in agree)))
    print("zov - R's maximum: highest %+.4f, lowest %+.4f; %d fits above "
          "by more than %g" % (max(g for g, _ in lines),
                               min(g for g, _ in lines),
                               sum(g > args.tol for g, _ in lines), args.tol))
    print()
    print("The %d lowest:" % min(args.worst, len(lines)))
    print(head)
    for _, line in sorted(lines)[:args.worst]:
        print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
