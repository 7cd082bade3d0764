/*
 * Turns the dates of a monthly or quarterly series into regression columns for seasonal,
 * trading-day, length-of-period and holiday effects. The builders share a pattern: dtadd gives a
 * row's year and period, and the calendar helpers turn that into days of the year, weekday counts
 * or the overlap with a holiday window. Holidays and period bounds are both days of the year
 * counted from 1, so they compare directly. Easter means from eastmean, which itself runs easreg
 * uncentred, have to be ready before easreg is called with centring. No state is kept between
 * calls.
 */
#include "regarima/calendar_columns.h"

#include <algorithm>
#include <cmath>

#include "interval/calendar.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "regarima/engine_helpers.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Marks a season without a column in the map of seasreg, where real positions count from 1.
constexpr int kNone = -32767;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1 January 1970 of a Gregorian date, valid for every year
// (H. Hinnant, "chrono-compatible low-level date algorithms").
long long daysFromCivil(long long y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last, so
  // the month formula below needs no leap-year case.
  y -= m <= 2;
  // Integer division truncates toward zero, so a negative year is first moved down by 399; the era
  // then rounds down and yoe stays in 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1 January 1970, era 4 and doe 135080 give 584388 + 135080 = 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

// Weekday 0 Sunday .. 6 Saturday.
int weekday(long long y, int m, int d) {
  const long long z = daysFromCivil(y, m, d);
  // The remainder of a negative z is negative, hence the + 7. For 31 December 1969 z is -1 and (-1
  // + 7 + 4) % 7 = 3, a Wednesday.
  return static_cast<int>(((z % 7) + 7 + 4) % 7);  // 1 Jan 1970 a Thursday
}

constexpr int kMonthDays[13] = {0,  31, 28, 31, 30, 31, 30,
                                31, 31, 30, 31, 30, 31};

int monthDays(int y, int m) { return m == 2 && leap(y) ? 29 : kMonthDays[m]; }

// First and last day of the year of a month (period 12) or quarter.
void periodDays(int y, int p, int period, int& first, int& last) {
  const int L = leap(y) ? 1 : 0;
  if (period == 12) {
    first = 1;
    for (int m = 1; m < p; ++m) first += monthDays(y, m);
    last = first + monthDays(y, p) - 1;
  } else {
    // First days of the quarters in a common year, then the day after its end, so a quarter ends
    // one day before the next entry. A leap day lengthens quarter 1 and shifts the later ones:
    // days 1..91, then 92..182.
    static constexpr int starts[5] = {1, 91, 182, 274, 366};
    first = starts[p - 1] + (p > 1 ? L : 0);
    last = starts[p] - 1 + L;
  }
}

// Counts of each weekday among the days first..last of year y.
void weekdayCounts(int y, int first, int last, int n[7]) {
  std::fill(n, n + 7, 0);
  const int length = last - first + 1;
  const int w0 = (weekday(y, 1, 1) + first - 1) % 7;
  for (int k = 0; k < 7; ++k) n[k] = length / 7;
  // The days left over after whole weeks fall on the weekdays from w0 on. A 31-day month starting
  // on a Friday has four of each weekday plus one more Friday, Saturday and Sunday.
  for (int k = 0; k < length % 7; ++k) ++n[(w0 + k) % 7];
}

// Both ranges include their end days, hence the + 1. Ranges that do not meet give a count of 0 or
// less, which is cut to 0.
int windowDays(int from, int to, int first, int last) {
  return std::max(0, std::min(to, last) - std::max(from, first) + 1);
}

// Fixed long-run means of the Easter regressor (February, March, April) by
// window 1..25: table A and table B.
constexpr double kEasterA[25][3] = {{0, 0.266, 0.734},
                                    {0, 0.281, 0.719},
                                    {0, 0.2966667, 0.7033333},
                                    {0, 0.3125, 0.6875},
                                    {0, 0.3304, 0.6696},
                                    {0, 0.3483333, 0.6516667},
                                    {0, 0.3654286, 0.6345714},
                                    {0, 0.382, 0.618},
                                    {0, 0.3975556, 0.6024444},
                                    {0, 0.4136, 0.5864},
                                    {0, 0.4305455, 0.5694545},
                                    {0, 0.4476667, 0.5523333},
                                    {0, 0.4643077, 0.5356923},
                                    {0, 0.4807143, 0.5192857},
                                    {0, 0.4973333, 0.5026667},
                                    {0, 0.514625, 0.485375},
                                    {0, 0.5318824, 0.4681176},
                                    {0, 0.549, 0.451},
                                    {0, 0.5661053, 0.4338947},
                                    {0, 0.583, 0.417},
                                    {0, 0.5999048, 0.4000952},
                                    {0.0002727273, 0.6162727, 0.3834545},
                                    {0.001130435, 0.6311304, 0.3677391},
                                    {0.002083333, 0.6450833, 0.3528333},
                                    {0.00368, 0.6576, 0.33872}};
constexpr double kEasterB[25][3] = {
    {0, 0.235, 0.765},       {0, 0.2538, 0.7462},     {0, 0.2717, 0.7283},
    {0, 0.2869, 0.7131},     {0, 0.3015, 0.6985},     {0, 0.3183, 0.6817},
    {0, 0.3364, 0.6636},     {0, 0.3534, 0.6466},     {0, 0.37, 0.63},
    {0, 0.3855, 0.6145},     {0, 0.4018, 0.5982},     {0, 0.419, 0.581},
    {0, 0.436, 0.564},       {0, 0.4527, 0.5473},     {0, 0.4695, 0.5305},
    {0, 0.4861, 0.5139},     {0, 0.5032, 0.4968},     {0, 0.5206, 0.4794},
    {0, 0.5379, 0.4621},     {0, 0.555, 0.445},       {0, 0.5717, 0.4283},
    {0, 0.5884, 0.4116},     {0.0004, 0.6046, 0.395}, {0.0014, 0.6192, 0.3794},
    {0.0026, 0.6328, 0.3646}};
// August share of the Labor Day window by w = 1..25.
constexpr double kLaborAug[25] = {
    0.1429, 0.2143, 0.2857, 0.3571, 0.4286, 0.5,   0.5714, 0.625,  0.6667,
    0.7,    0.7273, 0.75,   0.7692, 0.7857, 0.8,   0.8125, 0.8235, 0.8333,
    0.8421, 0.85,   0.8571, 0.8636, 0.8696, 0.875, 0.88};
// November share of the Thanksgiving window by w = -8..17.  The window 0
// holds the mean of the definition, (31 - T) / (55 - T) over Thanksgiving
// on the 22nd..28th: 0.1964.
constexpr double kThankNov[26] = {
    0.0057, 0.0167, 0.0326, 0.053,  0.0776, 0.1062, 0.1384, 0.1684, 0.1964,
    0.2226, 0.2471, 0.27,   0.2917, 0.312,  0.3313, 0.3494, 0.3667, 0.383,
    0.3985, 0.4132, 0.4273, 0.4406, 0.4534, 0.4656, 0.4773, 0.4884};

}  // namespace

