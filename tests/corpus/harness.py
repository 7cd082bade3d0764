#!/usr/bin/env python3
"""Runs the corpus of real series (series/*.csv) through zov in many ways
and checks that a series gets the same results in each of them.

For every series and every program variant (VARIANTS below) the series is
run alone (the reference) and then
  a-var   beside the other series of its group in one VAR list (the CSVs
          merged on the date), in two orders;
  a-fail  beside a series whose every value is missing (it fails), in
          two orders;
  a-by    as one BY group among the others of its group and two groups
          that fail (too short; all zero), in two orders;
  b       in the units 10^k, k from -9 to 9 but 0 (the values multiplied;
          the CI sample 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9): the decisions
          (every text cell, every row) exactly, the numbers after dividing
          by the unit (or its square, or not at all: whichever the cell
          carries) to a relative 1e-9 of the cell or of the largest of its
          column (probabilities 1e-9 absolutely);
  r       each regressor of the program times 10^k, k from -9 to 9 but 0
          (the user regressor u of the variant input, VALUE= of the PROC
          EVENT events of the variant inevent): its coefficient divided
          by 10^k and every other number and decision as alone, compared
          as b compares (the coefficient as a number in the unit 10^-k);
  c-est   through MDLINFOOUT= and back three cycles, with ESTIMATE, each
          cycle compared with the run that stored the first model (a
          stored model is estimated from its stored values either way);
  c-noest the same cycles without ESTIMATE;
  c-var   the models of the group's VAR list stored and read back in a VAR
          list (two orders), each series compared with its first cycle
          alone;
  d-int   with INTERVAL= given;  d-seas  with SEASONS= given;
  e-twice the same step twice in one program (the second compared);
  e-dir   from another folder, the library given relative to it;
  f-show  with only what is shown changed: NOPRINT, PLOTS=NONE, PLOTS=ALL,
          a TABLES statement naming each table it takes, one at a time
          (the names read from the grammar, entry/grammar_tables.cc), and
          without OUTSTAT= or without MDLINFOOUT= (the other data sets
          compared).
Every way but b compares every cell of OUT=, OUTSTAT=, MDLINFOOUT= and the
SEATS data set exactly (OUTSTAT= rows by their STAT, the others by their
place).  A difference is excused only where the listings
show a near-tie: two values that decide (an outlier's t-value and the
critical value, the AO and LS t-values of a date, two AICC against their
limit) within 1e-6 relative; the values are printed.  Any other difference
is printed with the criterion lines of the series' listing that differ
between the two runs (the values the decisions were taken on).

    python3 tests/corpus/harness.py --zov build-run/cli/zov [--sample]

prints a matrix per variant (series x way) of the worst outcome:
  ok      every cell the same;
  tie     a difference where the listings show a near-tie (printed);
  design  a difference the rules of the system make (KNOWN);
  open    a difference of a fault being mended (KNOWN);
  tol     (b) the same decisions, numbers beyond 1e-9 but within 1e-4
          (of 1 at least, for a number free of the unit): a
          fitted ARMA model's estimates stop where the
          convergence test (relative change of the likelihood below TOL=,
          1e-5) stops them, which the last bits of the values move: the
          series with its last bit changed (x(1 + 2^-50)) moves them as
          much as a unit does (3e-8 relative for the airline model of the
          frozen juice PPI under the log, 1.7e-6 for the seasonal MA of
          mdeaths at 0.999, more for the standard errors of such a
          coefficient);
  ulp     numbers that differ within 1e-12 relative, nothing else;
  val     the same rows, names and decisions, numbers that differ beyond
          the tolerance (b) or at all (the other ways);
  DIFF    a row, a name or a decision differs;
  -       not run;
then one line per difference: the series, variant, way, the first cell
that differs (data set, date or row, column) and the two values.  The exit
status is 1 when a ulp, val or DIFF is left or a run ends by a signal or
an internal fault (exit 2 or 6), else 0.  Each run has a
temporary folder of its own; the runs go in a pool of --jobs processes (4),
and each comparison is made as soon as its two runs are done, so that the
harness holds only the cells of the runs still to be compared.
"""

import argparse
import concurrent.futures
import csv
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from functools import partial

HERE = os.path.dirname(os.path.abspath(__file__))
SERIES_DIR = os.path.join(HERE, "series")

# Groups of series of one interval that run side by side (a); their spans
# overlap, and the event dates and SPAN= of a group lie in the overlap.
# `log` says whether the group's series take the log (sunspot_month has
# zeros: its group is additive).
GROUPS = [
    ("m1", False, ["airpassengers", "sunspot_month", "frozenjuice_price",
                   "nino3"]),
    ("m2", True, ["gas", "tcm_tcm1y", "dutchsales", "nino34"]),
    ("m3", True, ["seatbelts_front", "seatbelts_rear", "seatbelts_kms",
                  "seatbelts_petrolprice"]),
    ("m4", True, ["usaccdeaths", "ldeaths"]),
    ("q1", True, ["ukgas", "johnsonjohnson", "presidents", "uknondurables",
                  "useconomic_logm1"]),
    ("q2", True, ["useconomic_rs", "usmacrog_gdp", "usmacrog_consumption",
                  "usmacrog_cpi", "usmacrog_unemp"]),
    ("m5", True, ["mdeaths", "fdeaths"]),
    ("m6", True, ["ukdriverdeaths", "seatbelts_driverskilled",
                  "seatbelts_vankilled"]),
    ("m7", True, ["co2", "co2_72"]),
    ("m8", True, ["nottem", "nottem_72"]),
    ("m9", False, ["manaus"]),
    # the first six years (NAME_72) of series above
    ("m10", True, ["ukdriverdeaths_72", "seatbelts_rear_72",
                   "seatbelts_kms_72", "seatbelts_petrolprice_72"]),
    ("m11", True, ["airpassengers_72", "frozenjuice_price_72", "nino3_72",
                   "nino34_72"]),
    ("m12", True, ["gas_72"]),
    ("m13", True, ["dutchsales_72"]),
    ("q3", True, ["austres"]),
    ("q4", True, ["freeny_y"]),
]

AIRLINE = "arima model=((0,1,1)(0,1,1));"


def transform(g):
    return "transform function=log;" if g.log else "transform function=none;"


def x11(g):
    return "x11;" if g.log else "x11 mode=add;"


