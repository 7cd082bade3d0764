/*
 * Judges fitted models by their numbers alone; nothing here fits a model or keeps state between
 * calls. In the differencing test the state lies in the caller's diffCycle: diffEstRule picks how
 * a test model is estimated, diffDecide changes the difference counts and the event count e, and
 * diffCycleEnd bounds the counts and reads e to tell whether another cycle follows. In the order
 * search a bestFive gathers the candidates before bestFiveChoice weighs them against tolerances.
 * The remaining rules compare two models or adjust one, and both switch rules fall back on
 * shapeRule.
 */
#include "automdl/decisions.h"

#include <algorithm>
#include <cmath>

#include "numeric/missing.h"

namespace zov {

int countUnitRoots(const arRoot* roots, int count, double limit,
                   double& inverseModulus) {
  int units = 0;
  for (int k = 0; k < count; ++k) {
    const arRoot& z = roots[k];
    const double im = std::fabs(z.im);
    if (z.modulus <= limit && im <= 0.05 && z.re > 0) {
      ++units;
    } else if (im <= 0.02 && z.re > 0 && z.modulus > 0) {
      const double v = 1.0 / z.modulus;
      if (notFinite(inverseModulus) || inverseModulus < v) inverseModulus = v;
    }
  }
  return units;
}

namespace {

// One added difference chosen by the inverse moduli of cycle 1 (or by the
// AR coefficients standing in for them): seasonal when m1 is missing,
// regular when m2 is missing, regular when m1 > m2.
void addByModuli(diffCycle& w) {
  if (notFinite(w.m1))
    w.Dc = 1;
  else if (notFinite(w.m2))
    w.dc = 1;
  else if (w.m1 > w.m2)
    w.dc = 1;
  else
    w.Dc = 1;
}

bool present(double x) { return !notFinite(x); }

}  // namespace

int diffDecide(diffCycle& w, const diffCycleFit& fit, int s, double urCoefLimit,
               double& cancelLimit) {
  // 1. Limits.
  cancelLimit -= 0.002;
  const double V = cancelLimit;
  double T = 1.005 - urCoefLimit;
  // Undoes the subtraction above 0.869, so T stays at 0.136 after an estimation without error:
  // urCoefLimit 0.9 gives 0.105 + 0.031. After an error T is the plain 0.105.
  if (fit.estimError == 0 && urCoefLimit >= 0.869) T += urCoefLimit - 0.869;
  // 2. Stop when the fit has no estimates.
  if (isMissing(fit.phi)) return 1;
  const double phi = fit.phi, theta = fit.theta, Phi = fit.Phi,
               Theta = fit.Theta;
  const bool seas = fit.seasonal;
  // 3. Regular part.
  w.e = 0;
  w.X = 0;
  // Away from 1, phi is explosive only past 1.12 in magnitude; near 1 the bound is 1.02. A
  // near-unit phi adds a difference only when theta does not cancel it: with V = 0.1, phi 0.95
  // needs theta below 0.85 or above 1.05.
  if (std::fabs(1 - phi) > T) {
    if (std::fabs(phi) > 1.12) w.X = w.e = 1;
  } else if (phi > 1.02) {
    w.X = w.e = 1;
  } else if (std::fabs(phi - theta) > V) {
    ++w.dc;
    w.e = 1;
    w.c = w.dc + s * w.Dc;
  }
  // 4. Seasonal part.
  if (seas) {
    if (std::fabs(1 - Phi) > 0.19) {
      if (std::fabs(Phi) > 1.12) w.X = w.e = 1;
    } else if (Phi > 1.02) {
      w.X = w.e = 1;
    } else if (std::fabs(Phi - Theta) > V && w.Dc == 0) {
      w.Dc = 1;
      w.c = s + w.dc;
      // X can be 1 here only from the regular part. Its event then passes to this difference and e
      // stays 1; otherwise e rises, to 2 when step 3 has also added one.
      if (w.X == 1)
        w.X = 0;
      else
        ++w.e;
    }
  }
  // 5. Adding one difference by the inverse moduli.
  auto addingByModuli = [&w] {
    // An explosive flag has already put 1 into e. Clearing both first leaves e at 1 for the added
    // difference; at 2, step 9 would take a difference back.
    if (w.X == 1 && w.e == 1) w.X = w.e = 0;
    ++w.e;
    addByModuli(w);
  };
  // 6. AR and MA factors that nearly cancel: add a difference by the
  // inverse moduli.
  const bool cancels =
      std::fabs(phi - theta) <= V || (seas && std::fabs(Phi - Theta) <= V);
  // Steps 6 to 8 each require both counts to be 0, so at most one of them adds a difference, and
  // none does once step 3 or 4 has.
  if (w.r == 2 && w.dc == 0 && w.Dc == 0 && cancels) {
    if ((present(w.m1) && w.m1 >= 0.9) || (present(w.m2) && w.m2 >= 0.9))
      addingByModuli();
  }
  // 7. An AR factor near 1 with large inverse moduli: add a difference.
  if (w.r == 2 && w.dc == 0 && w.Dc == 0) {
    // The two pairs trade nearness against modulus: phi = 0.845 misses near1 but passes near2, and
    // then m1 must reach 0.91 instead of 0.9.
    const bool near1 =
        std::fabs(1 - phi) <= 0.15 || (seas && std::fabs(1 - Phi) <= 0.16);
    const bool mod1 =
        (present(w.m1) && w.m1 >= 0.9) || (present(w.m2) && w.m2 >= 0.88);
    const bool near2 =
        std::fabs(1 - phi) <= 0.16 || (seas && std::fabs(1 - Phi) <= 0.17);
    const bool mod2 =
        (present(w.m1) && w.m1 >= 0.91) || (present(w.m2) && w.m2 >= 0.89);
    if ((near1 && mod1) || (near2 && mod2)) addingByModuli();
  }
  // 8. An AR factor near 1: add a difference.
  if (w.r >= 2 && w.dc == 0 && w.Dc == 0 &&
      (std::fabs(1 - phi) <= 0.15 || (seas && std::fabs(1 - Phi) <= 0.25))) {
    if (!seas) {
      w.dc = 1;
    } else {
      // The AR coefficients stand in for the moduli, so the larger one decides. e is not raised
      // here; when it is 0, diffCycleEnd asks for no further cycle.
      w.m1 = phi;
      w.m2 = Phi;
      addByModuli(w);
    }
  }
  // 9. Two differences in one cycle: one is taken back.
  if (w.e == 2) {
    if (fit.estimError > 0) {
      if (std::fabs(phi) > std::fabs(Phi))
        --w.Dc;
      else
        --w.dc;
    } else if (!present(w.m1)) {
      --w.dc;
      if (!present(w.m2)) --w.Dc;
    } else if (!present(w.m2)) {
      --w.Dc;
    } else if (w.m1 > w.m2) {
      --w.Dc;
    } else {
      --w.dc;
    }
  }
  return 0;
}

int diffCycleEnd(diffCycle& w, int s, int dmax, int Dmax) {
  ++w.r;
  if (w.dc == 3) {
    w.dc = 2;
    w.e = 0;
  }
  if (w.Dc == 2) {
    w.Dc = 1;
    w.e = 0;
  }
  w.c = w.dc + s * w.Dc;
  if (w.dc > dmax || w.Dc > Dmax) {
    w.dc = std::min(w.dc, dmax);
    w.Dc = std::min(w.Dc, Dmax);
    return 0;
  }
  // r is already raised, so 2 means that cycle 1 has just ended: cycle 2 follows it even without
  // an event. Later cycles need an event, and cycle 7 is the last.
  if (w.e > 0) return w.r <= 7 ? 1 : 0;
  return w.r == 2 ? 1 : 0;
}

diffEstimation diffEstRule(int r, int status, bool rootsOutside, int p, int P,
                           double phi, double Phi, int X, int dc, int Dc) {
  diffEstimation e;
  if (status != 0) e.ml = true;
  if (r == 1) {
    if (status != 0) {
      e.start = diffStart::ar01;
    } else if (!rootsOutside && (p > 1 || (p == 1 && std::fabs(phi) > 1.02) ||
                                 (P == 1 && std::fabs(Phi) > 1.02))) {
      e.ml = true;
      e.start = diffStart::ar01;
    }
    return e;
  }
  if (status != 0) e.start = diffStart::ar01ma02;
  // X replaces the starting values even after a failed fit, while the r > 2 case keeps those
  // already set: ar01ma02 after a failure, else the Hannan-Rissanen estimates.
  if (X != 0) {
    e.ml = true;
    e.start = diffStart::all01;
  } else if (dc == 0 && Dc == 0 && r > 2) {
    e.ml = true;
  }
  return e;
}

modelOrders firstDiffTestModel(int period, bool seasonal, int firstArOrder) {
  if (!seasonal) return {firstArOrder, 0, 0, 0, 0, 0};
  int p = firstArOrder;
  if (period == 2)
    p = 1;
  else if (period == 3)
    p = std::min(firstArOrder, 2);
  else if (period == 4)
    p = firstArOrder == 4 ? 3 : firstArOrder;
  return {p, 0, 0, 1, 0, 0};
}

double meanTestCritical(int n, bool differenced) {
  if (!differenced) return n <= 80 ? 1.96 : n <= 200 ? 2.0 : 2.55;
  if (n <= 80) return 1.96;
  if (n <= 155) return 1.98;
  if (n <= 230) return 2.1;
  if (n <= 350) return 2.3;
  return 2.5;
}

// ---- order search ----

bestFive::bestFive() { clear(); }

void bestFive::clear() {
  for (orderEntry& x : e) x = orderEntry{kMissing};
}

bool bestFive::filled(int k) const { return !notFinite(e[k].v); }

// Entries stay packed from the front in rising order, which lets has stop at the first empty one;
// a sixth falls off the end. Duplicates are not looked for here.
void bestFive::insert(const orderEntry& candidate) {
  int place = -1;
  for (int i = 0; i < 5; ++i)
    if (!filled(i) || e[i].v > candidate.v) {
      place = i;
      break;
    }
  if (place < 0) return;
  for (int i = 4; i > place; --i) e[i] = e[i - 1];
  e[place] = candidate;
}

bool bestFive::has(const orderEntry& c) const {
  for (int i = 0; i < 5 && filled(i); ++i) {
    const orderEntry& x = e[i];
    if (x.p == c.p && x.d == c.d && x.q == c.q && x.P == c.P && x.D == c.D &&
        x.Q == c.Q)
      return true;
  }
  return false;
}

int bestFiveChoice(const bestFive& list, bool balanced) {
  const orderEntry* v = list.e;
  // Comparisons with a missing criterion are false: NaN does that.
  auto val = [&](int k) { return list.filled(k) ? v[k].v : NAN; };
  // Close rivals narrow the tolerances: a spread of 0.01 gives f = 0.25 and t1 = 0.0025. With
  // fewer than five entries the spread is NaN, both tests fail and f is 1.
  const double spread = std::fabs(val(0) - val(4));
  const double f = spread < 0.003 ? 0.0625 : spread < 0.03 ? 0.25 : 1.0;
  double t1 = 0.01 * f, t2 = 0.0075 * f, t3 = 0.0025 * f;
  int c = 0;
  for (int j = 1; j < 5; ++j) {
    if (!list.filled(j)) continue;
    const orderEntry& J = v[j];
    const orderEntry& C = v[c];
    const double delta = std::fabs(val(j) - val(c));
    const int oj = J.p + J.q, oc = C.p + C.q;
    const int Oj = J.P + J.Q, Oc = C.P + C.Q;
    // 0 when the AR and difference orders add up to the MA order: (0 1 1) gives 0, (3 1 1) gives
    // 3.
    const int bj = std::abs(J.p + J.d - J.q), bc = std::abs(C.p + C.d - C.q);
    const int sj = std::abs(J.P + J.D - J.Q), sc = std::abs(C.P + C.D - C.Q);
    bool take = J.p < C.p && J.q == C.q && oj > 0 && Oj == Oc && delta < t2;
    if (!take && delta < t3)
      take = (oj < oc && oj > 0 && Oj == Oc) ||
             (Oj < Oc && Oj > 0 && oj == oc) ||
             (j == 1 && oc == 0 && oj == 1 && Oj == Oc);
    if (!take && balanced)
      take = (bj < bc && Oj == Oc &&
              ((oj == oc && delta <= t1) ||
               (oj < oc && J.p > 0 && J.q > 0 && delta <= t3))) ||
             (bj >= bc && sj < sc && oj == oc && Oj == Oc && delta <= t1) ||
             (delta < t3 && bj == 0 && sj == 0) ||
             (delta < t3 && bj == 0 && oj > oc && Oj == Oc) ||
             (delta < t3 && sj == 0 && Oj > Oc && oj == oc) ||
             (delta <= t3 && sj == 0 && oj == oc && Oj > 0 && Oj < Oc);
    if (take) {
      c = j;
      // Each switch uses up tolerance by the new choice's distance from the best entry, so small
      // steps cannot drift far down the list. From t1 = 0.01, a choice 0.002 off the best leaves
      // 0.008; a tolerance below 0 accepts nothing.
      const double shrink = std::fabs(val(0) - val(j));
      t1 -= shrink;
      t2 -= shrink;
      t3 -= shrink;
    }
  }
  const orderEntry& C = v[c];
  if (C.p + C.q + C.P + C.Q == 0 && c < 4) {
    for (int k = c + 1; k < 5; ++k)
      if (list.filled(k)) return k;
  }
  return c;
}

// ---- Ljung-Box check and default-model comparison ----

namespace {

// The two shapes that near-cancel the default model's differencing: an AR
// close to one in place of a regular difference, or a seasonal AR close to
// one in place of the seasonal difference.
int shapeRule(const modelOrders& m, double firstCoef) {
  if (m.p == 1 && m.d == 0 && m.q <= 1 && m.P == 0 && m.D == 1 && m.Q == 1 &&
      firstCoef >= 0.82)
    return 4;
  if (m.p == 0 && m.d == 1 && m.q == 1 && m.P == 1 && m.D == 0 && m.Q <= 1 &&
      firstCoef >= 0.65)
    return 5;
  return 0;
}

}  // namespace

char ljungBoxSwitchRule(double c1, double se1, int N1, double c0, double se0,
                        int N0, bool sameModel, int pass, double seRatioLimit,
                        double seFactor, const modelOrders& identified,
                        double firstCoef) {
  if (N0 > N1 || sameModel) return 0;
  // The first rule that holds wins, so the order matters. In pass 1, c1 = 0.96 with c0 = 0.9 gives
  // 'D' whatever the se values; later the same pair needs se1 * seFactor > se0 and gives 'C'.
  if (c1 < 0.95 && c0 < 0.75 && se1 > se0) return 'A';
  if (pass == 1 && c1 >= 0.95 && c0 < 0.95) return 'D';
  if (c1 < 0.95 && c0 < 0.75 && c1 > c0 && se1 * seRatioLimit > se0) return 'B';
  if (c1 >= 0.95 && c0 < 0.95 && se1 * seFactor > se0) return 'C';
  switch (shapeRule(identified, firstCoef)) {
    case 4:
      return 'E';
    case 5:
      return 'F';
    default:
      return 0;
  }
}

int defaultSwitchRule(double c, double e, double c0, double e0,
                      const modelOrders& identified, double firstCoef) {
  if (c < 0.95 && c0 < 0.75 && e > e0) return 1;
  if (c < 0.95 && c0 < 0.75 && c > c0 && 1.025 * e > e0) return 2;
  if (c >= 0.95 && c0 < 0.95 && e > e0) return 3;
  return shapeRule(identified, firstCoef);
}

bool defaultCoefsSignificant(double t1, double t2, bool seasonal) {
  return std::fabs(t1) >= 1.96 || (seasonal && std::fabs(t2) >= 1.96);
}

int insignificantKind(const double* const t[4], const int order[4]) {
  int total = 0, kind = -1;
  for (int k = 0; k < 4; ++k) {
    int run = 0;
    // A kind of order 0 never reads its t pointer. Orders {2, 0, 1, 0} with t-statistics {3.0,
    // 1.0} and {2.5} give one run of 1, so kind 0; were the MA value 1.0 too, the total of 2 would
    // give -1.
    for (int j = order[k] - 1; j >= 0 && std::fabs(t[k][j]) < 1.8; --j) ++run;
    if (run > 0) kind = k;
    total += run;
  }
  return total == 1 ? kind : -1;
}

bool meanNeedsConstant(double meanT) { return std::fabs(meanT) > 1.96; }

bool finalMeanNeedsConstant(double meanT) { return std::fabs(meanT) > 2.5; }

double loweredCritical(double value, double fraction) {
  // 4.0 lowered by 0.15 gives 3.4. The floor also lifts a value that starts below it: 2.5 comes
  // back as 2.8.
  return std::max(value - fraction * value, 2.8);
}

bool constantKept(double t, bool lowThreshold) {
  // The negated comparison keeps the constant when t is NaN.
  return !(std::fabs(t) < (lowThreshold ? 1.6 : 1.96));
}

int trimDecision(const trimKind kinds[4], int n, double tLimit, int& kind) {
  kind = -1;
  const double coefLimit = n <= 150 ? 0.15 : 0.1;
  int coefficients = 0, roots = 0;
  bool candidate[4] = {};
  double smallest = 0;
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    coefficients += kinds[k].order;
    roots += kinds[k].nearRoots;
    candidate[k] = kinds[k].order >= 1 && kinds[k].nearRoots == 0 &&
                   std::fabs(kinds[k].t) < tLimit &&
                   std::fabs(kinds[k].coef) < coefLimit;
    if (candidate[k] && (!any || std::fabs(kinds[k].t) < smallest)) {
      smallest = std::fabs(kinds[k].t);
      any = true;
    }
  }
  if (coefficients == 1 || roots > 0 || !any) return 0;
  int marked = 0;
  for (int k = 0; k < 4; ++k) {
    // Exact comparison works because smallest was copied from one of these same values. kind keeps
    // the first match, while ties still raise the count.
    if (!candidate[k] || std::fabs(kinds[k].t) != smallest) continue;
    if (kind < 0) kind = k;
    ++marked;
  }
  return marked;
}

modelOrders fallbackOrders(const modelOrders& m, bool mixed, int maxSeasonal,
                           int period) {
  modelOrders f = m;
  f.p = 3;
  // P is cleared before the test for Q below reads it. With period 12 and maxSeasonal 1, an
  // unmixed (2 1 1)(1 1 0) becomes (3 1 0)(0 1 1); tested on the old P, Q would stay 0.
  if (f.D > 0) f.P = 0;
  f.q = mixed ? 1 : 0;
  if (period > 1 && maxSeasonal >= 1 && (mixed || f.P == 0)) f.Q = 1;
  return f;
}

double raisedLjungBoxLimit(double limit, int pass) {
  return limit + (pass == 1 ? 0.025 : 0.015);
}

int chooseLog(double aiccNone, double aiccLog, double diff) {
  if (std::isnan(aiccNone) || std::isnan(aiccLog)) return 0;
  // A negative diff favours the log: with -2, 100 against 101 still chooses it (100 > 99), while
  // 100 against 102 does not.
  return aiccNone > aiccLog + diff ? 1 : 0;
}

}  // namespace zov
