// Polynomial products and division in lag and cosine form, the dense
// Gauss-Jordan solver of the SEATS systems and the array mean.
#include <algorithm>
#include <cmath>

#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

void polymul_(const double* a, const int* na, const double* b, const int* nb,
              double* c, int* nc) {
  const int lb = *nb;
  const int la = *na;
  *nc = la + lb - 1;
  double copy[300];
  std::copy(b, b + lb, copy);  // c may be b
  std::fill(c, c + *nc, 0.0);
  for (int i = 0; i < la; ++i)
    for (int j = 0; j < lb; ++j) c[i + j] += a[i] * copy[j];
}

void polyfold_(const double* a, const int* na, const double* b, const int* nb,
               double* c, int* nc) {
  *nc = std::max(*na, *nb);
  std::fill(c, c + *nc, 0.0);
  for (int i = 0; i < *na; ++i)
    for (int j = 0; j < *nb; ++j) c[std::abs(i - j)] += a[i] * b[j];
}

// cos(i w) cos(j w) = (cos((i + j) w) + cos(|i - j| w)) / 2.
void polysym_(const double* a, const int* na, const double* b, const int* nb,
              double* c, int* nc) {
  const int la = *na;
  const int lb = *nb;
  const int n = la + lb - 1;
  *nc = n;
  double folded[166] = {};
  double product[166] = {};
  double copy[300];
  std::copy(b, b + lb, copy);
  for (int i = 0; i < la; ++i)
    for (int j = 0; j < lb; ++j) {
      product[i + j] += a[i] * copy[j];
      folded[std::abs(i - j)] += a[i] * copy[j];
    }
  for (int k = 0; k < n; ++k) c[k] = (product[k] + folded[k]) * 0.5;
}

// Long division from the highest term down.  A quotient term q[k] cos(k w)
// times b[j] cos(j w) puts q[k] b[j] / 2 at k + j and at |k - j|, hence the
// factor 2 for k > 0 and the separate constant divisor.  A dividend shorter
// than the divisor less one leaves the upper remainder places at 0.
void polydiv_(const double* a, const int* na, const double* b, const int* nb,
              double* q, int* nq, double* r, int* nr) {
  const int la = *na;
  const int lb = *nb;
  double w[100] = {};
  std::copy(a, a + la, w);
  int quotient = la - lb + 1;
  *nq = quotient;
  if (quotient < 1) {
    *nq = 0;
  } else if (lb == 1) {
    for (int k = 0; k < la; ++k) q[k] = a[k] / b[0];
    r[0] = 0;
    *nr = 0;
    return;
  } else {
    for (int i = 0; i < quotient; ++i) {
      const int k = quotient - 1 - i;
      const double d = w[la - 1 - i] / b[lb - 1];
      if (k > 0) {
        q[k] = 2 * d;
        for (int j = 0; j < lb; ++j) {
          w[k + j] -= d * b[j];
          w[std::abs(k - j)] -= d * b[j];
        }
      } else {
        q[0] = d;
        for (int j = 0; j < lb; ++j) w[j] -= d * b[j];
      }
    }
  }
  *nr = lb - 1;
  for (int k = 0; k < lb - 1; ++k) r[k] = w[k];
}

namespace {

// Gauss-Jordan elimination with the pivot rows taken from the last up and
// the pivot column chosen along the row.  `inclusive` admits a pivot of
// magnitude exactly 1e-30 (the partial-fraction system); the solver proper
// asks for more.  A row without an admissible candidate is singular: -3.
int gaussJordan(double* a, int n, int m, bool inclusive) {
  auto at = [a](int i, int j) -> double& {  // 1-based row and column
    return a[(j - 1) * kSystemRows + (i - 1)];
  };
  int flag[kSystemColumns + 1] = {};
  // An entry of a pivot row within 1e-15 of zero is rounding left over and
  // is cleared.  The coefficients are of the size of 1; a right-hand side
  // has the units of what it holds (the values of a series), so its entries
  // are judged against the column's largest magnitude where that is below
  // 1: a series in units of 1e-16 keeps its values.
  double zero[kSystemColumns + 1];
  for (int l = 1; l <= n + m; ++l) {
    double size = 1;
    if (l > n) {
      size = 0;
      for (int i = 1; i <= n; ++i) size = std::max(size, std::fabs(at(i, l)));
    }
    zero[l] = 1e-15 * std::min(size, 1.0);
  }
  for (int step = 1; step <= n; ++step) {
    const int p = n - step + 1;
    int best = 0;
    double bestSize = 1e-30;
    for (int c = 1; c <= n; ++c) {
      if (flag[c] != 0) continue;
      const double size = std::fabs(at(p, c));
      if (size > bestSize || (inclusive && best == 0 && size == 1e-30)) {
        best = c;
        bestSize = size;
      }
    }
    if (best == 0) return -3;
    flag[best] = p;
    const double v = at(p, best);
    if (v == 0) return -3;
    double d = 1 / v;
    if (d >= -1e-15 && d <= 1e-15) d = 0;
    for (int k = 1; k <= n; ++k) {
      if (k == p || std::fabs(at(k, best)) < 1e-13) continue;
      const double t = at(k, best) * d;
      for (int l = 1; l <= n + m; ++l) {
        double e = at(p, l);
        if (e >= -zero[l] && e <= zero[l]) {
          at(p, l) = 0;
          e = 0;
        }
        if (flag[l] == 0) at(k, l) -= e * t;
      }
    }
    for (int l = 1; l <= n + m; ++l)
      if (flag[l] == 0) at(p, l) *= d;
  }
  double buffer[kSystemRows + 1];
  for (int l = n + 1; l <= n + m; ++l) {
    for (int r = 1; r <= n; ++r) buffer[r] = at(flag[r], l);
    for (int r = 1; r <= n; ++r) at(r, l) = buffer[r];
  }
  return 0;
}

}  // namespace

int gjsolve_(double* a, const int* n, const int* m) {
  return gaussJordan(a, *n, *m, false);
}

int gjsolveInclusive(double* a, int n, int m) {
  return gaussJordan(a, n, m, true);
}

double amean_(const int* n, const double* x) {
  double sum = 0;
  for (int i = 0; i < *n; ++i) sum += x[i];
  return sum / static_cast<double>(*n);
}

}  // namespace zov
