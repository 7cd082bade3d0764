"""Writes noise.csv: 144 monthly values 100 + N(0, 1) from Python's seeded
generator (seed 4), a series on which a (4,0,4)(1,0,1) model needs more
than 500 ARMA iterations.  Run: /usr/bin/python3 noise.py > noise.csv"""
import random

r = random.Random(4)
year, month = 1990, 1
print("date,x")
for t in range(144):
    print(f"{year:04d}-{month:02d}-01,{100 + r.gauss(0, 1):.4f}")
    month += 1
    if month > 12:
        month, year = 1, year + 1
