// The search for the maximum of the ARMA likelihood.
//
// A fit runs the minimiser from the default start (or a stored one) to its
// end.  The likelihood of an ARMA model can have several maxima in the
// stationary and invertible region: ridges where an AR and an MA root
// cancel (the model there is the model without both, wherever the pair
// stands), MA roots at the circle, an AR root beside an MA root near 1,
// and maxima far from the path of the default start.  So the fit is run
// again from one fixed design of starts, the same for every model (with
// regressors and a constant too, and from a stored start), and the
// highest end is kept.  The design:
//
// - Points: the first N points of a Halton sequence, n the free ARMA
//   coefficients, one dimension per coefficient: N = 8 (n + 1), or twice
//   the 2^n orthants of the coordinates where that is more (64, 128 and
//   256 points for five, six and seven coefficients), at most 32 (n + 1);
//   4 (n + 1) for n of 1 or 2; in the partial-autocorrelation coordinates of every free
//   factor, nonseasonal and seasonal, AR and MA alike (by the
//   Durbin-Levinson recursion any partial autocorrelations inside
//   (-1, 1) make a stationary, or invertible, factor, and every such
//   factor has them).  A coordinate u of the sequence is put at
//   0.995 sign(2u - 1) sqrt|2u - 1|, so that the points crowd towards -1
//   and +1 and still fill the inside.  The Halton sequence is spread
//   evenly at every count: its first N points leave empty no box of the
//   cube of volume above about (log N)^n / N, and each coordinate, and
//   each pair of coordinates, meets every cell of a grid of about N cells
//   (8 (n + 1) points: every pair of coordinates of a (2 1 2)(0 1 1)
//   model in each cell of a 7 by 7 grid).  A maximum with several
//   coordinates near -1 or +1 at once lies deep in one orthant, and the
//   minimiser reaches it from a start of that orthant only; from six
//   coefficients on the orthants outnumber 8 (n + 1) points, so the design
//   takes two points for each (the Freeny series' (3 1 3)(0 1 1) maximum
//   has four coordinates beyond 0.97 and a fifth at 0.90, an orthant of
//   the five that 2 of 64 points met and no end reached from them; of 256
//   points several reach it, and the sunspots' maximum 51 above the best
//   that 64 points gave).  A model of one or two
//   coefficients has 4 (n + 1) points: the first 12 points of the two
//   dimensions already meet every cell of a 3 by 3 grid and the first 24
//   meet no finer square grid, and the first 8 of one dimension every
//   eighth of it: more points there cover no finer grid.
// - Images by the boundary: a model of three or more coefficients takes
//   each point a second time, every coordinate at
//   0.999 sign(2u - 1) |2u - 1|^a, a = 0.1 (half of the coordinates
//   beyond 0.93, a tenth beyond 0.99); in a model with a free MA factor
//   of degree two at one of two depths, a = 0.1 or a = 0.03
//   (half beyond 0.978, a quarter beyond 0.99), the depth set by one more
//   dimension of the sequence (its coordinate below or above 1/2), so
//   that each depth has half of the images, spread as evenly as the
//   points.  Maxima lie where several partial autocorrelations are near
//   -1 or +1 at once: an MA factor close to (1 - B)^2 (its two
//   coordinates near +1 and -1) beside an AR root near 1, the model of a
//   difference too many, on six corpus series.  The minimiser reaches
//   such a maximum from a start of the same corner only: some within
//   0.02 of it in each coordinate at the boundary (monthly accidental
//   deaths, (2 1 2)(0 1 1): from 0.98 and not from 0.95), others from a
//   start less deep (the vans' drivers killed under the log: from an image
//   at 0.1 and not from the same point's at 0.03); of the points inside
//   fewer than one in a thousand has two given coordinates beyond 0.98
//   (three in a hundred of the images at 0.1, one in five at 0.03), and
//   each image lies in the orthant of its point, so the images meet the
//   corners of the cube as the points meet its orthants.  The deeper
//   images are for the models where an MA factor of degree two can come
//   close to (1 - B)^2, its two roots a pair the hold puts at the
//   boundary (heldRoots).  Elsewhere a start that deep can follow the
//   ridge of a corner for hundreds of iterations (the (1 1 1)(0 1 1) fit
//   of nino34 cost 2.4 times as much with them) and raised none of 260
//   corpus fits; and in a factor of degree three a maximum in that corner
//   has a third root at the edge of the band of the circle (the
//   accidental deaths with gaps under (3 1 3)(0 1 1) ended 2.75 higher
//   at every unit, but 0.05 apart in log likelihood between units 1 and
//   1e-30 while the hold kept the factor's other roots where the path met
//   it; with that root put on the boundary beside the held pair, the
//   estimates still some 2e-5 apart; the 256 points of seven
//   coefficients reach it with the images at 0.1, its MA factor near
//   (1 + B)^3 with all three roots held, the estimates within 1e-5 at
//   every unit), and the deeper images there raised neither the
//   sunspots' nor the Freeny series' (3 1 3)(0 1 1) fit (two points for
//   each orthant do, above).  A model
//   of one or two coefficients has no images: every start of it is
//   screened (below), and an image would cost the airline model a
//   screening pass each.
// - Root moves of the end reached (the first run's, and once more the
//   end kept when a start raised it): its mirror image (every root of
//   every free factor z taken to -z), and each real root and each complex
//   pair of every free AR and MA factor moved towards the circle (modulus
//   m to 1 - (1 - m) / 4), away from it (to m / 2) and through the origin
//   (to -z), the other roots as reached: the local moves that take a stop
//   off a ridge or off the circle.
//
// Each start is run to its end; a start of a model without regressors
// whose path comes within 0.02 in every ARMA coefficient of an end already
// reached, its objective not yet below the best by the keeping margin,
// stops there (trialEnds: it would go there and not be kept; with
// regressors the passes alternate with the regression and every start runs
// to its end; a start whose minimiser meets a step it cannot compute ends
// there, not the series).  An end replaces the best only when its objective is lower
// by the keeping margin (100 times the convergence tolerance: the log
// likelihood higher by 0.001 at the default); a first run that did not
// converge is replaced by the best converged end.  The model a step keeps
// is then refined to the stationary point of the likelihood
// (refineEstimates).
//
// Cost.  A start costs a fit (less where it stops at an end reached), so
// the whole design is for the model the statements give (ARIMA MODEL=).
// Elsewhere (the automatic model's fits, a stored model read back, the
// AICC tests' fits) every start but the mirror image is screened: it is
// run only where its objective is already below the best end's, a pass
// each (a point higher than the end shows a maximum above it); without
// regressors the screened starts' objectives come from the filter lanes,
// four starts to a run of the filter, each the objective a pass there
// gives.  The design's points do not depend on the end: they are
// evaluated during the first run already, in the lanes its forward-
// difference Jacobians leave unused (the last batch of a Jacobian fills
// the four lanes in part for two or three coefficients, or six, seven,
// ...: two lanes of four for the airline model, ten of its twelve points
// over its five iterations), each the objective a run of the lanes gives
// it, so that only the points left and the end's root moves have runs of
// their own (the airline model's 19 screened starts two runs in place of
// five); the last of those runs takes in a lane it leaves unused the
// cross point of the refinement's first Jacobian at the end
// (screenRiders and residualsAhead in rgarma.cc).  A screened point
// above the end shows nothing of a maximum whose basin it lies in, so in
// a model of three or more coefficients the
// screened point of the lowest objective is run all the same: the one
// start the screening itself picks as the most likely to end elsewhere
// (the automatic model's (1 0 2)(0 1 1) with a constant of a series of
// the tests, 270.4004 against the default start's 270.3251, is reached
// from it and from no start below the end).  The state of the first run
// is saved only when a start is run or a pass made; a search whose
// starts are all screened out puts back the coefficients alone.
// A model of one or two coefficients without regressors (the airline
// model) screens every start: its surface is low and simple, the
// minimiser moves a cancelling pair of an ARMA(1,1) apart itself
// (leaveCommonFactor), and the refinement takes the end to the stationary
// point.  A fit that goes on from estimates already made is searched from
// there when what it fits has changed (the outlier search's refits, each
// with the outliers of a pass: the screened design, as a stored model read
// back has); a stored model taken back as it was estimated had the search
// where those estimates were made.
#include "regarima/arma_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "regarima/lagroots.h"

