/*
 * Turns SI ratios into seasonal factors and can choose the moving average from how strongly the
 * irregular moves against the seasonal. msrsel drives the whole path: for the automatic code 6 it
 * settles a filter, then measures the ratios over the full span and has sesfil compute the
 * factors. Both steps copy the values of one period after another into 1-based scratch vectors and
 * work on them there. The factors go back to x11SeasonalFactors and are centred, with
 * x11OutlierAdjusted overwritten as the work array. Settings hold filter codes, while smoothPeriod
 * takes kinds, which filterKind derives from them.
 */
#include "x11/seasonal_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/one_based.h"
#include "numeric/power.h"
#include "output/factoid.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {

// Five rows of 6, 7, 8, 9 and 10 weights, 40 in all, read by endwgt. Row j serves the j-th value
// from either end, and its first weight falls on the outermost value.
const double kEndWeights3x9[40] = {
    0.246, 0.221, 0.197, 0.173, 0.112, 0.051,                       //
    0.208, 0.192, 0.176, 0.16,  0.144, 0.092, 0.028,                //
    0.173, 0.163, 0.154, 0.143, 0.133, 0.123, 0.079, 0.032,         //
    0.141, 0.137, 0.132, 0.128, 0.123, 0.117, 0.113, 0.075, 0.034,  //
    0.084, 0.12,  0.118, 0.117, 0.116, 0.114, 0.113, 0.111, 0.073, 0.034};

// Eight rows of 9 to 16 weights, 100 in all, laid out as in the 3x9 table. The rounded weights of
// a row need not add up to exactly 1, which is why endwgt divides by their sum.
const double kEndWeights3x15[100] = {
    0.16,    0.16,    0.16,    0.16,    0.16,    0.06667, 0.06667, 0.04444,
    0.02222,  //
    0.14667, 0.14667, 0.14667, 0.14667, 0.14667, 0.06667, 0.06667, 0.06667,
    0.04444, 0.0222,  //
    0.13333, 0.13333, 0.13333, 0.13333, 0.13333, 0.06667, 0.06667, 0.06667,
    0.06667, 0.04444, 0.02223,  //
    0.12,    0.12,    0.12,    0.12,    0.12,    0.06667, 0.06667, 0.06667,
    0.06667, 0.06667, 0.04444, 0.02221,  //
    0.10667, 0.10667, 0.10667, 0.10667, 0.10667, 0.06667, 0.06667, 0.06667,
    0.06667, 0.06667, 0.06667, 0.04444, 0.02219,  //
    0.09333, 0.09333, 0.09333, 0.09333, 0.09333, 0.06667, 0.06667, 0.06667,
    0.06667, 0.06667, 0.06667, 0.06667, 0.04444, 0.02222,  //
    0.08,    0.08,    0.08,    0.08,    0.08,    0.06667, 0.06667, 0.06667,
    0.06667, 0.06667, 0.06667, 0.06667, 0.06667, 0.04444, 0.0222,  //
    0.04889, 0.07111, 0.07111, 0.07111, 0.07111, 0.06667, 0.06667, 0.06667,
    0.06667, 0.06667, 0.06667, 0.06667, 0.06667, 0.06667, 0.04444, 0.0222};

// Writes y only where the whole window fits and leaves e - 1 positions at each end to the caller.
// A 3x5 over 1..10 has e = 4 and weights 1, 2, 3, 3, 3, 2, 1 over 15, so it fills 4..7. The arrays
// must not overlap, since later windows still read x at positions already written in y.
int cmpma(const double* x, double* y, int first, int last, int b, int c) {
  // The b x c average is one filter of b + c - 1 terms with the integer
  // weights min(i + 1, b, c, b + c - 1 - i), i = 0 .. b + c - 2, over
  // x(t - e + 1 + i), scaled by 1 / (b c).
  const int e = (b + c) / 2;
  const int terms = b + c - 1;
  constexpr int kMaxTerms = 64;
  double w[kMaxTerms];
  const double scale = 1.0 / (static_cast<double>(b) * c);
  for (int i = 0; i < terms && terms <= kMaxTerms; ++i)
    w[i] = std::min({i + 1, b, c, terms - i});
  for (int t = first + e - 1; t <= last - e + 1; ++t) {
    double sum = 0.0;
    // Beyond 64 terms the weight array is left unfilled, and the double loop adds up the same
    // products term by term.
    if (terms <= kMaxTerms) {
      for (int i = 0; i < terms; ++i) sum += w[i] * x[t - e + 1 + i];
    } else {
      for (int j = 0; j < b; ++j)
        for (int k = 0; k < c; ++k) sum += x[t - e + 1 + j + k];
    }
    y[t] = sum * scale;
  }
  return 0;
}

