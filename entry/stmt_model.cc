// Readers of the model statements: ARIMA, ESTIMATE, AUTOMDL, PICKMDL,
// IDENTIFY, CHECK and OUTLIER, and the AUTOMDL messages after the walk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/messages.h"
#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"

namespace zov {
namespace {

// The period of an ARIMA model must be 0, 4 or 12, and equal the PROC
// statement's seasonal period.  When the PROC statement gives no period the
// series reader checks the model's period against the period of the series'
// dates, so that its message names that period.
bool arimaPeriodOk(const statementOptions& state, std::int32_t s) {
  if (s == 0 || state.proc.period == 0) return true;
  return (s == 4 || s == 12) && state.proc.period == s;
}

// Reads a difference list of IDENTIFY: at most three orders.  A longer
// list is cut to three with 637/14 and marks a statement error: the
// statements are still read and the step runs, but it ends with 3000.
void readDiffList(stepControl& state, const statementNode& node, int k,
                  const char* option, std::int32_t& given, std::int32_t& count,
                  std::int32_t* orders) {
  given = 1;
  const optionSlot& s = node.slot(k);
  const int n = slotListCount(s);
  if (n > 3) {
    message637(14, {option, n});
    state.statementError = 1;
  }
  if (n == 0) return;  // an empty list leaves the count at 1
  count = std::min(n, 3);
  for (int i = 0; i < count; ++i) orders[i] = truncInt(slotListValue(s, i));
}

}  // namespace

// ---------------------------------------------------------------------------

void x12arstm(stepContext& state, statementNode& node) {
  if (state.automdlGiven) {  // AUTOMDL came first: this statement is ignored
    message637(msgno::kArimaWithAutomdl);
    return;
  }
  state.arimaGiven = 1;
  modelOrderRecord& r = state.arimaStmtRecord;
  if (node.bit(opt::arima::model)) {
    state.arimaModelGiven = 1;
    r.p = integerOf(node, opt::arima::pSlot);
    r.P = integerOf(node, opt::arima::seasonalPSlot);
    r.q = integerOf(node, opt::arima::qSlot);
    r.Q = integerOf(node, opt::arima::seasonalQSlot);
    r.d = integerOf(node, opt::arima::dSlot);
    r.D = integerOf(node, opt::arima::seasonalDSlot);
    r.period = integerOf(node, opt::arima::periodSlot);
    // A period no series can have (negative, or beyond an int, which the
    // later check would name by its clamped value) is refused here, as
    // written; another one is checked against the period of the series.
    const double written = numberOf(node, opt::arima::periodSlot);
    if (node.slot(opt::arima::periodSlot).given() &&
        !(written >= 0 && written <= 2147483647.0)) {
      message637(9939, {written});
      statementError(state);
      return;
    }
    // A period of 0 stands for the series' own, as a period left out does:
    // said, since the model fitted has a period the user did not write.
    if (node.slot(opt::arima::periodSlot).given() && written == 0)
      message637(9010);
  }
  if (!arimaPeriodOk(state, r.period)) {
    message637(msgno::kArimaPeriodMismatch, {r.period, state.proc.period});
    statementError(state);
  }
}

void x12estim(stepContext& state, statementNode& node) {
  estimateOptions& e = state.estimate;
  state.estimateGiven = 1;
  if (node.bit(opt::estimate::maxIter))
    readInt(node, opt::estimate::maxIterSlot, e.maxIterations);
  if (node.bit(opt::estimate::tol))
    readReal(node, opt::estimate::tolSlot, e.tol);
  if (node.bit(opt::estimate::itPrint)) e.itPrint = 1;
  if (node.bit(opt::estimate::printErr)) e.printErr = 1;
  if (node.bit(opt::estimate::exact)) {
    e.exactGiven = 1;
    e.exactAr = integerOf(node, opt::estimate::exactArSlot);
    e.exactMa = integerOf(node, opt::estimate::exactMaSlot);
  }
}

void x12amdl(stepContext& state, statementNode& node) {
  if (state.pickmdlGiven) {
    message637(msgno::kAutomdlWithPickmdl);
    statementError(state);
    return;
  }
  if (state.arimaGiven) {  // the ARIMA statement's model is dropped
    message637(msgno::kArimaWithAutomdl);
    state.arimaGiven = 0;
    state.arimaModelGiven = 0;
    modelOrderRecord& r = state.arimaStmtRecord;
    r.p = r.P = r.d = r.D = r.q = r.Q = r.period = 0;
  }
  automdlOptions& a = state.automdl;
  state.automdlGiven = 1;

  if (node.bit(opt::automdl::print)) {
    // PRINT= of a later AUTOMDL statement replaces the earlier one whole.
    a.printGiven = 1;
    a.printNone = a.printGeneral = a.printUnitRootTest = 0;
    a.printAutoChoice = a.printUnitRootTestMdl = a.printAutoChoiceMdl = 0;
    a.printBest5Model = a.printFinalChecks = a.printInitChoiceMdl = 0;
    a.printAutoLjungBox = 0;
    if (node.bit(opt::automdl::printNone)) {
      a.printNone = 1;
      a.printGeneral = 0;
      a.printAutoChoice = 0;
    } else if (node.bit(opt::automdl::printAll)) {
      // Every print setting, NONE among them (no table reads NONE).
      a.printNone = 1;
      a.printGeneral = a.printUnitRootTest = 1;
      a.printAutoChoice = a.printUnitRootTestMdl = a.printAutoChoiceMdl = 1;
      a.printBest5Model = a.printFinalChecks = a.printInitChoiceMdl = 1;
      a.printAutoLjungBox = 1;
    } else {
      if (!node.bit(opt::automdl::printOnly)) {  // defaults come first
        a.printGeneral = a.printAutoChoice = a.printUnitRootTest = 1;
        a.printFinalChecks = a.printInitChoiceMdl = 1;
      }
      using namespace opt::automdl;
      if (node.bit(printUnitRootTest)) a.printUnitRootTest = 1;
      if (node.bit(printAutoChoice)) a.printAutoChoice = 1;
      if (node.bit(printUnitRootTestMdl)) a.printUnitRootTestMdl = 1;
      if (node.bit(printAutoChoiceMdl)) a.printAutoChoiceMdl = 1;
      if (node.bit(printBest5Model)) a.printBest5Model = 1;
      if (node.bit(printFinalChecks)) a.printFinalChecks = 1;
      if (node.bit(printInitChoiceMdl)) a.printInitChoiceMdl = 1;
      if (node.bit(printAutoLjungBox)) a.printAutoLjungBox = 1;
    }
  }
  using namespace opt::automdl;
  if (node.bit(balanced)) a.balanced = 1;
  if (node.bit(hrInitial)) a.hrInitial = 1;
  if (node.bit(acceptDefault)) a.acceptDefault = 1;
  auto pair = [&](int b, int k1, int k2, pairSetting& out) {
    if (!node.bit(b)) return;
    out.given = 1;
    out.nonseasonal = integerOf(node, k1);
    out.seasonal = integerOf(node, k2);
  };
  pair(maxOrder, maxOrderSlot, maxOrderSeasonalSlot, a.maxOrder);
  pair(diffOrder, diffOrderSlot, diffOrderSeasonalSlot, a.diffOrder);
  pair(maxDiff, maxDiffSlot, maxDiffSeasonalSlot, a.maxDiff);
  if (node.bit(ljungBoxLimit))
    readReal(node, ljungBoxLimitSlot, a.ljungBoxLimit);
  if (node.bit(reduceCv)) readReal(node, reduceCvSlot, a.reduceCv);
  if (node.bit(armaCv)) readReal(node, armaCvSlot, a.armaCv);
  if (node.bit(noInt)) a.noInt = 1;
  if (node.bit(diffId)) readInt(node, diffIdSlot, a.diffId);
  if (node.bit(maxExactFirst))
    readInt(node, maxExactFirstSlot, a.maxExactFirst);
}

void x12pick(stepContext& state, statementNode& node) {
  if (state.automdlGiven) {
    message637(msgno::kAutomdlWithPickmdl);
    statementError(state);
    return;
  }
  pickmdlOptions& p = state.pickmdl;
  state.pickmdlGiven = 1;
  using namespace opt::pickmdl;
  const optionSlot& var = node.slot(mdlVarSlot);
  if (var.given()) {
    p.mdlVarGiven = 1;
    const int n = std::clamp(var.count(), 0, 32);
    p.mdlVarLength = static_cast<std::int16_t>(n);
    padCopy(p.mdlVar, 32, var.chars(), n);
  }
  readInt(node, methodSlot, p.method);
  readInt(node, idRegSlot, p.idReg);
  readInt(node, outOfSampleSlot, p.outOfSample);
  readReal(node, overDiffSlot, p.overDiff);
  readReal(node, fcstLimSlot, p.fcstLim);
  readReal(node, bcstLimSlot, p.bcstLim);
  readReal(node, qLimSlot, p.qLim);
  readInt(node, arimaMissSlot, p.arimaMiss);
}

void x12ident(stepContext& state, statementNode& node) {
  identifyOptions& id = state.identify;
  state.identifyGiven = 1;
  if (id.diffCount == 0) id.diffCount = 1;
  if (id.sdiffCount == 0) id.sdiffCount = 1;
  using namespace opt::identify;
  if (node.bit(diff))
    readDiffList(state, node, diffSlot, "DIFF=", id.diffGiven, id.diffCount,
                 id.diff);
  if (node.bit(sdiff))
    readDiffList(state, node, sdiffSlot, "SDIFF=", id.sdiffGiven, id.sdiffCount,
                 id.sdiff);
  if (node.bit(printReg)) id.printReg = 1;
  if (node.bit(maxLag)) readInt(node, maxLagSlot, id.maxLag);
}

void x12check(stepContext& state, statementNode& node) {
  checkOptions& c = state.check;
  state.checkGiven = 1;
  using namespace opt::check;
  if (node.bit(maxLag)) readInt(node, maxLagSlot, c.maxLag);
  if (node.bit(print)) {
    c.printGiven = 1;
    const optionSlot& list = node.slot(printSlot);
    bool all = false, none = false;
    std::int32_t flags[kCheckPrintCount] = {};
    for (int i = 0; i < slotListCount(list); ++i) {
      const std::int32_t v = truncInt(slotListValue(list, i));
      if (v >= 1 && v <= kCheckPrintCount) flags[v - 1] = 1;
      all = all || v == printAllValue;
      none = none || v == printNoneValue;
    }
    for (int i = 0; i < kCheckPrintCount; ++i)
      c.print[i] = none ? 0 : all ? 1 : flags[i];
  }
}

void x12outl(stepContext& state, statementNode& node) {
  outlierOptions& o = state.outlier;
  state.outlierGiven = 1;
  using namespace opt::outlier;
  if (node.bit(cv)) readReal(node, cvSlot, o.cv);
  if (node.bit(aoCv)) readReal(node, aoCvSlot, o.aoCv);
  if (node.bit(lsCv)) readReal(node, lsCvSlot, o.lsCv);
  if (node.bit(tcCv)) readReal(node, tcCvSlot, o.tcCv);
  if (node.slot(almostSlot).given()) {
    const double almost = numberOf(node, almostSlot);
    if (!(almost > 0) || !std::isfinite(almost)) {
      message637(2003, {almost});
      statementError(state);
      return;
    }
    o.almost = {1, almost};
  }
  if (node.bit(type)) {
    o.typeGiven = 1;
    o.typeNone = node.bit(typeNone) ? 1 : 0;
    o.typeAo = node.bit(typeAo) ? 1 : 0;
    o.typeLs = node.bit(typeLs) ? 1 : 0;
    o.typeTc = node.bit(typeTc) ? 1 : 0;
  }
  if (node.slot(tcRateSlot).given()) {
    const double rate = numberOf(node, tcRateSlot);
    if (!(rate > 0 && rate < 1)) {
      message637(2002, {rate});
      statementError(state);
      return;
    }
    o.tcRate = {1, rate};
  }
  readInt(node, methodSlot, o.method);
  readInt(node, lsRunSlot, o.lsRun);
  // SPAN= of a later OUTLIER statement replaces the earlier span whole: an
  // end it leaves out is the series' own, not the earlier statement's.
  if (node.slot(spanStartSlot).given() || node.slot(spanEndSlot).given())
    o.spanStart = o.spanEnd = spanEndText{};
  for (int k : {spanStartSlot, spanEndSlot}) {
    const optionSlot& s = node.slot(k);
    if (!s.given()) continue;
    spanEndText& end = k == spanStartSlot ? o.spanStart : o.spanEnd;
    end.given = 1;
    padCopy(end.text, 8, s.value.text, paddedLength(s.value.text, 8));
    end.written = s.chars();
  }
  readInt(node, cvMethodSlot, o.cvMethod);
  if (node.slot(alphaSlot).given()) {
    const double alpha = numberOf(node, alphaSlot);
    if (!(alpha > 0 && alpha <= 0.1)) {
      message637(2001, {alpha});
      statementError(state);
      return;
    }
    o.alpha = {1, alpha};
  }
}

// ---------------------------------------------------------------------------
// After the walk.

void x12amdfn(stepContext& state) {
  if (!state.automdlGiven) return;
  const automdlOptions& a = state.automdl;
  if (a.diffOrder.given && a.maxDiff.given) {
    message637(2086);
  } else if (a.diffOrder.given) {
    if (a.printUnitRootTest) message637(59);
    if (a.printUnitRootTestMdl) message637(60);
  } else if (!a.maxDiff.given) {
    message637(msgno::kAutomdlDiffOrders, {2, 1});
    state.autoOrdersNoted = 1;
  }
}

// The statements whose regression effects the regARIMA stage takes out of
// the series before X-11 with any model it fits, named for a message;
// nullptr when none is sure to.  A model comes from an ARIMA statement or
// from AUTOMDL or PICKMDL, which choose only its ARIMA part: any model they
// choose carries the regressors of the statements (a choice that ends
// without a model leaves the series adjusted without the effects the
// statements ask for).  Without a model statement nothing is removed.  A
// stored model (MDLINFOIN=) may bring its own transformation and
// regressors, an AIC test may drop the calendar regressors, and NOAPPLY=
// keeps an effect in the series.
const char* effectsRemovedBeforeX11(const stepContext& state) {
  const bool modelled =
      state.arimaGiven || state.automdlGiven || state.pickmdlGiven;
  if (!modelled || state.mdlInfoIn.handle != nullptr) return nullptr;
  const regressionSpec& r = state.regression;
  const std::int32_t* no = r.noApply;
  if (state.regressionStatementGiven && !r.aicTestGiven) {
    if (!no[kNoApplyTd]) {
      if (r.td.given) return "REGRESSION PREDEFINED=TD";
      if (r.tdNoLpYear.given) return "REGRESSION PREDEFINED=TDNOLPYEAR";
      if (r.td1Coef.given) return "REGRESSION PREDEFINED=TD1COEF";
      if (r.td1NoLpYear.given) return "REGRESSION PREDEFINED=TD1NOLPYEAR";
      if (r.tdStock.given) return "REGRESSION PREDEFINED=TDSTOCK";
      if (r.lomStock.given) return "REGRESSION PREDEFINED=LOMSTOCK";
    }
    if (!no[kNoApplyHoliday]) {
      if (r.easter.given) return "REGRESSION PREDEFINED=EASTER";
      if (r.scEaster.given) return "REGRESSION PREDEFINED=SCEASTER";
      if (r.labor.given) return "REGRESSION PREDEFINED=LABOR";
      if (r.thank.given) return "REGRESSION PREDEFINED=THANK";
    }
  }
  if (state.outlierGiven && !no[kNoApplyAo] && !no[kNoApplyLs] &&
      !no[kNoApplyTc])
    return "OUTLIER";
  return nullptr;
}

// Regression effects taken out before an X-11 decomposition that cannot
// take them out under the transformation given: the multiplicative modes
// need the logarithms, the additive mode the untransformed series.  Every
// series of every group would fail after its model was fitted, so the
// conflict is refused here.  The function is the one the set-up reads:
// the first of LOG, SQRT, NONE, INVERSE, LOGISTIC given.  False when the
// statements are refused.
bool effectsFitTheMode(stepContext& state, bool autoInEffect) {
  if (!state.x11Given || autoInEffect) return true;
  const char* effects = effectsRemovedBeforeX11(state);
  if (effects == nullptr) return true;
  const transformOptions& t = state.transform;
  const char* function = nullptr;  // the TRANSFORM text, nullptr for none
  // none: the series is not transformed; an explicit NONE (or POWER=1)
  // also makes the derived mode additive, where no TRANSFORM leaves it
  // multiplicative.
  bool log = false, none = true, explicitNone = false;
  char power[40];
  if (state.transformGiven && t.power.given) {
    std::snprintf(power, sizeof power, "POWER=%.6g", t.power.value);
    function = power;
    log = t.power.value == 0;
    none = explicitNone = t.power.value == 1;
  } else if (state.transformGiven && t.functionGiven) {
    log = t.functionLog != 0;
    none = explicitNone = !log && !t.functionSqrt && t.functionNone;
    function = log                  ? "FUNCTION=LOG"
               : t.functionSqrt     ? "FUNCTION=SQRT"
               : none               ? "FUNCTION=NONE"
               : t.functionInverse  ? "FUNCTION=INVERSE"
                                    : "FUNCTION=LOGISTIC";
  }
  const x11Options& x = state.x11;
  const bool additive =
      x.mode.given ? x.mode.value == opt::x11::modeAdd : explicitNone;
  if (additive && !none) {
    message637(9462, {effects, function});
  } else if (!additive && !log) {
    const int m = x.mode.given ? x.mode.value : opt::x11::modeMult;
    const char* mode = m == opt::x11::modeLogAdd      ? "log-additive"
                       : m == opt::x11::modePseudoAdd ? "pseudo-additive"
                                                      : "multiplicative";
    const char* given = x.mode.given ? "given by X11 MODE=" : "the default";
    std::string transform =
        function == nullptr ? std::string("no TRANSFORM statement is given")
                            : "TRANSFORM " + std::string(function) + " is given";
    message637(9461, {effects, mode, given, transform.c_str(),
                      none ? " or X11 MODE=ADD" : ""});
  } else {
    return true;
  }
  statementError(state);
  return false;
}

// Statements that contradict each other.  A conflict that no series can
// resolve ends the step as a statement error before any data is read (one
// message, not one per series and BY group); a combination that runs but
// is seldom meant gets a warning.  A stored model (MDLINFOIN=) may replace
// the transformation series by series, so the automatic choice is judged
// here only without one; the per-series checks still hold then.
void x12conflicts(stepContext& state) {
  const transformOptions& t = state.transform;
  const bool otherFunction = t.functionLog || t.functionSqrt ||
                             t.functionNone || t.functionInverse ||
                             t.functionLogistic;
  const bool logInEffect =
      state.transformGiven &&
      (t.power.given ? t.power.value == 0 : t.functionLog != 0);
  const bool autoInEffect = state.transformGiven && !t.power.given &&
                            t.functionAuto && !otherFunction &&
                            state.mdlInfoIn.handle == nullptr;
  const x11Options& x = state.x11;
  if (state.x11Given && x.mode.given && autoInEffect) {
    message637(872);
    statementError(state);
    return;
  }
  const estimateOptions& e = state.estimate;
  if (state.estimateGiven && e.exactGiven && !(e.exactAr && e.exactMa)) {
    const char* automatic = state.automdlGiven ? "AUTOMDL"
                            : autoInEffect     ? "TRANSFORM FUNCTION=AUTO"
                            : state.regression.aicTestGiven
                                ? "REGRESSION AICTEST="
                                : nullptr;
    if (automatic != nullptr) {
      message637(9204, {e.exactMa ? "MA" : "NONE", automatic});
      statementError(state);
      return;
    }
  }
  if (!effectsFitTheMode(state, autoInEffect)) return;
  if (state.x11Given && x.mode.given && x.mode.value == opt::x11::modeAdd &&
      logInEffect)
    message637(9202, {t.power.given ? "POWER=0" : "FUNCTION=LOG"});
}

}  // namespace zov
