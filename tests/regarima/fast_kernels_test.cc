// Every fast kernel of the filter against its plain form (the Reference
// functions), bit for bit, on one table of factors: the forms each takes
// (one term, a short rising window, two factors in one pass, interleaved
// lags in runs) and the fallback to the general loop (lags that do not
// rise, three factors, a window beyond four lags), with values and
// coefficients below the tiny bound and roots near the unit circle.  The
// lane forms are compared with the plain form lane by lane, each lane with
// its own coefficients (one lane leaving a term out on the tiny bound).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "regarima/filter_lanes.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/olsreg.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// Equal to the last bit, signed zeros included; a NaN equals any NaN (an
// infinity among the values makes new NaNs, and which of two NaN operands
// an addition passes on depends on the order the compiler gives them).
bool sameBits(const Vec& a, const Vec& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(std::isnan(a[i]) && std::isnan(b[i])) &&
        std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
      return false;
  return true;
}

enum class values { mixed, tiny, smooth };

struct Case {
  const char* name;
  Vec c;  // slot 0 unused
  std::vector<std::int32_t> lag, P;
  values kind = values::mixed;
};

const Case kCases[] = {
    {"one term, lag 1", {0, 0.45}, {0, 1}, {1, 2}},
    {"one term, seasonal", {0, -0.6}, {0, 12}, {1, 2}},
    {"interleaved lags in runs", {0, 0.4, 0.2, -0.1}, {0, 5, 10, 15}, {1, 4}},
    {"window and a seasonal factor",
     {0, 0.45, 0.3, 0.6},
     {0, 1, 2, 12},
     {1, 3, 4}},
    {"window of three and two seasonal terms",
     {0, 0.4, 0.2, 0.1, 0.5, 0.2},
     {0, 1, 2, 3, 12, 24},
     {1, 4, 6}},
    // Lags 1 and 2 on rows of two values (the AR pre-sample's
    // cross-covariances): a window with no terms at lags 1 and 3.
    {"window of lags 2 and 4 and a seasonal factor",
     {0, 0.45, 0.3, 0.6},
     {0, 2, 4, 24},
     {1, 3, 4}},
    {"tiny coefficient", {0, 1e-160, 0.45, 0.6}, {0, 1, 2, 12}, {1, 3, 4}},
    {"values below the tiny bound",
     {0, 0.45, 0.6},
     {0, 1, 12},
     {1, 2, 3},
     values::tiny},
    {"near-unit root, lag 1", {0, 0.9999}, {0, 1}, {1, 2}, values::smooth},
    {"near-unit roots, airline",
     {0, 0.999, 0.9999},
     {0, 1, 12},
     {1, 2, 3},
     values::smooth},
    {"near-unit roots, tiny values",
     {0, 0.99999, 0.9999},
     {0, 1, 12},
     {1, 2, 3},
     values::tiny},
    {"fallback: lags that do not rise", {0, 0.3, 0.5}, {0, 2, 1}, {1, 3}},
    {"fallback: three factors",
     {0, 0.45, 0.6, 0.2},
     {0, 1, 12, 1},
     {1, 2, 3, 4}},
    {"fallback: window beyond four lags",
     {0, 0.3, 0.25, 0.6},
     {0, 2, 5, 24},
     {1, 3, 4}},
};

// Whether polyfilt applies: every lag of a factor at most its last one
// (a longer one would read before the start).
bool filterable(const Case& c) {
  for (std::size_t f = 1; f < c.P.size(); ++f)
    for (int j = c.P[f - 1]; j < c.P[f]; ++j)
      if (c.lag[j] > c.lag[c.P[f] - 1]) return false;
  return true;
}

constexpr int kN = 90;

Vec valuesOf(values kind, int n, int lane = 0) {
  Vec v(n);
  for (int i = 0; i < n; ++i) {
    const double x = std::cos(0.71 * i + 0.3 * lane) * (2.0 + lane);
    v[i] = kind == values::tiny     ? x * 1e-160
           : kind == values::smooth ? 1.0 + 0.01 * x
                                    : x;
  }
  if (kind == values::mixed) {
    const struct {
      int at;
      double value;
    } kSpecial[] = {{0, -0.0},
                    {3, 0.0},
                    {20, 1e-160},
                    {21, -1e-170},
                    {40, std::numeric_limits<double>::quiet_NaN()},
                    {70, std::numeric_limits<double>::infinity()}};
    for (const auto& s : kSpecial)
      if (s.at < n) v[s.at] = s.value;
  }
  return v;
}

int lastFactor(const Case& c) { return static_cast<int>(c.P.size()) - 1; }

TEST(FastKernels, ScalarFormsEqualPlainForms) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int last = lastFactor(c);
    const Vec start = valuesOf(c.kind, kN);
    for (int nStart : {1, 30, kN}) {
      Vec got = start, want = start;
      polydiv(nStart, c.c.data(), c.lag.data(), c.P.data(), 1, last, kN,
              got.data());
      polydivReference(nStart, c.c.data(), c.lag.data(), c.P.data(), 1, last,
                       kN, want.data());
      EXPECT_TRUE(sameBits(got, want)) << "polydiv from " << nStart;
    }
    Vec got = start, want = start;
    polymulf(kN, c.c.data(), c.lag.data(), c.P.data(), 1, last, got.data());
    polymulfReference(kN, c.c.data(), c.lag.data(), c.P.data(), 1, last,
                      want.data());
    EXPECT_TRUE(sameBits(got, want)) << "polymulf";
    for (int n : {kN, 29, 3}) {
      if (!filterable(c)) break;
      got = want = Vec(start.begin(), start.begin() + n);
      int gotLength = -1, wantLength = -2;
      polyfilt(n, c.c.data(), c.lag.data(), c.P.data(), 1, last, got.data(),
               gotLength);
      polyfiltReference(n, c.c.data(), c.lag.data(), c.P.data(), 1, last,
                        want.data(), wantLength);
      EXPECT_EQ(gotLength, wantLength) << "polyfilt " << n;
      EXPECT_TRUE(sameBits(got, want)) << "polyfilt " << n;
    }
  }
}

