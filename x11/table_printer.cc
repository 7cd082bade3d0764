#include "x11/table_printer.h"

#include <algorithm>
#include <cstdio>

#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "output/x11_summary.h"
#include "output/year_by_period.h"
#include "x11/out_saver.h"
#include "x11/seasonal_filters.h"
#include "x11/table_dictionary.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

constexpr int kMsgTrendReplaced = 821;

// 1 for tables of factors and ratios, 0 for tables of levels (kind 3 is a
// level in the first pass only).
int kindFlag(int k, int pass) {
  switch (k) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 11:
    case 12:
    case 15:
    case 19:
      return 0;
    case 3:
      return pass == 1 ? 0 : 1;
    default:
      return 1;
  }
}

bool in(int k, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), k) != set.end();
}

// The internal-error line of the printer and return code 9999.
void internal(const char* text) {
  xlogprt("%s", text);
  xrcset(kRcInternal, kRcKindInternal);
}

// Whether the continuation of a table without forecasts shows one year.
bool oneYearContinuation(int pass, int k, int variant) {
  switch (pass) {
    case 0:
      return k == 1;
    case 1:
      return in(k, {4, 6, 7, 8, 16});
    case 3:
      return in(k, {16, 18}) || k >= 21;
    case 4:
      if (in(k, {10, 16}) && variant == 2) return false;
      return in(k, {8, 10, 16, 18});
    default:
      return false;
  }
}

}  // namespace