namespace {

double mean(const double* x, int n) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += x[i];
  return sum / n;
}

// The seasonal filter's per-period work vectors: x and y of one period and
// the three of the ratio computation.
struct periodWork {
  double* x;
  double* y;
  double* z;
};

// A period has at most length / s + 1 values and msrcmpWith pads them by six, so the highest
// 1-based index is length / s + 7. With 125 values and s = 12 that is 17, the last element of a
// vector of 18.
periodWork split(double* work, int length, int s) {
  const int m = length / s + 8;
  return {work, work + m, work + 2 * m};
}

// The period (1..s) of position t.
int periodOf(int t, int s) {
  // Position 24 with s = 12 leaves remainder 0 and belongs to period 12, while 25 belongs to
  // period 1. Periods count from position 1 of the arrays, not from the start of the span.
  const int p = t % s;
  return p == 0 ? s : p;
}

}  // namespace

// Fills the k values at each end that cmpma leaves open, walking the table row by row. The same
// row serves both ends, mirrored, so one pass sets y[j] and y[n + 1 - j]. n must be at least k, or
// the mirrored index would drop below 1.
int endwgt(const double* x, double* y, int n, const double* table, int k) {
  int offset = 0;
  for (int j = 1; j <= k; ++j) {
    const int d = k + j;
    const oneBased<const double> W(table + offset, d);
    offset += d;
    // A row longer than the data cannot be applied, so the plain mean stands in at both positions.
    // With the 3x9 table and n = 7, rows 1 and 2 are weighted and the middle values 3 to 5 get the
    // mean.
    if (n < d) {
      y[j] = y[n + 1 - j] = mean(x, n);
      continue;
    }
    double total = 0.0, start = 0.0, end = 0.0;
    for (int i = 1; i <= d; ++i) {
      total += W(i);
      start += W(i) * x[i];
      end += W(i) * x[n + 1 - i];
    }
    y[j] = start / total;
    y[n + 1 - j] = end / total;
  }
  return 0;
}

// Maps a code to the kind smoothPeriod switches on, in general one higher: 1 gives 3x3, 2 gives
// 3x5, 3 gives 3x9, 4 gives 3x15 and 5 the stable mean. Codes 0 and 6 name no filter of their own
// and depend on the pass step: 3x3 in step 1, 3x5 otherwise. Code 7 keeps its number.
int filterKind(int code, int passStep) {
  if (code == 0 || code == 6) return passStep == 1 ? 2 : 3;
  if (code == 7) return 7;
  return code + 1;
}