void laborMeans(int w, double& august, double& september) {
  august = september = 0;
  // Outside the table both means stay 0, so centring then subtracts nothing.
  if (w < 1 || w > 25) return;
  august = kLaborAug[w - 1];
  september = std::round((1 - august) * 1e4) / 1e4;
}

void thanksgivingMeans(int w, double& november, double& december) {
  november = december = 0;
  if (w < -8 || w > 17) return;
  // The table starts at w = -8, so w = 0 reads entry 8, 0.1964, and December gets 0.8036.
  november = kThankNov[w + 8];
  december = std::round((1 - november) * 1e4) / 1e4;
}

int periodLength(int y, int p, int period) {
  int a = 0, b = 0;
  // Any period other than 12 is handled as quarterly.
  periodDays(y, p, period == 12 ? 12 : 4, a, b);
  return b - a + 1;
}

int periodFirstWeekday(int y, int p, int period) {
  return weekday(y, period == 12 ? p : 3 * p - 2, 1);
}

int easterDay(int y) {
  const double date = easter(y);
  // No day of the year is 0, so it can stand for a missing date; easreg then finds no window in
  // that year.
  if (isMissing(date)) return 0;
  // The interval library counts days from 1 January 1960.
  return static_cast<int>(
             date - (daysFromCivil(y, 1, 1) - daysFromCivil(1960, 1, 1))) +
         1;
}

