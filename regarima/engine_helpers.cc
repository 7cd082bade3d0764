/*
 * Scales, cleans and labels the data that a model fit works from. modelUnit gives a positive unit
 * taken from the extremes and transformation of the series, and varianceFloor squares it into a
 * threshold. The two likelihood builders copy the observations out of the extended series and pass
 * the copy through placeMissingStandIns, which alone edits in place. The other routines are
 * integer, extreme-value, label and row-order helpers that hand results back through reference or
 * pointer arguments; their int return is 0 even after an error, which shows only in the fatal
 * flag.
 */
#include "regarima/engine_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

double modelUnit(const seriesContext& state) {
  const double power = state.transformPower;
  const SeriesTransform transform = seriesTransform(state.transformCode);
  // Power 1 counts as untransformed too, except under the logistic, where the power is not
  // consulted.
  const bool none = transform == SeriesTransform::kNone ||
                    (transform != SeriesTransform::kLogistic &&
                     !isMissing(power) && dbleq(power, 1.0));
  const double hi = state.seriesMax, lo = state.seriesMin;
  if (isMissing(hi) || isMissing(lo)) return 1.0;
  if (!none) {
    // A power transformation (not the log, not the logistic) carries the
    // unit into the series as the unit to that power: a series whose
    // transformed values spread over less than 1 takes that spread as its
    // unit.  A wider spread keeps the unit 1: such a variance is far above
    // the floor, and the square of a spread near the largest double would
    // overflow.
    const bool boxCox = transform != SeriesTransform::kLogistic &&
                        transform != SeriesTransform::kLog &&
                        !isMissing(power) && !dbleq(power, 0.0);
    // pow needs a positive base here; the negated test also turns away a NaN minimum.
    if (!boxCox || !(lo > 0)) return 1.0;
    // With power 0.5, hi 0.04 and lo 0.01 this is (0.2 - 0.1) / 0.5 = 0.2, which becomes the unit.
    // fabs covers negative powers, which reverse the order of the two terms.
    const double spread =
        std::fabs(std::pow(hi, power) - std::pow(lo, power)) / std::fabs(power);
    return spread > 0 && spread < 1 ? spread : 1.0;
  }
  // Both ends matter: a maximum of 2 with a minimum of -50 gives 50. An all-zero series falls back
  // to 1, so the floor does not collapse to 0.
  const double unit = std::max(std::fabs(hi), std::fabs(lo));
  return std::isfinite(unit) && unit > 0 ? unit : 1.0;
}

void placeMissingStandIns(const seriesContext& state, double* y, int count) {
  if (state.missingObsCount == 0 || state.missingObsFlags == nullptr) return;
  const int first = state.posFirstObs;
  // Flags are indexed by position in the extended series, y from the first observation; nothing
  // after posLastObs is touched.
  const int n = std::min(count, state.posLastObs - first + 1);
  auto missingAt = [&](int i) {
    return state.missingObsFlags[first + i] != 0 || isMissing(y[i]);
  };
  int before = -1;  // the last observation met
  for (int i = 0; i < n; ++i) {
    if (!missingAt(i)) {
      before = i;
      continue;
    }
    // A missing value without a flag stays as it is, and is no source for its neighbours either.
    if (state.missingObsFlags[first + i] == 0) continue;
    if (before >= 0) {
      y[i] = y[before];
      continue;
    }
    // Reached only in a leading gap. With the first, second and fourth flagged, {m, m, 5, m, 7}
    // becomes {5, 5, 5, 5, 7}; with no observation at all, y is unchanged.
    int after = i + 1;
    while (after < n && missingAt(after)) ++after;
    if (after < n) y[i] = y[after];
  }
}

std::vector<double> likelihoodData(const seriesContext& state,
                                   const double* series, int count) {
  const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
  if (series == nullptr) return std::vector<double>(n, 1.0);
  std::vector<double> data(series + state.posFirstObs,
                           series + state.posFirstObs + n);
  placeMissingStandIns(state, data.data(), count);
  return data;
}

std::vector<double> observedLikelihoodData(const seriesContext& state,
                                           const double* series,
                                           const std::vector<double>& priors,
                                           int count) {
  const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
  if (series == nullptr) return std::vector<double>(n, 1.0);
  std::vector<double> data(series + state.posFirstObs,
                           series + state.posFirstObs + n);
  for (std::size_t i = 0; i < n && i < priors.size(); ++i) data[i] *= priors[i];
  placeMissingStandIns(state, data.data(), count);
  return data;
}