# name: (model statements, decomposition statements, options)
#   model statements: what MDLINFOIN= replaces in the cycles (c);
#   options: monthly (monthly series only), input (the regressor u),
#   seats (SEATSDECOMP OUT=), unit_needs_log (b only under the log: a fixed
#   coefficient does not follow the unit of an untransformed series).
VARIANTS = {
    "airline": (lambda g: transform(g) + " " + AIRLINE,
                lambda g: x11(g), {}),
    "additive": (lambda g: "transform function=none; " + AIRLINE,
                 lambda g: "x11 mode=add;", {}),
    "automdl": (lambda g: transform(g) + " automdl; outlier;",
                lambda g: x11(g), {}),
    "autotd": (lambda g: "transform function=auto; regression"
               " predefined=(td easter(8)) aictest=(td easter); " + AIRLINE,
               lambda g: "x11;", {"monthly": True}),
    "seats": (lambda g: transform(g) + " " + AIRLINE,
              lambda g: "seatsdecomp out=d.seats;", {"seats": True}),
    "forecast": (lambda g: transform(g) + " " + AIRLINE,
                 lambda g: "forecast lead=24 outfcst; " + x11(g), {}),
    "input": (lambda g: transform(g) + " input u; " + AIRLINE,
              lambda g: x11(g), {"input": True}),
    "fixed": (lambda g: transform(g) + " event " + g.ls_event +
              " / b=(0.05 f); " + AIRLINE,
              lambda g: x11(g), {"unit_needs_log": True}),
    "span": (lambda g: transform(g) + " " + AIRLINE + " outlier;",
             lambda g: x11(g), {"span": True}),
    "events": (lambda g: transform(g) + " event " + g.ao_event + " " +
               g.ls_event + (" easter" if g.period == 12 else "") + "; " +
               AIRLINE, lambda g: x11(g), {}),
    "pickmdl": (lambda g: transform(g) + " pickmdl method=best;",
                lambda g: x11(g), {}),
    # AUTOMDL and SEATS; the quarterly series are dated by their dates
    # alone (no INTERVAL= or SEASONS=: the way d-int adds one).
    "autoseats": (lambda g: transform(g) + " automdl;",
                  lambda g: "seatsdecomp out=d.seats;", {"seats": True}),
    "outtypes": (lambda g: transform(g) + " " + AIRLINE +
                 " outlier type=(ao ls tc) cv=3.5;", lambda g: x11(g), {}),
    "x11ma": (lambda g: transform(g) + " " + AIRLINE,
              lambda g: x11(g)[:-1] + " seasonalma=s3x9 trendma=13;", {}),
    "lom": (lambda g: transform(g) + " regression predefined=(lom); " +
            AIRLINE, lambda g: x11(g), {}),
    "td1coef": (lambda g: transform(g) + " regression predefined=(td1coef);"
                " " + AIRLINE, lambda g: x11(g), {"monthly": True}),
    "lpyear": (lambda g: transform(g) + " regression predefined=(lpyear); "
               + AIRLINE, lambda g: x11(g), {}),
    "identify": (lambda g: transform(g) + " identify diff=(0 1) sdiff=(0 1)"
                 " maxlag=24; " + AIRLINE, lambda g: x11(g), {}),
    "check": (lambda g: transform(g) + " " + AIRLINE,
              lambda g: "check maxlag=24; " + x11(g), {}),
    "aronly": (lambda g: transform(g) + " arima model=((2,1,0)(1,1,0));",
               lambda g: x11(g), {}),
    # values made missing: four scattered and a run of five
    "missing": (lambda g: transform(g) + " automdl; outlier;",
                lambda g: x11(g), {"blank": True}),
    "outspan": (lambda g: transform(g) + " " + AIRLINE + " outlier " +
                g.inner_span + ";", lambda g: x11(g), {"span": True}),
    "backcast": (lambda g: transform(g) + " " + AIRLINE,
                 lambda g: "forecast lead=12 backcast=12 outfcst outbkcst; "
                 + x11(g), {}),
    "inevent": (lambda g: transform(g) + " event early late; " + AIRLINE,
                lambda g: x11(g), {"inevent": True}),
    "power": (lambda g: "transform power=0.5; " + AIRLINE,
              lambda g: "x11 mode=add;", {"needs_log": True}),
    # Models of three and five ARMA coefficients, untransformed: mixed AR
    # and MA factors, whose fits the unit of the series must not move.
    "arma111": (lambda g: "transform function=none;"
                " arima model=((1,1,1)(0,1,1));",
                lambda g: "x11 mode=add;", {}),
    "arma212": (lambda g: "transform function=none;"
                " arima model=((2,1,2)(0,1,1));",
                lambda g: "x11 mode=add;", {}),
    # A model whose SEATS decomposition is refused (no admissible
    # decomposition of the seasonal AR): its neighbours and the series'
    # own rows stay as alone.
    "seatsrefused": (lambda g: transform(g) +
                     " arima model=((1,1,0)(1,1,0));",
                     lambda g: "seatsdecomp out=d.seats;", {"seats": True}),
}

WAYS = ["a-var", "a-by", "a-fail", "b", "r", "c-est", "c-noest", "c-var",
        "d-int", "d-seas", "e-twice", "e-dir", "f-show"]
UNITS = [10.0 ** k for k in range(-9, 10) if k != 0]
SAMPLE_UNITS = [1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9]
TABLES = "a1 b1 d10 d11 d12 d13"

# Differences that are understood: (series, variant, ways, kind, what they
# show); "*" matches any, "a|b" either way.  Kind "open": a fault being mended (remove the row
# when its mend is in); "design": what the rules of the system say.
KNOWN = [
    ("seatbelts_petrolprice", "outtypes", "c-est|c-noest", "design",
     "the stored model has 53 outliers: a model holds at most 52 user "
     "regressors and events, so it is refused when read back (637/109)"),
]
# Values made missing in a short series: the figures the choices compare
# come from fits that stop at the estimation's convergence tolerance, and
# the series with the last bit of its values changed (x(1 + 2^-50)) moves
# them as a unit does, and with them the choice (an AO at the second month
# or the constant).
ROUNDING = ("the choice follows the last bits of the values: a unit moves "
            "the fits the choices compare within the estimation's "
            "convergence tolerance, as x(1 + 2^-50) does")
KNOWN += [("seatbelts_petrolprice_72", "missing", "b", "design", ROUNDING)]
# A model without differences under the log: its constant is the mean of
# the log of the series, which a unit moves by its logarithm (compared so),
# and the constant's t-value with it.
KNOWN += [(s, v, "b", "design",
           "the constant of a model without differences is the mean of the "
           "log, moved by the log of the unit; its t-value moves with it")
          for s, v in (("nino34_72", "automdl"),
                       ("useconomic_logm1", "missing"))]
# A temporary change found by the outlier search is estimated with its rate
# of decay, which a model data set does not keep: read back, it takes the
# rate of the event of its name (a WARNING says so), and the estimates move.
KNOWN += [(s, "outtypes", "c-est|c-noest", "design",
           "a stored TC is read back with the event's rate of decay, not the "
           "rate it was estimated with")
          for s in ("seatbelts_petrolprice_72", "frozenjuice_price_72",
                    "gas", "useconomic_rs", "tcm_tcm1y", "seatbelts_kms",
                    "useconomic_logm1")]
# PICKMDL's default candidates: on these series none passes the checks, so
# no model is stored (a WARNING says so), MDLINFOOUT= is not written and the
# cycles that read it back have nothing to read.
NO_CANDIDATE = ("airpassengers", "dutchsales", "gas", "ldeaths", "nino3",
                "nino34", "seatbelts_front", "seatbelts_petrolprice",
                "sunspot_month", "useconomic_rs", "usmacrog_consumption",
                "usmacrog_cpi", "usmacrog_unemp", "manaus", "mdeaths",
                "nottem_72", "seatbelts_driverskilled", "seatbelts_vankilled",
                "ukdriverdeaths", "nottem")
KNOWN += [(s, "pickmdl", "c-est|c-noest", "design",
           "no PICKMDL candidate passes the checks: no model is stored, so "
           "the cycles have none to read back") for s in NO_CANDIDATE]

# The CI sample: (variant, series, ways), each way one that holds for those
# series on main; short series, so that it takes about a minute.
SAMPLE_ALL = ["airpassengers", "ukgas", "usaccdeaths", "johnsonjohnson",
              "presidents"]
