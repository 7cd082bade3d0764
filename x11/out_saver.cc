#include "x11/out_saver.h"

#include <algorithm>
#include <cstring>

#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "x11/table_dictionary.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kShortLength = 32;

struct owner {
  int variable = -1;  // -1: no list holds the column
  int slot = 0;
};

// The variable and slot whose plan entry is column c.
owner ownerOf(const stepContext& s, std::int64_t c) {
  if (s.outColumnSlots == nullptr || c < 1 || c > s.outColumnCount) return {};
  const int k = s.outColumnSlots[c - 1];
  return {k / kSlotCount, k % kSlotCount + 1};
}

// The short name of a slot's table (message 637/(1499 + slot)).
int shortName(int slot, char* buffer) {
  std::memset(buffer, ' ', kShortLength);
  int n = xmsfmt(currentSession(), buffer, kShortLength, kCatX12,
                 kShortNameBase + slot, {});
  n = std::clamp(n, 0, kShortLength);
  while (n > 0 && buffer[n - 1] == ' ') --n;
  return n;
}

// The note of a slot's category of tables; each at most once per step.
void categoryNote(seriesPlacement& s, const stepContext& step, int slot) {
  int category = -1;
  switch (slot) {
    case 5:
      category = 0;
      break;
    case 2:
      category = 1;
      break;
    case 71:
    case 72:
    case 73:
    case 85:
    case 86:
      category = 3;
      break;
    case 69:
    case 77:
      category = 4;
      break;
    case 18:
      category = 6;
      break;
    default:
      if (slot >= 7 && slot <= 14)
        category = 5;
      else if (slot == 25 || slot == 30 || slot == 34 || slot == 37 ||
               slot == 38 || slot == 51 || slot == 54 || slot == 55 ||
               (slot >= 60 && slot <= 68) || slot == 70 ||
               (slot >= 74 && slot <= 76) || (slot >= 78 && slot <= 81) ||
               slot == 83 || slot == 84 || (slot >= 87 && slot <= 89))
        category = 2;
  }
  if (category < 0 || s.outNotes[category] != 0) return;
  s.outNotes[category] = 1;
  // The tables of forcing and rounding under a FORCE= that makes only some
  // of them: the note names what that value makes.
  if (category == 3 && step.forceGiven && !step.x11.forceBoth) {
    const bool totals = step.x11.forceTotals != 0;
    xmsput(currentSession(), kCatX12, 9306,
           {totals ? "TOTALS" : "ROUND",
            totals ? "D11A, D11F and E6A" : "D11R and E6R"});
    return;
  }
  xmsput(currentSession(), kCatX12, 1805 + category, {});
}

// Every column is the work-array length long: the group's OUT= rows grow
// with each series that needs more of them (its forecast rows), and X12OUT
// keeps as many as the group needs in the end.
void writeColumn(groupLayout& groupLayout, seriesPlacement& placement,
                 stepDataRows& dataRows, const double* column) {
  xutwrite(dataRows.inputPair[0], column,
           static_cast<std::int64_t>(groupLayout.workArrayLength) * 8);
  ++placement.outColumnsWritten;
}

// A column that no table filled: written missing, with its notes.
void fillColumn(groupLayout& groupLayout, seriesPlacement& placement,
                stepContext& step, const double* missing, bool notes) {
  writeColumn(groupLayout, placement, step, missing);
  const owner o = ownerOf(step, placement.outColumnsWritten);
  if (o.variable < 0) {
    const int v =
        std::clamp(placement.currentVariable, 0, step.analysisCount - 1);
    const stepVariable& var = step.analysisVars[v];
    xmsput(currentSession(), kCatX12, 1804,
           {msgArg::chars(var.nameLength, var.name)});
    return;
  }
  const stepVariable& var = step.analysisVars[o.variable];
  char name[kShortLength];
  const int n = shortName(o.slot, name);
  xmsput(currentSession(), kCatX12, 1803,
         {msgArg::chars(var.nameLength, var.name), msgArg::chars(n, name)});
  if (notes) categoryNote(placement, step, o.slot);
}