// Smooths the n values of one period, 1-based, first the interior with cmpma and then the ends
// with one-sided weights. The 3x3 and 3x5 end formulas reach up to five values in, so n must be at
// least 5; sesfilWith ensures this by using the stable kind on shorter spans.
void smoothPeriod(const double* x, double* y, int n, int kind) {
  switch (kind) {
    case 2:  // 3x3
      cmpma(x, y, 1, n, 3, 3);
      // The end weights add up to the divisor, here 11 + 11 + 5 = 27, so a constant period passes
      // through unchanged. The last values use the same weights in reverse order.
      y[1] = ((x[1] + x[2]) * 11 + x[3] * 5) / 27;
      y[n] = ((x[n] + x[n - 1]) * 11 + x[n - 2] * 5) / 27;
      y[2] = ((x[1] + x[3]) * 0.7 + x[2] + x[4] * 0.3) / 2.7;
      y[n - 1] = ((x[n] + x[n - 2]) * 0.7 + x[n - 1] + x[n - 3] * 0.3) / 2.7;
      return;
    case 3:  // 3x5
      cmpma(x, y, 1, n, 3, 5);
      y[1] = ((x[1] + x[2] + x[3]) * 17 + x[4] * 9) / 60;
      y[n] = ((x[n] + x[n - 1] + x[n - 2]) * 17 + x[n - 3] * 9) / 60;
      y[2] = ((x[1] + x[2] + x[3]) * 15 + x[4] * 11 + x[5] * 4) / 60;
      y[n - 1] =
          ((x[n] + x[n - 1] + x[n - 2]) * 15 + x[n - 3] * 11 + x[n - 4] * 4) /
          60;
      // With five values the third is also the third from the end, and the six-value formula below
      // would read x[6], which does not exist.
      if (n == 5) {
        y[3] = mean(x, 5);
      } else {
        y[3] =
            (x[1] * 9 + (x[2] + x[3] + x[4]) * 13 + x[5] * 8 + x[6] * 4) / 60;
        y[n - 2] = (x[n] * 9 + (x[n - 1] + x[n - 2] + x[n - 3]) * 13 +
                    x[n - 4] * 8 + x[n - 5] * 4) /
                   60;
      }
      return;
    case 4:  // 3x9
      cmpma(x, y, 1, n, 3, 9);
      endwgt(x, y, n, kEndWeights3x9, 5);
      return;
    case 5:  // 3x15, stable on 19 values or fewer
      if (n > 19) {
        cmpma(x, y, 1, n, 3, 15);
        endwgt(x, y, n, kEndWeights3x15, 8);
        return;
      }
      break;
    case 7:  // 3x1
      cmpma(x, y, 1, n, 1, 3);
      y[1] = x[1] * 0.61 + x[2] * 0.39;
      y[n] = 0.61 * x[n] + 0.39 * x[n - 1];
      return;
    default:
      break;
  }
  // Stable: the mean of all values of the period.
  const double m = mean(x, n);
  for (int j = 1; j <= n; ++j) y[j] = m;
}

// Must agree with split, which cuts three vectors of this length out of the block.
int seasonalScratchSize(int length, int s) { return 3 * (length / s + 8); }

namespace {

// The centring average g of the factors over first..last (2 x s), with its
// h = s / 2 end values at each end: from the neighbouring year where
// `fromYear(t)` says so, else the nearest complete value.
template <class FromYear>
void centre(const seriesSelections& state, double* factors, double* g,
            int first, int last, int s, FromYear fromYear) {
  // For monthly data over 1..120 the 2x12 average exists at 7..114, so h = 6 positions remain at
  // each end. The span must exceed s, or there is no complete value to copy.
  cmpma(factors, g, first, last, 2, s);
  const int h = s / 2;
  // Reading g one year further in needs a span of at least 2 * s, so that g[t + s] already holds a
  // complete average.
  for (int t = first + h - 1; t >= first; --t)
    g[t] = fromYear(t) ? g[t + s] : g[first + h];
  for (int t = last - h + 1; t <= last; ++t)
    g[t] = fromYear(t) ? g[t - s] : g[last - h];
  divsub(state, factors, factors, g, first, last);
}

}  // namespace

// Smooths the SI ratios period by period and centres the result. Under five years, for example 59
// monthly values, the stable kind overrides the codes of all periods.
int sesfilWith(seriesSettings& settings, x11Work& x11, int first, int last,
               int s, double* work) {
  const periodWork w = split(work, last - first + 1, s);
  // Preliminary kind, from the code for all periods.
  x11.seasonalFilterKind = filterKind(settings.x11SeasFilter, x11.x11PassStep);
  const bool shortSpan = last - first + 1 < 5 * s;
  if (shortSpan) x11.seasonalFilterKind = 6;
  for (int i = first; i <= first + s - 1; ++i) {
    if (!shortSpan) {
      const int p = periodOf(i, s);
      // A positive code of the period's own wins over the general one; zero means the period
      // follows the general code.
      const int own = settings.x11SeasFilterByPeriod[p - 1];
      x11.seasonalFilterKind =
          filterKind(own > 0 ? own : settings.x11SeasFilter, x11.x11PassStep);
    }
    int n = 0;
    for (int t = i; t <= last; t += s) w.x[++n] = x11.x11SIRatios[t];
    smoothPeriod(w.x, w.y, n, x11.seasonalFilterKind);
    n = 0;
    for (int t = i; t <= last; t += s) x11.x11SeasonalFactors[t] = w.y[++n];
  }
  // The kind at this point is the one used for the last period of the loop, at position first + s
  // - 1, and it governs the end values of the whole span.
  const bool threeBy15 = x11.seasonalFilterKind == 5;
  centre(settings, x11.x11SeasonalFactors, x11.x11OutlierAdjusted, first, last,
         s, [&](int) { return threeBy15; });
  return 0;
}