SAMPLE = [
    ("airline", SAMPLE_ALL, ["a-var", "a-by", "d-int", "d-seas", "e-twice",
                             "e-dir"]),
    ("airline", ["ukgas", "usaccdeaths", "presidents"], ["b"]),
    ("airline", ["airpassengers", "ukgas", "johnsonjohnson"], ["c-noest"]),
    # Stored models read back: a seasonal MA at the unit circle (ldeaths,
    # presidents with its missing values), the automatic transform.
    ("airline", ["ldeaths", "presidents"], ["c-est"]),
    ("autotd", ["airpassengers", "usaccdeaths"], ["c-est"]),
    ("automdl", SAMPLE_ALL, ["a-var", "a-by", "e-twice"]),
    ("automdl", ["airpassengers", "usaccdeaths"], ["b", "c-est"]),
    ("forecast", SAMPLE_ALL, ["a-by", "d-int"]),
    # Series of other spans in one VAR list: each keeps its forecast rows.
    ("forecast", ["ukgas", "johnsonjohnson", "presidents"], ["a-var", "c-var"]),
    # A series' SEATS rows in a VAR list of other spans, and its stored
    # model read back: the extension and rows of the model stated.
    ("seats", ["ukgas", "usaccdeaths"], ["a-by", "e-dir", "a-var", "c-var",
                                         "c-noest"]),
    # The units: a missing value at a small unit, the model chosen and the
    # outliers after a log, a span (the frozen juice price: outliers that fit
    # it exactly).
    ("additive", ["presidents"], ["b"]),
    ("automdl", ["ukgas", "useconomic_logm1"], ["b"]),
    ("span", ["seatbelts_petrolprice", "frozenjuice_price"], ["b"]),
    # Short series (six years) and a series with values below zero, with
    # the automatic model and with values made missing.
    ("automdl", ["airpassengers_72", "co2_72", "freeny_y", "manaus"], ["b"]),
    ("missing", ["nottem_72", "ukdriverdeaths_72"], ["b"]),
    # The order search's candidate on a cancelling ridge.
    ("automdl", ["mdeaths"], ["b"]),
    ("missing", ["mdeaths"], ["b"]),
    # Stored models read back in a VAR list whose series share an event.
    ("automdl", ["seatbelts_kms", "seatbelts_petrolprice"], ["c-var"]),
    ("input", ["airpassengers", "usaccdeaths"], ["a-var", "c-est"]),
    ("events", ["ukgas", "usaccdeaths"], ["a-var", "a-by", "b"]),
    # More kinds of program: the candidates of PICKMDL, AUTOMDL with SEATS
    # on quarterly series dated by their dates alone, three outlier types
    # at a given critical value, values made missing with AUTOMDL, events
    # of PROC EVENT, and a series whose SEATS decomposition is refused
    # beside a failing neighbour.
    ("pickmdl", ["ukgas", "usaccdeaths"], ["a-var"]),
    ("pickmdl", ["ukgas"], ["b"]),
    ("autoseats", ["ukgas", "johnsonjohnson"], ["a-fail", "d-int"]),
    ("outtypes", ["usaccdeaths"], ["a-fail", "b"]),
    ("missing", ["ukgas", "usaccdeaths"], ["a-var", "a-by"]),
    ("inevent", ["ukgas"], ["a-var", "e-twice"]),
    ("seatsrefused", ["ukgas", "usaccdeaths"], ["a-fail", "a-by"]),
    # What is printed changes no data set: NOPRINT, PLOTS=, each TABLES
    # name, OUTSTAT= and MDLINFOOUT= left out.
    ("airline", ["usaccdeaths"], ["f-show"]),
    ("automdl", ["ukgas"], ["f-show"]),
    # A user regressor and the events' VALUE= times 10^k.
    ("input", ["airpassengers", "usaccdeaths"], ["r"]),
    ("inevent", ["ukgas", "usaccdeaths"], ["r"]),
]


GRAMMAR = os.path.join(HERE, "..", "..", "entry", "grammar_tables.cc")


