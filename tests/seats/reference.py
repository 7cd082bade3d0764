#!/usr/bin/python3
"""Reference values for the SEATS numerics tests, computed independently.

Partial fractions by collocation on a frequency grid, pseudo-spectrum minima
on a dense grid refined with scipy's minimize_scalar, spectral factors from
numpy.roots, filter weights by inverse FFT.  Nothing here follows the
library's own algorithms.

Polynomials are numpy arrays in ascending powers of B (constant first).
Usage: /usr/bin/python3 tests/seats/reference.py <case>
"""
import sys

import mpmath
import numpy as np
from numpy.polynomial import polynomial as P
from scipy.optimize import minimize_scalar


def acgf_cos(a):
    """Cosine coefficients of |a(e^iw)|^2."""
    a = np.asarray(a, float)
    n = len(a)
    c = np.zeros(n)
    for k in range(n):
        c[k] = (1 if k == 0 else 2) * np.dot(a[: n - k], a[k:])
    return c


def cos_eval(c, w):
    w = np.atleast_1d(w)
    return np.cos(np.outer(w, np.arange(len(c)))) @ np.asarray(c, float)


def cos_mul(a, b):
    """Product of cosine polynomials, through Laurent coefficients."""
    la = np.concatenate([a[:0:-1] / 2, [a[0]], a[1:] / 2])
    lb = np.concatenate([b[:0:-1] / 2, [b[0]], b[1:] / 2])
    p = np.convolve(la, lb)
    m = (len(p) - 1) // 2
    return np.concatenate([[p[m]], 2 * p[m + 1:]])


def grid_min(num, den, lo=0.0, hi=np.pi):
    w = np.linspace(lo, hi, 40001)
    dv = cos_eval(den, w)
    with np.errstate(divide="ignore", invalid="ignore"):
        g = np.where(dv > 1e-10, cos_eval(num, w) / dv, np.inf)
    i = int(np.argmin(g))
    a, b = w[max(i - 1, 0)], w[min(i + 1, len(w) - 1)]
    f = lambda x: (cos_eval(num, x) / cos_eval(den, x))[0]
    best = (g[i], w[i])
    if b > a:
        r = minimize_scalar(f, bounds=(a, b), method="bounded",
                            options={"xatol": 1e-13})
        if r.fun < best[0]:
            best = (r.fun, r.x)
    return best


def factor(c):
    """s2, theta with s2 |theta|^2 = cosine series c, theta invertible."""
    c = np.asarray(c, float)
    n = len(c) - 1
    if n == 0:
        return c[0], np.array([1.0])
    laurent = np.concatenate([c[:0:-1] / 2, [c[0]], c[1:] / 2])
    roots = np.roots(laurent[::-1])
    # Double roots on the unit circle (the canonical zeros) come out of
    # numpy.roots to about 1e-8; polish them in 50-digit arithmetic.
    mpmath.mp.dps = 50
    roots = mpmath.polyroots([mpmath.mpf(x) for x in laurent[::-1]],
                             maxsteps=200, extraprec=200,
                             roots_init=[mpmath.mpc(r) for r in roots])
    roots = sorted(roots, key=lambda r: abs(r))[:n]  # inverse roots of theta
    poly = [mpmath.mpf(1)]
    for r in roots:
        poly = [a - r * b for a, b in zip(poly + [0], [0] + poly)]
    theta = np.array([float(mpmath.re(x)) for x in poly])
    return c[0] / np.dot(theta, theta), theta