// The cross products of 1 to 7 columns (the forms of up to four columns
// in registers, four rows a pass), rows around the passes.
TEST(FastKernels, CrossProductsEqualPlainForm) {
  for (int n = 1; n <= 7; ++n)
    for (int rows : {1, 4, 7, 33}) {
      const Vec x = valuesOf(values::mixed, 90);
      const int cells = n * (n + 1) / 2;
      Vec got(cells, -1.0), want(cells, -2.0);
      // Rows of n + 1 values, of which the first n are taken.
      const int rowLength = n + 1;
      Vec m(static_cast<std::size_t>(rows) * rowLength);
      for (std::size_t i = 0; i < m.size(); ++i) m[i] = x[(i * 7) % 90];
      m[0] = 1e-160;
      xtxcross(m.data(), rows, n, rowLength, got.data());
      xtxcrossReference(m.data(), rows, n, rowLength, want.data());
      EXPECT_TRUE(sameBits(got, want)) << n << " columns, " << rows << " rows";
    }
}

#if ZOV_LANES_BUILT
// Values and coefficients laid out [index][lane]: lane l the case's values
// and coefficients scaled (the roots stay inside the circle), lane 3 with
// its first term's coefficient below the tiny bound.
Vec laneValues(values kind, int n) {
  const int L = kFilterLanes;
  Vec v(static_cast<std::size_t>(n) * L);
  for (int l = 0; l < L; ++l) {
    const Vec x = valuesOf(kind, n, l);
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i) * L + l] = x[i];
  }
  return v;
}

Vec laneCoefficients(const Case& c) {
  const int L = kFilterLanes;
  Vec v(c.c.size() * L);
  for (std::size_t k = 0; k < c.c.size(); ++k)
    for (int l = 0; l < L; ++l)
      v[k * L + l] = l == 3 && k == 1 ? 1e-161 : c.c[k] * (1.0 - 0.001 * l);
  return v;
}

TEST(FastKernels, LaneFormsEqualPlainForms) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int last = lastFactor(c);
    const Vec coefs = laneCoefficients(c);
    const Vec start = laneValues(c.kind, kN);
    for (int nStart : {1, 30, kN}) {
      Vec got = start, want = start;
      polydivLanes(nStart, coefs.data(), c.lag.data(), c.P.data(), 1, last, kN,
                   got.data());
      polydivLanesReference(nStart, coefs.data(), c.lag.data(), c.P.data(), 1,
                            last, kN, want.data());
      EXPECT_TRUE(sameBits(got, want)) << "polydivLanes from " << nStart;
    }
    Vec got = start, want = start;
    polymulfLanes(kN, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                  got.data());
    polymulfLanesReference(kN, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                           want.data());
    EXPECT_TRUE(sameBits(got, want)) << "polymulfLanes";
    // Two sequences of different lengths side by side.
    const int nB = 61;
    Vec gotA = start, wantA = start;
    Vec gotB = laneValues(c.kind, nB), wantB = gotB;
    polydivLanesPair(coefs.data(), c.lag.data(), c.P.data(), 1, last, 1, kN,
                     gotA.data(), 20, nB, gotB.data());
    polydivLanesReference(1, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                          kN, wantA.data());
    polydivLanesReference(20, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                          nB, wantB.data());
    EXPECT_TRUE(sameBits(gotA, wantA)) << "polydivLanesPair, first";
    EXPECT_TRUE(sameBits(gotB, wantB)) << "polydivLanesPair, second";
    gotA = wantA = start;
    gotB = wantB = laneValues(c.kind, nB);
    polymulfLanesPair(coefs.data(), c.lag.data(), c.P.data(), 1, last, kN,
                      gotA.data(), nB, gotB.data());
    polymulfLanesReference(kN, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                           wantA.data());
    polymulfLanesReference(nB, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                           wantB.data());
    EXPECT_TRUE(sameBits(gotA, wantA)) << "polymulfLanesPair, first";
    EXPECT_TRUE(sameBits(gotB, wantB)) << "polymulfLanesPair, second";
    if (!filterable(c)) continue;
    got = want = start;
    int gotLength = -1, wantLength = -2;
    polyfiltLanes(kN, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                  got.data(), gotLength);
    polyfiltLanesReference(kN, coefs.data(), c.lag.data(), c.P.data(), 1, last,
                           want.data(), wantLength);
    EXPECT_EQ(gotLength, wantLength);
    EXPECT_TRUE(sameBits(got, want)) << "polyfiltLanes";
  }
  for (int n = 1; n <= 7; ++n) {
    const int rows = 33;
    const Vec x = laneValues(values::mixed, rows * n);
    const int cells = n * (n + 1) / 2;
    Vec got(static_cast<std::size_t>(cells) * kFilterLanes, -1.0);
    Vec want(got.size(), -2.0);
    xtxcrossLanes(x.data(), rows, n, got.data());
    xtxcrossLanesReference(x.data(), rows, n, want.data());
    EXPECT_TRUE(sameBits(got, want)) << "xtxcrossLanes, " << n << " columns";
  }
}
#endif  // ZOV_LANES_BUILT

}  // namespace
}  // namespace zov
