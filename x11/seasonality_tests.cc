#include "x11/seasonality_tests.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/rvk_calls.h"
#include "diag/seasonality.h"
#include "numeric/beta.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "output/objects.h"
#include "output/x11_summary.h"
#include "tsdata/step_data.h"
#include "x11/table_dictionary.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// Messages of the tests: the notes after a tested table.
constexpr int kMsgZeroResidual = 131;
constexpr int kMsgConstantAdjusted = 134;
constexpr int kMsgMovingZeroResidual = 626;
constexpr int kMsgSmallResidual = 633;
constexpr int kMsgResidualHeading = 634;
constexpr int kMsgResidualNone = 635;
constexpr int kMsgResidualPresent = 636;
constexpr int kMsgResidualMarks = 637;
constexpr int kMsgShortNone = 638;
constexpr int kMsgShortPresent = 639;
constexpr int kMsgRecentOnly = 641;
constexpr int kMsgRecentPresent = 642;
constexpr int kMsgRecentNone = 643;
constexpr int kMsgRecentFivePresent = 644;
constexpr int kMsgRecentFiveNone = 645;

// The short name of the tested table (D11, D11A, E2 ...): empty for a
// nameless table.
struct tableName {
  char text[5] = {};
  int length = 0;
};
tableName shortName(int table) {
  tableName n;
  const int slot = tableSlot(table);
  if (slot <= 0) return n;
  char buffer[4] = {' ', ' ', ' ', ' '};
  xmsfmt(currentSession(), buffer, 4, kCatX12, kShortNameBase + slot, {});
  for (int i = 0; i < 4 && buffer[i] != ' ' && buffer[i] != '\0'; ++i)
    n.text[n.length++] = buffer[i];
  return n;
}

// The fourth character of the short name of the tested table ('A' for
// D11A, 'R' for D11R), blank for a nameless table.
char nameSuffix(const tableName& n) { return n.length >= 4 ? n.text[3] : ' '; }

void statWithSuffix(outputLabels& labels, stepContext& step, const char* base,
                    char suffix, double value) {
  char name[8] = {};
  std::strcpy(name, base);
  if (suffix == 'A' || suffix == 'R') name[std::strlen(base)] = suffix;
  outstatRow(labels, step, name, value);
}

// A note of the tests on the output: the tested table's short name (when
// it has one) and the text.
void testNote(outputObjects& s, const tableName& name, int number,
              msgArgs args = {}) {
  if (s.outputManager == nullptr) return;
  const textValue text = xtvmsga(kCatX12, number, args);
  if (name.length > 0)
    rvkSend(s.outputManager, rvk::kNote,
            {attrText(rvk::kName, xtvlit(name.text, name.length)),
             attrText(rvk::kNoteText, text)});
  else
    rvkSend(s.outputManager, rvk::kNote, {attrText(rvk::kNoteText, text)});
}

// A message of the tests to the log and, unless printing is off, as a note.
void logAndNote(outputContext& s, const tableName& name, int number) {
  xmsput(currentSession(), kCatX12, number, {});
  if (s.printOff == 0 && s.x11PrintOff == 0) testNote(s, name, number);
}

// The mark of a significant test, without its padding blank.
const char* markText(int marks) { return marks == 2 ? "**" : "*"; }

// The level in which the seasonal-irregular values of a test are judged:
// ratios about 1 (and logarithms) in units of 1, the differences of the
// additive decomposition in units of the series (the largest magnitude of
// the original series over the observations); 0 when the series gives
// none, so that the values' own magnitude is taken.
double seasonalIrregularLevel(const seriesContext& series) {
  if (series.decompositionMode != DecompositionMode::kAdditive) return 1.0;
  double level = 0;
  if (series.originalSeries != nullptr)
    for (int i = series.posFirstObs; i <= series.posLastObs; ++i) {
      const double v = series.originalSeries[i];
      if (!notFinite(v)) level = std::fmax(level, std::fabs(v));
    }
  return level;
}

}  // namespace

void outstatRow(outputLabels& labels, stepContext& step, const char* name,
                double value) {
  x12stat(step, labels, name, static_cast<int>(std::strlen(name)), "NUM", 3,
          value, " ", 1);
}

int significanceMarks(double pPercent) {
  if (pPercent <= 0.1) return 2;
  if (pPercent <= 1) return 1;
  return 0;
}