def decompose(theta, phiT, phiS, phiC):
    """Canonical decomposition: dict of the quantities the tests compare."""
    theta, phiT, phiS, phiC = (np.asarray(x, float) for x in
                               (theta, phiT, phiS, phiC))
    N = acgf_cos(theta)
    DT, DS, DC = acgf_cos(phiT), acgf_cos(phiS), acgf_cos(phiC)
    D = cos_mul(cos_mul(DT, DC), DS)
    L = len(D)
    present = dict(T=len(phiT) > 1, S=len(phiS) > 1, C=len(phiC) > 1)
    dens = dict(T=DT, S=DS, C=DC)
    # Unknowns: quotient (when deg theta >= deg D) and each numerator of
    # one place fewer than its denominator; solve N = Q D + sum N_X D/D_X on
    # a grid (an identity of trigonometric polynomials).
    nq = len(N) - L + 1 if len(N) >= L else 0
    w = np.linspace(0.01, np.pi - 0.01, 400)
    cols, names = [], []
    for k in range(nq):
        cols.append(np.cos(k * w) * cos_eval(D, w)); names.append(("Q", k))
    for x in "TSC":
        if not present[x]:
            continue
        other = np.array([1.0])
        for y in "TSC":
            if y != x and present[y]:
                other = cos_mul(other, dens[y])
        for k in range(len(dens[x]) - 1):
            cols.append(np.cos(k * w) * cos_eval(other, w)); names.append((x, k))
    A = np.array(cols).T
    sol = np.linalg.lstsq(A, cos_eval(N, w), rcond=None)[0]
    out = {"Q": np.zeros(max(nq, 1))}
    for x in "TSC":
        out["N" + x] = np.zeros(len(dens[x]))
    for (x, k), v in zip(names, sol):
        (out["Q"] if x == "Q" else out["N" + x])[k] = v
    if len(N) > L:  # quotient to the transitory
        present["C"] = True
        qc = cos_mul(out["Q"], DC)
        nc = np.zeros(max(len(qc), len(out["NC"])))
        nc[: len(out["NC"])] += out["NC"]
        nc[: len(qc)] += qc
        out["NC"] = nc
        dc = np.zeros(len(nc)); dc[: len(DC)] = DC; dens["C"] = dc
    vu = 0.0 if len(N) > L else out["Q"][0]
    for x in "TSC":
        m, at = (0.0, 0.0)
        if present[x]:
            m, at = grid_min(out["N" + x], dens[x])
            if x == "S":
                m = min(m, 10.0)
        out["m" + x], out["at" + x] = m, at
        vu += m
    out["Vu"] = vu
    for x in "TSC":
        if present[x]:
            star = out["N" + x] - out["m" + x] * dens[x]
            out["N*" + x] = star
            out["s2" + x], out["theta" + x] = factor(star)
        else:
            out["s2" + x], out["theta" + x] = 0.0, np.array([1.0])
    phiTC = P.polymul(phiT, phiC)
    if present["S"]:
        A = vu * acgf_cos(phiTC)
        def add(a, b):
            r = np.zeros(max(len(a), len(b))); r[: len(a)] += a; r[: len(b)] += b
            return r
        if present["T"]:
            A = add(A, out["s2T"] * acgf_cos(P.polymul(out["thetaT"], phiC)))
        if present["C"]:
            A = add(A, out["s2C"] * acgf_cos(P.polymul(out["thetaC"], phiT)))
        out["s2A"], out["thetaA"] = factor(A)
    else:
        out["s2A"], out["thetaA"] = 1.0, theta
    return out


def airline(th, TH, s):
    theta = P.polymul([1, -th], np.r_[1, np.zeros(s - 1), -TH])
    phiT = np.array([1.0, -2.0, 1.0])
    phiS = np.ones(s)
    return theta, phiT, phiS, np.array([1.0])


def show(name, v):
    v = np.atleast_1d(v)
    print(name, " ".join("%.10f" % x for x in v))


def case_airline(s):
    d = decompose(*airline(0.4018, 0.5569, s))
    for k in ("Q", "NT", "NS", "N*T", "N*S", "thetaT", "thetaS", "thetaA"):
        show(k, d[k])
    for k in ("mT", "atT", "mS", "atS", "Vu", "s2T", "s2S", "s2A"):
        show(k, d[k])
    return d


def filter_weights(V, theta_c, phi_c, phi_n, theta, H=40, M=1 << 16):
    """xi(B,F) = V theta_c(B) theta_c(F) phi_n(F) / (phi_c(B) theta(F)) by
    inverse FFT: weights of B^k for k = -H..H."""
    w = 2 * np.pi * np.arange(M) / M
    z = np.exp(-1j * w)  # B
    ev = lambda a, x: P.polyval(x, np.asarray(a, float))
    xi = V * ev(theta_c, z) * ev(theta_c, 1 / z) * ev(phi_n, 1 / z) / (
        ev(phi_c, z) * ev(theta, 1 / z))
    c = np.real(np.fft.ifft(xi))
    return np.array([c[k % M] for k in range(-H, H + 1)])


