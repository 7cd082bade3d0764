/*
 * Computes the likelihood statistics of a fitted model and writes them as a factoid, for one model
 * or for several side by side. The log likelihood is corrected by the Jacobian of the
 * transformation to the scale of the data, and the criteria follow from the corrected value, the
 * effective observations and the parameter count. The single-model routine can print its results
 * or store them in a record, and the comparison prints such records without computing them again.
 * The single-model routine also keeps its latest values in the output context, which holds the
 * open factoid until it is closed.
 */
#include "output/likelihood.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/messages.h"
#include "common/modes.h"
#include "common/rvk_calls.h"
#include "numeric/missing.h"
#include "output/objects.h"
#include "zov/codes.h"

namespace zov {

mleInputs mleInputsOf(const seriesSpans& spans, const regarimaWork& s) {
  mleInputs in;
  in.n = spans.modelSpanLength;
  in.m = s.lostObservations;
  in.regressors = s.regressorCount;
  // Regressors and coefficients held fixed are not estimated, so they must not count as
  // parameters. The flags are read from element 1 on.
  for (int i = 1; i <= s.regressorCount; ++i)
    in.fixedRegressors += s.regressorFixed[i] != 0;
  const int* G = s.factorGroups;
  // The factors from G[1] up to but not including G[3] span two adjacent groups. Factor f owns the
  // coefficients factorPointers[f - 1] to factorPointers[f] - 1.
  for (int f = G[1]; f < G[3]; ++f)
    for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
      in.freeArma += s.arimaFixed[k] == 0;
  in.variance = s.innovationVariance;
  in.logLikelihood = s.logLikelihood;
  in.likelihoodAvailable = true;
  in.hasAr = s.arDegree > 0;
  // A part the model does not have counts as exact, so it cannot suppress the criteria.
  in.exactAr = s.exactAr != 0 || s.arDegree == 0;
  in.hasMa = s.maDegree > 0;
  in.exactMa = s.exactMa != 0 || s.maDegree == 0;
  return in;
}

namespace {

// Equal within the tolerance the engine uses for its settings.
bool nearly(double a, double b) { return std::fabs(a - b) < 3.834e-20; }

// ln |g'(u)| of the transformation z = g(u).
double logDerivative(double u, int code, double lambda) {
  if (code == kEngineTransformNone) return 0;
  if (code == kEngineTransformLogit) return -std::log(u * (1 - u));
  if (!isMissing(lambda) && nearly(lambda, 1)) return 0;
  // For a power transformation g'(u) is u to the power lambda - 1. With lambda 0, the logarithm,
  // and u = 100 this gives -ln 100, about -4.605.
  return (lambda - 1) * std::log(std::fabs(u));
}

}  // namespace

// Sums the log derivatives of the transformation with respect to y over the observations that
// enter the likelihood. For a model fitted to y / t the chain rule gives g'(y / t) / t, hence the
// extra term -ln|t|.
double transformJacobian(std::span<const double> y, std::span<const double> x,
                         PriorFactorMode priorMode, int code, double lambda,
                         const mleInputs& in) {
  // Observations m + 1 .. n of the model span: elements m .. n - 1.
  const std::size_t first = static_cast<std::size_t>(std::max(in.m, 0));
  // With n = 144 and m = 13 the sum covers elements 13 to 143, which are 131 terms and match the
  // effective observations n - m. A shorter y ends it earlier.
  const std::size_t last =
      std::min(y.size(), static_cast<std::size_t>(std::max(in.n, 0)));
  double j = 0;
  for (std::size_t i = first; i < last; ++i) {
    // In this mode neither x nor the factors in the inputs play a part; the derivative is taken at
    // y itself.
    if (priorMode == PriorFactorMode::kAdditive) {  // z = g(y)
      j += logDerivative(y[i], code, lambda);
      continue;
    }
    // A value of 0 has no logarithm and is passed over; the series' values
    // are in its own unit, so "0" is exactly 0 (within an absolute 3.834e-20
    // a series in units of 1e-20 lost half its Jacobian, and the log lost
    // the transformation test to no transformation).
    if (i >= x.size() || y[i] == 0 || nearly(x[i], 0)) continue;
    // The divisor is built from x, the prior factors and the regression factors. Both factor
    // arrays are indexed like y, so they have to cover the same elements.
    double t = x[i];
    if (in.priorFactors != nullptr) t *= in.priorFactors[i];
    if (in.regressionFactors != nullptr &&
        (in.regressionFactorFlag1 || in.regressionFactorFlag2)) {
      if (in.additiveDecomposition)
        t += in.regressionFactors[i];
      else
        t *= in.regressionFactors[i];
    }
    // Under the logarithm the divisor cancels: y = 200 and t = 2 give -ln 100 - ln 2 = -ln 200.
    // Without a transformation the same values leave -ln 2.
    j += logDerivative(y[i] / t, code, lambda) - std::log(std::fabs(t));
  }
  return j;
}

// In the four criteria lj is the adjusted log likelihood, e the effective observations and k the
// estimated parameters. With lj = -500 and k = 3 the AIC is 1000 + 6 = 1006.
double aicOf(double lj, double k) { return -2 * lj + 2 * k; }
// The denominator has to stay positive, so prtmle checks e > k + 1 first. For lj = -500, e = 131
// and k = 3 the correction term is 786 / 127, which gives about 1006.19.
double aiccOf(double lj, double e, double k) {
  return -2 * lj + 2 * e * k / (e - k - 1);
}
// The double logarithm needs e above 1. The same example gives about 1009.5.
double hqOf(double lj, double e, double k) {
  return -2 * lj + 2 * k * std::log(std::log(e));
}
// The penalty per parameter is ln e, so the same example gives about 1014.63.
double bicOf(double lj, double e, double k) {
  return -2 * lj + k * std::log(e);
}

namespace {

constexpr const char* kMlePath = "oqa.x12.MLESummary";

void* createMleFactoid(outputContext& s) {
  void* f = createFactoid(s, kMlePath, "MLESummary",
                          {attrMsg(rvk::kFactoidTitle, 930)});
  // closeMle finds the factoid through this field, so it has to be set before any row is written.
  s.mleSummary = f;
  return f;
}

// A row of a number with width 10 and `decimals`, or with format "E8.".
void numberRow(void* f, textValue label, double v, int decimals,
               int column = 1) {
  // Column 1 brings the label and begins a row; a further column gives its index instead and
  // continues that row, so the items of one row have to be sent in succession.
  const outputAttribute head = column == 1 ? attrText(rvk::kLabel, label)
                                           : attrInt(rvk::kColumnIndex, column);
  if (decimals < 0)
    rvkSend(f, rvk::kAddItem,
            {head, attrDouble(rvk::kValue, v), attrLit(rvk::kFormat, "E8.")});
  else
    rvkSend(f, rvk::kAddItem,
            {head, attrDouble(rvk::kValue, v), attrInt(rvk::kWidth, 10),
             attrInt(rvk::kDecimals, decimals)});
}
constexpr int kE8 = -1;

// Closes and releases the factoid: {311, 287, 378 footnote, 273 'l', 377
// header} with a footnote, {311, 287, 377 header} without.
void closeMle(outputContext& s, int footnote, int header) {
  const textValue head = header != 0 ? xtvmsg(kCatX12, header) : 0;
  if (footnote != 0)
    closeFactoid(s.mleSummary, {attrLit(rvk::kVarName, "variable_title"),
                                attrText(rvk::kValue, variableTitle(s)),
                                attrMsg(rvk::kFootnote, footnote),
                                attrChar(rvk::kCloseChar, 'l'),
                                attrText(rvk::kSubtitle, head)});
  else
    closeFactoid(s.mleSummary, {attrLit(rvk::kVarName, "variable_title"),
                                attrText(rvk::kValue, variableTitle(s)),
                                attrText(rvk::kSubtitle, head)});
  s.mleSummary = nullptr;
}

// Sets the statistics to missing, so that whatever prtmle leaves out on an early return reads as
// missing. The record's name is kept.
void clearRecord(mleStatistics& r) {
  for (double* v : {&r.n, &r.e, &r.k, &r.variance, &r.stdDev, &r.varianceSe,
                    &r.logLikelihood, &r.jacobian, &r.adjustedLogLikelihood,
                    &r.aic, &r.aicc, &r.hq, &r.bic})
    *v = kMissing;
}

}  // namespace

// Mode 0 prints and mode -1 fills the record; in another mode the values are still computed and
// kept in the context. printFlag and x11PrintOff hold back both printing and storing, but not the
// notes at the end.
int prtmle(outputContext& s, std::span<const double> y,
           std::span<const double> x, PriorFactorMode priorMode, int code,
           double lambda, int printFlag, int notesFlag, int header,
           mleStatistics* record, int mode, const mleInputs& in) {
  // A request to store without a record falls back to printing.
  if (mode == -1 && record == nullptr) mode = 0;
  if (mode == -1) clearRecord(*record);
  const bool exact = (!in.hasAr || in.exactAr) && (!in.hasMa || in.exactMa);
  // This case sends a single note and leaves the values in the context as they were.
  if (in.outliersNoteOnly) {
    rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, 928)});
    return 0;
  }
  const double e = in.n - in.m;
  // The added 1 counts the innovation variance. Three regressors, one of them fixed, and two free
  // ARMA coefficients give 4 - 1 + 2 = 5.
  const double k = (in.regressors + 1) - in.fixedRegressors + in.freeArma;
  const bool allowed = s.x11PrintOff == 0 && printFlag != 0;
  const bool show = allowed && mode == 0;
  mleStatistics* store = allowed && mode == -1 ? record : nullptr;
  void* f = show ? createMleFactoid(s) : nullptr;
  const double sd = in.variance >= 0 ? std::sqrt(in.variance) : kMissing;
  // With e = 128 the factor is sqrt(2 / 128) = 0.125, so a variance of 0.004 has a standard error
  // of 0.0005.
  const double varSe = e > 0 ? std::sqrt(2 / e) * in.variance : kMissing;
  if (show) {
    numberRow(f, xtvmsg(kCatTs, msgno::ts::kTextObservations), in.n, 0);
    numberRow(f, xtvmsg(kCatX12, msgno::kTextEffectiveObservations), e, 0);
    numberRow(f, xtvmsg(kCatX12, msgno::kTextParametersEstimated), k, 0);
    numberRow(f, xtvmsg(kCatX12, msgno::kTextVarianceEstimate), in.variance,
              kE8);
    numberRow(f, xtvmsg(kCatX12, msgno::kTextStdDevEstimate), sd, kE8);
    numberRow(f, xtvmsg(kCatX12, msgno::kTextVarianceStdError), varSe, kE8);
  }
  if (store != nullptr) {
    store->n = in.n;
    store->e = e;
    store->k = k;
    store->variance = in.variance;
    store->stdDev = sd;
    store->varianceSe = varSe;
  }
  // Without a positive variance the likelihood is not reported, and the table ends after the
  // variance rows with footnote 927. The negated test sends a NaN the same way.
  if (!(in.variance > 0)) {
    if (show) closeMle(s, 927, header);
    return 0;
  }

  const double L = in.logLikelihood;
  const double J = transformJacobian(y, x, priorMode, code, lambda, in);
  const double lj = L + J;
  if (show) {
    // A Jacobian of exactly 0 leaves nothing to adjust, so one row is enough; otherwise the value,
    // the adjustment and their sum are shown.
    if (J == 0) {
      numberRow(f, xtvmsg(kCatX12, msgno::kTextLogLikelihood), L, 4);
    } else {
      numberRow(f, xtvmsg(kCatX12, 938), L, 4);
      numberRow(f, xtvmsg(kCatX12, msgno::kTextTransformAdjustment), J, 4);
      numberRow(f, xtvmsg(kCatX12, msgno::kTextAdjustedLogLikelihood), lj, 4);
    }
  }
  if (store != nullptr) {
    store->logLikelihood = L;
    store->jacobian = J;
    store->adjustedLogLikelihood = lj;
  }
  // Once the variance is positive these are kept whatever the mode and the print flags.
  s.mleAdjustedLogLikelihood = lj;
  s.mleLogLikelihood = L;

  if (!exact) {
    if (show) closeMle(s, 926, header);
    if (in.estimationStatus == 4) return 0;
  } else if (in.likelihoodAvailable) {
    // Sends a criterion to the table, the record and the context as they apply. stored is null
    // exactly when store is, so the test on store covers it.
    auto criterion = [&](int label, double v, double* stored, double* kept) {
      if (show) numberRow(f, xtvmsg(kCatX12, label), v, 4);
      if (store != nullptr) *stored = v;
      *kept = v;
    };
    criterion(934, aicOf(lj, k), store ? &store->aic : nullptr, &s.mleAic);
    // With e at or below k + 1 the row is left out, and a record keeps the missing value set at
    // the start.
    if (e > k + 1)
      criterion(935, aiccOf(lj, e, k), store ? &store->aicc : nullptr,
                &s.mleAicc);
    // Status 4 ends the table here, before Hannan-Quinn and BIC, and skips the notes as well.
    if (in.estimationStatus == 4) {
      if (show) closeMle(s, 0, header);
      return 0;
    }
    criterion(936, hqOf(lj, e, k), store ? &store->hq : nullptr, &s.mleHq);
    criterion(937, bicOf(lj, e, k), store ? &store->bic : nullptr, &s.mleBic);
    // This uses L without the Jacobian, so it differs from the BIC above divided by e whenever J
    // is not 0.
    s.mleBicNormalised = (k * std::log(e) - 2 * L) / e;
    if (show) {
      // Footnote 923 needs a regression factor flag with footnoteFlag clear. With footnoteFlag
      // set, the first of the two flags chooses between 925 and 924.
      int footnote = 0;
      if ((in.regressionFactorFlag1 || in.regressionFactorFlag2) &&
          !in.footnoteFlag)
        footnote = 923;
      else if (in.footnoteFlag)
        footnote = in.regressionFactorFlag1 ? 925 : 924;
      closeMle(s, footnote, header);
    }
  } else {
    // Marked missing so that no values of an earlier model remain in the context.
    s.mleAic = s.mleAicc = s.mleBic = s.mleHq = kMissing;
    s.mleLogLikelihood = kMissing;
    if (show) closeMle(s, 0, header);
    if (in.estimationStatus == 4) return 0;
  }

  // The notes do not depend on the print flags. Note 922 goes out whenever this point is reached;
  // 920 and 921 also need an exact, available likelihood.
  if (notesFlag != 0) {
    rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, 922)});
    if (in.likelihoodAvailable && exact) {
      if (J != 0)
        rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, 921)});
      rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, 920)});
    }
  }
  return 0;
}

