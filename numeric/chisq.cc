// Regularised incomplete gamma function by the two classical expansions:
// the power series of P(a, x) below
// x = a + 1 and the Legendre continued fraction of Q(a, x) (modified Lentz
// evaluation) above it.  The common factor x^a e^-x / Gamma(a) is formed for
// a >= 15 from the Stirling correction, exp(a (ln(1 + d) - d) - stirlc(a))
// sqrt(a / 2 pi) with d = (x - a) / a, so that no large logarithms cancel
// (Temme's form).
#include "numeric/chisq.h"

#include <cmath>
#include <numbers>

#include "numeric/beta.h"
#include "numeric/missing.h"

namespace zov {
namespace {

constexpr double kEps = 1e-17;
constexpr int kMaxTerms = 100000;

// x^a e^-x / Gamma(a).
double gammaPrefactor(double a, double x) {
  if (a >= 15.0) {
    const double d = (x - a) / a;
    const double e = a * (std::log1p(d) - d) - stirlc(a);
    return std::exp(e) * std::sqrt(a / (2.0 * std::numbers::pi));
  }
  return std::exp(a * std::log(x) - x - lgammx(a));
}

// P(a, x) / prefactor: sum over n of x^n / (a (a+1) ... (a+n)).
double seriesP(double a, double x) {
  double ap = a;
  double term = 1.0 / a;
  double sum = term;
  for (int n = 0; n < kMaxTerms; ++n) {
    ap += 1.0;
    term *= x / ap;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEps) break;
  }
  return sum;
}

// Q(a, x) / prefactor: 1/(x+1-a- 1(1-a)/(x+3-a- 2(2-a)/(x+5-a- ...))).
double fractionQ(double a, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < kEps * 4) break;
  }
  return h;
}

}  // namespace

double gammaq(double a, double x) {
  const double f = gammaPrefactor(a, x);
  if (x < a + 1.0) return 1.0 - f * seriesP(a, x);
  return f * fractionQ(a, x);
}

double chisqp(double x, int df) {
  if (std::isnan(x) || df < 1) return kMissing;
  if (x <= 0.0) return 1.0;
  if (std::isinf(x)) return 0.0;
  return gammaq(0.5 * df, 0.5 * x);
}

}  // namespace zov