def tables_names():
    """The names the TABLES statement takes, as the grammar lists them
    (kTablesWords): each is printed one at a time by the way f-show."""
    with open(GRAMMAR) as f:
        text = f.read()
    m = re.search(r"kTablesWords\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not m:
        raise SystemExit("harness: no kTablesWords in " + GRAMMAR)
    return [n.split("|")[0] for n in
            re.findall(r'\.names\s*=\s*"([^"]+)"', m.group(1))]


def show_changes():
    """The ways of f-show: (label, PROC options, statement, data sets
    left out), each changing only what is shown."""
    changes = [("noprint", "noprint", "", ()),
               ("plots=none", "plots=none", "", ()),
               ("plots=all", "plots=all", "", ()),
               ("no outstat", "", "", ("stat",)),
               ("no mdlinfoout", "", "", ("mdl",))]
    changes += [("tables " + n.lower(), "", "tables %s;" % n.lower(), ())
                for n in tables_names()]
    return changes


# ---------------------------------------------------------------- series

class Series:
    def __init__(self, name):
        self.name = name
        with open(os.path.join(SERIES_DIR, name + ".csv"), newline="") as f:
            rows = list(csv.reader(f))[1:]
        self.dates = [r[0] for r in rows]
        self.values = [r[1] for r in rows]
        m0, m1 = month_index(self.dates[0]), month_index(self.dates[1])
        self.period = 12 if m1 - m0 == 1 else 4


def month_index(date):
    return int(date[:4]) * 12 + int(date[5:7]) - 1


def date_of(index):
    return "%04d-%02d-01" % (index // 12, index % 12 + 1)


MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep",
          "oct", "nov", "dec"]


def date_text(index, period):
    """A date as SPAN= takes it: jan1951 or 1951q1."""
    y, m = index // 12, index % 12
    return ("%s%d" % (MONTHS[m], y) if period == 12
            else "%dq%d" % (y, m // 3 + 1))


def event_name(kind, index):
    y, m = index // 12, index % 12
    return "%s01%s%dD" % (kind, MONTHS[m].upper(), y)


def sas_date(index):
    """A date constant: '01mar1950'd."""
    return "'01%s%d'd" % (MONTHS[index % 12], index // 12)


def blanked(series):
    """A copy of the series with values made missing: four scattered
    (at a fifth, three tenths, nine twentieths and seven tenths of it) and
    a run of five from eleven twentieths."""
    out = Series.__new__(Series)
    out.name, out.dates, out.period = series.name, series.dates, \
        series.period
    n = len(series.values)
    gone = {int(n * f) for f in (0.2, 0.3, 0.45, 0.7)}
    gone |= {int(n * 0.55) + k for k in range(5)}
    out.values = ["" if i in gone else v
                  for i, v in enumerate(series.values)]
    return out


def regressor(index, scale=1.0):
    """The user regressor u at a date: a cycle of 29 months (times
    `scale`)."""
    return "%.17g" % (math.sin(2 * math.pi * index / 29) * scale)


class Group:
    def __init__(self, name, log, members, series):
        self.name, self.log, self.members = name, log, members
        self.period = series[members[0]].period
        step = 12 // self.period
        first = max(month_index(series[s].dates[0]) for s in members)
        last = min(month_index(series[s].dates[-1]) for s in members)

        def at(fraction):
            k = first + int((last - first) * fraction)
            return k - k % step
        self.ao_event = event_name("AO", at(0.35))
        self.ls_event = event_name("LS", at(0.6))
        # SPAN=: a year after the latest start to the earliest end
        self.span = "span=(%s, %s)" % (date_text(first + 12, self.period),
                                       date_text(last, self.period))
        # an OUTLIER SPAN= inside it: from a quarter to four fifths of it
        self.inner_span = "span=(%s, %s)" % (
            date_text(at(0.25), self.period), date_text(at(0.8),
                                                        self.period))
        # PROC EVENT: an AO event `early` and a two-date event `late`,
        # read by INEVENT=
        self.early, self.late = at(0.35), at(0.6)

    def event_step(self, value=1.0):
        """PROC EVENT: early and late, of VALUE= `value`."""
        height = "" if value == 1.0 else " / value=%.17g" % value
        return ("proc event; eventdef early = %s%s;\n"
                "  eventdef late = %s %s%s;\n  eventdata out=d.ev;\nrun;\n"
                % (sas_date(self.early), height, sas_date(self.late),
                   sas_date(self.late + 12), height))


# ---------------------------------------------------------------- data sets

def write_csv(path, header, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def scaled(value, unit):
    if value == "" or unit == 1:
        return value
    return "%.17g" % (float(value) * unit)


def representable(series, unit):
    """Whether the series in `unit` is the same data: no value of 1e13 or
    more (too large: missing by the data rule) and none equal to 1e9 (the
    value that stands for a missing observation, shown as missing in the
    tables).  The way b runs no unit that breaks either."""
    for v in series.values:
        if v != "":
            x = float(scaled(v, unit))
            if abs(x) >= 1e13 or x == 1e9:
                return False
    return True


def wide_rows(members, series, with_u, unit=1.0, u_scale=1.0):
    """Rows date, one column per series (merged on the date), u (times
    u_scale); u runs three years past the last date."""
    cells = {}
    period = series[members[0]].period
    for i, s in enumerate(members):
        for d, v in zip(series[s].dates, series[s].values):
            cells.setdefault(month_index(d), [""] * len(members))[i] = \
                scaled(v, unit)
    dates = sorted(cells)
    if with_u:
        step = 12 // period
        for k in range(1, 3 * period + 1):
            cells[dates[-1] + k * step] = [""] * len(members)
        dates = sorted(cells)
    rows = []
    for k in dates:
        rows.append([date_of(k)] + cells[k] + ([regressor(k, u_scale)]
                                                if with_u else []))
    return rows


def missing_beside(name, series, with_u, first):
    """The rows of wide_rows for one series with a column beside it whose
    every value is missing: after it (`first`) or before it."""
    at = 2 if first else 1
    return [r[:at] + [""] + r[at:]
            for r in wide_rows([name], series, with_u)]


def by_rows(groups, series, with_u, period):
    """Rows grp,date,y[,u] of BY groups: a series' name, or "zshort" (eight
    values of the first member) or "zzero" (ten years of zeros)."""
    rows = []
    step = 12 // period
    first = series[[g for g in groups if g in series][0]]
    for g in groups:
        if g == "zshort":
            pairs = list(zip(first.dates[:8], first.values[:8]))
        elif g == "zzero":
            pairs = [(d, "0") for d in first.dates[:10 * period]]
        else:
            pairs = list(zip(series[g].dates, series[g].values))
        ks = [month_index(d) for d, _ in pairs]
        for k, (d, v) in zip(ks, pairs):
            rows.append([g, d, v] + ([regressor(k)] if with_u else []))
        if with_u:
            for j in range(1, 3 * period + 1):
                k = ks[-1] + j * step
                rows.append([g, date_of(k), "", regressor(k)])
    return rows


# ---------------------------------------------------------------- programs

OUTPUTS = ("out", "stat", "mdl", "seats")


def step(data, var, g, variant, suffix="", proc_extra="", by="",
         stored=None, estimate=False, statement="", without=(),
         event_value=1.0):
    """One PROC X13 step; with `stored` the model is read from that data
    set (MDLINFOIN=) in place of the model statements; `statement` is
    added to the body; `without` names the outputs not asked for ("stat",
    "mdl"); the events of PROC EVENT are of VALUE= event_value."""
    model, decomposition, opts = VARIANTS[variant]
    proc = "proc x13 data=d.%s date=date" % data
    if "stat" not in without:
        proc += " outstat=d.stat" + suffix
    if "mdl" not in without:
        proc += " mdlinfoout=d.mdl" + suffix
    if opts.get("inevent"):
        proc = g.event_step(event_value) + proc + " inevent=d.ev"
    if stored:
        proc += " mdlinfoin=d." + stored
    if opts.get("span"):
        proc += " " + g.span
    if proc_extra:
        proc += " " + proc_extra
    body = " var %s;\n" % var
    if by:
        body += " by %s notsorted;\n" % by
    if stored:
        body += (" userdefined u;\n" if opts.get("input") else "")
        body += " estimate;\n" if estimate else ""
    else:
        body += " " + model(g) + "\n"
    decomp = decomposition(g).replace("d.seats", "d.seats" + suffix)
    body += " " + decomp + "\n"
    if statement:
        body += " " + statement + "\n"
    body += " output out=d.out%s %s;\nrun;\n" % (suffix, TABLES)
    return proc + ";\n" + body


def program(steps, lib="."):
    return 'libname d "%s";\n' % lib + "".join(steps)


# ---------------------------------------------------------------- reading

def read_csv(path):
    if not os.path.exists(path):
        return None
    with open(path, newline="") as f:
        return list(csv.reader(f))


def series_cells(table, kind, name, alias, by_col="", group="", into=None):
    """The cells of series `name` in a data set (wide: a date column and
    columns NAME_TABLE; long: a NAME or _NAME_ column, rows counted),
    keyed so that two runs compare; `name` is shown as `alias`."""
    into = {} if into is None else into
    if not table:
        return into
    head = table[0]
    col = {h: i for i, h in enumerate(head)}
    by = col.get(by_col, -1) if by_col else -1
    if by_col and by < 0:
        return into
    date = col.get("date", -1)
    named = col.get("_NAME_", col.get("NAME", -1))
    # OUTSTAT= rows are named statistics: a row is keyed by its STAT and
    # the how-manyth of that name it is, not by its place, which follows the
    # stage that writes it (the transformation test of TRANSFORM
    # FUNCTION=AUTO writes Mode after the rows of the series; a stored
    # model's transform is known before them).
    stat = col.get("STAT", -1) if kind == "stat" else -1
    seen = {}
    prefix = name + "_"
    counted = 0
    for row in table[1:]:
        def at(c):
            return row[c] if 0 <= c < len(row) else ""
        if by >= 0 and at(by) != group:
            continue
        if named >= 0:
            if at(named) != name:
                continue
            counted += 1
            if stat >= 0:
                seen[at(stat)] = seen.get(at(stat), 0) + 1
                where = "%s %d" % (at(stat), seen[at(stat)])
            else:
                where = "row %d" % counted
            for c, h in enumerate(head):
                if c != by:
                    v = at(c)
                    into["%s %s %s" % (kind, where, h)] = \
                        alias if v == name else v
        elif date >= 0:
            # NAME_TABLE: a table name has no "_", so the columns of a
            # series whose name extends this one (co2 and co2_72) are not
            # taken for its own.
            for c, h in enumerate(head):
                if h.startswith(prefix) and "_" not in h[len(prefix):]:
                    into["%s %s %s" % (kind, at(date), alias +
                                       h[len(name):])] = at(c)
    return into


# ---------------------------------------------------------------- near-ties

NUM = r"(-?\d+(?:\.\d+)?(?:[Ee][-+]?\d+)?)"
CRIT = re.compile(r"^(AO|LS|TC) critical value\s+" + NUM)
OUTROW = re.compile(r"^\s*(\w{3}\d{4}|\d{4}Q\d)\s+(AO|LS|TC)\s+" + NUM +
                    r"\s+" + NUM + r"(?:\s+" + NUM + r")?\s*$")
LARGEST = re.compile(r"largest absolute t-value of the outlier search is " +
                     NUM)
AICC = re.compile(r"^AICC \(Corrected AIC\)\s+" + NUM + r"(?:\s+" + NUM +
                  r")?\s*$")
LIMIT = re.compile(r"^AICC difference limit \((-?[\d.]+)\)")


def near(a, b, rel=1e-6):
    return abs(a - b) <= rel * max(abs(a), abs(b), 1e-300)


def ties(listing):
    """The near-ties a listing shows: descriptions with the two values."""
    found = []
    crit = {}
    singles = []
    pair = None
    for line in listing.splitlines():
        m = CRIT.match(line)
        if m:
            crit[m.group(1)] = float(m.group(2))
            continue
        m = OUTROW.match(line)
        if m and crit:
            t = [float(x) for x in m.groups()[2:] if x is not None]
            kinds = ["AO", "LS", "TC"][:len(t)]
            for kind, v in zip(kinds, t):
                if kind in crit and near(abs(v), crit[kind]):
                    found.append("%s %s t %s vs critical %s" % (
                        m.group(1), kind, v, crit[kind]))
            # Two types' t-values printed exactly alike are one value shown
            # twice (the search could not tell the outliers apart), not two
            # statistics that happen to tie.
            for i in range(len(t)):
                for j in range(i + 1, len(t)):
                    if near(abs(t[i]), abs(t[j])) and t[i] != t[j]:
                        found.append("%s t %s %s vs %s %s" % (
                            m.group(1), kinds[i], t[i], kinds[j], t[j]))
            continue
        m = LARGEST.search(line)
        if m and crit:
            v = abs(float(m.group(1)))
            for kind, c in crit.items():
                if near(v, c):
                    found.append("largest t %s vs %s critical %s" % (
                        m.group(1), kind, c))
            continue
        m = AICC.match(line)
        if m:
            if m.group(2) is not None:
                pair = (float(m.group(1)), float(m.group(2)))
            else:
                singles.append(float(m.group(1)))
            continue
        m = LIMIT.match(line)
        if m:
            limit = float(m.group(1))
            two = pair if pair else (tuple(singles[-2:]) if len(singles) >= 2
                                     else None)
            if two:
                a, b = two
                for d in (a - b, b - a):
                    if abs(d - limit) <= 1e-6 * max(abs(a), abs(b)) + 5e-5:
                        found.append("AICC %s and %s against limit %s" % (
                            a, b, limit))
                        break
            pair = None
    return found


# Lines of a listing that carry the values a decision is taken on: the
# likelihood criteria of the models compared (AICC, BIC, the limit of a
# test), the candidates' forecast errors and the choice, the critical
# values and the outliers' t-values, the moving seasonality ratio and the
# I/C ratio that choose the X-11 filters.
CRITERION = re.compile(
    r"^(AICC|BIC|AICC difference limit|(AO|LS|TC) critical value|"
    r"Candidate|DEFAULT\d|All complete years|Seasonal filter chosen|"
    r"Henderson Trend Filter Length|I/C Ratio|Model Source)\b|"
    r"^\s*(\w{3}\d{4}|\d{4}Q\d)\s+(AO|LS|TC)\s|"
    r"largest absolute t-value|^\s*\(\d \d \d\)")


VARIABLE = re.compile(r"^Variable (\S+)\s*$")
BYVALUE = re.compile(r"\bgrp\s*=\s*'?([\w.]+)")


def criteria(listing):
    """The criterion lines of a listing, blanks squeezed, in order, each
    with the series section it is in (the variable and the BY value) and
    its how-manyth occurrence there, so that repeats compare."""
    found, seen = [], {}
    var, group = "", ""
    for line in listing.splitlines():
        m = VARIABLE.match(line)
        if m:
            var = m.group(1)
            continue
        m = BYVALUE.search(line)
        if m and not CRITERION.search(line):
            group = m.group(1)
            continue
        if CRITERION.search(line):
            text = " ".join(line.split())
            where = (var, group)
            seen[(where, text)] = seen.get((where, text), 0) + 1
            found.append((where, text, seen[(where, text)]))
    return found


def criterion_difference(run, ref, series, most=6):
    """The criterion lines of the series in one run that the other lacks,
    each side: the values that decided where the decisions differ."""
    def of(result):
        return [(t, k) for (var, group), t, k in result["criteria"]
                if series in (var, group)]
    a, b = of(run), of(ref)
    only_a = [t for t, _ in a if (t, _) not in set(b)][:most]
    only_b = [t for t, _ in b if (t, _) not in set(a)][:most]
    if not only_a and not only_b:
        return "criteria: the same in both listings"
    return ("criteria here: %s | alone: %s" % (
        " / ".join(only_a) or "-", " / ".join(only_b) or "-"))


# ---------------------------------------------------------------- runs

class Job:
    """One zov run: files to write (name: header and a function that makes
    the rows, called when the run starts, so that the plan of the whole
    harness holds no data), the program, and which series to read back
    from which outputs (suffix) under which alias."""

    def __init__(self, key, files, prog, reads, subdir=""):
        self.key, self.files, self.prog = key, files, prog
        self.reads = reads  # list of (label, suffix, name, by_col, group)
        self.subdir = subdir


def run_job(zov, job, keep=None):
    folder = tempfile.mkdtemp(prefix="zov-corpus-")
    try:
        data = os.path.join(folder, job.subdir) if job.subdir else folder
        os.makedirs(data, exist_ok=True)
        for name, (header, rows) in job.files.items():
            write_csv(os.path.join(data, name + ".csv"), header, rows())
        if job.subdir:
            # the program in another folder, the library relative to it
            cwd = os.path.join(folder, "elsewhere")
            os.makedirs(cwd)
            prog = os.path.join(cwd, "prog.zov")
        else:
            cwd = folder
            prog = os.path.join(folder, "prog.zov")
        with open(prog, "w") as f:
            f.write(job.prog)
        proc = subprocess.run([os.path.abspath(zov), "prog.zov", "--listing",
                               "prog.lst"], cwd=cwd, capture_output=True,
                              text=True, timeout=1800)
        if not os.path.exists(os.path.join(cwd, "prog.lst")):
            # zov did not run at all (a command or module that cannot be
            # loaded): nothing to compare, and every run would say the same.
            raise SystemExit("harness: %s wrote no listing (exit %d): %s"
                             % (zov, proc.returncode, proc.stderr.strip()[:500]))
        with open(os.path.join(cwd, "prog.lst"), errors="replace") as f:
            listing = f.read()
        result = {"rc": proc.returncode, "ties": ties(listing), "cells": {},
                  "criteria": criteria(listing),
                  "log": proc.stderr}
        tables = {}
        result["written"] = {}
        for label, suffix, name, by_col, group in job.reads:
            cells = {}
            for kind in OUTPUTS:
                path = os.path.join(data, kind + suffix + ".csv")
                if path not in tables:
                    tables[path] = read_csv(path)
                series_cells(tables[path], kind, name, "S", by_col, group,
                             cells)
            result["cells"][label] = cells
            result["written"][label] = {
                kind for kind in OUTPUTS
                if tables[os.path.join(data, kind + suffix + ".csv")]}
        if keep:
            shutil.copytree(folder, os.path.join(keep, job.key.replace(
                "/", "_")), dirs_exist_ok=True)
        return job.key, result
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# ---------------------------------------------------------------- compare

def first_difference(a, b):
    """The first cell where the runs differ (a cell one side lacks agrees
    with an empty one); None when they agree."""
    for key in sorted(set(a) | set(b)):
        x, y = a.get(key, ""), b.get(key, "")
        if x != y:
            return "%s: %r vs %r" % (key, a.get(key, "<none>"),
                                     b.get(key, "<none>"))
    return None


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def unit_difference(scaled_cells, base, unit, strict=False, loose=False):
    """The first cell where a run in `unit` differs from the reference:
    text exactly, numbers unit free or after dividing by the unit or its
    square, to 1e-6 relative to the cell or to the largest of its column
    (t-values to 1e-5); `strict`: every number to 1e-9; `loose`: 1e-4."""
    scale = {}
    for key, v in base.items():
        x = number(v)
        if x is not None and math.isfinite(x):
            col = re.sub(r" \d{4}-\d\d-\d\d | row \d+ ", " ", key)
            scale[col] = max(scale.get(col, 0.0), abs(x))
    for key in sorted(set(scaled_cells) | set(base)):
        a, b = scaled_cells.get(key, ""), base.get(key, "")
        if a == b:
            continue
        x, y = number(a), number(b)
        if x is None or y is None or not (math.isfinite(x) and
                                          math.isfinite(y)):
            return "%s: %r vs %r" % (key, scaled_cells.get(key, "<none>"),
                                     base.get(key, "<none>"))
        col = re.sub(r" \d{4}-\d\d-\d\d | row \d+ ", " ", key)
        if key.endswith("_PVALUE_"):
            # a probability: absolutely (its relative error grows in the
            # tail far beyond the t-value's)
            if abs(x - y) <= (1e-9 if strict else 1e-4 if loose else 1e-6):
                continue
            return "%s: %r vs %r" % (key, a, b)
        # A t-value is a ratio of two estimates, each as close as the fit's
        # convergence tolerance (1e-5 on the likelihood) leaves it: 1e-5.
        tol = (1e-9 if strict else 1e-4 if loose
               else 1e-5 if key.endswith("_TVALUE_") else 1e-6)
        ok, best = False, None
        for power in (0, 1, 2):
            u = unit ** power
            xs = x / u
            # (loose: a number free of the unit, an ARMA coefficient or a
            # regression coefficient under the log, at least in units of 1)
            size = max(abs(xs), abs(y), scale.get(col, 0.0) * (
                1.0 if power else 0.0), 1.0 if loose and not power else 1e-300)
            if abs(xs - y) <= tol * size:
                ok = True
                break
            if best is None or abs(xs - y) / size < best[0]:
                best = (abs(xs - y) / size, power)
        # Under the log a unit adds its logarithm: the constant of a model
        # without differences (the series' mean) moves by it.
        if not ok and abs(x - math.log(unit) - y) <= tol * max(abs(y), 1.0):
            ok = True
        if not ok:
            return "%s: %r vs %r (relative %.1e%s)" % (
                key, a, b, best[0], " after dividing by the unit" +
                ("^2" if best[1] == 2 else "") if best[1] else "")
    return None


def same_shape(a, b):
    """Whether two runs have the same cells and the same text in every
    cell that is not a number: the same rows, names and decisions."""
    for key in set(a) | set(b):
        x, y = a.get(key), b.get(key)
        if (x is None) != (y is None):
            return False
        if x != y and (number(x) is None or number(y) is None):
            return False
    return True


def last_digits_only(a, b):
    """Whether every difference is a number within 1e-12 relative."""
    if not same_shape(a, b):
        return False
    for key in a:
        if a[key] != b[key]:
            x, y = number(a[key]), number(b[key])
            if not abs(x - y) <= 1e-12 * max(abs(x), abs(y)):
                return False
    return True


def known(series, variant, way):
    """The mark of a difference in KNOWN: (kind, what it shows) or None."""
    for s, v, w, kind, what in KNOWN:
        if (s in ("*", series) and v in ("*", variant) and
                (w == "*" or way in w.split("|"))):
            return kind, what
    return None


# ---------------------------------------------------------------- plan

def plan(series, groups, variants, ways, only, units=UNITS):
    """The jobs, and the comparisons: (series, variant, way, label, job key
    and cell label of the run, job key and cell label of the reference,
    and the unit of the way b, the data sets not asked for of the way
    f-show, None for the other ways)."""
    jobs, checks = {}, []

    def add(job):
        jobs[job.key] = job

    plain, blank = series, None
    for g in groups:
        for variant in variants:
            _, _, opts = VARIANTS[variant]
            if opts.get("monthly") and g.period != 12:
                continue
            if opts.get("needs_log") and not g.log:
                continue
            if opts.get("blank") and blank is None:
                blank = {n: blanked(v) for n, v in plain.items()}
            series = blank if opts.get("blank") else plain
            with_u = bool(opts.get("input"))
            extra = ["u"] if with_u else []
            members = [s for s in g.members if s in only]
            # alone: the reference
            for s in members:
                add(Job("alone/%s/%s" % (variant, s),
                        {s: (["date", s] + extra,
                             partial(wide_rows, [s], series, with_u))},
                        program([step(s, s, g, variant)]),
                        [("S", "", s, "", "")]))
            if not members:
                continue
            if "a-var" in ways and len(g.members) > 1:
                for order, names in (("fwd", g.members),
                                     ("rev", g.members[::-1])):
                    key = "a-var/%s/%s/%s" % (variant, g.name, order)
                    add(Job(key, {"all": (["date"] + names + extra,
                                          partial(wide_rows, names, series,
                                                  with_u))},
                            program([step("all", " ".join(names), g,
                                          variant)]),
                            [(s, "", s, "", "") for s in members]))
                    for s in members:
                        checks.append((s, variant, "a-var", order, key, s,
                                       "alone/%s/%s" % (variant, s), "S",
                                       None))
            if "a-fail" in ways:
                # beside a series whose every value is missing (it fails)
                for s in members:
                    for order, first in (("fwd", True), ("rev", False)):
                        names = [s, "zmiss"] if first else ["zmiss", s]
                        key = "a-fail/%s/%s/%s" % (variant, s, order)
                        add(Job(key, {"all": (["date"] + names + extra,
                                              partial(missing_beside, s,
                                                      series, with_u,
                                                      first))},
                                program([step("all", " ".join(names), g,
                                              variant)]),
                                [(s, "", s, "", "")]))
                        checks.append((s, variant, "a-fail", order, key, s,
                                       "alone/%s/%s" % (variant, s), "S",
                                       None))
            if "c-var" in ways and len(g.members) > 1:
                # the models of a VAR list stored and read back in a VAR
                # list: each series as its own first cycle alone
                for order, names in (("fwd", g.members),
                                     ("rev", g.members[::-1])):
                    key = "c-var/%s/%s/%s" % (variant, g.name, order)
                    add(Job(key, {"all": (["date"] + names + extra,
                                          partial(wide_rows, names, series,
                                                  with_u))},
                            program([step("all", " ".join(names), g, variant,
                                          suffix="0"),
                                     step("all", " ".join(names), g, variant,
                                          suffix="1", stored="mdl0",
                                          estimate=True)]),
                            [(s, "1", s, "", "") for s in members]))
                    for s in members:
                        checks.append((s, variant, "c-var", order, key, s,
                                       "c-est/%s/%s" % (variant, s), "1",
                                       None))
            if "a-by" in ways:
                orders = (("fwd", ["zshort"] + g.members[:1] + ["zzero"] +
                           g.members[1:]),
                          ("rev", ["zzero"] + g.members[::-1][:1] +
                           ["zshort"] + g.members[::-1][1:]))
                for order, names in orders:
                    key = "a-by/%s/%s/%s" % (variant, g.name, order)
                    add(Job(key, {"by": (["grp", "date", "y"] + extra,
                                         partial(by_rows, names, series,
                                                 with_u, g.period))},
                            program([step("by", "y", g, variant, by="grp")]),
                            [(s, "", "y", "grp", s) for s in members]))
                    for s in members:
                        checks.append((s, variant, "a-by", order, key, s,
                                       "alone/%s/%s" % (variant, s), "S",
                                       None))
            for s in members:
                ref = "alone/%s/%s" % (variant, s)
                files = {s: (["date", s] + extra,
                             partial(wide_rows, [s], series, with_u))}
                if "b" in ways and not (opts.get("unit_needs_log") and
                                        not g.log):
                    for unit in units:
                        if not representable(series[s], unit):
                            continue
                        key = "b/%s/%s/%g" % (variant, s, unit)
                        add(Job(key, {s: (["date", s] + extra,
                                          partial(wide_rows, [s], series,
                                                  with_u, unit))},
                                program([step(s, s, g, variant)]),
                                [("S", "", s, "", "")]))
                        checks.append((s, variant, "b", "x%g" % unit, key,
                                       "S", ref, "S", unit))
                if "r" in ways and (with_u or opts.get("inevent")):
                    # each regressor times 10^k: its coefficient is divided
                    # by 10^k (compared as a number in the unit 1/10^k),
                    # nothing else moves
                    for scale in units:
                        key = "r/%s/%s/%g" % (variant, s, scale)
                        add(Job(key, {s: (["date", s] + extra, partial(
                            wide_rows, [s], series, with_u, u_scale=scale))},
                            program([step(s, s, g, variant,
                                          event_value=scale)]),
                            [("S", "", s, "", "")]))
                        checks.append((s, variant, "r", "x%g" % scale, key,
                                       "S", ref, "S", 1.0 / scale))
                for way, est in (("c-est", True), ("c-noest", False)):
                    if way not in ways and not (est and "c-var" in ways):
                        continue
                    key = "%s/%s/%s" % (way, variant, s)
                    steps = [step(s, s, g, variant, suffix="0")]
                    for k in (1, 2, 3):
                        steps.append(step(s, s, g, variant, suffix=str(k),
                                          stored="mdl%d" % (k - 1),
                                          estimate=est))
                    add(Job(key, files, program(steps),
                            [(str(k), str(k), s, "", "") for k in range(4)]))
                    if way not in ways:
                        continue
                    for k in (1, 2, 3):
                        checks.append((s, variant, way, "cycle %d" % k, key,
                                       str(k), key, "0", None))
                for way, extra_opt in (("d-int", "interval=%s" % (
                        "month" if g.period == 12 else "qtr")),
                                       ("d-seas", "seasons=%d" % g.period)):
                    if way in ways:
                        key = "%s/%s/%s" % (way, variant, s)
                        add(Job(key, files, program([step(
                            s, s, g, variant, proc_extra=extra_opt)]),
                            [("S", "", s, "", "")]))
                        checks.append((s, variant, way, extra_opt, key, "S",
                                       ref, "S", None))
                if "e-twice" in ways:
                    key = "e-twice/%s/%s" % (variant, s)
                    add(Job(key, files, program([
                        step(s, s, g, variant),
                        step(s, s, g, variant, suffix="2")]),
                        [("S", "2", s, "", "")]))
                    checks.append((s, variant, "e-twice", "second step", key,
                                   "S", ref, "S", None))
                if "f-show" in ways:
                    for label, extra_opt, statement, without in \
                            show_changes():
                        key = "f-show/%s/%s/%s" % (variant, s, label)
                        add(Job(key, files, program([step(
                            s, s, g, variant, proc_extra=extra_opt,
                            statement=statement, without=without)]),
                            [("S", "", s, "", "")]))
                        checks.append((s, variant, "f-show", label, key, "S",
                                       ref, "S", without))
                if "e-dir" in ways:
                    key = "e-dir/%s/%s" % (variant, s)
                    add(Job(key, files, program([step(s, s, g, variant)],
                                                lib="../data"),
                            [("S", "", s, "", "")], subdir="data"))
                    checks.append((s, variant, "e-dir", "another folder", key,
                                   "S", ref, "S", None))
    return jobs, checks


def job_cost(job, variant):
    """A run's time, roughly, for dealing the sample: its start, and a
    share for each value that each of its steps reads, four times as large
    where the step searches for its model (the order search over the VAR
    list of group m1, four long monthly series, is the longest run of the
    sample)."""
    values = sum(len(rows) * (len(header) - 1)
                 for header, rows in ((h, make()) for h, make in
                                      job.files.values()))
    search = variant in ("automdl", "autotd", "autoseats", "pickmdl")
    return 0.1 + (6e-4 if search else 1.5e-4) * values * \
        job.prog.count("proc x13")


def sample_part(series, groups, units, k, n):
    """Part k of n of the CI sample.  Each way of a row is cut by the
    groups of its series (the VAR list or BY groups of a group is one run
    for all of its series in the row), and the pieces are dealt by the time
    of their runs, the longest first to the part with the least: the n
    parts together run every comparison of the sample once.  A piece
    brings the runs of its series alone, which pieces of the same series
    in other parts run again."""
    pieces = []
    for variant, only, ways in SAMPLE:
        for way in ways:
            for g in groups:
                mine = {s for s in g.members if s in only}
                if not mine:
                    continue
                jobs, _ = plan(series, groups, [variant], [way], mine, units)
                pieces.append((sum(job_cost(j, variant) for j in jobs.values()),
                               (variant, [way], mine)))
    load, part = [0.0] * n, []
    for cost, piece in sorted(pieces, key=lambda p: -p[0]):
        lightest = load.index(min(load))
        load[lightest] += cost
        if lightest == k:
            part.append(piece)
    return part


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zov", required=True, help="the zov command")
    ap.add_argument("--sample", action="store_true",
                    help="only the CI sample (ways that hold on main)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--series", help="comma-separated series names")
    ap.add_argument("--variants", help="comma-separated variants")
    ap.add_argument("--ways", help="comma-separated ways")
    ap.add_argument("--keep", help="copy every run's folder here")
    ap.add_argument("--units", help="comma-separated units of the way b")
    ap.add_argument("--part", help="K/N: only part K (from 0) of the "
                    "sample dealt in N parts of about equal time, so that "
                    "N tests run it side by side")
    args = ap.parse_args()

    names = sorted(f[:-4] for f in os.listdir(SERIES_DIR)
                   if f.endswith(".csv"))
    series = {n: Series(n) for n in names}
    groups = [Group(n, log, m, series) for n, log, m in GROUPS]
    grouped = {s for g in groups for s in g.members}
    missing = set(names) - grouped
    if missing:
        sys.exit("series in no group: " + ", ".join(sorted(missing)))

    units = SAMPLE_UNITS if args.sample else UNITS
    if args.units:
        units = [float(u) for u in args.units.split(",")]
    if args.sample:
        runs = [(v, w, set(only)) for v, only, w in SAMPLE]
        if args.part:
            k, n = (int(x) for x in args.part.split("/"))
            runs = sample_part(series, groups, units, k, n)
    else:
        only = set(args.series.split(",")) if args.series else set(names)
        variants = (args.variants.split(",") if args.variants
                    else list(VARIANTS))
        ways = args.ways.split(",") if args.ways else WAYS
        runs = [(v, ways, only) for v in variants]

    jobs, checks = {}, []
    for variant, ways, only in runs:
        j, c = plan(series, groups, [variant], ways, only, units)
        jobs.update(j)
        checks.extend(c)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    # The runs go in plan order (a series' reference, then its other runs)
    # through a pool of --jobs threads, with a few more queued than run.  A
    # comparison is made as soon as both of its runs are done, and a run's
    # cells are dropped when the last comparison that reads them is made:
    # the harness holds the cells of the runs in flight and of the
    # references still wanted, not of every run.
    wanted = {}
    waiting = {}
    for i, c in enumerate(checks):
        for key in {c[4], c[6]}:
            wanted[key] = wanted.get(key, 0) + 1
            waiting.setdefault(key, []).append(i)
    live, rcs, broken = {}, {}, []
    outcomes = [None] * len(checks)
    differences = {}
    failed = False

    def finished(key, result):
        nonlocal failed
        rcs[key] = result["rc"]
        # a run that ends by a signal or reports an internal fault fails too
        if (result["rc"] < 0 or result["rc"] in (2, 6) or
                "Internal error" in result["log"]):
            broken.append(key)
        live[key] = result
        for i in waiting.pop(key, ()):
            c = checks[i]
            if c[4] not in live or c[6] not in live:
                continue
            outcome, line, bad = compare(c, live[c[4]], live[c[6]])
            outcomes[i] = outcome
            failed = failed or bad
            if line:
                differences[i] = line
            for k in {c[4], c[6]}:
                wanted[k] -= 1
                if not wanted[k]:
                    del live[k]
        if not wanted.get(key):
            live.pop(key, None)

    queue = iter(jobs.values())
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        running = set()
        while True:
            for job in queue:
                running.add(pool.submit(run_job, args.zov, job, args.keep))
                if len(running) >= 2 * args.jobs:
                    break
            if not running:
                break
            done, running = concurrent.futures.wait(
                running, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in done:
                finished(*f.result())

    # series x (variant, way): the worst outcome of its checks
    rank = {"ok": 0, "tol": 1, "tie": 2, "design": 3, "open": 4, "ulp": 5,
            "val": 6, "DIFF": 7}
    matrix = {}
    for c, outcome in zip(checks, outcomes):
        cell = (c[0], c[1], c[2])
        if rank[outcome] >= rank[matrix.get(cell, "ok")]:
            matrix[cell] = outcome
    lines = [differences[i] for i in sorted(differences)]

    variants_run = [v for v in VARIANTS if any(c[1] == v for c in matrix)]
    for variant in variants_run:
        ways = [w for w in WAYS if any(c[1] == variant and c[2] == w
                                       for c in matrix)]
        print("\n%s (group m2): %s" % (variant, " ".join(
            (VARIANTS[variant][0](groups[1]) + " " +
             VARIANTS[variant][1](groups[1])).split())))
        print("%-22s %-5s " % ("series", "alone") +
              " ".join("%-7s" % w for w in ways))
        for s in names:
            if not any(c[0] == s and c[1] == variant for c in matrix):
                continue
            alone = rcs["alone/%s/%s" % (variant, s)]
            print("%-22s %-5s " % (s, "rc%d" % alone) +
                  " ".join("%-7s" % matrix.get((s, variant, w), "-")
                           for w in ways))
    counts = {}
    for (s, variant, way), outcome in matrix.items():
        counts.setdefault((variant, way), {}).setdefault(outcome, 0)
        counts[(variant, way)][outcome] += 1
    print("\nCounts (series) by variant and way:")
    for (variant, way), c in sorted(counts.items()):
        print("  %-9s %-8s %s" % (variant, way, " ".join(
            "%s=%d" % (k, c[k]) for k in ("ok", "tol", "tie", "design",
                                          "open", "ulp", "val", "DIFF")
            if k in c)))
    if lines:
        print("\nDifferences:")
        for line in lines:
            print(line)
    for k in sorted(broken):
        print("BROKEN %s: exit %d" % (k, rcs[k]))
        failed = True
    print("\n%d runs, %d comparisons: %s" % (
        len(jobs), len(checks), "differences that are neither near-ties nor"
        " open" if failed else "no difference left unexplained"))
    return 1 if failed else 0


def ties_of(result):
    return result["ties"]


def compare(check, run, ref):
    """One comparison: its outcome, the line that prints a difference
    (None where there is none) and whether the outcome fails the run."""
    (s, variant, way, label, run_key, run_label, ref_key, ref_label,
     last) = check
    a, b = run["cells"].get(run_label, {}), ref["cells"].get(ref_label, {})
    unit = None if way == "f-show" else last
    if way == "f-show":
        # a data set not asked for is not compared
        b = {k: v for k, v in b.items() if k.split(" ", 1)[0] not in last}
    if way in ("a-var", "a-by", "a-fail", "c-var"):
        # A step whose every series fails writes no data set (the old one
        # stays); beside series that are adjusted, the failed series has
        # its columns.  Only the data sets the series alone wrote compare.
        kept = ref["written"].get(ref_label, set())
        a = {k: v for k, v in a.items() if k.split(" ", 1)[0] in kept}
    diff = (unit_difference(a, b, unit, loose=True) if unit
            else first_difference(a, b))
    if diff is None and unit and unit_difference(a, b, unit, True):
        return "tol", None, False
    if diff is None:
        return "ok", None, False
    failed = False
    kind = ("ulp" if not unit and last_digits_only(a, b)
            else "val" if same_shape(a, b) else "DIFF")
    tie = sorted(set(ties_of(run) + ties_of(ref)))
    mark = known(s, variant, way)
    if tie:
        outcome = "tie"
        diff += "; near-tie: " + "; ".join(tie[:3])
    elif mark:
        outcome = mark[0]
        diff += "; %s: %s" % mark
    else:
        outcome = kind
        failed = True
    if kind == "DIFF" or outcome not in ("ok", "tie"):
        diff += "\n      " + criterion_difference(run, ref, s)
    return outcome, "%-5s %s %s %s (%s): %s" % (
        outcome, s, variant, way, label, diff), failed


if __name__ == "__main__":
    sys.exit(main())
