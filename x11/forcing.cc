#include "x11/forcing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "x11/table_dictionary.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

const double kForcingWeights[200] = {
    // quarterly end rows
    0.3101014,
    -0.0745478,
    0.0179083,
    -0.0042489,
    0.0007868,
    0.2860609,
    -0.0447286,
    0.010745,
    -0.0025493,
    0.0004721,
    0.2379797,
    0.0149095,
    -0.0035817,
    0.0008498,
    -0.0001574,
    0.165858,
    0.1043667,
    -0.0250716,
    0.0059485,
    -0.0011016,
    0.0696957,
    0.223643,
    -0.0537249,
    0.0127467,
    -0.0023605,
    0.0033525,
    0.2818963,
    -0.0436963,
    0.0103673,
    -0.0019199,
    -0.0331716,
    0.2791267,
    0.0050143,
    -0.0011897,
    0.0002203,
    -0.0398767,
    0.215334,
    0.0924069,
    -0.0219243,
    0.0040601,
    // quarterly middle rows
    -0.0167627,
    0.0905184,
    0.2184814,
    -0.0518365,
    0.0095994,
    -0.000812,
    0.0043849,
    0.2815186,
    -0.0430668,
    0.0079753,
    // monthly end rows
    0.105395,
    -0.0279005,
    0.0073776,
    -0.0019194,
    0.0003807,
    0.1044693,
    -0.0267298,
    0.007068,
    -0.0018389,
    0.0003647,
    0.102618,
    -0.0243885,
    0.0064489,
    -0.0016778,
    0.0003328,
    0.099841,
    -0.0208766,
    0.0055203,
    -0.0014362,
    0.0002849,
    0.0961383,
    -0.016194,
    0.0042821,
    -0.0011141,
    0.000221,
    0.09151,
    -0.0103407,
    0.0027344,
    -0.0007114,
    0.0001411,
    0.085956,
    -0.0033168,
    0.0008771,
    -0.0002282,
    0.0000453,
    0.0794764,
    0.0048777,
    -0.0012898,
    0.0003356,
    -0.0000666,
    0.0720711,
    0.0142429,
    -0.0037662,
    0.0009799,
    -0.0001943,
    0.0637401,
    0.0247787,
    -0.0065521,
    0.0017047,
    -0.0003381,
    0.0544835,
    0.0364852,
    -0.0096476,
    0.00251,
    -0.0004978,
    0.0443012,
    0.0493624,
    -0.0130527,
    0.0033959,
    -0.0006735,
    0.0331933,
    0.0634102,
    -0.0167673,
    0.0043624,
    -0.0008652,
    0.023256,
    0.0750521,
    -0.0189211,
    0.0049227,
    -0.0009764,
    0.0144893,
    0.0842882,
    -0.0195142,
    0.005077,
    -0.001007,
    0.0068933,
    0.0911184,
    -0.0185466,
    0.0048253,
    -0.000957,
    0.0004679,
    0.0955427,
    -0.0160183,
    0.0041675,
    -0.0008266,
    -0.0047868,
    0.0975612,
    -0.0119292,
    0.0031036,
    -0.0006156,
    -0.0088708,
    0.0971738,
    -0.0062794,
    0.0016337,
    -0.000324,
    -0.0117842,
    0.0943806,
    0.0009312,
    -0.0002423,
    0.000048,
    -0.013527,
    0.0891815,
    0.0097025,
    -0.0025243,
    0.0005007,
    -0.0140991,
    0.0815765,
    0.0200345,
    -0.0052124,
    0.0010338,
    -0.0135006,
    0.0715657,
    0.0319272,
    -0.0083065,
    0.0016475,
    -0.0117314,
    0.059149,
    0.0453807,
    -0.0118068,
    0.0023417,
    // monthly middle rows
    -0.0087915,
    0.0443265,
    0.0603949,
    -0.015713,
    0.0031165,
    -0.0061612,
    0.0310647,
    0.0729068,
    -0.0180586,
    0.0035817,
    -0.0038405,
    0.0193636,
    0.0829163,
    -0.0188434,
    0.0037373,
    -0.0018293,
    0.0092233,
    0.0904234,
    -0.0180674,
    0.0035834,
    -0.0001277,
    0.0006437,
    0.0954281,
    -0.0157308,
    0.00312,
    0.0012644,
    -0.0063752,
    0.0979305,
    -0.0118334,
    0.002347,
};