bool residualNegligible(double residualSS, double sumOfSquares, int df,
                        double level, double g) {
  // Less than the rounding left by forming the residual as the difference
  // of two sums of the size of the values' squares (a negative residual
  // is nothing else).
  if (!(residualSS > 1e-12 * sumOfSquares)) return true;
  // Less than a trace of the series' own level: what is left of a series
  // without variation after it was divided or differenced.
  if (!(level > 0) || !std::isfinite(level)) return true;
  return dbleq(residualSS / df / (level * level * g), 0.0);
}

anovaResult onewayAnova(const double* x, int first, int last, int period,
                        int lag, double g, double level) {
  anovaResult r;
  const int e = first + lag;
  double total = 0, squares = 0, between = 0, largest = 0;
  int n = 0;
  for (int i = 0; i < period; ++i) {
    double ti = 0;
    int ni = 0;
    for (int j = e + i; j <= last; j += period) {
      const double w = lag > 0 ? x[j] - x[j - lag] : x[j];
      ti += w;
      squares += w * w;
      largest = std::fmax(largest, std::fabs(x[j]));
      ++ni;
    }
    if (ni > 0) between += ti * ti / ni;
    total += ti;
    n += ni;
  }
  if (n == 0) return r;
  const double correction = total * total / n;
  r.totalSS = (squares - correction) * g;
  r.betweenSS = (between - correction) * g;
  r.residualSS = r.totalSS - r.betweenSS;
  r.df1 = period - 1;
  r.df2 = n - period;
  if (r.df2 <= 0) return r;
  const double residualMS = r.residualSS / r.df2;
  // Zero in units of the series, so that the test does not depend on the
  // unit the data are measured in; by default the level of the tested
  // series is its largest magnitude.
  if (residualNegligible(r.residualSS, squares * g, r.df2,
                         level > 0 ? level : largest, g))
    return r;
  r.f = (r.betweenSS / r.df1) / residualMS;
  r.pPercent = 100 * ftailchk(r.f, r.df1, r.df2);
  r.marks = significanceMarks(r.pPercent);
  r.ok = true;
  return r;
}

void resetSeriesStatistics(x11Work& s) {
  for (double* f : {&s.stableF, &s.stableP, &s.siStableF, &s.siStableP,
                    &s.movingF, &s.movingP, &s.kwStatistic, &s.kwP, &s.idsT1,
                    &s.idsT2, &s.qStat, &s.qStat2, &s.x11ICRatio, &s.globalMsr})
    *f = kMissing;
  std::fill(std::begin(s.mStat), std::end(s.mStat), kMissing);
  std::fill(std::begin(s.irregularAcf), std::end(s.irregularAcf), kMissing);
  s.idsResult = 0;
  s.mStatCount = 0;
  s.mStatAboveOne = 0;
  s.spanYears = 0;
  s.mcdSpan = 0;
}

