/*
 * Scores a predicted series against an actual one, maps statistic names to numeric codes, and
 * summarises a single series. The fit routine first marks its statistics missing, then gathers
 * sums in one pass and fills in only those whose divisors and logarithms are usable, so a missing
 * result means it could not be formed. Bounded division keeps near-zero actual values from
 * overflowing the relative errors. The three public functions share no mutable state and can be
 * called in any order.
 */
#include "regarima/fit_stats.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "numeric/missing.h"

namespace zov {
namespace {

constexpr double kCap = 1.3407807929943e154;  // bound of a relative error
constexpr double kFloor = 1.491668147e-154;   // smallest usable CSS
constexpr double kMin = 2.225073858507202e-308;
constexpr double kLargest = 1.7976931348623157e308;

struct nameCode {
  const char* name;
  int code;
};
// The statistics of fit of the time-series procedures, in search order.
constexpr nameCode kFitStatNames[] = {
    {"SSE", 1},     {"MSE", 2},      {"RMSE", 3},     {"UMSE", 4},
    {"URMSE", 5},   {"RSQUARE", 10}, {"ADJ_RSQ", 11}, {"A_ADJ_RSQ", 12},
    {"RW_RSQ", 13}, {"AIC", 20},     {"AICC", 23},    {"SBC", 21},
    {"APC", 22},    {"MINERR", 30},  {"MAXERR", 31},  {"ME", 32},
    {"MAE", 33},    {"MINPE", 40},   {"MAXPE", 41},   {"MPE", 42},
    {"MAPE", 43},   {"MDAPE", 44},   {"GMAPE", 45},   {"MINSPE", 50},
    {"MAXSPE", 51}, {"MSPE", 52},    {"SMAPE", 53},   {"MDASPE", 54},
    {"MINRE", 60},  {"MAXRE", 61},   {"MRE", 62},     {"MRAE", 63},
    {"MDRAE", 64},  {"GMRAE", 65},   {"MINPPE", 70},  {"MAXPPE", 71},
    {"MPPE", 72},   {"MAPPE", 73},   {"MDAPPE", 74},  {"GMAPPE", 75},
    {"GMASPE", 55}, {"MASE", 85},    {"MINAPES", 80}, {"MAXAPES", 81},
    {"MAPES", 82},  {"MDAPES", 83},  {"GMAPES", 84}};
static_assert(std::size(kFitStatNames) == 47);

// a / b bounded at +-kCap (0 for a zero numerator) for |b| < 1.
double boundedRatio(double a, double b) {
  // With |b| below 1 the product |b| * kCap cannot overflow, so the test is made without forming
  // the quotient.
  if (std::fabs(b) >= 1 || std::fabs(a) < std::fabs(b) * kCap) return a / b;
  if (a == 0) return 0;
  // A zero denominator has no usable sign, so a decides: 5 / 0 gives kCap and -5 / 0 gives -kCap.
  const double sign = b == 0 ? a : a * b;
  return sign < 0 ? -kCap : kCap;
}

}  // namespace

int ZTSFitStats(double x0, const double* actual, const double* predicted,
                int count, int k, fitStatsRecord& r) {
  r = fitStatsRecord{};
  double* stats[] = {&r.USS,     &r.CSS,       &r.SSE,    &r.MSE,   &r.RMSE,
                     &r.UMSE,    &r.URMSE,     &r.MAPE,   &r.MAE,   &r.RSQUARE,
                     &r.ADJ_RSQ, &r.A_ADJ_RSQ, &r.RW_RSQ, &r.AIC,   &r.SBC,
                     &r.APC,     &r.MAXERR,    &r.MINERR, &r.MAXPE, &r.MINPE,
                     &r.ME,      &r.MPE};
  // A double added to the record must also join this list, or it would read 0 instead of missing
  // when it is not formed.
  for (double* s : stats) *s = kMissing;
  if (count <= 0) return 0;
  // The range: from the first to the last non-missing prediction.
  int first = 0, last = count - 1;
  while (first < count && isMissing(predicted[first])) ++first;
  while (last >= first && isMissing(predicted[last])) --last;
  // These counts cover all count positions, whereas the sums below stop at the range of
  // predictions.
  int presentActual = 0, presentPredicted = 0;
  for (int i = 0; i < count; ++i) {
    if (!isMissing(actual[i])) ++presentActual;
    if (!isMissing(predicted[i])) ++presentPredicted;
  }
  double sy = 0, syy = 0, sd = 0, sdd = 0, se = 0, see = 0, sae = 0;
  double sq = 0, saq = 0, maxE = -kLargest, minE = kLargest;
  double maxQ = -kLargest, minQ = kLargest;
  int n = 0, u = 0, t = 0;
  double prev = x0;
  for (int i = first; i <= last; ++i) {
    const double y = actual[i], p = predicted[i];
    if (!isMissing(y)) {
      sy += y;
      syy += y * y;
      if (!isMissing(prev)) {
        const double d = y - prev;
        sd += d;
        sdd += d * d;
        ++t;
      }
      if (!isMissing(p)) {
        const double e = y - p;
        ++n;
        se += e;
        see += e * e;
        sae += std::fabs(e);
        if (e > maxE) maxE = e;
        if (e < minE) minE = e;
        const double q = boundedRatio(e, y);
        // A capped quotient is left out of the percentage statistics: an error of 2 on an actual 0
        // is skipped, while an error of 0 there counts as 0.
        if (std::fabs(q) < kCap) {
          ++u;
          saq += std::fabs(q);
          sq += q;
          if (q > maxQ) maxQ = q;
          if (q < minQ) minQ = q;
        }
      }
    }
    // Missing values are carried too, so no difference spans a gap: 3, ., 5 adds nothing to sd at
    // the 5.
    prev = y;
  }
  const int N = last >= first ? last - first + 1 : 0;
  if (n >= 1) {
    r.USS = syy;
    r.CSS = syy - sy * sy / n;
    r.SSE = see;
    r.MSE = see / n;
    r.RMSE = r.MSE > 0 ? std::sqrt(r.MSE) : 0.0;
    // Without positive error degrees of freedom these stay missing. With n = 10, k = 2 and see =
    // 40, UMSE is 5 and APC is 12 / 8 / 10 * 40 = 6.
    if (n - k > 0) {
      r.UMSE = see / (n - k);
      r.URMSE = r.UMSE > 0 ? std::sqrt(r.UMSE) : 0.0;
      r.APC = (static_cast<double>(n + k) / (n - k)) / n * see;
    }
    // Actual values that do not vary give no base to compare with, so the R-square group stays
    // missing.
    if (r.CSS > kFloor) {
      r.RSQUARE = 1 - see / r.CSS;
      if (n - k > 0) {
        r.ADJ_RSQ = 1 - static_cast<double>(n - 1) * (1 - r.RSQUARE) / (n - k);
        r.A_ADJ_RSQ =
            1 - static_cast<double>(n + k) * (1 - r.RSQUARE) / (n - k);
      }
    }
    // V is the variance of the first differences about their mean, with divisor t, so the
    // reference is a random walk with drift.
    if (t > 1) {
      const double V = (sdd - sd * sd / t) / t;
      r.RW_RSQ = 1 - boundedRatio(r.MSE, V);
    }
    // A perfect fit has MSE 0, whose logarithm is not finite; AIC and SBC then stay missing.
    if (r.MSE >= kMin) {
      r.AIC = n * std::log(r.MSE) + 2.0 * k;
      r.SBC = n * std::log(r.MSE) + k * std::log(static_cast<double>(n));
    }
    r.MAXERR = maxE;
    r.MINERR = minE;
    r.ME = se / n;
    r.MAE = sae / n;
    if (u >= 1) {
      r.MAPE = 100 * saq / u;
      r.MPE = 100 * sq / u;
      r.MAXPE = 100 * maxQ;
      r.MINPE = 100 * minQ;
    }
  }
  // The counts are set even when no pair was usable, so errorDf can be negative: n = 0 and k = 2
  // give -2.
  r.errorDf = n - k;
  r.rangeCount = N;
  r.totalCount = count;
  r.missingActual = count - presentActual;
  r.missingPredicted = count - presentPredicted;
  r.paramCount = k;
  return count - r.missingActual;
}

int ZTSFitStatCode(const char* name, int length) {
  if (name == nullptr || length <= 0) return -1;
  for (const nameCode& row : kFitStatNames) {
    // Comparing lengths first keeps the index inside row.name and stops a prefix from matching;
    // name itself needs no terminator.
    if (static_cast<int>(std::strlen(row.name)) != length) continue;
    bool same = true;
    for (int i = 0; i < length && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == row.name[i];
    if (same) return row.code;
  }
  return -1;
}

void ZTSSeriesStats(const double* values, int count, seriesStatsRecord& r) {
  r = seriesStatsRecord{};
  r.valueCount = count;
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (!isMissing(values[i])) ++n;
  if (count < 1 || n == 0) {
    // With nothing but missing values, the whole series is one run.
    r.missingCount = r.shortestMissingRun = r.longestMissingRun = count;
    r.minimum = r.maximum = r.mean = r.stdDev = r.sum = kMissing;
    return;
  }
  double sx = 0, sxx = 0, lo = kLargest, hi = -kLargest;
  int run = 0, shortest = 0, longest = 0;
  bool closed = false;
  // Ends the current run of missing values, if there is one. The first run sets both extremes,
  // since the initial 0 is not a length: ., ., 1, ., 2 gives shortest 1 and longest 2.
  auto closeRun = [&] {
    if (run == 0) return;
    if (!closed || run < shortest) shortest = run;
    if (!closed || run > longest) longest = run;
    closed = true;
    run = 0;
  };
  for (int i = 0; i < count; ++i) {
    const double x = values[i];
    if (isMissing(x)) {
      ++run;
      continue;
    }
    closeRun();
    sx += x;
    sxx += x * x;
    if (x < lo) lo = x;
    if (x > hi) hi = x;
  }
  // A run that reaches the end of the series has no later value to close it.
  closeRun();
  r.nonMissingCount = n;
  r.missingCount = count - n;
  r.shortestMissingRun = shortest;
  r.longestMissingRun = longest;
  r.minimum = lo;
  r.maximum = hi;
  r.sum = sx;
  r.mean = sx / n;
  if (n >= 2) {
    const double var = (sxx - sx * sx / n) / (n - 1);
    // Rounding can push the variance of nearly equal values below zero, hence the guard before the
    // root.
    r.stdDev = var > 0 ? std::sqrt(var) : 0.0;
  } else {
    r.stdDev = kMissing;
  }
}

}  // namespace zov
