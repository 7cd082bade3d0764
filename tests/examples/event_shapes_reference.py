# Event shapes on four time axes, computed from the calendar alone (Python
# standard library: datetime).  For each axis the script prints either the
# PROC EVENT definitions of its columns or the columns themselves:
#   /usr/bin/python3 tests/examples/event_shapes_reference.py AXIS --program
#   /usr/bin/python3 tests/examples/event_shapes_reference.py AXIS > AXIS.csv
# AXIS is monthly (the airline, January 1949 to December 1960), quarterly
# (ukgas, 1960Q1 to 1986Q4), daily (1 January 2019 to 31 December 2021) or
# obs (observations 1 to 40, timings given as observation numbers).
#
# Shape columns are named TYPE_PULSE_SHIFT_DURATION_WHEN: TYPE is POINT, LS,
# RAMP, TR or TC; PULSE is none, DAY, WEEK, MONTH, QTR or OBS2; SHIFT is m1,
# 0 or 2 (shift=-1, none, shift=2); DURATION is n (none given), 0 or 2
# (AFTER=(DURATION=0) or 2); WHEN is mid or first (dates below, per axis).
# Without a duration a pulse covers one pulse interval (an LS, RAMP, TR or
# TC without a pulse runs to the end of the series).
# Value 1, TC parameter 0.5, the default slopes (RAMP and TR rising on both
# sides, TC rising before and decaying after).
#
# Rule columns are named RULE_TYPE_two: two timings (mid and next, below)
# combined under RULE; TC with value -2, RAMP with AFTER=(DURATION=2).
#
# Conventions: a week runs Sunday to Saturday; a pulse of OBS2 on a dated
# axis is two of the axis' own periods, the pairs counted from January 1960
# (1 January 1960 for days); on the observation axis the pairs are counted
# from observation number 0 (0-1, 2-3, ...).  A shift moves a timing by whole pulse
# intervals to the same place in the interval (the same day of the month,
# the last day when the month is shorter), or by observations without a
# pulse.  Date pulses do not count on the observation axis.
import datetime
import sys

BIG = 1.7976931348623157e308