namespace {}  // namespace

int sesfil(groupPools& pools, seriesSettings& settings, x11Work& x11, int first,
           int last, int s) {
  scratchArray work(pools.scratchPool,
                    seasonalScratchSize(last - first + 1, s));
  if (work.get() == nullptr) return 0;
  return sesfilWith(settings, x11, first, last, s, work.get());
}

// Gives the factors for m year-to-year changes that msrcmpWith applies to the irregular and
// seasonal changes. Both approach 1 as m grows: m = 6 gives about 1.00335 and 1.22475.
void msrfac(int m, double& rI, double& rS) {
  switch (m) {
    case 2:
      rI = 1.0, rS = 1.0;
      return;
    case 3:
      rI = 1.02584, rS = 3.0;
      return;
    case 4:
      rI = 1.01779, rS = 1.55291;
      return;
    case 5:
      rI = 1.01383, rS = 1.30095;
      return;
    default:
      rI = 12.247449 * m / (12.247449 * (m - 6) + 73.239334);
      rS = 1.732051 * m / (1.732051 * (m - 6) + 8.485281);
  }
}

// Fills msrValues with three blocks of s entries, indexed by period - 1: the mean change of the
// irregular, that of the seasonal, and their ratio. globalMsr receives the ratio over all periods.
// Every call overwrites these results.
int msrcmpWith(seriesSettings& settings, x11Work& x11, int first, int last,
               int s, double* work) {
  const periodWork w = split(work, last - first + 1, s);
  double* v = w.x;
  double* S = w.y;
  double* I = w.z;
  double* ibar = x11.msrValues;
  double* sbar = x11.msrValues + s;
  double* ratio = x11.msrValues + 2 * s;
  const DecompositionMode mode = settings.decompositionMode;
  x11.globalMsr = kMissing;
  double totalI = 0.0, totalS = 0.0;
  bool anyRatio = false;
  // The mean changes of S carry the unit of the SI values in the additive
  // decomposition: whether S moves at all is judged against the SI values'
  // largest magnitude there (against 1 for ratios about 1 and for
  // logarithms), so that the filter chosen does not follow the unit.
  double unit = 1.0;
  if (mode == DecompositionMode::kAdditive) {
    double largest = 0;
    for (int t = first; t <= last; ++t)
      if (std::isfinite(x11.x11SIRatios[t]))
        largest = std::fmax(largest, std::fabs(x11.x11SIRatios[t]));
    if (largest > 0) unit = largest;
  }
  for (int i = first; i <= first + s - 1; ++i) {
    const int k = periodOf(i, s) - 1;
    int n = 0;
    // The values sit at 4..n + 3, leaving three places at each end for padding with the mean of
    // the nearest three values. The 7-term average then has a full window at every real value. A
    // period needs at least three values for this.
    for (int t = i; t <= last; t += s) v[3 + ++n] = x11.x11SIRatios[t];
    v[1] = v[2] = v[3] = (v[4] + v[5] + v[6]) / 3;
    v[n + 4] = v[n + 5] = v[n + 6] = (v[n + 3] + v[n + 2] + v[n + 1]) / 3;
    cmpma(v, S, 1, n + 6, 1, 7);
    // Here the irregular is the difference shifted by 1, so it stays centred on 1 like a ratio.
    if (settings.pseudoAdditive) {
      for (int j = 4; j <= n + 3; ++j) I[j] = v[j] + 1.0 - S[j];
    } else {
      divsub(mode, I, v, S, 4, n + 3);
    }
    ibar[k] = sbar[k] = 0.0;
    ratio[k] = kMissing;  // formed below where S moves
    const int m = n - 1;
    double rI = 0, rS = 0;
    msrfac(m, rI, rS);
    double sumI = 0.0, sumS = 0.0;
    // Starts at the second real value, giving m = n - 1 changes. Multiplicative changes are
    // relative to the previous year and get their factor and the 100 after the loop; the other
    // modes sum absolute changes with the factor already applied.
    for (int j = 5; j <= n + 3; ++j) {
      if (mode == DecompositionMode::kMultiplicative) {
        sumI += std::fabs(I[j - 1] - I[j]) / I[j - 1];
        sumS += std::fabs(S[j - 1] - S[j]) / S[j - 1];
      } else {
        sumI += rI * std::fabs(I[j - 1] - I[j]);
        sumS += rS * std::fabs(S[j - 1] - S[j]);
      }
    }
    ibar[k] =
        mode == DecompositionMode::kMultiplicative ? 100 * rI * sumI : sumI;
    sbar[k] =
        mode == DecompositionMode::kMultiplicative ? 100 * rS * sumS : sumS;
    totalI += ibar[k];
    totalS += sbar[k];
    // Both figures are still sums, but m would cancel in the ratio. The ratio stays missing when
    // the seasonal barely moves or when it would exceed 999.
    if (!dbleq(sbar[k] / unit, 0.0) && ibar[k] <= 999 * sbar[k]) {
      ratio[k] = ibar[k] / sbar[k];
      anyRatio = true;
    }
    ibar[k] /= m;
    sbar[k] /= m;
  }
  // A ratio of totals, not a mean of the period ratios, so periods with larger changes weigh more.
  if (anyRatio)
    x11.globalMsr = dbleq(totalS / unit, 0.0) ? kMissingI : totalI / totalS;
  // Comes after the ratios, which a common factor would not alter; only the stored mean changes
  // are scaled.
  if (mode == DecompositionMode::kLogAdditive)
    for (int k = 0; k < s; ++k) ibar[k] *= 100, sbar[k] *= 100;
  return 0;
}