namespace {

// The percent form of a table (pc) and its kind of values (f: 0, 1 or 2,
// with pc added), by the kind k, the pass and the variant.
void percentAndKind(int k, int pass, int variant, DecompositionMode mode,
                    int& f, int& pc) {
  if (mode == DecompositionMode::kAdditive) {
    pc = (k == 17 || (pass == 5 && k == 18)) ? 1 : 0;
    f += pc;
  } else {
    pc = f;
    if ((pass == 1 && in(k, {2, 6, 7})) ||
        (pass == 4 && k == 12 && variant == 3) ||
        (pass == 4 && k == 11 && variant == 6) ||
        (pass == 5 && in(k, {6, 7})) || (pass == 0 && k == 1))
      pc = 1;
    if ((pass == 4 && in(k, {10, 16}) && variant == 2) ||
        (pass == 1 && k == 18))
      pc = 0;
    f += pc;
  }
  if (pass == 5 && in(k, {5, 7, 8})) f = 1;
  if (mode != DecompositionMode::kAdditive) {
    if ((pass == 1 && in(k, {2, 6, 7})) ||
        (pass == 4 && k == 12 && variant == 3) ||
        (pass == 4 && k == 11 && variant == 6) || (pass == 0 && k == 1))
      f = 2;
    if (pass == 1 && k == 10) f = 0;
  }
}

// The decimals of a kind of values.
int decimalsOfKind(int f) {
  int v = 0;
  switch (f) {
    case 0:
      v = 2;
      break;
    case 1:
      v = 0;
      break;
    case 2:
      v = 1;
      break;
    default:
      xmsput(currentSession(), kCatX12, 660, {f});
      v = 0;
  }
  return v;
}

// The values to print, first..last+n, into Y from 1: missing values as
// missing, a log-additive decomposition's values back from logs.  A table
// that holds a value that is not finite fails the series and is printed
// missing.
void tableValues(outputLabels& labels, seriesContext& seriesRec,
                 stepContext& step, const double* series, int first, int last,
                 int n, int k, int slot, double* Y) {
  const DecompositionMode mode = seriesRec.decompositionMode;
  for (int i = first; i <= last + n; ++i) {
    double x = series[i];
    if (!isMissing(x) && mode == DecompositionMode::kLogAdditive && k != 17)
      x = expovf(x);
    Y[i - first + 1] = x;
  }
  if (const int bad = firstNonFinite(Y, 1, last + n - first + 1); bad >= 0) {
    char name[32];
    int length = xmsfmt(currentSession(), name, static_cast<int>(sizeof name),
                        kCatX12, kShortNameBase + slot, {});
    length = std::clamp(length, 0, static_cast<int>(sizeof name));
    while (length > 0 && name[length - 1] == ' ') --length;
    refuseNonFiniteTable(labels, seriesRec, step, name, length,
                         first + bad - 1);
    std::fill(Y + 1, Y + last + n - first + 2, kMissing);
  }
}

// The per-period seasonal filters of table D10's title, by the filter kind
// each period's code gives in this pass ("3x3, 3x9, 3x3, 3x3"): message
// 637/(9580 + kind) names each.
void perPeriodFilters(const seriesContext& series, const x11PassState& pass,
                      char* text, int size) {
  int used = 0;
  text[0] = '\0';
  for (int q = 1; q <= series.x11Period && q <= 12; ++q) {
    const int own = series.x11SeasFilterByPeriod[q - 1];
    const int kind =
        filterKind(own > 0 ? own : series.x11SeasFilter, pass.x11PassStep);
    char name[16];
    messageText(kCatX12, 9580 + kind, name, sizeof name);
    const int n =
        std::snprintf(text + used, static_cast<std::size_t>(size - used),
                      "%s%s", q > 1 ? ", " : "", name);
    if (n < 0 || n >= size - used) break;
    used += n;
  }
}

// The extra labels of a table (-1: none).
void extraLabels(const outputLabels& labelsRec, const seriesContext& series,
                 const x11PassState& pass, int tableNumber,
                 DecompositionMode mode, int (&labels)[3]) {
  const int s = series.x11Period;
  switch (tableNumber) {
    case kTableE5:
    case kTableE6:
    case kTableE7:
    case kTableE8:
    case kTableE6A:
    case kTableE6R:
      labels[0] = labelsRec.seasonalPeriod == 12 ? 1291 : 1292;
      labels[1] = series.pseudoAdditive ? 1294
                  : series.transformCode == 0
                      ? 1293
                      : 1293 + (mode == DecompositionMode::kAdditive ? 1 : 0);
      labels[2] = tableNumber == 195 ? 0 : -1;
      break;
    case kTableD11R:
      labels[0] = 0;
      break;
    case kTableD10: {
      bool perPeriod = false;
      for (int q = 2; q <= s && s >= 2; ++q) {
        const int c = series.x11SeasFilterByPeriod[q - 1];
        if (c != 0 && c != series.x11SeasFilter) perPeriod = true;
      }
      if (perPeriod)
        labels[0] = 1279, labels[1] = 1288,
        labels[2] = labelsRec.seasonalPeriod == 12 ? 1299 : 1300;
      else
        labels[0] = 1279, labels[1] = 1279 + pass.seasonalFilterKind,
        labels[2] = 1289;
      break;
    }
    case kTableA2: {
      const int kind = series.priorAdjKind;
      labels[0] = kind >= 2 && kind <= 4 ? 302 + kind : 0;
      labels[1] = 0;
      labels[2] = series.priorSeriesCount > 0 ? 1296 : 0;
      break;
    }
    default:
      break;
  }
}

// The row statistic of a table by its iopt and kind of values.
int rowStatistic(int iopt, int f) {
  int r = 0;
  switch (iopt) {
    case 1:
      r = 2;
      break;
    case 2:
      r = 1;
      break;
    case 3:
      r = f == 0 ? 6 : f == 1 ? 3 : 7;
      break;
    case 4:
      r = 5;
      break;
    case 5:
      r = 0;
      break;
    case 0:
      internal("In table: Absolute average not working yet.");
      break;
    default:
      internal("In table: unknown value of iopt.");
  }
  return r;
}

}  // namespace