class Months:
    def unit(self, d):
        return d.year * 12 + d.month - 1

    def begin(self, u):
        return datetime.date(u // 12, u % 12 + 1, 1)


class Quarters:
    def unit(self, d):
        return d.year * 4 + (d.month - 1) // 3

    def begin(self, u):
        return datetime.date(u // 4, u % 4 * 3 + 1, 1)


class Days:
    def unit(self, d):
        return d.toordinal()

    def begin(self, u):
        return datetime.date.fromordinal(u)


class Weeks:
    # Ordinal 7k is a Sunday (ordinal 1 is Monday 1 January of year 1).
    def unit(self, d):
        return d.toordinal() // 7

    def begin(self, u):
        return datetime.date.fromordinal(7 * u)


class Pairs:
    """Two periods of `base`, the pairs counted from 1 January 1960."""

    def __init__(self, base):
        self.base = base
        self.origin = base.unit(datetime.date(1960, 1, 1))

    def unit(self, d):
        return (self.base.unit(d) - self.origin) // 2

    def begin(self, u):
        return self.base.begin(self.origin + 2 * u)


class Observations:
    """Observation numbers 1, 2, ... as their own time values."""

    def __init__(self, k=1):
        self.k = k

    def unit(self, v):
        return v // self.k

    def begin(self, u):
        return u * self.k


def end(units, u):
    b = units.begin(u + 1)
    return b - 1 if isinstance(b, int) else b - datetime.timedelta(days=1)


def same(units, t, s):
    """t moved by s intervals to the same offset in its interval."""
    u = units.unit(t)
    offset = t - units.begin(u)
    moved = units.begin(u + s) + offset
    return min(moved, end(units, u + s))


AXES = {
    "monthly": dict(units=Months(), first=datetime.date(1949, 1, 1), n=144,
                    mid=datetime.date(1953, 3, 15),
                    start=datetime.date(1949, 1, 10),
                    next=datetime.date(1953, 4, 20)),
    "quarterly": dict(units=Quarters(), first=datetime.date(1960, 1, 1),
                      n=108, mid=datetime.date(1975, 3, 31),
                      start=datetime.date(1960, 2, 29),
                      next=datetime.date(1975, 5, 2)),
    "daily": dict(units=Days(), first=datetime.date(2019, 1, 1), n=1096,
                  mid=datetime.date(2020, 2, 29),
                  start=datetime.date(2019, 1, 1),
                  next=datetime.date(2020, 3, 1)),
    "obs": dict(units=Observations(), first=1, n=40, mid=17, start=1,
                next=18),
}

PULSES = ("none", "DAY", "WEEK", "MONTH", "QTR", "OBS2")
RULES = ("ADD", "MAX", "MIN", "MINNZ", "MINMAG", "MULT", "AND", "OR")


def pulse_units(axis, pulse):
    if pulse == "none":
        return None
    if axis["name"] == "obs":
        return Observations(2) if pulse == "OBS2" else None
    if pulse == "OBS2":
        return Pairs(axis["units"])
    return {"DAY": Days(), "WEEK": Weeks(), "MONTH": Months(),
            "QTR": Quarters()}[pulse]


def position(axis, t):
    """The raw position of time t: the axis period that holds it, counted
    from the first one (negative before it, n or more after the last)."""
    units = axis["units"]
    return units.unit(t) - units.unit(axis["first"])


def index_window(g, db, da, n):
    if 0 <= g < n:
        return (0 if db == 0 else max(0, g - db + 1),
                n - 1 if da == 0 else min(n - 1, g + da - 1))
    if g < 0:
        if da == 0:
            return 0, n - 1
        return (0, min(n - 1, g + da - 1)) if g + da > 0 else (0, -1)
    if db == 0:
        return 0, n - 1
    return (max(0, g - db + 1), n - 1) if g - db + 1 < n else (0, -1)


def occurrence(axis, kind, t, shift, pulse, db, da, x):
    """The (observation, term) pairs one occurrence writes, in order."""
    n = axis["n"]
    units = pulse_units(axis, pulse)
    if units is None:
        q = position(axis, t) + shift
        if kind in ("POINT", "LS"):
            lo, hi = index_window(q, db, da, n)
            return [(i, x) for i in range(lo, hi + 1)]
        s_star = q - db + 1 if db >= 1 else q
        u_star = q + da - 1 if da >= 1 else q
        first = 0 if db == 0 else max(0, s_star)
        last = n - 1 if da == 0 else min(n - 1, u_star)
    else:
        moved = same(units, t, shift)
        u = units.unit(moved)
        b = units.begin(u - (db - 1) if db >= 2 else u)
        e = end(units, u + (da - 1) if da >= 2 else u)
        s_star, u_star = position(axis, b), position(axis, e)
        if s_star >= n:
            first = s_star if db != 0 else 0
        else:
            first = 0 if s_star < 0 or db == 0 else s_star
        if u_star < 0:
            last = u_star if da != 0 else n - 1
        else:
            last = n - 1 if u_star >= n or da == 0 else u_star
        q = position(axis, moved)
        if kind in ("POINT", "LS"):
            return [(i, x) for i in range(max(first, 0), min(last, n - 1) + 1)]
    out = []
    if kind == "TC":
        for i in range(max(first, 0), min(last, n - 1) + 1):
            out.append((i, x * 0.5 ** abs(i - q)))
        for i in range(max(last + 1, 0), min(q, n - 1) + 1):
            out.append((i, x * 0.5 ** abs(i - q)))
        return out
    d = max(1, u_star - s_star)
    for i in range(max(first, 0), min(last, n - 1) + 1):
        out.append((i, x * (i - s_star) / d))
    if kind == "RAMP" and da >= 1 and u_star < n - 1 and (u_star - s_star) / d == 1:
        for i in range(max(u_star + 1, 0), n):
            out.append((i, x))
    return out


def is_missing(v):
    return v is None


def rule_pair(a, b, rule):
    """Two values met on one observation, under the event's rule."""
    if is_missing(a):
        return b
    if is_missing(b):
        return a
    if rule == "ADD":
        return a + b
    if rule == "MAX":
        return a if a > b else b
    if rule == "MIN":
        return a if a < b else b
    if rule == "MINNZ":
        if a == 0:
            return b
        if b == 0:
            return a
        return a if a < b else b
    if rule == "MINMAG":
        return a if abs(b) > abs(a) else b
    if rule == "MULT":
        return a * b
    if rule == "AND":
        return 0.0 if a == 0 or b == 0 else 1.0
    return 1.0 if a != 0 or b != 0 else 0.0  # OR


def regressor(axis, kind, timings, shift, pulse, db, da, x, rule):
    values = [None] * axis["n"]
    for t in timings:
        for i, h in occurrence(axis, kind, t, shift, pulse, db, da, x):
            values[i] = rule_pair(values[i], h, rule)
    if rule == "AND":  # one group: present values become 0 or 1
        values = [None if v is None else (0.0 if v == 0 else 1.0)
                  for v in values]
    return [0.0 if v is None else v for v in values]


def literal(t):
    if isinstance(t, int):
        return str(t)
    return "'" + t.strftime("%d%b%Y").lower() + "'d"


def columns(axis):
    """(name, definition, values) of every column of the axis."""
    out = []
    for when, t in (("mid", axis["mid"]), ("first", axis["start"])):
        for kind in ("POINT", "LS", "RAMP", "TR", "TC"):
            for pulse in PULSES:
                for shift, stext in ((-1, "m1"), (0, "0"), (2, "2")):
                    for given, dtext in ((None, "n"), (0, "0"), (2, "2")):
                        name = f"{kind}_{pulse}_{stext}_{dtext}_{when}"
                        attrs = f"type={kind}"
                        if pulse != "none":
                            attrs += f" pulse={pulse}"
                        if shift:
                            attrs += f" shift={shift}"
                        if given is not None:
                            attrs += f" after=(duration={given})"
                        db = 1
                        if given is not None:
                            da = given + 1
                        else:  # a point, or a pulse, covers one interval
                            da = 1 if kind == "POINT" or pulse != "none" else 0
                        out.append((name, f"{literal(t)} / {attrs}",
                                    regressor(axis, kind, [t], shift, pulse,
                                              db, da, 1.0, "ADD")))
    both = [axis["mid"], axis["next"]]
    for rule in RULES:
        items = " ".join(literal(t) for t in both)
        out.append((f"{rule}_TC_two",
                    f"{items} / type=TC value=-2 rule={rule}",
                    regressor(axis, "TC", both, 0, "none", 1, 0, -2.0, rule)))
        out.append((f"{rule}_RAMP_two",
                    f"{items} / type=RAMP after=(duration=2) rule={rule}",
                    regressor(axis, "RAMP", both, 0, "none", 1, 3, 1.0, rule)))
    return out


def main():
    name = sys.argv[1]
    axis = dict(AXES[name], name=name)
    cols = columns(axis)
    if "--program" in sys.argv[2:]:
        for column, definition, _ in cols:
            print(f"  eventdef {column} = {definition};")
        return
    print(",".join(["time"] + [c[0] for c in cols]))
    for i in range(axis["n"]):
        if name == "obs":
            when = str(i + 1)
        else:
            units = axis["units"]
            when = units.begin(units.unit(axis["first"]) + i).isoformat()
        print(",".join([when] + [repr(c[2][i]) for c in cols]))


main()