int msrcmp(groupPools& pools, seriesSettings& settings, x11Work& x11, int first,
           int last, int s) {
  scratchArray work(pools.scratchPool,
                    seasonalScratchSize(last - first + 1, s));
  if (work.get() == nullptr) return 0;
  return msrcmpWith(settings, x11, first, last, s, work.get());
}

int msrCode(double x) {
  if (notFinite(x)) return 3;
  if (x <= 2.5) return 1;
  if (x >= 6.5) return 3;
  if (x >= 3.5 && x <= 5.5) return 2;
  return 0;
}

namespace {

// The SeasonalFilter factoid of the choice.
class filterFactoid {
 public:
  // Without printing or an output manager the handle stays null and the item calls do nothing, so
  // msrsel can make them unconditionally. The object keeps a reference to the output labels, which
  // must outlive it.
  filterFactoid(const outputContext& output, bool on) : labels_(output) {
    if (!on || output.outputManager == nullptr) return;
    const bool x13 = output.procName[2] == '3';
    const char* path =
        x13 ? "Oqa.X13.SeasonalFilter" : "Oqa.X12.SeasonalFilter";
    handle_ = factoidCreate(output.outputManager, path, "SeasonalFilter",
                            xtvmsga(kCatX12, 610));
  }
  ~filterFactoid() { rvkRelease(handle_); }
  filterFactoid(const filterFactoid&) = delete;
  filterFactoid& operator=(const filterFactoid&) = delete;

  template <std::size_t N>
  void item(outputAttribute (&&e)[N]) {
    if (handle_ != nullptr)
      check(rvkCall(handle_, nullptr, rvk::kAddItem, static_cast<int>(N), e));
  }
  void empty() {
    if (handle_ != nullptr)
      check(rvkCall(handle_, nullptr, rvk::kAddItem, 0, nullptr));
  }
  // The span of trial h: the whole series, then one year less each time.
  void trial(int h) {
    item({attrText(rvk::kName, xtvlit("GlobalMSR")),
          attrText(rvk::kValue, h == 1 ? xtvmsg(kCatX12, 618)
                                       : xtvmsga(kCatX12, 604, {h - 1}))});
  }
  void close() {
    if (handle_ == nullptr) return;
    const int n = static_cast<int>(std::strlen(labels_.seriesName));
    outputAttribute e[] = {
        attrText(rvk::kVarName, xtvlit("variable_title")),
        attrText(rvk::kValue, xtvmsga(kCatX12, msgno::kTextSeries,
                                      {msgArg::chars(n, labels_.seriesName)}))};
    check(rvkCall(handle_, nullptr, rvk::kClose, 2, e));
  }

 private:
  static void check(int status) {
    if (status < 0) rvkFailed(status);
  }
  const outputLabels& labels_;
  void* handle_ = nullptr;
};

const char* filterName(int code) {
  return code == 1 ? "3x3" : code == 2 ? "3x5" : "3x9";
}

}  // namespace

