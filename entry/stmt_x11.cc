// Readers of the X11, TRANSFORM, SEATSDECOMP and FORECAST statements, and
// the labelling of the output data sets of OUTPUT and SEATSDECOMP.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "zov/bind/datasets.h"

namespace zov {
namespace {
// The longest Henderson trend filter.
constexpr int kMaxTrendLength = 101;
}  // namespace

void x12dslbl(x12MainStructure& state, const statementNode& node, int k) {
  if (k != 1 && k != 3) return;
  const optionSlot& s = node.slot(k);
  if (!s.given() || s.type != slotDataSet) return;
  dataSetDescription& d = k == 1 ? state.outData : state.seatsData;
  d.handle = s.value.handle;
  xdsattr(d.handle, kAttrFullName, &d.fullName);
  char buffer[80];
  const int number = k == 1 ? 15 : 38;
  int n = xmsfmt(currentSession(), buffer, static_cast<int>(sizeof buffer),
                 kCatX12, number, {msgArg::chars(3, state.procName)});
  if (n < 0) return;
  attributeText label;
  n = std::min(n, static_cast<int>(sizeof buffer));
  label.length = static_cast<std::int16_t>(n);
  std::memcpy(label.text, buffer, static_cast<std::size_t>(n));
  d.label = label;
  xdsattr(d.handle, kAttrSetLabel, &label);
}

// ---------------------------------------------------------------------------
// X11.

void x12x11(x12MainStructure& state, statementNode& node) {
  x11Options& x = state.x11;
  state.x11Given = 1;

  // MODE=: the last of MULT, ADD, LOGADD, PSEUDOADD (in this order) wins.
  if (node.bit(5)) {
    x.mode.given = 1;
    x.mode.value = 0;
    for (int code = 1; code <= 4; ++code)
      if (node.bit(code)) x.mode.value = code;
  }
  if (node.bit(6)) state.forecast.outFcst = 1;  // OUTFCST

  if (node.bit(18)) {  // FINAL=
    x.finalGiven = 1;
    x.finalAo = node.bit(19) ? 1 : 0;
    x.finalLs = node.bit(20) ? 1 : 0;
    x.finalTc = node.bit(21) ? 1 : 0;
    x.finalUser = node.bit(22) ? 1 : 0;
    x.finalAll = node.bit(23) ? 1 : 0;
    if (x.finalAll) x.finalAo = x.finalLs = x.finalTc = x.finalUser = 1;
  }
  if (node.bit(24)) {  // FORCE=
    state.forceGiven = 1;
    x.forceTotals = node.bit(25) ? 1 : 0;
    x.forceRound = node.bit(26) ? 1 : 0;
    x.forceBoth = node.bit(27) ? 1 : 0;
  }
  if (node.bit(7)) {  // SEASONALMA=
    x.seasonalMaGiven = 1;
    x.seasonalMaChoice = kSmaMsrOrList;
    for (int b = 8; b <= 14; ++b) {
      if (node.bit(b)) {
        x.seasonalMaChoice = kSmaS3x1 + (b - 8);
        break;
      }
    }
    if (node.bit(16)) {  // a list: per-period filter codes
      const optionSlot& list = node.slot(5);
      const int n = std::min(slotListCount(list), 12);
      x.seasonalMaCount = n;
      for (int i = 0; i < n; ++i)
        x.seasonalMaList[i] = truncInt(slotListValue(list, i));
    }
  }
  if (node.bit(17)) {  // TRENDMA=: an odd length
    const double given = numberOf(node, 1);
    const std::int32_t length = integerOf(node, 1);
    if (length % 2 == 0) {
      message637(42, {kMaxTrendLength});
      statementError(state);
      return;
    }
    if (length < 1 || length > kMaxTrendLength || given != length) {
      badValue(state, "X11", "TRENDMA", given,
               "an odd whole number from 1 to 101");
      return;
    }
    x.trendMa.given = 1;
    x.trendMa.value = length;
  }
  if (node.bit(30)) {  // SIGMALIM=(lower, upper)
    x.sigmaLimGiven = 1;
    x.sigmaLower = kMissing;
    x.sigmaUpper = kMissing;
    if (node.slot(2).given()) x.sigmaLower = numberOf(node, 2);
    if (node.slot(3).given()) x.sigmaUpper = numberOf(node, 3);
    for (double limit : {x.sigmaLower, x.sigmaUpper})
      if (!isMissing(limit) && !std::isfinite(limit)) {
        badValue(state, "X11", "SIGMALIM", limit, "a finite number above 0");
        return;
      }
  }
  if (node.bit(31)) {  // TYPE=
    x.typeGiven = 1;
    x.type = numberOf(node, 4);
  }
  if (node.bit(32)) x.centerSeasonal = 1;
  if (node.bit(33)) x.keepHoliday = 1;
}

// ---------------------------------------------------------------------------
// TRANSFORM: POWER= or the first function given.

void x12trans(x12MainStructure& state, statementNode& node) {
  transformOptions& t = state.transform;
  state.transformGiven = 1;
  if (node.bit(1)) {
    t.power.given = 1;
    t.power.value = numberOf(node, 1);
    return;
  }
  std::int32_t* flags[] = {&t.functionNone,     &t.functionLog,
                           &t.functionSqrt,     &t.functionInverse,
                           &t.functionLogistic, &t.functionAuto};
  for (int i = 0; i < 6; ++i) {
    if (node.bit(2 + i)) {
      t.functionGiven = 1;
      *flags[i] = 1;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// SEATSDECOMP.

void x12seats(x12MainStructure& state, statementNode& node) {
  seatsOptions& s = state.seatsDecomp;
  state.seatsGiven = 1;
  state.seatsSeriesSlot = 19;
  if (node.slot(1).given()) state.seatsSeriesSlot = integerOf(node, 1);
  readInt(node, 2, s.yearSeas);
  if (node.bit(21) &&
      !readCount(state, node, 5, "SEATSDECOMP", "LEAD", kSeriesSpare, s.lead))
    return;
  if (node.bit(22) && !readCount(state, node, 6, "SEATSDECOMP", "BACKCAST",
                                 kSeriesSpare, s.backcast))
    return;
  x12dslbl(state, node, 3);
}

// ---------------------------------------------------------------------------
// FORECAST.

void x12fcst(x12MainStructure& state, statementNode& node) {
  forecastOptions& f = state.forecast;
  state.forecastGiven = 1;
  if (node.bit(1) &&
      !readCount(state, node, 1, "FORECAST", "LEAD", kSeriesSpare, f.lead))
    return;
  if (node.bit(2) && !readCount(state, node, 2, "FORECAST", "BACKCAST",
                                kSeriesSpare, f.backcast))
    return;
  if (node.bit(3)) f.out1Step = 1;
  if (node.bit(5)) f.outBkcst = 1;
  if (node.bit(6)) f.outFcst = 1;
  if (node.slot(3).given()) {
    const double alpha = numberOf(node, 3);
    if (!(alpha > 0 && alpha < 1)) {
      message637(2706, {alpha});
      statementError(state);
      return;
    }
    f.alpha.given = 1;
    f.alpha.value = alpha;
  }
}

}  // namespace zov