int table(groupContext& group, outputContext& out, seriesContext& seriesRec,
          stepContext& step, x11Work& x11, const double* series, int first,
          int last, int k, int variant, int iopt, const double* extra,
          int tableNumber) {
  // 1. A work copy of the series.
  scratchArray work(group.scratchPool, group.workArrayLength);
  double* Y = work.get();
  if (Y == nullptr) return 0;
  // 2.  Nothing during the trials of the transformation test, nor under
  // NOPRINT: a TABLES request then has no year-by-period table to go to.
  if (out.x11PrintOff != 0 || out.printOff != 0) return 0;
  // 3. The forecasts beyond the last observation; kept local, so that
  // printing changes nothing of the series' state.
  const int d = seriesRec.posLastForecast - seriesRec.posLastObs;
  const int s = seriesRec.x11Period;
  const int pass = x11.x11Pass;
  const DecompositionMode mode = seriesRec.decompositionMode;
  const int slot = tableSlot(tableNumber);
  // 4. Layout: percent form, decimals, heading and the range of the values.
  int pc = 0, v = 0, n = 0;
  int h = tableNumber >= 1 && tableNumber <= kTableCount
              ? tableDictionary[tableNumber - 1].heading
              : 0;
  double low = kMissing, high = kMissing;
  int f = kindFlag(k, pass);
  if (first != 0) {
    percentAndKind(k, pass, variant, mode, f, pc);
    v = decimalsOfKind(f);
    // 5. Continuation.
    if (h > 0) {
      n = d;
      if (d == 0) {
        if (pass != 2 && oneYearContinuation(pass, k, variant))
          n = s;
        else
          h = 0;
      }
    }
    // E4 holds one value a year of complete years: nothing continues it.
    if (pass == 5 && k == 4) n = 0;
    // E18 is shown over the observations only; OUT= holds it over the
    // forecasts.
    if (pass == 5 && k == 18) h = 0;
    tableValues(out, seriesRec, step, series, first, last, n, k, slot, Y);
    if (iopt < 5) {
      for (int i = first; i <= last; ++i) {
        const double x = Y[i - first + 1];
        if (isMissing(x)) continue;
        if (isMissing(low) || x < low) low = x;
        if (isMissing(high) || x > high) high = x;
      }
    }
  }
  // 6. Start date.
  int p = s > 0 ? first % s : 0;
  if (p == 0) p = s;
  const int year = first > seriesRec.posFirstBackcast ||
                           (first > s && seriesRec.backcastCount > 0)
                       ? seriesRec.x11StartYear + (first - 1) / s
                       : seriesRec.x11StartYear;
  const int m = last - first + 1;
  // 7. Title of the table.
  int title = 0;
  if (tableNumber > kTableCount) {
    char text[160];
    const int length = xmsfmt(currentSession(), text, 159, kCatX12, 7,
                              {"title_info", "table"});
    text[std::clamp(length, 0, 159)] = '\0';
    internal(text);
  } else if (tableNumber >= 1) {
    title = tableDictionary[tableNumber - 1].title;
  }
  const int shortName = kShortNameBase + slot;
  // 8. Nothing to print for an empty span.
  if (first == 0 && last == 0) return 0;
  // 9. Extra labels.
  int labels[3] = {-1, -1, -1};
  extraLabels(out, seriesRec, x11, tableNumber, mode, labels);
  // Per-period filters: the second label (637/1288) names them.
  char filterList[96];
  const char* secondArg = nullptr;
  if (labels[1] == 1288) {
    perPeriodFilters(seriesRec, x11, filterList, sizeof filterList);
    secondArg = filterList;
  }
  // 10. Table E4 has its own printer.
  if (pass == 5 && k == 4) {
    prte4(out, step.stepHooks, seriesRec.decompositionMode, Y + 1,
          extra != nullptr ? extra + 1 : Y + 1, year, 1, last);
    return 0;
  }
  // 11. Row statistic.
  const int r = rowStatistic(iopt, f);
  // 12. Summary.
  int c = 0, b = 0;
  if ((pass == 2 && in(k, {4, 9})) || ((pass == 2 || pass == 3) && k == 17) ||
      iopt > 4) {
  } else if (iopt == 1 || iopt == 2) {
    b = 2, c = 2;
  } else if (iopt == 3 || iopt == 4) {
    b = 2, c = f == 0 ? 4 : f == 1 ? 3 : 5;
  } else {
    internal("In table: Absolute average not working yet.");
  }
  // 13. Print the table.  A row statistic given by the caller is the
  // yearly sigma of the extreme-value weights (x11YearSigma, element k for
  // the k-th year of the sigmas): each row gets the sigma of its own year.
  const double* rowValues = extra;
  if (r == kStatCaller && extra != nullptr && s > 0) {
    const int offset = (first - 1) / s - x11.x11YearSigmaFirstYear + 1;
    rowValues = offset >= 0 ? extra + offset : nullptr;
  }
  prtsrs(out, title, shortName, r, c, b, v, year, p - 1, m, Y + 1, low, high,
         pc, rowValues, labels[0], labels[1], labels[2], secondArg);
  // 14. Continuation block.
  if (h > 0) {
    int r2 = iopt == 2 ? 1 : iopt == 5 ? r : 2;
    if (iopt == 0) internal("In table: Absolute average not working yet.");
    if (iopt == 0) r2 = 2;
    const seriesDate start = dtadd({year, p}, s, m);
    const bool filters = tableNumber == 139;
    prtsrs(out, h, shortName, r2, 0, 0, 0, start.year, start.period - 1, n,
           Y + m + 1, 0.0, 0.0, pc, nullptr, filters ? labels[0] : -1,
           filters ? labels[1] : -1, filters ? labels[2] : -1,
           filters ? secondArg : nullptr);
  }
  return 0;
}