namespace {

int floorDiv(int a, int b) {
  return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

}  // namespace

int frctot(allocatorOps* pool, const double* target, const double* X, double* Y,
           int first, int last, int s, int& ys, int& ye, int forceStart) {
  // The complete years of first..last that begin at period forceStart.
  const int years = completeYears(first, last, s, forceStart, ys, ye);
  const int y0 = floorDiv(ys - 1, s), y1 = y0 + years;
  // The end weights reach five years in from each end.
  if (years < 5) return 1;
  scratchArray differences(pool, y1);
  double* d = differences.get();
  if (d == nullptr) return 2;
  for (int k = y0 + 1; k <= y1; ++k) {
    d[k] = 0.0;
    for (int p = forceStart + s * (k - 1); p <= forceStart + s * k - 1; ++p)
      d[k] += target[p] - X[p];
  }
  const double* end = kForcingWeights + (s == 4 ? 0 : 50);
  const double* middle = kForcingWeights + (s == 4 ? 40 : 170);
  for (int i = 0; i <= 2 * s - 1; ++i) {
    double a = 0.0, b = 0.0;
    for (int j = 0; j <= 4; ++j) {
      a += end[5 * i + j] * d[y0 + 1 + j];
      b += end[5 * i + j] * d[y1 - j];
    }
    Y[ys + i] = X[ys + i] + a;
    Y[ye - i] = X[ye - i] + b;
  }
  for (int k = y0 + 3; k <= y1 - 2; ++k) {
    const int p0 = forceStart + s * (k - 1);
    for (int i = 0; i <= s / 2 - 1; ++i) {
      double a = 0.0, b = 0.0;
      for (int j = 0; j <= 4; ++j) {
        a += middle[5 * i + j] * d[k - 2 + j];
        b += middle[5 * i + j] * d[k + 2 - j];
      }
      Y[p0 + i] = X[p0 + i] + a;
      Y[p0 + s - 1 - i] = X[p0 + s - 1 - i] + b;
    }
  }
  return 0;
}

int rndtot(const x11PassState& state, const double* X, double* Y, int first,
           int last, int s, int& ok) {
  constexpr double kLimit = 2147483647.0;
  const double u = powovf(10.0, state.roundDecimals);
  ok = 1;
  int a = first;
  // A value that is not finite, or that overflows the integer units, cannot
  // be rounded: the caller then goes without the rounded series.  The tests
  // are written so that a NaN fails them.
  const auto roundable = [&](double v) { return std::fabs(v) <= kLimit; };
  if (a % s == 0) {
    const double v = X[a] * u;
    if (!roundable(v)) {
      ok = 0;
      return 0;
    }
    Y[a] = std::floor(v + 0.5) / u;
    ++a;
  }
  // One calendar block holds at most 12 values.
  double f[12], err[12];
  int order[12];
  while (a <= last) {
    const int c = std::min(s * (a / s + 1), last);
    const int n = c - a + 1;
    double total = 0.0, sum = 0.0;
    for (int i = 0; i < n; ++i) {
      const double v = X[a + i] * u;
      if (!roundable(v)) {
        ok = 0;
        return 0;
      }
      f[i] = std::floor(v + 0.5);
      err[i] = f[i] - v;
      // The year's totals so far, the last value of the block included,
      // fit the integer units whatever their sign.
      total += v;
      sum += f[i];
      if (!roundable(total) || !roundable(sum)) {
        ok = 0;
        return 0;
      }
    }
    // The units by which the rounded values miss the rounded total go to
    // the values rounded most the other way: the most negative errors when
    // units are missing, the most positive when there are too many.
    // Rounding moves each value by at most half a unit, so the rounded
    // values miss the rounded total by at most n units; anything else (an
    // overflowing total) is refused before the cast.
    const double miss = std::floor(total + 0.5) - sum;
    if (!(std::fabs(miss) <= n)) {
      ok = 0;
      return 0;
    }
    const int e = static_cast<int>(miss);
    std::iota(order, order + n, 0);
    std::stable_sort(order, order + n,
                     [&](int x, int y) { return err[x] < err[y]; });
    if (e > 0) {
      for (int j = 0; j < std::min(e, n); ++j) f[order[j]] += 1.0;
    } else if (e < 0) {
      std::stable_sort(order, order + n,
                       [&](int x, int y) { return err[x] > err[y]; });
      for (int j = 0; j < std::min(-e, n); ++j) f[order[j]] -= 1.0;
    }
    for (int i = 0; i < n; ++i) Y[a + i] = f[i] / u;
    a = c + 1;
  }
  return 0;
}

namespace {

// Notes of a table that cannot be formed at some dates (catalogue 637).
constexpr int kMsgNotFormed = 9131;
constexpr int kMsgNotFormedMore = 9132;
// Dates the note lists; the rest are counted.
constexpr int kListedDates = 6;

}  // namespace

int missingWhereNotFormed(const outputLabels& labels,
                          const seriesContext& series, double* values,
                          int first, int last, int table) {
  const int period =
      series.x11Period > 0 ? series.x11Period : labels.seasonalPeriod;
  std::string dates;
  int count = 0;
  for (int t = first; t <= last; ++t) {
    if (!notFinite(values[t]) || isMissing(values[t])) continue;
    values[t] = kMissing;
    if (++count > kListedDates || period <= 0 || t < 1) continue;
    char date[kDateLabelRoom];
    datlbl({series.x11StartYear + (t - 1) / period, (t - 1) % period + 1},
           period, date);
    int n = static_cast<int>(strnlen(date, sizeof date));
    while (n > 0 && date[n - 1] == ' ') --n;
    if (!dates.empty()) dates += ", ";
    dates.append(date, static_cast<std::size_t>(n));
  }
  if (count == 0) return 0;
  char name[8] = {};
  const int slot = tableSlot(table);
  int length = slot > 0 ? xmsfmt(currentSession(), name, 7, kCatX12,
                                 kShortNameBase + slot, {})
                        : 0;
  length = std::clamp(length, 0, 7);
  while (length > 0 && name[length - 1] == ' ') --length;
  const msgArg tableArg = msgArg::chars(length, name);
  const msgArg seriesArg = msgArg::chars(
      static_cast<int>(strnlen(labels.seriesName, sizeof labels.seriesName)),
      labels.seriesName);
  const msgArg datesArg =
      msgArg::chars(static_cast<int>(dates.size()), dates.c_str());
  if (count <= kListedDates)
    xmsput(currentSession(), kCatX12, kMsgNotFormed,
           {tableArg, seriesArg, datesArg});
  else
    xmsput(currentSession(), kCatX12, kMsgNotFormedMore,
           {tableArg, seriesArg, datesArg, count - kListedDates});
  return count;
}

}  // namespace zov