int laborDay(int y) {
  const int first = 244 + (leap(y) ? 1 : 0);  // 1 September
  // The remainder is the number of days from 1 September to the first Monday. If the 1st is a
  // Tuesday, (1 - 2 + 7) % 7 = 6 gives 7 September.
  return first + (1 - weekday(y, 9, 1) + 7) % 7;
}

int thanksgivingDay(int y) {
  const int first = 305 + (leap(y) ? 1 : 0);  // 1 November
  // The first Thursday plus three weeks. With 1 November on a Friday the first Thursday is the 7th
  // and the holiday the 28th, day 332 of a common year.
  return first + (4 - weekday(y, 11, 1) + 7) % 7 + 21;
}

int seasreg(outputLabels& labels, regressionLists& regression,
            stepControl& control, seriesDate start, int rows, int rowLength,
            int first, int last, double* X, const std::int32_t* mask) {
  if (first < 1 || last < first || last >= rowLength) return setfatal(control);
  const int s = labels.seasonalPeriod;
  const int m = last - first + 1;
  int map[13];
  std::fill(map, map + 13, kNone);
  // A full set has s - 1 columns, because the last season is expressed through the others. A
  // smaller set has to be matched to its seasons by label code.
  const bool partial = m + 1 < s;
  if (partial) {
    for (int c = first; c <= last; ++c) {
      const int L =
          regression.regressorLabelCodes[regression.regressorPointers[c - 1]];
      // With s = 12 and first = 3, a column 4 labelled 515 gives season 2 and map[2] = 2;
      // row[first + map[p] - 1] below then leads back to column 4.
      const int season = L - (s == 12 ? 513 : 525);
      if (season >= 1 && season <= 12) map[season] = c - first + 1;
    }
    if (control.fatal) return 0;
  }
  for (int r = 1; r <= rows; ++r) {
    // Offset by one element so that row[c] takes the column number counted from 1, as in trigreg
    // and tdreg.
    double* row = X + static_cast<std::ptrdiff_t>(r - 1) * rowLength - 1;
    const int p = dtadd(start, s, r - 1).period;
    // Cleared before the mask is tested, so masked rows and seasons without a column stay 0.
    for (int c = first; c <= last; ++c) row[c] = 0.0;
    if (mask[r - 1] == 0) continue;
    if (p == s) {
      for (int c = first; c <= last; ++c) row[c] = -1.0;
    } else if (!partial) {
      row[first + p - 1] = 1.0;
    } else if (map[p] != kNone) {
      row[first + map[p] - 1] = 1.0;
    }
  }
  return 0;
}

int trigreg(regressionLists& regression, stepControl& control, seriesDate start,
            int period, int rows, int rowLength, int first, int last, double* X,
            const std::int32_t* mask) {
  if (first < 1 || last < first || last >= rowLength) return setfatal(control);
  double f[81];
  bool sine[81];
  for (int j = first; j <= last; ++j) {
    // The pointer leads from a column to its slot, which holds both the parameter and the label
    // code.
    const int slot = regression.regressorPointers[j - 1];
    f[j] = (6.283185308 / period) * regression.regressorParameters[slot];
    sine[j] = regression.regressorLabelCodes[slot] == 353;
  }
  if (control.fatal) return 0;
  for (int r = 1; r <= rows; ++r) {
    double* row = X + static_cast<std::ptrdiff_t>(r - 1) * rowLength - 1;
    // Only the period within the year enters the angle, so the values repeat every year. For
    // monthly data and parameter 1, March has t = 2 and its cosine is that of 60 degrees, 0.5.
    const int t = dtadd(start, period, r - 1).period - 1;
    for (int j = first; j <= last; ++j)
      row[j] = mask[r - 1] == 0 ? 0.0
               : sine[j]        ? std::sin(f[j] * t)
                                : std::cos(f[j] * t);
  }
  return 0;
}