namespace zov {

factorRoots::factorRoots(const arimaModelTables& s, int f) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
  double poly[kMost + 1] = {};
  degree = std::min(s.arimaLags[b] / period, kMost);
  poly[0] = -1;
  for (int k = a; k <= b; ++k) {
    const int j = s.arimaLags[k] / period;
    if (j <= kMost) poly[j] = s.arimaCoefficients[k];
  }
  lagroots(poly, degree, outside, re, im, mod, freq);
}

bool factorInverseRoots(const arimaModelTables& s, int f, inverseRoots& out) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  if (b < a) return false;
  for (int k = a; k <= b; ++k)
    if (s.arimaFixed[k] != 0) return false;
  const factorRoots r(s, f);
  out.n = 0;
  for (int i = 0; i < r.degree; ++i) {
    const double m2 = r.re[i] * r.re[i] + r.im[i] * r.im[i];
    if (!(m2 > 0) || !std::isfinite(m2)) return false;
    out.re[out.n] = r.re[i] / m2;
    out.im[out.n] = -r.im[i] / m2;
    ++out.n;
  }
  return out.n > 0;
}

void scaleRoots(arimaModelTables& s, int f, double factor) {
  const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
  for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
    s.arimaCoefficients[k] *= std::pow(factor, s.arimaLags[k] / period);
}

