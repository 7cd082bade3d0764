// Readers of the model statements: ARIMA, ESTIMATE, AUTOMDL, PICKMDL,
// IDENTIFY, CHECK and OUTLIER, and the AUTOMDL messages after the walk.
#include <algorithm>

#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"

namespace zov {
namespace {

// The period of an ARIMA model must be 0, 4 or 12, and equal the PROC
// statement's seasonal period unless that is 0.
bool arimaPeriodOk(const x12MainStructure& state, std::int32_t s) {
  if (s == 0) return true;
  if (s != 4 && s != 12) return false;
  return state.proc.period == 0 || state.proc.period == s;
}

// Reads a difference list of IDENTIFY: at most three orders; a longer list
// is cut to three with warning 637/14.
void readDiffList(const statementNode& node, int k, const char* option,
                  std::int32_t& given, std::int32_t& count,
                  std::int32_t* orders) {
  given = 1;
  const optionSlot& s = node.slot(k);
  const int n = slotListCount(s);
  if (n > 3) message637(14, {option, n});
  if (n == 0) return;  // an empty list leaves the count at 1
  count = std::min(n, 3);
  for (int i = 0; i < count; ++i) orders[i] = truncInt(slotListValue(s, i));
}

}  // namespace

// ---------------------------------------------------------------------------

void x12arstm(x12MainStructure& state, statementNode& node) {
  if (state.automdlGiven) {  // AUTOMDL came first: this statement is ignored
    message637(54);
    return;
  }
  state.arimaGiven = 1;
  modelOrderRecord& r = state.arimaStmtRecord;
  if (node.bit(5)) {
    state.arimaModelGiven = 1;
    r.p = integerOf(node, 2);
    r.P = integerOf(node, 3);
    r.q = integerOf(node, 4);
    r.Q = integerOf(node, 5);
    r.d = integerOf(node, 6);
    r.D = integerOf(node, 7);
    r.period = integerOf(node, 9);
  }
  if (!arimaPeriodOk(state, r.period)) {
    message637(39, {r.period, state.proc.period});
    statementError(state);
  }
}

void x12estim(x12MainStructure& state, statementNode& node) {
  estimateOptions& e = state.estimate;
  state.estimateGiven = 1;
  if (node.bit(1)) readInt(node, 1, e.maxIter);
  if (node.bit(2)) readReal(node, 2, e.tol);
  if (node.bit(3)) e.itPrint = 1;
  if (node.bit(5)) e.printErr = 1;
  if (node.bit(6)) {
    e.exactGiven = 1;
    e.exactAr = integerOf(node, 3);
    e.exactMa = integerOf(node, 4);
  }
}

void x12amdl(x12MainStructure& state, statementNode& node) {
  if (state.pickmdlGiven) {
    message637(117);
    statementError(state);
    return;
  }
  if (state.arimaGiven) {  // the ARIMA statement's model is dropped
    message637(54);
    state.arimaGiven = 0;
    state.arimaModelGiven = 0;
    modelOrderRecord& r = state.arimaStmtRecord;
    r.p = r.P = r.d = r.D = r.q = r.Q = r.period = 0;
  }
  automdlOptions& a = state.automdl;
  state.automdlGiven = 1;

  if (node.bit(1)) {  // PRINT=
    a.printGiven = 1;
    if (node.bit(2)) {
      a.printNone = 1;
      a.printGeneral = 0;
      a.printAutoChoice = 0;
    } else if (node.bit(21)) {
      a.printGeneral = a.printUnitRootTest = 1;  // all but NONE
      a.printAutoChoice = a.printUnitRootTestMdl = a.printAutoChoiceMdl = 1;
      a.printBest5Model = a.printFinalChecks = a.printInitChoiceMdl = 1;
      a.printAutoLjungBox = 1;
    } else {
      if (!node.bit(22)) {  // without ONLY the defaults come first
        a.printGeneral = a.printAutoChoice = a.printUnitRootTest = 1;
        a.printFinalChecks = a.printInitChoiceMdl = 1;
      }
      if (node.bit(3)) a.printUnitRootTest = 1;
      if (node.bit(4)) a.printAutoChoice = 1;
      if (node.bit(5)) a.printUnitRootTestMdl = 1;
      if (node.bit(6)) a.printAutoChoiceMdl = 1;
      if (node.bit(7)) a.printBest5Model = 1;
      if (node.bit(8)) a.printFinalChecks = 1;
      if (node.bit(9)) a.printInitChoiceMdl = 1;
      if (node.bit(10)) a.printAutoLjungBox = 1;
    }
  }
  if (node.bit(11)) a.balanced = 1;
  if (node.bit(12)) a.hrInitial = 1;
  if (node.bit(13)) a.acceptDefault = 1;
  auto pair = [&](int b, int k1, int k2, pairSetting& out) {
    if (!node.bit(b)) return;
    out.given = 1;
    out.nonseasonal = integerOf(node, k1);
    out.seasonal = integerOf(node, k2);
  };
  pair(14, 1, 2, a.maxOrder);
  pair(15, 3, 4, a.diffOrder);
  pair(19, 8, 9, a.maxDiff);
  if (node.bit(16)) readReal(node, 5, a.ljungBoxLimit);
  if (node.bit(17)) readReal(node, 6, a.reduceCv);
  if (node.bit(18)) readReal(node, 7, a.armaCv);
  if (node.bit(20)) a.noInt = 1;
  if (node.bit(23)) readInt(node, 10, a.diffId);
  if (node.bit(24)) readInt(node, 11, a.maxExactFirst);
}

void x12pick(x12MainStructure& state, statementNode& node) {
  if (state.automdlGiven) {
    message637(117);
    statementError(state);
    return;
  }
  pickmdlOptions& p = state.pickmdl;
  state.pickmdlGiven = 1;
  const optionSlot& var = node.slot(1);
  if (var.given()) {
    p.mdlVarGiven = 1;
    const int n = std::clamp(var.count(), 0, 32);
    p.mdlVarLength = static_cast<std::int16_t>(n);
    padCopy(p.mdlVar, 32, var.chars(), n);
  }
  readInt(node, 2, p.method);
  readInt(node, 3, p.idReg);
  readInt(node, 4, p.outOfSample);
  readReal(node, 5, p.overDiff);
  readReal(node, 6, p.fcstLim);
  readReal(node, 7, p.bcstLim);
  readReal(node, 8, p.qLim);
  readInt(node, 9, p.arimaMiss);
}

void x12ident(x12MainStructure& state, statementNode& node) {
  identifyOptions& id = state.identify;
  state.identifyGiven = 1;
  if (id.diffCount == 0) id.diffCount = 1;
  if (id.sdiffCount == 0) id.sdiffCount = 1;
  if (node.bit(1))
    readDiffList(node, 1, "DIFF=", id.diffGiven, id.diffCount, id.diff);
  if (node.bit(2))
    readDiffList(node, 2, "SDIFF=", id.sdiffGiven, id.sdiffCount, id.sdiff);
  if (node.bit(3)) id.printReg = 1;
  if (node.bit(4)) readInt(node, 4, id.maxLag);
}

void x12check(x12MainStructure& state, statementNode& node) {
  checkOptions& c = state.check;
  state.checkGiven = 1;
  if (node.bit(1)) readInt(node, 1, c.maxLag);
  if (node.bit(2)) {
    c.printGiven = 1;
    const optionSlot& list = node.slot(2);
    bool all = false, none = false;
    std::int32_t flags[kCheckPrintCount] = {};
    for (int i = 0; i < slotListCount(list); ++i) {
      const std::int32_t v = truncInt(slotListValue(list, i));
      if (v >= 1 && v <= kCheckPrintCount) flags[v - 1] = 1;
      all = all || v == kCheckPrintAll;
      none = none || v == kCheckPrintNone;
    }
    for (int i = 0; i < kCheckPrintCount; ++i)
      c.print[i] = none ? 0 : all ? 1 : flags[i];
  }
}

void x12outl(x12MainStructure& state, statementNode& node) {
  outlierOptions& o = state.outlier;
  state.outlierGiven = 1;
  if (node.bit(1)) readReal(node, 1, o.cv);
  if (node.bit(2)) readReal(node, 2, o.aoCv);
  if (node.bit(3)) readReal(node, 3, o.lsCv);
  if (node.bit(4)) readReal(node, 4, o.tcCv);
  if (node.slot(5).given()) {
    const double almost = numberOf(node, 5);
    if (!(almost > 0)) {
      message637(2003, {almost});
      statementError(state);
      return;
    }
    o.almost = {1, almost};
  }
  if (node.bit(5)) {
    o.typeGiven = 1;
    o.typeNone = node.bit(6) ? 1 : 0;
    o.typeAo = node.bit(7) ? 1 : 0;
    o.typeLs = node.bit(8) ? 1 : 0;
    o.typeTc = node.bit(9) ? 1 : 0;
  }
  if (node.slot(6).given()) {
    const double rate = numberOf(node, 6);
    if (!(rate > 0 && rate < 1)) {
      message637(2002, {rate});
      statementError(state);
      return;
    }
    o.tcRate = {1, rate};
  }
  readInt(node, 7, o.method);
  readInt(node, 8, o.lsRun);
  for (int k : {11, 12}) {
    const optionSlot& s = node.slot(k);
    if (!s.given()) continue;
    spanEndText& end = k == 11 ? o.spanStart : o.spanEnd;
    end.given = 1;
    padCopy(end.text, 8, s.value.text, paddedLength(s.value.text, 8));
  }
  readInt(node, 13, o.cvMethod);
  if (node.slot(14).given()) {
    const double alpha = numberOf(node, 14);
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

void x12amdfn(x12MainStructure& state) {
  if (!state.automdlGiven) return;
  const automdlOptions& a = state.automdl;
  if (a.diffOrder.given && a.maxDiff.given) {
    message637(2086);
  } else if (a.diffOrder.given) {
    if (a.printUnitRootTest) message637(59);
    if (a.printUnitRootTestMdl) message637(60);
  } else if (!a.maxDiff.given) {
    message637(2085, {2, 1});
    state.autoOrdersNoted = 1;
  }
}

}  // namespace zov
