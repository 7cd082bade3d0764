// The ARMA part of the estimation results: the model notes and the
// "ARMAParameterEstimates" table, and the factor rows of the candidate
// models of the automatic model selection.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/messages.h"
#include "interval/calendar.h"
#include "numeric/beta.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/model_reports.h"
#include "zov/codes.h"

namespace zov {

// Division that cannot overflow: a quotient too large to keep becomes a special missing value,
// kMissingI for positive and kMissingM for negative. A missing operand gives the plain missing
// value.
double safeRatio(double e, double s) {
  if (notFinite(e) || notFinite(s)) return kMissing;
  if (std::fabs(s) >= 1) return e / s;
  constexpr double kRootOfLargest = 1.3407807929942596e154;
  // The bound is the square root of the largest double, so a quotient that passes can also be
  // squared, as tProbability does. With e = 2 and s = 1e-160 the right side is about 1.3e-6, the
  // test fails and the result is kMissingI.
  if (std::fabs(e) < std::fabs(s) * kRootOfLargest) return e / s;
  if (s == 0) return e > 0 ? kMissingI : (e < 0 ? kMissingM : kMissing);
  if (e == 0) return 0;
  return e * s > 0 ? kMissingI : kMissingM;
}

// The two signed missing values of safeRatio stand for a t value beyond range, so their
// probability is 0; another missing t stays missing. Squaring drops the sign of t.
double tProbability(double t, int df) {
  if (notFinite(t)) {
    const int kind = misskind(t);
    return kind == misskind(kMissingI) || kind == misskind(kMissingM)
               ? 0
               : kMissing;
  }
  return ttail2(t * t, df);
}

namespace {

// The label of factor f: its code's message, with the period for the
// factors of another period (codes 886 to 888).
int factorText(const arimaModelTables& s, int f, char (&label)[61]) {
  // The code pointers are indexed from 0 by factor, but factorPeriods is indexed by f itself.
  const int code = s.factorCodes[s.factorCodePointers[f - 1]];
  if (code >= 886 && code <= 888)
    return labelText(label, sizeof label, code, {s.factorPeriods[f]});
  return labelText(label, sizeof label, code);
}

void modelNote(outputObjects& s, textValue text) {
  rvkSend(s.outputManager, rvk::kNote,
          {attrLit(rvk::kName, "ModelNote"), attrText(rvk::kNoteText, text)});
}

// The unscaled variance of the j-th free ARMA coefficient (1-based).
double armaVariance(const groupLayout& groupLayout,
                    const regarimaWork& regarima, int j) {
  // Steps along the diagonal of a matrix with workArrayLength + 72 elements to a row: for length
  // 10 and j = 3 this is 2 * 83 = 166, or 2 * 82 + 2.
  const std::size_t at =
      static_cast<std::size_t>(j - 1) *
      static_cast<std::size_t>(groupLayout.workArrayLength + 73);
  if (at < regarima.armaCovariance.size()) return regarima.armaCovariance[at];
  // The work array is read only when no covariance was stored at all; a stored one that is too
  // short gives missing.
  if (regarima.armaCovariance.empty() && regarima.arimaWork != nullptr)
    return regarima.arimaWork[at];
  return kMissing;
}

}  // namespace

// Sends the notes, then opens the table, adds one row per AR or MA lag and closes it. Without
// `armaAlways`, a model with no factors, differencing included, prints nothing.
int prtarmae(groupLayout& groupLayout, outputContext& out,
             regarimaWork& regarima, seriesContext& series,
             stepControl& control, int estimated, int printTables, int armaCov,
             int armaAlways) {
  const int* G = regarima.factorGroups;
  if (!printTables || out.printOff || (!armaAlways && G[3] - 1 < 1)) return 0;
  const double v = regarima.olsEstimatesFlag ? regarima.olsVariance
                                             : regarima.innovationVariance;
  // The ARMA coefficients are not subtracted: 144 observations, 13 lost and 2 regressors give 129.
  const int df = series.modelSpanLength - regarima.lostObservations -
                 regarima.regressorCount;
  // Stays true when there are no slots. Differencing slots are fixed, so only AR and MA slots can
  // make it false.
  bool allFixed = true;
  for (int k = regarima.factorPointers[G[0] - 1];
       k < regarima.factorPointers[G[3] - 1]; ++k)
    allFixed = allFixed && regarima.arimaFixed[k] != 0;
  // Standard errors need a covariance, a converged estimation, a variance above the floor and, for
  // an estimated model, at least one free coefficient. The choice of path below follows this flag.
  const bool stats = armaCov && !(estimated && allFixed) &&
                     regarima.estimationConverged && v > varianceFloor(series);

  modelNote(out, xtvmsga(kCatX12, 741, {series.arimaTitle, series.arimaText}));
  if (regarima.diffOrder > 0)
    modelNote(out, xtvmsga(kCatX12, 742, {regarima.diffOrder}));
  if (regarima.seasDiffOrder > 0)
    modelNote(out, xtvmsga(kCatX12, 743, {regarima.seasDiffOrder}));

  if (out.armaParameterEstimates == nullptr) defarmape(out);
  armaEstimateRow& r = out.armaRow;
  const char* path = stats                   ? "Oqa.X12.Modelid.Param"
                     : estimated && allFixed ? "Oqa.X12.Modelid.Param2"
                                             : "Oqa.X12.Modelid.Param3";
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, out.armaParameterEstimates),
      attrMsg(rvk::kLabel, msgno::kTextArmaEstimates),
      attrPath(out, path),
      attrLit(rvk::kName, "ARMAParameterEstimates"),
      attrLit(rvk::kVarName, "tab_title"),
      attrMsg(rvk::kValue, msgno::kTextArmaEstimates),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(out)),
      attrInt(rvk::kTemplateVariables, 1)};
  rvkSend(out.outputManager, rvk::kOpenTemplate, open);
  // The send fills in the first attribute, passed as a null handle; it is kept because closing the
  // template needs it.
  r.table = open[0].value.handle;

  int cnt = 0;
  for (int f = G[1]; f <= G[3] - 1; ++f) {
    char label[61] = {};
    const int n = factorText(regarima, f, label);
    if (control.fatal) return 0;
    padText(r.parameter, sizeof r.parameter, label, n);
    for (int k = regarima.factorPointers[f - 1]; k < regarima.factorPointers[f];
         ++k) {
      const bool free = regarima.arimaFixed[k] == 0;
      // Counts on across factors, since armaVariance numbers the free coefficients of the whole
      // model; a fixed lag has no place in that numbering.
      if (free) ++cnt;
      r.lag = regarima.arimaLags[k];
      r.estimate = regarima.arimaCoefficients[k];
      // A row without statistics shows missing values, never those of the
      // row before it.
      r.stdErr = r.tValue = r.probT = kMissing;
      if (free && stats) {
        const double c = armaVariance(groupLayout, regarima, cnt);
        if (!notFinite(c) && c >= 0) {
          // With v = 4 and c = 0.0025 the standard error is 0.1, so an estimate of 0.35 has t =
          // 3.5. If c is 0, safeRatio handles the zero divisor.
          r.stdErr = std::sqrt(v * c);
          r.tValue = safeRatio(r.estimate, r.stdErr);
          r.probT = tProbability(r.tValue, df);
        }
      }
      // The row request carries no values; they come from the fields of `r`, which must be set
      // before it.
      rvkSend(out.armaParameterEstimates, rvk::kAddRow, {});
      // Blanks the label after a factor's first row, so its further lags appear without it.
      padText(r.parameter, sizeof r.parameter, "", 0);
    }
  }
  rvkSend(out.armaParameterEstimates, rvk::kClose,
          {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(out.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});
  return 0;
}

// Adds rows for the AR (kind 2) or MA (kind 3) factors whose label matches `text`; another kind
// does nothing. The table must already be open, as it is neither opened nor closed here. The label
// is repeated on each row, unlike in prtarmae.
int prtfacp(outputContext& out, arimaModelTables& arima, stepControl& control,
            int kind, const char* text) {
  const int* G = arima.factorGroups;
  if (kind < 2 || kind > 3) return 0;
  armaEstimateRow& r = out.armaRow;
  for (int f = G[kind - 1]; f <= G[kind] - 1; ++f) {
    char label[61] = {};
    const int n = factorText(arima, f, label);
    if (control.fatal) return 0;
    if (padcmp(label, n, text, static_cast<int>(std::strlen(text))) != 0)
      continue;
    padText(r.parameter, sizeof r.parameter, label, n);
    for (int k = arima.factorPointers[f - 1]; k < arima.factorPointers[f];
         ++k) {
      r.lag = arima.arimaLags[k];
      r.estimate = arima.arimaCoefficients[k];
      rvkSend(out.armaParameterEstimates, rvk::kAddRow, {});
    }
  }
  return 0;
}

}  // namespace zov