std::vector<double> multiplicativePriors(const calendarWork& calendar,
                                         const seriesContext& series, int first,
                                         int count) {
  std::vector<double> p(static_cast<std::size_t>(std::max(count, 0)), 1.0);
  if (calendar.priorFactors == nullptr ||
      series.priorFactorMode == PriorFactorMode::kAdditive)
    return p;
  for (int i = 0; i < count; ++i) {
    // With first 15 and priorCopyPos 12, observation 0 reads factor 3; positions outside the
    // factor table keep 1.
    const int k = first + i - series.priorCopyPos;
    if (k >= 0 && k < calendar.priorFactorRows)
      p[static_cast<std::size_t>(i)] = calendar.priorFactors[k];
  }
  return p;
}

double varianceFloor(const seriesContext& state) {
  const double unit = modelUnit(state);
  // Rescaling an untransformed series by 1000 raises the floor by 1e6, just as it does the
  // variance, so the verdict stays the same.
  return 2 * machcon(1) * unit * unit;
}

int setfatal(stepControl& state) {
  state.fatal = 1;
  return 0;
}

int x12gtstr(stepControl& state, int base, const std::int32_t* codes, int count,
             int index, char* buffer, int& length) {
  if (index < 1 || index > count) {
    xmsput(currentSession(), kCatX12, msgno::kItemNumberOutsideList,
           {"x12gtstr"});
    return setfatal(state);
  }
  std::fill(buffer, buffer + std::max(length, 0), ' ');
  char text[256];
  const int got = xmsfmt(currentSession(), text, sizeof text, kCatX12,
                         base + codes[index] - 1);
  // A failed format (negative length) copies nothing.
  const int n = std::clamp(got, 0, static_cast<int>(sizeof text));
  // On entry length is the room in buffer. No terminator is written: prterr adds its own and keeps
  // a 61st character for it.
  length = std::min(length, n);
  std::copy(text, text + length, buffer);
  return 0;
}

int iarrop(int op, std::int32_t c, const std::int32_t* x, int n, int,
           std::int32_t* y) {
  // With op held to 1..4, the default case below is division alone, which needs a nonzero c.
  if (op < 1 || op > 4) return 0;
  for (int i = 0; i < n; ++i) {
    switch (op) {
      case 1:
        y[i] = c + x[i];
        break;
      case 2:
        y[i] = x[i] - c;
        break;
      case 3:
        y[i] = c * x[i];
        break;
      default:
        y[i] = x[i] / c;
        break;  // C++ division truncates toward 0
    }
  }
  return 0;
}

int imaxabs(const std::int32_t* x, int n, int& index, std::int32_t& value) {
  index = 0;
  if (n <= 0) return 0;
  index = 1;
  value = std::abs(x[0]);
  for (int i = 1; i < n; ++i) {
    // The strict comparison keeps the first of equals: {-4, 4} gives index 1.
    if (std::abs(x[i]) > value) {
      value = std::abs(x[i]);
      index = i + 1;
    }
  }
  return 0;
}

int lagdeg(const std::int32_t* lags, const std::int32_t* P, int first, int last,
           std::int32_t& degree) {
  degree = 0;
  // P[f] is one past the last slot of factor f. With P[1] = 3, P[2] = 4, lags[2] = 2 and lags[3] =
  // 12, factors 1..2 give 14.
  for (int f = first; f <= last; ++f) degree += lags[P[f] - 1];
  return 0;
}

int dmaxabs(const double* x, int n, double& value) {
  double m = 0;
  // A NaN element is passed over, since its comparison with m is false.
  for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(x[i]));
  value = m;
  return 0;
}

int dminabs(const double* x, int n, double& value) {
  if (n <= 0) {
    value = 0;
    return 0;
  }
  // Seeded from the data, because a start at 0 would win every comparison.
  double m = std::fabs(x[0]);
  for (int i = 1; i < n; ++i) m = std::min(m, std::fabs(x[i]));
  value = m;
  return 0;
}

int revrows(const double* src, int nrows, int ncols, double* dst) {
  // Rows i and nrows + 1 - i (1-based) are exchanged through a temporary, so
  // dst may be src; the middle row of an odd count is copied to itself.
  for (int i = 0; i < (nrows + 1) / 2; ++i) {
    // Five rows pair as 0-4, 1-3 and 2-2. Stopping at nrows / 2 would leave the middle row of a
    // separate dst unset.
    const int k = nrows - 1 - i;
    for (int j = 0; j < ncols; ++j) {
      const double t = src[i * ncols + j];
      dst[i * ncols + j] = src[k * ncols + j];
      dst[k * ncols + j] = t;
    }
  }
  return 0;
}

}  // namespace zov