// Resolves code 6 into a fixed filter and then runs the measurement and the filtering, which also
// happen when the code was fixed beforehand.
int msrsel(groupPools& pools, outputContext& out, seriesContext& series,
           x11Work& x11, int first, int lastMsr, int lastFilter, int s,
           int printSwitch, int noteSwitch) {
  if (series.x11SeasFilter == 6) {
    filterFactoid f(out, printSwitch != 0);
    f.item({attrText(rvk::kName, xtvlit("GlobalMSR")),
            attrText(rvk::kValue, xtvmsg(kCatX12, 611))});
    f.item({attrInt(rvk::kColumnIndex, 2),
            attrText(rvk::kValue, xtvmsg(kCatX12, 612)),
            attrInt(rvk::kWidth, 10)});
    f.empty();
    f.item({attrInt(rvk::kColumnIndex, 2)});
    // Cuts the span back to a position of period s, so that trials end with a full year: 125
    // becomes 120 for monthly data. From first = 1, undecided trials end at 120, 108, 96, 84, 72
    // and 60.
    int end = lastMsr - lastMsr % s;
    int code = 0;
    // Under five years of filter span every period takes the stable filter
    // whatever the code (sesfil): the rows then name the filter applied.
    const bool stableSpan = lastFilter - first + 1 < 5 * s;
    for (int h = 1; code == 0; ++h) {
      if (end - first + 1 >= 5 * s) {
        msrcmp(pools, series, x11, first, end, s);
        f.trial(h);
        f.item({attrInt(rvk::kColumnIndex, 2),
                attrDouble(rvk::kValue, x11.globalMsr),
                attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 3)});
        code = msrCode(x11.globalMsr);
        if (code == 2) series.x11FilterGroup = 1;
        end -= s;
      } else {
        // Fewer than five years are left without a decision, so 3x5 is taken. This also guarantees
        // that the loop ends.
        code = 2;
        f.trial(h);
        f.item({attrInt(rvk::kColumnIndex, 2),
                attrText(rvk::kValue, xtvlit("*"))});
        f.item({attrText(rvk::kName, xtvlit("GlobalMSR")),
                attrText(rvk::kValue, xtvlit("*"))});
        f.item({attrInt(rvk::kColumnIndex, 2),
                attrText(rvk::kValue,
                         xtvmsg(kCatX12, stableSpan ? 9990 : 613))});
      }
    }
    // Replaces the 6, so a later call with the same settings keeps this filter instead of choosing
    // again.
    series.x11SeasFilter = code;
    f.item({attrText(rvk::kLabel, xtvlit(" "))});
    f.item({attrInt(rvk::kColumnIndex, 2), attrText(rvk::kLabel, xtvlit(" "))});
    f.item({attrText(rvk::kName, xtvlit("SeasonalFilter")),
            attrText(rvk::kValue, xtvmsg(kCatX12, 614))});
    const char* applied = stableSpan ? "stable" : filterName(code);
    f.item({attrInt(rvk::kColumnIndex, 2),
            attrText(rvk::kValue,
                     xtvlit(applied, static_cast<int>(std::strlen(applied))))});
    for (int k = 0; k < s; ++k) {
      if (series.x11SeasFilterByPeriod[k] == 6)
        series.x11SeasFilterByPeriod[k] = code;
    }
    // A period with a code other than 0 or 2 departs from 3x5 and clears the group flag that a 3x5
    // decision may have set above.
    for (int k = 0; k < s; ++k) {
      const int c = series.x11SeasFilterByPeriod[k];
      if (c != 0 && c != 2) series.x11FilterGroup = 0;
    }
    if (noteSwitch != 0)
      xmsput2(currentSession(), kCatX12, 616, {applied});
    f.close();
  }
  // The trials left msrValues and globalMsr for a possibly shortened span; this run restores them
  // to the full one.
  msrcmp(pools, series, x11, first, lastMsr, s);
  sesfil(pools, series, x11, first, lastFilter, s);
  return 0;
}

// Centres factors the caller supplies, deciding the end values position by position: periods with
// code 5 copy the neighbouring year, the others the nearest complete average. Overwrites
// x11OutlierAdjusted.
int sfnorm(const seriesSelections& selections, const x11WorkArrays& x11Arrays,
           double* factors, int first, int last, int s,
           const std::int32_t* codes) {
  centre(selections, factors, x11Arrays.x11OutlierAdjusted, first, last, s,
         [&](int t) { return codes[periodOf(t, s) - 1] == 5; });
  return 0;
}

}  // namespace zov
