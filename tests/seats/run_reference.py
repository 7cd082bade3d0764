#!/usr/bin/python3
"""Reference values for the tests of the SEATS run, computed independently.

Exact-likelihood criteria by a dense Cholesky factor of the MA covariance,
forecasts by statsmodels' Kalman filter on the differenced series, roots by
numpy.roots, psi-weights by power-series division.

Usage: /usr/bin/python3 tests/seats/run_reference.py <case>
"""
import csv
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def airline():
    path = os.path.join(HERE, "..", "..", "examples", "data", "airline.csv")
    with open(path) as f:
        return np.array([float(r["passengers"]) for r in csv.DictReader(f)])


def airline_ma(th, bth, s=12):
    a = np.zeros(s + 2)
    a[0], a[1], a[s], a[s + 1] = 1, -th, -bth, th * bth
    return a


def ma_criterion(w, ma):
    """w' S^-1 w det(S)^(1/m) with S the covariance of an MA process of
    unit innovation variance and polynomial ma (constant first)."""
    m, q = len(w), len(ma) - 1
    acov = np.array([np.dot(ma[: q + 1 - k], ma[k:]) for k in range(q + 1)])
    col = np.zeros(m)
    col[: min(m, q + 1)] = acov[: min(m, q + 1)]
    S = np.array([[col[abs(i - j)] for j in range(m)] for i in range(m)])
    L = np.linalg.cholesky(S)
    y = np.linalg.solve(L, w)
    logdet = 2 * np.sum(np.log(np.diag(L)))
    return float(y @ y) * np.exp(logdet / m)


def case_exlik():
    # MA(1) theta 0.5, s = 4, z = (1, 2)
    print("ma1", repr(ma_criterion(np.array([1.0, 2.0]), np.array([1, -0.5]))))
    z = np.log(airline())
    w = z[13:] - z[12:-1] - z[1:-12] + z[:-13]
    print("airline", repr(ma_criterion(w, airline_ma(0.4018, 0.5569))))
    w2 = w - w.mean()
    print("airline-mean", repr(ma_criterion(w2, airline_ma(0.4018, 0.5569))))


def case_forecast():
    from statsmodels.tsa.statespace.sarimax import SARIMAX

    z = np.log(airline())
    w = z[13:] - z[12:-1] - z[1:-12] + z[:-13]
    mod = SARIMAX(w, order=(0, 0, 1), seasonal_order=(0, 0, 1, 12), trend="n")
    res = mod.filter(np.array([-0.4018, -0.5569, 1.0]))
    wf = res.forecast(30)
    x = list(z)
    for h in range(30):
        n = len(x)
        x.append(x[n - 1] + x[n - 12] - x[n - 13] + wf[h])
    print("log forecasts 1, 12, 24, 30:",
          [repr(x[144]), repr(x[155]), repr(x[167]), repr(x[173])])


def case_roots():
    for c in [(0.4, 0.11, -0.03), (2.5195, -2.4395, 0.9)]:
        r = np.roots([1, -c[0], -c[1], -c[2]])
        print(c, [repr(v) for v in sorted(r.real[abs(r.imag) < 1e-9])])


def case_psi():
    th = airline_ma(0.4018, 0.5569)
    phi = np.zeros(14)
    phi[0], phi[1], phi[12], phi[13] = 1, -1, -1, 1
    psi = np.zeros(25)
    for k in range(25):
        v = th[k] if k < len(th) else 0
        for j in range(1, min(k, 13) + 1):
            v -= phi[j] * psi[k - j]
        psi[k] = v
    print("psi 0..24:", [round(v, 10) for v in psi])


def case_loglike():
    import timeit

    from statsmodels.tsa.statespace.sarimax import SARIMAX

    z = np.log(airline())
    mod = SARIMAX(z, order=(0, 1, 1), seasonal_order=(0, 1, 1, 12))
    p = np.array([-0.4018, -0.5569, 0.0014])
    t = timeit.timeit(lambda: mod.loglike(p), number=200) / 200
    print("SARIMAX loglike per call (s):", t)


if __name__ == "__main__":
    globals()["case_" + sys.argv[1]]()
