# Event shapes on the monthly axis of the airline series (January 1949 to
# December 1960), computed from the calendar alone (Python standard
# library): each timing date is placed day by day in the month that holds
# it, then the shape is written around that month.
#   /usr/bin/python3 tests/examples/event_shapes_reference.py \
#       > tests/examples/event_shapes.csv
# A column is named TYPE_SHIFT_DURATION_WHEN: TYPE is POINT, LS, RAMP, TR or
# TC; SHIFT is m1, 0 or 2 (shift=-1, none, shift=2); DURATION is n (none
# given), 0 or 2 (AFTER=(DURATION=0) or 2); WHEN is mid (15 March 1953) or
# first (10 January 1949, the first month).  Value 1, TC parameter 0.5,
# the default slopes (RAMP and TR rising on both sides, TC rising before
# and decaying after).
import datetime

FIRST = datetime.date(1949, 1, 1)
N = 144
DATES = {"mid": datetime.date(1953, 3, 15), "first": datetime.date(1949, 1, 10)}


def month_of(day):
    """The position of the month that holds `day`, found day by day."""
    d = FIRST
    position = 0
    while d < day:
        d += datetime.timedelta(days=1)
        if d.day == 1:
            position += 1
    return position


def durations(kind, given):
    """Resolved durations (before, after): 1 covers the timing alone, 0 is
    unbounded; a given duration counts the periods besides the timing."""
    if given is not None:
        return 1, given + 1
    return (1, 1) if kind == "POINT" else (1, 0)


def column(kind, shift, given, when):
    q = month_of(DATES[when]) + shift
    db, da = durations(kind, given)
    s = q - db + 1 if db >= 1 else q
    u = q + da - 1 if da >= 1 else q
    first = 0 if db == 0 else max(0, s)
    last = N - 1 if da == 0 else min(N - 1, u)
    v = [0.0] * N
    if kind in ("POINT", "LS"):
        for i in range(first, last + 1):
            v[i] = 1.0
    elif kind in ("RAMP", "TR"):
        D = max(1, u - s)
        for i in range(first, last + 1):
            v[i] = (i - s) / D
        if kind == "RAMP" and da >= 1 and u < N - 1 and (u - s) / D == 1:
            for i in range(max(u + 1, 0), N):
                v[i] = 1.0
    else:  # TC
        for i in range(first, last + 1):
            v[i] = 0.5 ** abs(i - q)
    return v


names, columns = [], []
for when in ("mid", "first"):
    for kind in ("POINT", "LS", "RAMP", "TR", "TC"):
        for shift, stext in ((-1, "m1"), (0, "0"), (2, "2")):
            for given, dtext in ((None, "n"), (0, "0"), (2, "2")):
                names.append(f"{kind}_{stext}_{dtext}_{when}")
                columns.append(column(kind, shift, given, when))

print(",".join(["date"] + names))
for i in range(N):
    y, m = divmod(1949 * 12 + i, 12)
    row = [datetime.date(y, m + 1, 1).isoformat()]
    row += [repr(c[i]) for c in columns]
    print(",".join(row))