int tdreg(const regressionLists& regression, const stepControl& control,
          seriesDate start, int period, int rows, int rowLength, int first,
          int last, int stockDay, double* X, const std::int32_t* mask,
          int oneCoefficient) {
  int k[81];
  for (int c = first; c <= last; ++c) {
    // The weekday a column stands for. Six columns take Monday to Saturday by position; a smaller
    // set reads it from the label codes.
    k[c] = c - first + 1;
    if (last - first < 5) {
      const int L =
          regression.regressorLabelCodes[regression.regressorPointers[c - 1]];
      // Any other code gives 0, Sunday, and the column becomes n[0] - n[0] = 0.
      k[c] = L >= 538 && L <= 543 ? L - 537 : 0;
    }
  }
  if (control.fatal) return 0;
  for (int r = 1; r <= rows; ++r) {
    double* row = X + static_cast<std::ptrdiff_t>(r - 1) * rowLength - 1;
    if (mask[r - 1] == 0) {
      for (int c = first; c <= last; ++c) row[c] = 0.0;
      continue;
    }
    const seriesDate d = dtadd(start, period, r - 1);
    int n[7];
    if (period == 12 && stockDay >= 1) {
      std::fill(n, n + 7, 0);
      // A stock day past the end of the month moves to its last day, so 31 means 28 or 29 in
      // February. If that day is a Sunday, the contrasts of the other weekdays are all -1.
      n[weekday(d.year, d.period,
                std::min(stockDay, monthDays(d.year, d.period)))] = 1;
    } else {
      int a = 0, b = 0;
      periodDays(d.year, d.period, period == 12 ? 12 : 4, a, b);
      weekdayCounts(d.year, a, b, n);
    }
    if (oneCoefficient != 0) {
      // The factor 2.5 makes whole weeks cancel. A 31-day month starting on a Friday has 21
      // weekdays and 10 weekend days, which gives 21 - 25 = -4. Only column first is written.
      row[first] = (n[1] + n[2] + n[3] + n[4] + n[5]) - 2.5 * (n[0] + n[6]);
      continue;
    }
    for (int c = first; c <= last; ++c) row[c] = n[k[c]] - n[0];
  }
  return 0;
}

double lomStockStart(seriesDate date, int period) {
  // Cumulated deviation D - mean over the periods from January 2000 to the
  // end of the period before `date`; the centring constant makes the
  // column's mean over the 48 months (16 quarters) from 2000 zero.
  const bool monthly = period == 12;
  // Averages over four years of 1461 days: 1461 / 48 months and 1461 / 16 quarters.
  const double mean = monthly ? 30.4375 : 91.3125;
  // Days since 1 January 2000 less what periods of average length would take. For February 2000
  // this is 31 - 30.4375 = 0.5625.
  auto before = [&](seriesDate x) {
    const long long y = x.year;
    const int month = monthly ? x.period : 3 * (x.period - 1) + 1;
    const double days = static_cast<double>(daysFromCivil(y, month, 1) -
                                            daysFromCivil(2000, 1, 1));
    const double periods =
        static_cast<double>((y - 2000) * period) + (x.period - 1);
    return days - mean * periods;
  };
  // Mean over the 48-month cycle of the cumulated value at each period's
  // end: the level of each period's start plus its own deviation.
  double centre = 0;
  const int cycle = 4 * period;
  // The start of the next period serves as the end of the current one, hence i + 1.
  for (int i = 0; i < cycle; ++i)
    centre += before(dtadd({2000, 1}, period, i + 1));
  centre /= cycle;
  return before(date) - centre;
}