namespace {

bool inside(const inverseRoots& r) {
  for (int i = 0; i < r.n; ++i)
    if (!(std::hypot(r.re[i], r.im[i]) < 1)) return false;
  return true;
}

}  // namespace

bool rootsInside(const arimaModelTables& s, int f) {
  inverseRoots r;
  return factorInverseRoots(s, f, r) && inside(r);
}

bool allFreeInside(const arimaModelTables& s) {
  const int* G = s.factorGroups;
  inverseRoots r;
  for (int f = G[1]; f <= G[3] - 1; ++f)
    if (factorInverseRoots(s, f, r) && !inside(r)) return false;
  return true;
}

// A root with an imaginary part of rounding size and no conjugate beside
// it is real.
int conjugateOf(const inverseRoots& roots, int i) {
  constexpr double kRounding = 1e-9;
  if (roots.im[i] == 0) return i;
  const double size = 1 + std::hypot(roots.re[i], roots.im[i]);
  int best = -1;
  double gap = 0;
  for (int k = 0; k < roots.n; ++k) {
    if (k == i) continue;
    const double d = std::hypot(roots.re[k] - roots.re[i],
                                roots.im[k] + roots.im[i]);
    if (best < 0 || d < gap) {
      best = k;
      gap = d;
    }
  }
  if (best >= 0 && gap <= 1e3 * kRounding * size) return best;
  return std::abs(roots.im[i]) <= kRounding * size ? i : -1;
}

// A factor with lags left out cannot take every polynomial of its degree.
bool setFactorRoots(arimaModelTables& s, int f, const inverseRoots& roots) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
  if (b - a + 1 != roots.n) return false;
  for (int k = a; k <= b; ++k)
    if (s.arimaLags[k] != (k - a + 1) * period) return false;
  // prod (1 - r z): product[j] is the coefficient of z^j.
  std::complex<double> product[37] = {};
  product[0] = 1;
  for (int i = 0; i < roots.n; ++i) {
    const std::complex<double> r(roots.re[i], roots.im[i]);
    for (int j = i + 1; j >= 1; --j) product[j] -= r * product[j - 1];
  }
  for (int k = a; k <= b; ++k) {
    const double c = -product[k - a + 1].real();
    if (!std::isfinite(c)) return false;
    s.arimaCoefficients[k] = c;
  }
  return true;
}

namespace {

// The design's points per free coefficient and one (pointsFor), and the
// bound of a coordinate.
constexpr int kPointsPer = 8;
// Models of this many free coefficients or fewer have kPointsPerFew.
constexpr int kFewUpTo = 2;
constexpr int kPointsPerFew = 4;
// The most points per free coefficient and one.
constexpr int kMostPointsPer = 32;
// Models of this many free coefficients or fewer, without regressors,
// have the small design: every start screened by its objective.
constexpr int kScreenedUpTo = 2;
// Where the points are screened, the point of the lowest objective is run
// all the same in a model of kRunPointsFrom or more free coefficients (see
// searchDesign::runsLowestPoint).
constexpr int kRunPointsFrom = kScreenedUpTo + 1;
constexpr double kEdge = 0.995;
// The image of a point by the boundary: each coordinate v of the sequence
// put at kRim sign(v) |v|^a, a kRimPower or kDeepPower.
constexpr double kRim = 0.999;
constexpr double kRimPower = 0.1;
constexpr double kDeepPower = 0.03;
// The moves of a root of modulus m: towards the circle to
// 1 - (1 - m) kToward, away from it to m kAway.
constexpr double kToward = 0.25;
constexpr double kAway = 0.5;

// True when factor f is free with lags 1, 2, ... (times its period): the
// factors whose partial autocorrelations the design sets.
bool plainFree(const arimaModelTables& s, int f) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
  if (b < a || b - a + 1 > 36) return false;
  for (int k = a; k <= b; ++k)
    if (s.arimaFixed[k] != 0 || s.arimaLags[k] != (k - a + 1) * period)
      return false;
  return true;
}