// Sets the records next to each other, one column per model. Together with exact and
// estimationStatus, the first record decides for all columns which rows appear and which footnote
// closes the table.
int prtmlcmp(outputContext& s, int header,
             std::span<const mleStatistics> records, bool exact,
             int estimationStatus) {
  if (records.empty()) return 0;
  void* f = createMleFactoid(s);
  const mleStatistics& first = records[0];
  // One item for record 1 with the label, then one per further record with
  // its column number.
  auto row = [&](int catalogue, int label, double mleStatistics::*field,
                 int decimals) {
    for (std::size_t i = 0; i < records.size(); ++i)
      numberRow(f, i == 0 ? xtvmsg(catalogue, label) : 0, records[i].*field,
                decimals, static_cast<int>(i) + 1);
  };
  // A single record gets no row of model names. Names are limited to 38 characters.
  if (records.size() > 1) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const mleStatistics& r = records[i];
      const textValue name =
          xtvlit(r.name, std::clamp<int>(r.nameLength, 0, 38));
      const outputAttribute head =
          i == 0 ? attrMsg(rvk::kLabel, msgno::kTextRegressionModel)
                 : attrInt(rvk::kColumnIndex, static_cast<int>(i) + 1);
      rvkSend(f, rvk::kAddItem, {head, attrText(rvk::kValue, name)});
    }
  }
  row(kCatTs, msgno::ts::kTextObservations, &mleStatistics::n, 0);
  row(kCatX12, msgno::kTextEffectiveObservations, &mleStatistics::e, 0);
  row(kCatX12, msgno::kTextParametersEstimated, &mleStatistics::k, 0);
  row(kCatX12, msgno::kTextVarianceEstimate, &mleStatistics::variance, kE8);
  row(kCatX12, msgno::kTextStdDevEstimate, &mleStatistics::stdDev, kE8);
  row(kCatX12, msgno::kTextVarianceStdError, &mleStatistics::varianceSe, kE8);
  int footnote = 0;
  if (!(first.variance > 0)) {
    footnote = 927;
  } else {
    row(kCatX12, msgno::kTextLogLikelihood, &mleStatistics::logLikelihood, 4);
    row(kCatX12, msgno::kTextTransformAdjustment, &mleStatistics::jacobian, 4);
    row(kCatX12, msgno::kTextAdjustedLogLikelihood,
        &mleStatistics::adjustedLogLikelihood, 4);
    if (exact) {
      // Side by side every model shows the same rows: AICC, Hannan-Quinn
      // and BIC, each model's own value or its missing value, unless the
      // estimation stopped after the AICC of a first model with e > k + 1.
      row(kCatX12, 934, &mleStatistics::aic, 4);
      if (!(first.e > first.k + 1 && estimationStatus == 4)) {
        row(kCatX12, 935, &mleStatistics::aicc, 4);
        row(kCatX12, 936, &mleStatistics::hq, 4);
        row(kCatX12, msgno::kTextBic, &mleStatistics::bic, 4);
      }
    } else {
      footnote = 926;
    }
  }
  const textValue head = header != 0 ? xtvmsg(kCatX12, header) : 0;
  closeFactoid(
      f,
      {attrLit(rvk::kVarName, "variable_title"),
       attrText(rvk::kValue, variableTitle(s)),
       attrText(rvk::kFootnote, footnote != 0 ? xtvmsg(kCatX12, footnote) : 0),
       attrChar(rvk::kCloseChar, 'l'), attrText(rvk::kSubtitle, head)});
  // The factoid was closed through f, so the handle that createMleFactoid left in the context is
  // cleared as well.
  s.mleSummary = nullptr;
  return 0;
}

}  // namespace zov

namespace zov {

int fittedMleSummary(outputContext& s, std::span<const double> data,
                     std::span<const double> priors, int transformCode,
                     double transformPower, const mleInputs& in,
                     int printFlag) {
  if (data.empty()) return 0;
  // The data as observed over the factors: each observation's Jacobian
  // counts its prior factor.
  std::vector<double> factors(data.size(), 1.0);
  // Observations without a prior keep the factor 1, whose logarithm is 0 and adds nothing to the
  // Jacobian; priors beyond the data are ignored.
  for (std::size_t i = 0; i < data.size() && i < priors.size(); ++i)
    factors[i] = priors[i];
  return prtmle(s, data, factors, PriorFactorMode::kMultiplicative,
                engineTransformCode(transformCode), transformPower, printFlag,
                1, 0, nullptr, 0, in);
}

// Everything but the logistic and no transformation maps to the power code, where the power passed
// alongside tells the cases apart.
int engineTransformCode(int transformCode) {
  switch (seriesTransform(transformCode)) {
    case SeriesTransform::kLogistic:
      return kEngineTransformLogit;
    case SeriesTransform::kNone:
      return kEngineTransformNone;
    default:
      return kEngineTransformPower;
  }
}

}  // namespace zov