int lomreg(seriesDate start, int period, int rows, int rowLength, int column,
           int lengthKind, int cumulate, int ratio, double* X,
           const std::int32_t* mask) {
  const bool monthly = period == 12;
  double S = cumulate != 0 ? lomStockStart(start, period) : 0.0;
  for (int r = 1; r <= rows; ++r) {
    double& cell =
        X[static_cast<std::ptrdiff_t>(r - 1) * rowLength + column - 1];
    const seriesDate d = dtadd(start, period, r - 1);
    const bool L = leap(d.year);
    double e;
    if (lengthKind == 1) {
      int a = 0, b = 0;
      periodDays(d.year, d.period, monthly ? 12 : 4, a, b);
      const double D = b - a + 1;
      const double m = monthly ? 30.4375 : 91.3125;
      e = ratio != 0 ? D / m : D - m;
    } else {
      // The leap-year effect sits in February or the first quarter, of average length 28.25 or
      // 90.25 days. The differences 0.75 and -0.25 sum to 0 over four years with one leap year.
      const bool first = monthly ? d.period == 2 : d.period == 1;
      if (!first)
        e = ratio != 0 ? 1.0 : 0.0;
      else if (ratio != 0)
        e = monthly ? (L ? 29.0 / 28.25 : 28.0 / 28.25)
                    : (L ? 91.0 / 90.25 : 90.0 / 90.25);
      else
        e = L ? 0.75 : -0.25;
    }
    if (ratio != 0) {
      cell = mask[r - 1] != 0 ? e : 1.0;
      continue;
    }
    // The sum advances before the mask is applied, so a masked row shows 0 but still passes its
    // deviation on to later rows.
    if (cumulate != 0) {
      e = S + e;
      S = e;
    }
    cell = mask[r - 1] != 0 ? e : 0.0;
  }
  return 0;
}

int easreg(seriesDate start, int rows, int rowLength, int period, int column,
           int w, int mode, double* X, int centre, const double* means,
           int fold) {
  const bool monthly = period == 12;
  for (int r = 1; r <= rows; ++r) {
    const std::ptrdiff_t at =
        static_cast<std::ptrdiff_t>(r - 1) * rowLength + column - 1;
    const seriesDate d = dtadd(start, period, r - 1);
    const int H = easterDay(d.year);
    int a = 0, b = 0;
    periodDays(d.year, d.period, monthly ? 12 : 4, a, b);
    // Mode 0 covers days H - w .. H - 1; mode 1 shifts the window by one day so that it ends on
    // Easter itself.
    const int k = H > 0 ? windowDays(H - w + mode, H - 1 + mode, a, b) : 0;
    const bool firstPeriod = monthly ? d.period == 3 : d.period == 1;
    const bool secondPeriod = monthly ? d.period == 4 : d.period == 2;
    double x = 0;
    if (k >= 1)
      x = mode == 0 ? static_cast<double>(k) / w
                    : winfrac(w, k, firstPeriod ? 1 : 0, b >= H ? 1 : 0);
    else if (mode == 1 && secondPeriod)
      x = -1.0;
    // Subtracted whether or not the window touches the period, so means must be filled for each
    // period when centring.
    if (centre != 0 && mode == 0) x -= means[d.period];
    if (fold != 0) {
      // Folding adds February's value to March. With Easter on 23 March of a common year and w =
      // 25, three window days lie in February, so uncentred March becomes 22 / 25 + 3 / 25 = 1.
      // The first row has no row before it to read.
      if (monthly && d.period == 3 && r > 1) x += X[at - rowLength];
      if (secondPeriod) x = 0.0;
    }
    X[at] = x;
  }
  return 0;
}

