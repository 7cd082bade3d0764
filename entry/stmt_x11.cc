// Readers of the X11, TRANSFORM, SEATSDECOMP and FORECAST statements, and
// the labelling of the output data sets of OUTPUT and SEATSDECOMP.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "zov/bind/datasets.h"

namespace zov {
namespace {
// The shortest Henderson trend filter that smooths, and the longest.
constexpr int kMinTrendLength = 3;
constexpr int kMaxTrendLength = 101;
// X11 TYPE=TREND.
constexpr double kX11TypeTrend = 2;
}  // namespace

void x12dslbl(outputLabels& labels, statementOptions& options,
              const statementNode& node, int k) {
  const bool output = k == opt::output::outSlot;
  if (!output && k != opt::seats::outSlot) return;
  const optionSlot& s = node.slot(k);
  if (!s.given() || s.type != slotDataSet) return;
  dataSetDescription& d = output ? options.outData : options.seatsData;
  d.handle = s.value.handle;
  xdsattr(d.handle, kAttrFullName, &d.fullName);
  char buffer[80];
  const int number = output ? 15 : 38;
  int n = xmsfmt(currentSession(), buffer, static_cast<int>(sizeof buffer),
                 kCatX12, number, {msgArg::chars(3, labels.procName)});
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

void x12x11(stepContext& state, statementNode& node) {
  x11Options& x = state.x11;
  state.x11Given = 1;

  // MODE=: the mode bits are the mode codes; the parser keeps the last
  // MODE= of the statement.  A later X11 statement overrides the mode of an
  // earlier one (the parser names a different one, as for every option
  // given again).
  if (node.bit(opt::x11::mode)) {
    std::int32_t code = 0;
    for (int c = opt::x11::modeMult; c <= opt::x11::modePseudoAdd; ++c)
      if (node.bit(c)) code = c;
    x.mode.given = 1;
    x.mode.value = code;
  }
  if (node.bit(opt::x11::outFcst))
    state.forecast.outFcst = state.forecast.x11OutFcst = 1;

  if (node.bit(opt::x11::final)) {
    x.finalGiven = 1;
    x.finalAo = node.bit(opt::x11::finalAo) ? 1 : 0;
    x.finalLs = node.bit(opt::x11::finalLs) ? 1 : 0;
    x.finalTc = node.bit(opt::x11::finalTc) ? 1 : 0;
    x.finalUser = node.bit(opt::x11::finalUser) ? 1 : 0;
    x.finalAll = node.bit(opt::x11::finalAll) ? 1 : 0;
    if (x.finalAll) x.finalAo = x.finalLs = x.finalTc = x.finalUser = 1;
  }
  if (node.bit(opt::x11::force)) {
    state.forceGiven = 1;
    x.forceTotals = node.bit(opt::x11::forceTotals) ? 1 : 0;
    x.forceRound = node.bit(opt::x11::forceRound) ? 1 : 0;
    x.forceBoth = node.bit(opt::x11::forceBoth) ? 1 : 0;
  }
  if (node.bit(opt::x11::seasonalMa)) {
    // SEASONALMA= of a later X11 statement replaces the earlier one whole:
    // a keyword after a list is the filter of every period.
    x.seasonalMaGiven = 1;
    x.seasonalMaChoice = kSmaMsrOrList;
    x.seasonalMaCount = 0;
    // The keyword bits S3X1 .. X11DEFAULT follow the filter choices.
    for (int b = opt::x11::seasonalMaS3x1; b <= opt::x11::seasonalMaX11Default;
         ++b) {
      if (node.bit(b)) {
        x.seasonalMaChoice = kSmaS3x1 + (b - opt::x11::seasonalMaS3x1);
        break;
      }
    }
    if (node.bit(opt::x11::seasonalMaList)) {  // per-period filter codes
      // The count as given, so that a list longer than the periods is
      // refused by the period check (637/2602), not cut to twelve.
      const optionSlot& list = node.slot(opt::x11::seasonalMaListSlot);
      const int n = std::min(slotListCount(list), 12);
      x.seasonalMaCount = slotListCount(list);
      for (int i = 0; i < n; ++i)
        x.seasonalMaList[i] = truncInt(slotListValue(list, i));
    }
  }
  if (node.bit(opt::x11::trendMa)) {  // an odd length
    const double given = numberOf(node, opt::x11::trendMaSlot);
    const std::int32_t length = integerOf(node, opt::x11::trendMaSlot);
    if (length % 2 == 0) {
      message637(42, {kMaxTrendLength});
      statementError(state);
      return;
    }
    if (length < kMinTrendLength || length > kMaxTrendLength ||
        given != length) {
      badValue(state, "X11", "TRENDMA", given,
               "an odd whole number from 3 to 101");
      return;
    }
    x.trendMa.given = 1;
    x.trendMa.value = length;
  }
  // SIGMALIM=(lower, upper): each limit given is finite and above 0 (its
  // range in the grammar).
  if (node.bit(opt::x11::sigmaLim)) {
    x.sigmaLimGiven = 1;
    x.sigmaLower = kMissing;
    x.sigmaUpper = kMissing;
    if (node.slot(opt::x11::sigmaLowerSlot).given())
      x.sigmaLower = numberOf(node, opt::x11::sigmaLowerSlot);
    if (node.slot(opt::x11::sigmaUpperSlot).given())
      x.sigmaUpper = numberOf(node, opt::x11::sigmaUpperSlot);
  }
  if (node.bit(opt::x11::type)) {
    x.typeGiven = 1;
    x.type = numberOf(node, opt::x11::typeSlot);
  }
  // The log-additive decomposition has no trend adjustment: its factors
  // would come out 0 and the adjusted series infinite.
  if (x.mode.given && x.mode.value == opt::x11::modeLogAdd && x.typeGiven &&
      x.type == kX11TypeTrend) {
    message637(8342);
    statementError(state);
    return;
  }
  if (node.bit(opt::x11::centerSeasonal)) x.centerSeasonal = 1;
  if (node.bit(opt::x11::keepHoliday)) x.keepHoliday = 1;
}

// ---------------------------------------------------------------------------
// TRANSFORM: POWER= or the first function given.

void x12trans(stepContext& state, statementNode& node) {
  transformOptions& t = state.transform;
  static constexpr const char* kNames[] = {"NONE",    "LOG",      "SQRT",
                                           "INVERSE", "LOGISTIC", "AUTO"};
  // The function this statement names (-1: none); the function bits
  // follow kNames.
  int function = -1;
  for (int i = 0; i < 6 && function < 0; ++i)
    if (node.bit(opt::transform::functionNone + i)) function = i;
  const bool power = node.bit(opt::transform::power);
  // A later TRANSFORM statement replaces an earlier one, as a later value
  // of an option does: the parser names a FUNCTION= or POWER= given again,
  // and what the later statement leaves out of the earlier one is named
  // here, so that no transformation is dropped without a word.
  if (state.transformGiven) {
    char earlier[48] = {};
    if (t.power.given && !power)
      std::snprintf(earlier, sizeof earlier, "POWER=%.15g", t.power.value);
    const std::int32_t before[] = {t.functionNone,     t.functionLog,
                                   t.functionSqrt,     t.functionInverse,
                                   t.functionLogistic, t.functionAuto};
    if (t.functionGiven && function < 0)
      for (int i = 0; i < 6; ++i)
        if (before[i] != 0)
          std::snprintf(earlier, sizeof earlier, "FUNCTION=%s", kNames[i]);
    if (earlier[0] != '\0') message637(9206, {earlier});
  }
  t = transformOptions{};
  state.transformGiven = 1;
  // POWER= and FUNCTION= set one setting; POWER= is read first and wins.
  if (power && function >= 0)
    message637(9205,
               {kNames[function], numberOf(node, opt::transform::powerSlot)});
  if (power) {
    t.power.given = 1;
    t.power.value = numberOf(node, opt::transform::powerSlot);
    return;
  }
  std::int32_t* flags[] = {&t.functionNone,     &t.functionLog,
                           &t.functionSqrt,     &t.functionInverse,
                           &t.functionLogistic, &t.functionAuto};
  if (function >= 0) {
    t.functionGiven = 1;
    *flags[function] = 1;
  }
}

// ---------------------------------------------------------------------------
// SEATSDECOMP.

void x12seats(outputLabels& labels, stepContext& step, statementNode& node) {
  seatsOptions& s = step.seatsDecomp;
  step.seatsGiven = 1;
  step.seatsSeriesSlot = 19;
  if (node.slot(opt::seats::seriesSlot).given())
    step.seatsSeriesSlot = integerOf(node, opt::seats::seriesSlot);
  readInt(node, opt::seats::yearSeasSlot, s.yearSeas);
  if (node.bit(opt::seats::lead) &&
      !readCount(step, node, opt::seats::leadSlot, "SEATSDECOMP", "LEAD",
                 kSeriesSpare, s.lead))
    return;
  if (node.bit(opt::seats::backcast) &&
      !readCount(step, node, opt::seats::backcastSlot, "SEATSDECOMP",
                 "BACKCAST", kSeriesSpare, s.backcast))
    return;
  x12dslbl(labels, step, node, opt::seats::outSlot);
}

// ---------------------------------------------------------------------------
// FORECAST.

void x12fcst(stepContext& state, statementNode& node) {
  forecastOptions& f = state.forecast;
  state.forecastGiven = 1;
  if (node.bit(opt::forecast::lead) &&
      !readCount(state, node, opt::forecast::leadSlot, "FORECAST", "LEAD",
                 kSeriesSpare, f.lead))
    return;
  if (node.bit(opt::forecast::backcast) &&
      !readCount(state, node, opt::forecast::backcastSlot, "FORECAST",
                 "BACKCAST", kSeriesSpare, f.backcast))
    return;
  if (node.bit(opt::forecast::out1Step)) f.out1Step = 1;
  if (node.bit(opt::forecast::outBkcst)) f.outBkcst = 1;
  if (node.bit(opt::forecast::outFcst)) f.outFcst = 1;
  if (node.slot(opt::forecast::alphaSlot).given()) {
    const double alpha = numberOf(node, opt::forecast::alphaSlot);
    if (!(alpha > 0 && alpha < 1)) {
      message637(2706, {alpha});
      statementError(state);
      return;
    }
    // A level 1 - ALPHA that rounds to 1 leaves no tail to take a quantile of.
    if (1.0 - alpha == 1.0) {
      message637(9290, {alpha});
      statementError(state);
      return;
    }
    f.alpha.given = 1;
    f.alpha.value = alpha;
  }
}

}  // namespace zov
