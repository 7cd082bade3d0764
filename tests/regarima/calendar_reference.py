#!/usr/bin/env python3
"""Independent calendar reference for the regression columns.

Uses only the standard library's datetime; Easter by the anonymous Gregorian
computus.  Writes, for every month and quarter of 1901-2100, one line per
column family and parameter:

    periods family parameter year period value [value ...]

Run: python3 tests/regarima/calendar_reference.py > reference.txt
"""
import datetime as dt
import math
import sys

D = dt.date
ONE = dt.timedelta(days=1)


def easter(y):
    a = y % 19
    b, c = divmod(y, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month = (h + l - 7 * m + 114) // 31
    day = (h + l - 7 * m + 114) % 31 + 1
    return D(y, month, day)


def period_range(y, p, s):
    """First and last date of month p (s = 12) or quarter p (s = 4)."""
    m0 = p if s == 12 else 3 * p - 2
    m1 = p if s == 12 else 3 * p
    first = D(y, m0, 1)
    last = (D(y + 1, 1, 1) if m1 == 12 else D(y, m1 + 1, 1)) - ONE
    return first, last


def days(first, last):
    d = first
    while d <= last:
        yield d
        d += ONE


def count_in(a, b, first, last):
    """Days of the window a..b that fall in first..last."""
    lo, hi = max(a, first), min(b, last)
    return (hi - lo).days + 1 if hi >= lo else 0


def sunday0(d):
    return (d.weekday() + 1) % 7  # Monday 0 in datetime; Sunday 0 here


def counts(first, last):
    n = [0] * 7
    for d in days(first, last):
        n[sunday0(d)] += 1
    return n


def emit(s, family, param, y, p, values):
    sys.stdout.write("%d %s %d %d %d %s\n" % (s, family, param, y, p,
                     " ".join(repr(float(v)) for v in values)))


def main():
    lom_origin = D(2000, 1, 1)
    # The stock length of month: cumulated (days - 30.4375) from January
    # 2000, less its mean over the 48 months of 2000-2003.
    def cum_end(y, m):
        first, last = period_range(y, m, 12)
        months = (y - 2000) * 12 + m
        return ((last - lom_origin).days + 1) - 30.4375 * months
    centre = sum(cum_end(2000 + i // 12, i % 12 + 1) for i in range(48)) / 48

    for s in (12, 4):
        for y in range(1901, 2101):
            E = easter(y)
            labor = next(d for d in days(D(y, 9, 1), D(y, 9, 7))
                         if d.weekday() == 0)
            thanks = [d for d in days(D(y, 11, 1), D(y, 11, 30))
                      if d.weekday() == 3][3]
            for p in range(1, s + 1):
                first, last = period_range(y, p, s)
                length = (last - first).days + 1
                n = counts(first, last)
                emit(s, "td", 0, y, p, [n[k] - n[0] for k in range(1, 7)]
                     + [sum(n[1:6]) - 2.5 * (n[0] + n[6])])
                mean = 30.4375 if s == 12 else 91.3125
                emit(s, "lom", 0, y, p, [length - mean, length / mean])
                leap = y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)
                in_feb = first <= D(y, 2, 1) <= last
                if s == 12:
                    ratio = (29 if leap else 28) / 28.25 if in_feb else 1.0
                else:
                    ratio = (91 if leap else 90) / 90.25 if in_feb else 1.0
                diff = (0.75 if leap else -0.25) if in_feb else 0.0
                emit(s, "lpy", 0, y, p, [diff, ratio])
                full = [(-1.0 if p == s else float(p == j))
                        for j in range(1, s)]
                emit(s, "seas", 0, y, p, full)
                if s == 12:
                    partial = [(-1.0 if p == 12 else float(p == j))
                               for j in (3, 6)]
                    emit(s, "pseas", 0, y, p, partial)
                for k in range(1, s // 2 + 1):
                    f = 6.283185308 / s * k
                    emit(s, "trig", k, y, p, [math.cos(f * (p - 1)),
                                           math.sin(f * (p - 1))])
                for w in range(1, 26):
                    k = count_in(E - w * ONE, E - ONE, first, last)
                    emit(s, "easter0", w, y, p, [k / w])
                for w in range(1, 25):
                    a, b = E - (w - 1) * ONE, E
                    k = count_in(a, b, first, last)
                    is_first = (p == 3) if s == 12 else (p == 1)
                    is_second = (p == 4) if s == 12 else (p == 2)
                    closing = last >= E
                    if k >= 1:
                        if is_first:
                            x = 1.0 if (k == w or closing) else k / w
                        else:
                            x = 0.0 if k == w else (k - w) / w
                    else:
                        x = -1.0 if is_second else 0.0
                    emit(s, "easter1", w, y, p, [x])
                if s != 12:
                    continue
                stock = []
                for day in (1, 15, 28, 29, 30, 31):
                    d = D(y, p, min(day, length))
                    w0 = sunday0(d)
                    stock += [float(w0 == k) - float(w0 == 0)
                              for k in range(1, 7)]
                emit(s, "stock", 0, y, p, stock)
                emit(s, "lomstock", 0, y, p, [cum_end(y, p) - centre])
                for w in range(1, 26):
                    k = count_in(labor - w * ONE, labor - ONE, first, last)
                    emit(s, "labor", w, y, p, [k / w])
                for w in range(-8, 18):
                    a, b = thanks - w * ONE, D(y, 12, 24)
                    k = count_in(a, b, first, last)
                    emit(s, "thank", w, y, p, [k / ((b - a).days + 1)])


if __name__ == "__main__":
    main()
