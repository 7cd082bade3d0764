#!/usr/bin/python3
"""Writes outlier_airline.csv: 144 monthly values (1990-01 to 2001-12) whose
logarithm follows the airline model (1 - B)(1 - B^12) y = (1 - 0.4 B)(1 -
0.6 B^12) a, sigma_a = 0.03, with three outliers of 6 sigma added to the log
series: an AO at observation 40, a level shift from observation 80 and a
temporary change (rate 0.7) from observation 110.

The innovations come from a portable generator (SplitMix64 and the
Box-Muller transform), so the file is the same on every machine:
    /usr/bin/python3 tests/automdl/data/make_outlier_airline.py
"""
import math
import os

MASK = (1 << 64) - 1


class splitmix64:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def uniform(self):  # in (0, 1)
        return ((self.next() >> 11) + 0.5) / float(1 << 53)


def normals(gen, n):
    out = []
    while len(out) < n:
        u1, u2 = gen.uniform(), gen.uniform()
        r = math.sqrt(-2.0 * math.log(u1))
        out += [r * math.cos(2 * math.pi * u2), r * math.sin(2 * math.pi * u2)]
    return out[:n]


def main():
    n, burn, sigma = 144, 60, 0.03
    theta, Theta = 0.4, 0.6
    gen = splitmix64(20261214)
    a = [sigma * z for z in normals(gen, n + burn)]
    # Seasonal start: a level of 5 and a fixed seasonal pattern.
    pattern = [0.00, -0.03, 0.10, 0.06, 0.05, 0.16,
               0.27, 0.26, 0.12, -0.01, -0.13, -0.02]
    y = [5.0 + pattern[t % 12] for t in range(13)]
    for t in range(13, n + burn):
        w = (a[t] - theta * a[t - 1] - Theta * a[t - 12]
             + theta * Theta * a[t - 13])
        y.append(y[t - 1] + y[t - 12] - y[t - 13] + w)
    y = y[burn:]
    size = 6 * sigma
    y[40 - 1] += size                      # AO at observation 40
    for t in range(80 - 1, n):             # LS from observation 80
        y[t] += size
    for t in range(110 - 1, n):            # TC from observation 110
        y[t] += size * 0.7 ** (t - (110 - 1))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "outlier_airline.csv"), "w") as f:
        f.write("date,value\n")
        for t in range(n):
            year, month = 1990 + t // 12, t % 12 + 1
            f.write("%04d-%02d-01,%.12g\n" % (year, month, math.exp(y[t])))


if __name__ == "__main__":
    main()