// Sets the coefficients of plain free factor f from the partial
// autocorrelations r (one per coefficient) by the Durbin-Levinson
// recursion: phi_kk = r_k and phi_kj = phi_(k-1)j - r_k phi_(k-1)(k-j).
// Every |r_k| < 1 gives a stationary (for an MA factor, invertible)
// operator 1 - phi_1 B^s - ... - phi_d B^ds.
void setFactorPartials(arimaModelTables& s, int f, const double* r) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  const int d = b - a + 1;
  double phi[37] = {}, prev[37] = {};  // phi[j]: coefficient of lag j
  for (int k = 1; k <= d; ++k) {
    std::copy(phi, phi + k, prev);
    phi[k] = r[k - 1];
    for (int j = 1; j < k; ++j) phi[j] = prev[j] - r[k - 1] * prev[k - j];
  }
  for (int k = a; k <= b; ++k) s.arimaCoefficients[k] = phi[k - a + 1];
}

// The radical inverse of i in base b: the Halton sequence's coordinate.
double radicalInverse(int i, int b) {
  double u = 0, scale = 1.0 / b;
  for (; i > 0; i /= b, scale /= b) u += (i % b) * scale;
  return u;
}

// The first n primes, the bases of the sequence's dimensions.
std::vector<int> primes(int n) {
  std::vector<int> p;
  for (int c = 2; static_cast<int>(p.size()) < n; ++c) {
    bool prime = true;
    for (int q : p) {
      if (q * q > c) break;
      prime = prime && c % q != 0;
    }
    if (prime) p.push_back(c);
  }
  return p;
}

}  // namespace

searchDesign::searchDesign(const arimaModelTables& s, int free,
                           bool regressors, bool full)
    : end_(s.factorPointers[s.factorGroups[3] - 1]),
      free_(free),
      regressors_(regressors),
      full_(full) {}

bool searchDesign::runsLowestPoint() const {
  return !full_ && free_ >= kRunPointsFrom;
}

int searchDesign::pointsFor(int free) {
  if (free <= kFewUpTo) return kPointsPerFew * (free + 1);
  // Two points for each orthant of the coordinates where that is more
  // (five coefficients or more), up to kMostPointsPer.
  const int twiceOrthants = free < 20 ? 2 << free : 1 << 21;
  return std::clamp(twiceOrthants, kPointsPer * (free + 1),
                    kMostPointsPer * (free + 1));
}

void searchDesign::keep(const arimaModelTables& s, bool screenable,
                        bool inside, bool point) {
  if (!inside && !allFreeInside(s)) return;
  points_.push_back(point);
  starts_.emplace_back(s.arimaCoefficients, s.arimaCoefficients + end_);
  screened_.push_back((free_ <= kScreenedUpTo && !regressors_) ||
                      (screenable && !full_));
}

void searchDesign::addPoints(const arimaModelTables& s) {
  const int* G = s.factorGroups;
  int dims = 0;
  for (int f = G[1]; f <= G[3] - 1; ++f)
    if (plainFree(s, f))
      dims += s.factorPointers[f] - s.factorPointers[f - 1];
  if (dims == 0) return;
  // Where every factor that is free as a whole is set by its partial
  // autocorrelations, each point is inside the region as it is made.
  bool made = true;
  inverseRoots roots;
  for (int f = G[1]; f <= G[3] - 1; ++f)
    made = made && (plainFree(s, f) || !factorInverseRoots(s, f, roots));
  // One dimension per coordinate, and one more for the depth of the
  // point's image: the deeper images are for models with a free MA factor
  // of degree two (see the opening comment).
  const std::vector<int> base = primes(dims + 1);
  bool deep = false;
  for (int f = G[2]; f <= G[3] - 1; ++f)
    deep = deep || (plainFree(s, f) &&
                    s.factorPointers[f] - s.factorPointers[f - 1] == 2);
  pointsFixed_.assign(s.arimaFixed, s.arimaFixed + end_);
  arimaModelTables t = s;
  const int count = pointsFor(free_);
  // A model of more than kFewUpTo coefficients has each point twice: the
  // point inside, then its image by the boundary.
  const int images = free_ > kFewUpTo ? 2 : 1;
  for (int i = 1; i <= count; ++i) {
    const double depth =
        deep && radicalInverse(i, base[static_cast<std::size_t>(dims)]) >= 0.5
            ? kDeepPower
            : kRimPower;
    for (int image = 0; image < images; ++image) {
      int dim = 0;
      for (int f = G[1]; f <= G[3] - 1; ++f) {
        if (!plainFree(s, f)) continue;
        double r[36];
        const int d = s.factorPointers[f] - s.factorPointers[f - 1];
        for (int k = 0; k < d; ++k, ++dim) {
          const double v = 2 * radicalInverse(i, base[dim]) - 1;
          r[k] = image == 0
                     ? kEdge * std::copysign(std::sqrt(std::abs(v)), v)
                     : kRim * std::copysign(std::pow(std::abs(v), depth), v);
        }
        setFactorPartials(t, f, r);
      }
      keep(t, true, made, true);
    }
  }
}