// An internal error of the column plan: a log line and return code 9999.
void planError(int number, int slot) {
  char name[kShortLength];
  const int n = shortName(slot, name);
  char text[160];
  const int length =
      xmsfmt(currentSession(), text, static_cast<int>(sizeof text) - 1, kCatX12,
             number, {msgArg::chars(n, name)});
  text[std::clamp(length, 0, static_cast<int>(sizeof text) - 1)] = '\0';
  xlogprt("%s", text);
  xrcset(kRcInternal, kRcKindInternal);
}

}  // namespace

int savout(groupLayout& groupLayout, outputLabels& labels,
           seriesContext& seriesRec, stepContext& step, const double* series,
           int first, int last, int table) {
  // 1. Nothing is saved while tables are only printed, or without the
  // OUT= set-up.
  if (labels.x11PrintOff != 0) return 0;
  if (step.outSlotColumns == nullptr || groupLayout.rowScratch == nullptr ||
      step.inputPair[0] == nullptr || step.analysisVars == nullptr)
    return 0;
  // 2. The column starts missing; the series fills its own rows only.
  const int rows = std::min(seriesRec.outRowEnd, groupLayout.workArrayLength);
  double* column = groupLayout.rowScratch;
  for (int i = 0; i < groupLayout.workArrayLength; ++i) column[i] = kMissing;

  if (table > 0) {
    // 3. The OUT= column of this table and variable.
    const int slot = tableSlot(table);
    const int v = seriesRec.currentVariable;
    const int c = slot > 0 && v >= 0 && v < step.analysisCount
                      ? step.outSlotColumns[v * kSlotCount + slot - 1]
                      : 0;
    if (c == 0) {
      planError(1801, slot);
      return 0;
    }
    while (seriesRec.outColumnsWritten < c - 1)
      fillColumn(groupLayout, seriesRec, step, column, true);
    if (seriesRec.outColumnsWritten != c - 1) {
      planError(1800, slot);
      return 0;
    }
    int o = seriesRec.outRowBase - seriesRec.outRowShift;
    if (seriesRec.backcastCount < seriesRec.backcastLimit)
      o += seriesRec.backcastLimit - seriesRec.backcastCount;
    // A table that holds a value that is not finite fails the series and
    // is written missing.
    const int bad = firstNonFinite(series, std::max(first, 0), last);
    if (bad >= 0) {
      char name[kShortLength];
      refuseNonFiniteTable(labels, seriesRec, step, name, shortName(slot, name),
                           bad);
      series = nullptr;
    }
    for (int l = first; l <= last && series != nullptr; ++l) {
      const int at = l + o;
      if (at < 0 || at >= rows) continue;
      const double x = series[l];
      column[at] = x;
    }
    writeColumn(groupLayout, seriesRec, step, column);
    return 0;
  }

  // 4. The end of the group.
  while (seriesRec.outColumnsWritten < step.outColumnCount)
    fillColumn(groupLayout, seriesRec, step, column, step.seriesFailed == 0);
  return 0;
}

void savoutComplete(groupLayout& groupLayout, outputLabels& labels,
                    seriesContext& series, stepContext& step) {
  savout(groupLayout, labels, series, step, nullptr, 0, 0, 0);
}

void savoutNotAdjusted(groupLayout& groupLayout, outputLabels& labels,
                       seriesContext& seriesRec, stepContext& step,
                       bool later) {
  if (labels.x11PrintOff != 0) return;
  if (step.outSlotColumns == nullptr || groupLayout.rowScratch == nullptr ||
      step.inputPair[0] == nullptr || step.analysisVars == nullptr)
    return;
  double* column = groupLayout.rowScratch;
  for (int i = 0; i < groupLayout.workArrayLength; ++i) column[i] = kMissing;
  const int v = seriesRec.currentVariable;
  while (seriesRec.outColumnsWritten < step.outColumnCount) {
    const owner o = ownerOf(step, seriesRec.outColumnsWritten + 1);
    if (o.variable < 0) return;  // the completion of the group names it
    if (o.variable < v) {
      // A table an earlier series did not produce keeps its notes.
      fillColumn(groupLayout, seriesRec, step, column, true);
      continue;
    }
    if (o.variable > v && !later) return;
    writeColumn(groupLayout, seriesRec, step, column);
  }
}

}  // namespace zov