int eastmean(const groupPools& pools, const statementOptions& options,
             seriesDate start, int rows, int period, int w, int stored,
             double* means, int fold) {
  std::fill(means, means + period + 1, 0.0);
  if (stored != 0) {
    if (w < 1 || w > 25) return 0;
    const double* t = options.easterMeansGiven && options.easterMeansValue == 0
                          ? kEasterB[w - 1]
                          : kEasterA[w - 1];
    if (period == 12) {
      means[2] = t[0];
      means[3] = t[1];
      means[4] = t[2];
    } else {
      // Quarter 1 takes the February and March shares together; April alone makes up quarter 2.
      means[1] = t[0] + t[1];
      means[2] = t[2];
    }
    return 0;
  }
  // Means over the given span: whole years from the first period of the
  // start's year, at most the first 29 years.
  int n = rows;
  seriesDate from = start;
  // Whole years give each period the same number of values. A monthly start in period 4 with 20
  // rows becomes 23 rows from period 1, then 24.
  if (from.period > 1) {
    n += from.period - 1;
    from.period = 1;
  }
  if (n % period > 0) n += period - n % period;
  auto* work = static_cast<double*>(opsalloc(
      pools.scratchPool, static_cast<std::size_t>(n) * sizeof(double)));
  // On failure the error goes through xrcset and the means keep their zeros; the return value is 0
  // either way.
  if (const int pending = xcdpend(); pending != 0 || work == nullptr) {
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    return 0;
  }
  const double none[13] = {};
  // A row length of 1 makes work a plain vector with period p of year y at y * period + p - 1.
  // Centring is off, but fold is passed on so that the means fit a folded column.
  easreg(from, n, 1, period, 1, w, 0, work, 0, none, fold);
  const int years = std::min(n / period, 29);
  for (int p = 1; p <= (period == 12 ? 4 : 2); ++p) {
    if (period == 12 && p == 1) continue;
    double sum = 0;
    for (int y = 0; y < years; ++y) sum += work[y * period + p - 1];
    means[p] = years > 0 ? sum / years : 0.0;
  }
  xmpfree(pools.scratchPool, work, 0, 4);
  return 0;
}

namespace {

// One monthly holiday column: window(year, from, to) gives the window's
// first and last day of the year; a month's value is its share of the
// window's `length(from, to)` days, centred on the long-run means of the
// months m1 and m2.
template <class Window, class Length>
void holidayColumn(seriesDate start, int rows, int rowLength, int column,
                   double* X, int centre, int m1, double mean1, int m2,
                   double mean2, Window window, Length length) {
  for (int r = 1; r <= rows; ++r) {
    const seriesDate d = dtadd(start, 12, r - 1);
    int a = 0, b = 0, from = 0, to = 0;
    periodDays(d.year, d.period, 12, a, b);
    window(d.year, from, to);
    const int k = windowDays(from, to, a, b);
    // length is called only when the window meets the month, so an empty window never reaches the
    // division.
    double x = k > 0 ? static_cast<double>(k) / length(from, to) : 0.0;
    if (centre != 0 && d.period == m1) x -= mean1;
    if (centre != 0 && d.period == m2) x -= mean2;
    X[static_cast<std::ptrdiff_t>(r - 1) * rowLength + column - 1] = x;
  }
}

}  // namespace

int labreg(seriesDate start, int rows, int rowLength, int column, int w,
           double* X, int centre) {
  double aug = 0, sep = 0;
  laborMeans(w, aug, sep);
  holidayColumn(
      start, rows, rowLength, column, X, centre, 8, aug, 9, sep,
      [w](int y, int& from, int& to) {
        // With Labor Day on 7 September of a common year, day 250, and w = 8, the window is days
        // 242..249: two in August and six in September, so 0.25 and 0.75 before centring.
        to = laborDay(y) - 1;  // the w days before Labor Day
        from = to - w + 1;
      },
      [w](int, int) { return w; });
  return 0;
}

int thkreg(seriesDate start, int rows, int rowLength, int column, int w,
           double* X, int centre) {
  double nov = 0, dec = 0;
  thanksgivingMeans(w, nov, dec);
  holidayColumn(
      start, rows, rowLength, column, X, centre, 11, nov, 12, dec,
      [w](int y, int& from, int& to) {
        // A negative w starts the window after Thanksgiving. The length varies with the holiday's
        // date and is therefore measured: for w = 0 and the 28th it is 27 days, 3 of them in
        // November.
        from = thanksgivingDay(y) - w;  // to 24 December
        to = 358 + (leap(y) ? 1 : 0);
      },
      [](int from, int to) { return to - from + 1; });
  return 0;
}

}  // namespace zov