bool searchDesign::addPointsOf(const searchDesign& made,
                               const arimaModelTables& s) {
  if (made.size() == 0 || made.end_ != end_ || made.free_ != free_ ||
      made.regressors_ != regressors_ || made.full_ != full_ ||
      !std::equal(made.pointsFixed_.begin(), made.pointsFixed_.end(),
                  s.arimaFixed) ||
      static_cast<int>(made.pointsFixed_.size()) != end_)
    return false;
  // The slots the points set: those of the factors free as a whole.
  std::vector<char> set(static_cast<std::size_t>(end_), 0);
  const int* G = s.factorGroups;
  for (int f = G[1]; f <= G[3] - 1; ++f)
    if (plainFree(s, f))
      for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
        set[static_cast<std::size_t>(k)] = 1;
  const std::vector<double>& first = made.starts_.front();
  for (int k = 0; k < end_; ++k)
    if (set[static_cast<std::size_t>(k)] == 0 &&
        std::memcmp(&first[static_cast<std::size_t>(k)],
                    &s.arimaCoefficients[k], sizeof(double)) != 0)
      return false;
  starts_.insert(starts_.end(), made.starts_.begin(), made.starts_.end());
  screened_.insert(screened_.end(), made.screened_.begin(),
                   made.screened_.end());
  points_.insert(points_.end(), made.points_.begin(), made.points_.end());
  return true;
}

void searchDesign::addRootMoves(const arimaModelTables& s) {
  const int* G = s.factorGroups;
  // Each free factor's roots as reached, and whether they are inside: a
  // move changes one factor, and the others are as reached.
  const auto factors = static_cast<std::size_t>(std::max(G[3], 1));
  std::vector<inverseRoots> roots(factors);
  std::vector<char> has(factors, 0), reached(factors, 1);
  for (int f = G[1]; f <= G[3] - 1; ++f) {
    const auto at = static_cast<std::size_t>(f);
    has[at] = factorInverseRoots(s, f, roots[at]);
    reached[at] = !has[at] || inside(roots[at]);
  }
  // The end's mirror image: every root of every free factor taken to -z.
  arimaModelTables mirror = s;
  for (int f = G[1]; f <= G[3] - 1; ++f)
    if (has[static_cast<std::size_t>(f)] != 0) scaleRoots(mirror, f, -1);
  keep(mirror, false);
  // One copy of the tables for every move: each sets one factor's slots,
  // put back from s after it.
  arimaModelTables t = s;
  for (int f = G[1]; f <= G[3] - 1; ++f) {
    if (has[static_cast<std::size_t>(f)] == 0) continue;
    const inverseRoots& r = roots[static_cast<std::size_t>(f)];
    const int a = s.factorPointers[f - 1], b = s.factorPointers[f];
    bool others = true;
    for (int g = G[1]; g <= G[3] - 1; ++g)
      others = others && (g == f || reached[static_cast<std::size_t>(g)]);
    for (int i = 0; i < r.n; ++i) {
      const int c = conjugateOf(r, i);
      if (c < i) continue;  // a pair is moved at its first root
      const double m = std::hypot(r.re[i], r.im[i]);
      if (!(m > 0 && m < 1)) continue;
      for (const double to : {-m, 1 - (1 - m) * kToward, m * kAway}) {
        inverseRoots moved = r;
        for (int k : {i, c}) {
          moved.re[k] *= to / m;
          moved.im[k] *= to / m;
        }
        inverseRoots now;
        if (setFactorRoots(t, f, moved) && others &&
            (!factorInverseRoots(t, f, now) || inside(now)))
          keep(t, true, true);
        std::copy(s.arimaCoefficients + a, s.arimaCoefficients + b,
                  t.arimaCoefficients + a);
      }
    }
  }
}

}  // namespace zov