int seasft(outputContext& out, seriesContext& seriesRec, stepContext& step,
           x11QualityStats& quality, const double* x, int first, int last,
           int period, int kind, int print, int second, int table) {
  const double g =
      seriesRec.decompositionMode == DecompositionMode::kMultiplicative
          ? 10000.0
          : 1.0;
  const tableName name = shortName(table);
  if (kind == 1 && seriesRec.seriesConstant) {
    logAndNote(out, name, kMsgConstantAdjusted);
    return 0;
  }
  const int lag = kind == 1 ? period / 4 : 0;
  if (quality.x11WorkSeries != nullptr)
    for (int j = first + lag; j <= last; ++j)
      quality.x11WorkSeries[j] = lag > 0 ? x[j] - x[j - lag] : x[j];
  // Differences of an adjusted series are judged by the level of that
  // series, seasonal-irregular values by the decomposition's.
  const double level = kind == 1 ? 0 : seasonalIrregularLevel(seriesRec);
  const anovaResult r = onewayAnova(x, first, last, period, lag, g, level);
  if (!r.ok) {
    logAndNote(out, name, kMsgZeroResidual);
    return 0;
  }
  if (kind == 0) {
    quality.stableF = r.f;
    quality.stableP = r.pPercent;
    outstatRow(out, step, "D8Fs", r.f);
  } else if (kind == 2) {
    quality.siStableF = r.f;
    quality.siStableP = r.pPercent;
  }
  if (out.x11PrintOff) return 0;
  if (kind != 1) {
    const double residualMS = r.residualSS / r.df2;
    if (print) {
      prtanova(out, step.stepHooks, 629, 0, period == 12 ? 530 : 534,
               r.betweenSS, r.df1, r.betweenSS / r.df1, r.f, r.marks);
      prtanova(out, step.stepHooks, 0, 0, 532, r.residualSS, r.df2, residualMS,
               kMissing, 0);
      prtanova(out, step.stepHooks, 0,
               r.marks == 2   ? 632
               : r.marks == 1 ? 631
                              : 630,
               251, r.totalSS, r.df1 + r.df2, kMissing, kMissing, 0);
    }
    // A very small irregular is said whether or not the table is printed
    // (the B pass's test and a NOPRINT run too): the log line is no part
    // of the table, and the note is left out only with all printing off.
    if (seriesRec.decompositionMode == DecompositionMode::kMultiplicative &&
        residualMS <= 0.01)
      logAndNote(out, name, kMsgSmallResidual);
    return 0;
  }
  if (!print && !second) return 0;
  // The whole span: the verdict notes when the table is printed.  The
  // OUTSTAT= rows are those of D11 and its forced and rounded forms; the
  // test of E2, made only when E2 is printed, writes none (under D11's
  // names it would add a second RSF and RSF3 row, so that printing E2
  // changed OUTSTAT=).
  const char suffix = nameSuffix(name);
  const bool rows = table != kTableE2;
  if (rows) statWithSuffix(out, step, "RSF", suffix, r.f);
  const bool notes = print && out.printOff == 0 && out.x11PrintOff == 0;
  if (notes) {
    testNote(out, name, kMsgResidualHeading);
    if (r.marks != 0)
      testNote(out, name, kMsgResidualPresent, {markText(r.marks), r.f});
    else
      testNote(out, name, kMsgResidualNone, {r.f});
  }
  const bool wholeSpan = r.marks != 0;
  // The last three years, when the series is long enough.
  const int e = last - 3 * period + 1;
  if (first + lag >= e) {
    if (second && out.printOff == 0 && out.x11PrintOff == 0)
      testNote(out, name, wholeSpan ? kMsgShortPresent : kMsgShortNone);
    return 0;
  }
  const anovaResult r3 = onewayAnova(x, e - lag, last, period, lag, g, level);
  if (!r3.ok) {
    logAndNote(out, name, kMsgZeroResidual);
    return 0;
  }
  if (rows) statWithSuffix(out, step, "RSF3", suffix, r3.f);
  if (r3.marks != 0) {
    if (notes) testNote(out, name, kMsgRecentPresent, {markText(r3.marks)});
    if (second && !wholeSpan && out.printOff == 0 && out.x11PrintOff == 0)
      testNote(out, name, kMsgRecentOnly);
  } else if (notes) {
    testNote(out, name, kMsgRecentNone);
    testNote(out, name,
             r3.pPercent <= 5 ? kMsgRecentFivePresent : kMsgRecentFiveNone);
  }
  if (notes) testNote(out, name, kMsgResidualMarks);
  return 0;
}

int mseasft(outputContext& out, seriesContext& selections, stepContext& step,
            x11QualityStats& quality, const double* x, int first, int last,
            int period, int print) {
  const int b = period * ((first + period - 2) / period) + 1;
  const int c = period * (last / period);
  const int years = (c - b) / period + 1;
  if (years < 2) return 0;
  const double g =
      selections.decompositionMode == DecompositionMode::kMultiplicative
          ? 10000.0
          : 1.0;
  const double centre =
      selections.decompositionMode == DecompositionMode::kMultiplicative ? 1.0
                                                                         : 0.0;
  auto w = [&](int j) { return std::fabs(x[j] - centre); };
  if (quality.x11WorkSeries != nullptr)
    for (int j = b; j <= c; ++j) quality.x11WorkSeries[j] = w(j);
  double mean = 0, squares = 0, largest = 0;
  for (int j = b; j <= c; ++j) {
    mean += w(j);
    squares += w(j) * w(j);
    largest = std::fmax(largest, std::fabs(x[j]));
  }
  mean /= years * period;
  double betweenPeriods = 0, betweenYears = 0, total = 0;
  for (int i = 0; i < period; ++i) {
    double p = 0;
    for (int y = 0; y < years; ++y) p += w(b + y * period + i);
    p /= years;
    betweenPeriods += (p - mean) * (p - mean);
  }
  betweenPeriods *= years;
  for (int y = 0; y < years; ++y) {
    double m = 0;
    for (int i = 0; i < period; ++i) m += w(b + y * period + i);
    m /= period;
    betweenYears += (m - mean) * (m - mean);
  }
  betweenYears *= period * g;
  for (int j = b; j <= c; ++j) total += (w(j) - mean) * (w(j) - mean);
  const double residual = (total - betweenPeriods) * g - betweenYears;
  const int df1 = years - 1;
  const int df2 = (years - 1) * (period - 1);
  const double residualMS = residual / df2;
  // Zero in units of the series, as for the one-way test.
  const double level = seasonalIrregularLevel(selections);
  if (residualNegligible(residual, squares * g, df2,
                         level > 0 ? level : largest, g)) {
    logAndNote(out, shortName(0), kMsgMovingZeroResidual);
    return 0;
  }
  double f = (betweenYears / df1) / residualMS;
  quality.movingF = f;
  outstatRow(out, step, "D8Fm", f);
  const double p = 100 * ftailchk(f, df1, df2);
  quality.movingP = p;
  if (print && !out.x11PrintOff) {
    prtanova(out, step.stepHooks, 620, 0, 531, betweenYears, df1,
             betweenYears / df1, f, significanceMarks(p));
    const int m = p <= 0.1 ? 622 : p <= 1 ? 623 : p >= 5 ? 624 : 625;
    prtanova(out, step.stepHooks, 0, m, 533, residual, df2, residualMS,
             kMissing, 0);
  }
  return 0;
}