def case_filters():
    th, TH = 0.4018, 0.5569
    theta, phiT, phiS, _ = airline(th, TH, 12)
    d = decompose(theta, phiT, phiS, [1.0])
    # irregular: V_u * phi(F) / theta(F), phi = phiT phiS
    phi = P.polymul(phiT, phiS)
    ev = lambda a, x: P.polyval(x, np.asarray(a, float))
    # phi has unit roots: expand phi(F)/theta(F) as a power series in F.
    psi = np.zeros(20)
    num = np.zeros(20); num[: len(phi)] = phi
    for k in range(20):
        psi[k] = num[k] - sum(theta[j] * psi[k - j]
                              for j in range(1, min(k, len(theta) - 1) + 1))
    show("irregularF0_3", d["Vu"] * psi[:4])
    show("irregularF12", d["Vu"] * psi[12])
    # estimator weights of the trend and seasonal on the series:
    # nu = s2X thetaX thetaX* phi_other phi_other* / (theta theta*)
    M = 1 << 16
    w = 2 * np.pi * np.arange(M) / M
    z = np.exp(-1j * w)
    tt = np.abs(ev(theta, z)) ** 2
    nuT = d["s2T"] * np.abs(ev(d["thetaT"], z) * ev(phiS, z)) ** 2 / tt
    nuS = d["s2S"] * np.abs(ev(d["thetaS"], z) * ev(phiT, z)) ** 2 / tt
    cT = np.real(np.fft.ifft(nuT)); cS = np.real(np.fft.ifft(nuS))
    show("trendNu0_3", cT[:4]); show("trendNu12", cT[12])
    show("seasonalNu0_2", cS[:3]); show("seasonalNu12", cS[12])


def case_small():
    """Stationary estimator filter, ARMA autocovariances, power series and
    cross-correlations."""
    # compflt: phi_c = 1 - 0.5B + 0.2B^2, theta = 1 - 0.4B - 0.1B^2,
    # theta_c = 1 - 0.3B, phi_n = 1 - 0.6B, V = 0.7
    wts = filter_weights(0.7, [1, -0.3], [1, -0.5, 0.2], [1, -0.6],
                         [1, -0.4, -0.1], H=12)
    show("compflt_k-3..3", wts[12 - 3: 12 + 4])
    show("compflt_k-10,10", [wts[2], wts[22]])
    from statsmodels.tsa.arima_process import arma_acovf
    show("acovf", arma_acovf([1, -0.5, 0.3], [1, 0.4, -0.2, 0.1], nobs=6,
                             sigma2=1.7))
    from scipy.signal import lfilter
    imp = np.zeros(8); imp[0] = 1
    show("lfilter", lfilter([1, 0.3, -0.2], [2, -0.6, 0.1], imp) * 1.5)
    x = np.array([1.0, 3, 2, 5, 4, 6, 5, 8, 7, 9])
    y = np.array([2.0, 1, 4, 6, 5, 3, 7, 6, 8])
    xs, ys = x[-9:] - x[-9:].mean(), y - y.mean()
    c = np.correlate(xs, ys, "full") / 9 / np.sqrt(xs.var() * ys.var())
    show("crosscorr_k-2..2", c[8 - 2: 8 + 3])


def case_ima():
    for th in (-0.5, 0.0, 0.5, 0.9):
        d = decompose([1, -th], [1.0, -1.0], [1.0], [1.0])
        print("theta=%g Vu=%.12f s2T=%.12f thetaT=%s" %
              (th, d["Vu"], d["s2T"], d["thetaT"]))


if __name__ == "__main__":
    case = sys.argv[1] if len(sys.argv) > 1 else "airline"
    if case == "airline":
        case_airline(12)
    elif case == "quarterly":
        case_airline(4)
    elif case == "ima":
        case_ima()
    elif case == "filters":
        case_filters()
    elif case == "small":
        case_small()
    elif case == "inadmissible":
        show("Vu", decompose(*airline(0.9, -0.9, 12))["Vu"])
