# The dummy columns that examples/airline_events.zov writes, computed from
# the calendar alone (Python standard library):
#   /usr/bin/python3 tests/examples/airline_events_reference.py \
#       > tests/examples/airline_events_dummies.csv
# Columns: a level shift from January 1955, a point in July 1951, a ramp
# from July 1957 reaching 1 five months later, the Easter month (anonymous
# Gregorian algorithm), the combination of the point and the ramp, and the
# sum of the five event columns.
import datetime


def easter(year):
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(year, month, day + 1)


def months(first, last):
    y, m = first
    while (y, m) <= last:
        yield datetime.date(y, m, 1)
        y, m = (y + 1, 1) if m == 12 else (y, m + 1)


def index(d):
    return d.year * 12 + d.month - 1


print("date,shift1955,strike1951,ramp1957,holy,both,allevents")
for d in months((1949, 1), (1960, 12)):
    shift = 1.0 if d >= datetime.date(1955, 1, 1) else 0.0
    point = 1.0 if d == datetime.date(1951, 7, 1) else 0.0
    steps = index(d) - index(datetime.date(1957, 7, 1))
    ramp = 0.0 if steps <= 0 else min(steps / 5.0, 1.0)
    e = easter(d.year)
    holy = 1.0 if (e.year, e.month) == (d.year, d.month) else 0.0
    both = point + ramp
    total = shift + point + ramp + holy + both
    print(f"{d.isoformat()},{shift:g},{point:g},{ramp:.17g},{holy:g},"
          f"{both:.17g},{total:.17g}")