int kwtabl(outputContext& out, x11QualityStats& quality, const double* x,
           int first, int last, int period, int print) {
  static kwResult result;  // the table's columns are bound to it
  int status = 0;
  // kwtest reads position p at x[p - 1].
  const int rc = kwtest(x + 1, first, last, period, result, status);
  if (rc == -1 || rc == -2) {
    // The host's word on the failure: the status of the pool that could
    // not be made, or the condition that the work arrays left pending.
    if (rc == -1)
      xcdstat(nullptr, status);
    else if (status != 0 && status != kRcNoMemory)
      xcdmsg(status);
    // A pool that could not be made for want of memory is 1016, like every
    // other allocation failure.
    xrcset(rc == -1 && status != kStatusNoMemory ? kRcInternal : kRcNoMemory,
           kRcKindInternal);
    return 0;
  }
  quality.kwStatistic = result.H;
  quality.kwP = result.pPercent;
  if (print && !out.x11PrintOff && out.outputManager != nullptr) {
    seasTestContext c;
    c.parent = out.outputManager;
    c.dataSlot = &quality.kwTableSlot;
    c.variableName = out.seriesName;
    c.nameLength = static_cast<int>(std::strlen(out.seriesName));
    // The series' first D8A table carries the heading that names it.
    if (out.d8aHeadingDone == 0) {
      const int heading = tableDictionary[kTableD8A - 1].title;
      c.footnoteValue =
          heading != 0 ? xtvmsga(kCatX12, heading, {out.seriesName}) : 0;
    }
    c.templatePath = out.procName[2] == '3' ? "oqa.x13.kw" : "oqa.x12.kw";
    c.name = "D8A";
    prtkw(&c, result);
    out.d8aHeadingDone = 1;
  }
  return 0;
}

int idseas(outputContext& out, x11QualityStats& quality, int print) {
  quality.idsResult = 1;
  double t1 = kMissing, t2 = kMissing;
  if (!notFinite(quality.stableF) && quality.stableF > 1.110223024625157e-16) {
    t1 = 7 / quality.stableF;
    t2 = 3 * quality.movingF / quality.stableF;
  }
  quality.idsT1 = t1;
  quality.idsT2 = t2;
  const double t = notFinite(t1) || notFinite(t2) ? kMissing : (t1 + t2) / 2;
  auto share = [](double p) { return notFinite(p) ? kMissing : p / 100; };
  seasTestContext c;
  const bool table = print && !out.x11PrintOff && out.outputManager != nullptr;
  if (table) {
    c.parent = out.outputManager;
    c.variableName = out.seriesName;
    c.nameLength = static_cast<int>(std::strlen(out.seriesName));
    c.templatePath = out.procName[2] == '3' ? "oqa.x13.CombinedSeasonalityTest"
                                            : "oqa.x12.CombinedSeasonalityTest";
    c.name = "D8A";
    // The tables of D8A above it have named the series.
    c.noTitle = 1;
  }
  const int decision =
      prtcomb(t1, t2, t, share(quality.stableP), share(quality.movingP),
              share(quality.kwP), table ? &c : nullptr);
  if (decision == 2) quality.idsResult = 2;
  return 0;
}

}  // namespace zov