void trendReplacedNote(const outputContext& out,
                       const seriesSelections& selections, int tableNumber,
                       const char* name) {
  if (out.outputManager == nullptr || out.printOff != 0 ||
      out.x11PrintOff != 0 || tableNumber < 1 || tableNumber > kTableCount ||
      selections.tablePrintFlags[tableNumber] == 0)
    return;
  rvkSend(
      out.outputManager, rvk::kNote,
      {attrText(rvk::kName, xtvlit(name)),
       attrText(rvk::kNoteText, xtvmsga(kCatX12, kMsgTrendReplaced, {name}))});
}

bool tableSaved(const seriesPlacement& state, int n) {
  return state.currentOutFlags != nullptr && n >= 1 && n <= kTableCount &&
         state.currentOutFlags[n - 1] != 0;
}

namespace {

int pair(groupContext& group, outputContext& out, seriesContext& seriesRec,
         stepContext& step, x11Work& x11, const double* series, int first,
         int last, int saveFirst, int saveLast, int kind, int variant, int iopt,
         int selector, int tableA, int tableB, const double* extra) {
  if (selector > 4) return 0;
  const int n = selector <= 3 ? tableA : tableB;
  if (seriesRec.tablePrintFlags[n] != 0)
    table(group, out, seriesRec, step, x11, series, first, last, kind, variant,
          iopt, extra, n);
  if (step.fatal == 0 && tableSaved(seriesRec, n))
    saveTable(group, out, seriesRec, step, series, saveFirst, saveLast, kind,
              n);
  return 0;
}

}  // namespace

int saveTable(groupContext& group, outputContext& out, seriesContext& seriesRec,
              stepContext& step, const double* series, int first, int last,
              int kind, int tableNumber) {
  // A log-additive decomposition holds its values in logarithms; OUT= is
  // given them as the table shows them, in multiplicative terms, the
  // extreme-value weights (kind 17) as they are.
  if (seriesRec.decompositionMode != DecompositionMode::kLogAdditive ||
      kind == 17 || first > last || out.x11PrintOff != 0)
    return savout(group, out, seriesRec, step, series, first, last,
                  tableNumber);
  scratchArray work(group.scratchPool, std::max(group.workArrayLength, last));
  double* Y = work.get();
  if (Y == nullptr) return 0;
  for (int i = std::max(first, 0); i <= last; ++i) {
    const double x = series[i];
    Y[i] = isMissing(x) ? x : expovf(x);
  }
  return savout(group, out, seriesRec, step, Y, first, last, tableNumber);
}

int printAndSave(groupContext& group, outputContext& out,
                 seriesContext& seriesRec, stepContext& step, x11Work& x11,
                 const double* series, int first, int last, int kind,
                 int variant, int iopt, const double* extra, int tableNumber) {
  return pair(group, out, seriesRec, step, x11, series, first, last, first,
              last, kind, variant, iopt, 1, tableNumber, tableNumber, extra);
}

int tabpair(groupContext& group, outputContext& out, seriesContext& seriesRec,
            stepContext& step, x11Work& x11, const double* series, int first,
            int last, int kind, int variant, int iopt, int selector, int tableA,
            int tableB, const double* extra) {
  const int from = x11.outExtendBackward ? seriesRec.posX11Start : first;
  return pair(group, out, seriesRec, step, x11, series, first, last, from, last,
              kind, variant, iopt, selector, tableA, tableB, extra);
}

int tabpair2(groupContext& group, outputContext& out, seriesContext& seriesRec,
             stepContext& step, x11Work& x11, const double* series, int first,
             int last, int first2, int last2, int kind, int variant, int iopt,
             int selector, int tableA, int tableB, const double* extra) {
  const int from = x11.outExtendBackward ? std::min(first, first2) : first;
  const int to = x11.outExtendForward ? std::max(last, last2) : last;
  return pair(group, out, seriesRec, step, x11, series, first, last, from, to,
              kind, variant, iopt, selector, tableA, tableB, extra);
}

}  // namespace zov
