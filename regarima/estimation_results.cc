// The estimation results: the ARMA iteration summary, the regression
// estimates with the derived rows of trading-day and seasonal groups, the
// chi-square tests of the regression groups, the covariance listing and the
// ARMA part.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/chi_tests.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/model_reports.h"
#include "regarima/regressor_codes.h"
#include "zov/bind/logprint.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Stands in the pos tables for a fixed regressor, which has no row in the inverse. It is no index:
// code reading C through pos has to skip these entries first.
constexpr int kFixedRank = -32767;

// The inverse cross products of the free regressors by rank, in the units
// of the factor's columns (chldtivUnits): C(r, c) / (units[r - 1]
// units[c - 1]) is the element of (X'X)^-1.
struct covariance {
  // With units of 1 and C all zero, at and root give 0 rather than a division by zero when
  // prtestim leaves the factor uninverted.
  covariance() { std::fill(std::begin(units), std::end(units), 1.0); }
  // A packed triangle with room for the factor's extra column: 80 free regressors copy 81 x 82 / 2
  // = 3321 elements.
  double C[3403] = {};
  double units[81];  // 1 until the inverse is formed
  double at(int r, int c) const {
    // Only r <= c is stored, so the ranks are put in order first. The units are divided out one
    // after the other because their product could underflow: 1e-200 times 1e-200 is 0 in a double.
    return C[packedIndex(std::min(r, c), std::max(r, c))] / units[r - 1] /
           units[c - 1];
  }
  // The root of the diagonal element of rank r, formed without its square.
  double root(int r) const {
    // With C = 4 and a unit of 1e-200 this gives 2e200, while the variance itself, 4e400, would
    // overflow.
    return std::sqrt(C[packedIndex(r, r)]) / units[r - 1];
  }
};

void integerItem(void* f, int label, double value) {
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, label), attrDouble(rvk::kValue, value),
           attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 0)});
}
void toleranceItem(void* f, int label, double value) {
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, label), attrDouble(rvk::kValue, value),
           attrLit(rvk::kFormat, "E8.")});
}

// The title texts of the iteration factoids: the likelihood and whether
// the ARMA parameters were estimated.
void iterationTitle(const regressionLists& regression,
                    const estimationSettings& estSettings, int estimated,
                    char (&text1)[27], char (&text2)[39]) {
  // The AR option counts only when the MA option is on: both give 785, exact MA alone 786, and
  // without exact MA it is 787 whatever the AR option says.
  const int m1 =
      estSettings.exactMaOption ? (estSettings.exactArOption ? 785 : 786) : 787;
  // The order of the tests matters: a regressorFixedSummary above 0 gives 789 even when
  // designRowLength is above 1, so 779 is left for a design with no fixed regressors.
  const int m2 = estimated                              ? 788
                 : regression.regressorFixedSummary > 0 ? 789
                 : regression.designRowLength > 1       ? 779
                                                        : 789;
  // The buffers come in as references to arrays, so sizeof gives 27 and 39 here; pointer
  // parameters would give the size of a pointer.
  messageText(kCatX12, m1, text1, sizeof text1);
  messageText(kCatX12, m2, text2, sizeof text2);
}

// Shows the iteration and function evaluation counts the fit left in the state. The footnote 753
// comes only above 200 iterations, so a fit of exactly 200 has none.
void iterationSummary(outputContext& out, regarimaWork& regarima,
                      estimationSettings& estSettings) {
  char text1[27], text2[39];
  iterationTitle(regarima, estSettings, regarima.estimateArma, text1, text2);
  void* f = createFactoid(
      out, "oqa.x12.iteration.sum", "ARMAIterationSummary",
      {attrText(rvk::kFactoidTitle, xtvmsga(kCatX12, 778, {text1, text2}))});
  if (f == nullptr) return;
  const std::pair<int, double> items[] = {{860, regarima.armaIterations},
                                          {777, regarima.functionEvaluations}};
  for (const auto& [label, value] : items) integerItem(f, label, value);
  closeFactoid(
      f, {attrText(rvk::kFootnote, regarima.armaIterations > 200
                                       ? xtvmsga(kCatX12, 753, {out.seriesName})
                                       : 0),
          attrLit(rvk::kVarName, "variable_title"),
          attrText(rvk::kValue, variableTitle(out))});
}

// The group's name: the holiday form with its parameter (23 characters),
// 488 for the identified outliers, else the group code's message.
int groupName(regressionLists& regression, stepControl& control, int g,
              char (&name)[61]) {
  // g counts from 1 while the pointer tables count from 0, hence g - 1. The code is reached
  // through groupCodePointers, not by g directly.
  const int code = regression.groupCodes[regression.groupCodePointers[g - 1]];
  if (code == kGroupOutliers &&
      regression.regressorTypes[regression.groupPointers[g - 1]] !=
          kTypeStockTradingDay)
    return labelText(name, sizeof name, 488);
  const int n = grpname(regression, control, g, name, sizeof name);
  if (regression.regressorTypes[regression.groupPointers[g - 1]] ==
          kTypeStockTradingDay &&
      n > 23) {
    // The terminator and the returned length are cut together, since prtestim pads the table's
    // type column by the length and not by the terminator.
    name[23] = '\0';
    return 23;
  }
  return n;
}

}  // namespace

// Picks a short name and a message for the transformation, stores the name in the first ACF and
// PACF rows, and adds the message to the factoid if there is one. Codes 3 and 0 are tested before
// lambda, which then plays no part. For another code, lambda 0.5 gives SQRT with 714, 0.3 gives
// BOXCOX with 715 and -0.5 gives BOXCOX with 716.
int prttrans(outputContext& s, void* factoid, int code, double lambda) {
  const char* name = "BOXCOX";
  int number = lambda >= 0 ? 715 : 716;
  if (code == 3) {
    name = "LOGIT";
    number = 710;
  } else if (code == 0) {
    name = "AUTO";
    number = 711;
  } else if (dbleq(lambda, 0)) {
    name = "LOG";
    number = 712;
  } else if (dbleq(lambda, 1)) {
    name = "NONE";
    number = 713;
  } else if (dbleq(lambda, 0.5)) {
    name = "SQRT";
    number = 714;
  }
  char text[81];
  const char* series = s.seriesName;
  int n = 0;
  if (number == 710)
    n = messageText(kCatX12, number, text, sizeof text, {series, series});
  else if (number == 711 || number == 713)
    n = messageText(kCatX12, number, text, sizeof text);
  else if (number == 712 || number == 714)
    n = messageText(kCatX12, number, text, sizeof text, {series});
  else
    n = messageText(kCatX12, number, text, sizeof text,
                    {lambda, series, lambda, lambda});
  // Done before the factoid is looked at, so a caller passing a null factoid still gets the names
  // set.
  padText(s.acfRows[0].transform, sizeof s.acfRows[0].transform, name);
  padText(s.pacfRows[0].transform, sizeof s.pacfRows[0].transform, name);
  if (factoid != nullptr)
    rvkSend(factoid, rvk::kAddItem,
            {attrMsg(rvk::kLabel, msgno::kTextTransform),
             attrText(rvk::kValue, xtvlit(text, n)), attrInt(rvk::kWidth, 30)});
  return 0;
}

// Lists the limits the fit runs under, taken from the options passed in and not from the settings.
// The step tolerance is added only where it departs from the usual relation: tol 1e-5,
// laterStepTol 1e-5 and firstStepTol 1e-3 leave it out. With nothing to estimate the factoid has
// its title and variable title only.
int prtitol(outputContext& out, regressionLists& regression,
            estimationSettings& estSettings, int estimated,
            const estimationOptions& o) {
  const int maxIterations = o.maxIterations, iglsIter = o.iglsArmaIter;
  char text1[27], text2[39];
  iterationTitle(regression, estSettings, estimated, text1, text2);
  void* f = createFactoid(
      out, "oqa.x12.iteration.tol", "ARMAIterationTolerances",
      {attrText(rvk::kFactoidTitle, xtvmsga(kCatX12, 780, {text1, text2}))});
  if (f == nullptr) return 0;
  if (estimated) {
    // No regressors in the design, so there are no IGLS passes to limit; iglsIter then only
    // decides whether the iteration limit is shown.
    if (regression.designRowLength <= 1) {
      if (iglsIter != 0) integerItem(f, 781, maxIterations);
      toleranceItem(f, 783, o.tol);
    } else {
      integerItem(f, 781, maxIterations);
      if (iglsIter != 0) integerItem(f, 782, iglsIter);
      toleranceItem(f, 783, o.tol);
      // The step tolerance is about 1e-5: shown in the tolerance's format,
      // since a width of 10 with no decimals would show 0.
      if (!dbleq(o.laterStepTol, o.tol) ||
          !dbleq(o.firstStepTol, 100 * o.laterStepTol))
        toleranceItem(f, 784, o.laterStepTol);
    }
  }
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(out))});
  return 0;
}

// Writes the covariance matrix of the free regressors to the log, one line per regressor. It
// returns 0 on a fatal error as well, so the caller has to test control.fatal.
int prtvcov(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
            stepControl& control, int dfBase, const double* C,
            const std::int32_t* pos, const double* units) {
  const int n = regarima.regressorCount;
  if (n <= 1) return 0;
  // The free regressors, each read through its rank in C.
  std::vector<int> listed;
  for (int i = 1; i <= n; ++i)
    if (pos[i] != kFixedRank) listed.push_back(i);
  // The factor below divides by dfBase - n, so without a positive remainder every cell is printed
  // as a dot.
  const bool usable = dfBase > n;
  // Moves the innovation variance from the divisor dfBase to dfBase - n: with dfBase 120 and n 20
  // it is multiplied by 1.2. n counts the fixed regressors too.
  const double factor =
      usable ? dfBase * regarima.innovationVariance / (dfBase - n) : kMissing;
  std::string line = "variable";
  // The columns keep the regressors' own numbers: with the second of three fixed the heading reads
  // var1 var3.
  for (int i : listed) line += " var" + std::to_string(i);
  xlogprt("%s", line.c_str());
  for (int i : listed) {
    char label[33] = {};
    rgrname(labels, regarima, spans, control, i, label, 32);
    if (control.fatal) return 0;
    char type[24] = {};
    labelText(type, sizeof type, 299 + regarima.regressorTypes[i]);
    line = std::string(label) + " " + type;
    for (int j : listed) {
      char v[32];
      // Ranks, not regressor numbers, and the smaller first, because C holds only one triangle.
      const int a = std::min(pos[i], pos[j]), b = std::max(pos[i], pos[j]);
      // Divided back in long double: the variance of a regressor of
      // 1e-200 is beyond the range of a double.
      if (usable)
        std::snprintf(v, sizeof v, " %10.4Lg",
                      static_cast<long double>(factor) *
                          C[packedIndex(a, b)] /
                          (units != nullptr ? units[a - 1] : 1.0) /
                          (units != nullptr ? units[b - 1] : 1.0));
      else
        std::snprintf(v, sizeof v, " %10s", ".");
      line += v;
    }
    xlogprt("%s", line.c_str());
  }
  return 0;
}

namespace {

// Opens the table of regression estimates (with its statistics' template
// when withStats) and keeps its handle in the row record.
void openEstimatesTable(outputContext& s, bool withStats) {
  // The table definition is made on first use and kept in the context for later calls.
  if (s.regParameterEstimates == nullptr) defregpe(s);
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, s.regParameterEstimates),
      attrPath(s, withStats ? "Oqa.X12.Modelid.Main" : "Oqa.X12.Modelid.Main2"),
      attrMsg(rvk::kLabel, msgno::kTextRegressionEstimates),
      attrLit(rvk::kName, "RegParameterEstimates"),
      attrLit(rvk::kVarName, "tab_title"),
      attrMsg(rvk::kValue, msgno::kTextRegressionEstimates),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(s)),
      attrInt(rvk::kTemplateVariables, 1)};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  // The first attribute went in with a null handle and is read back after the call, so it must
  // stay first in the array. closeEstimatesTable closes the template with this handle.
  s.regRow.table = open[0].value.handle;
}

// The derived row of group [first, last] (code its kind), when the group
// has one: the coefficient that the group leaves out, with its standard
// error from the covariances of the group's free regressors.
void derivedRow(outputContext& out, regressionLists& regression, int first,
                int last, int code, const covariance& cov,
                const std::int32_t* pos, double sigma, double v, int df,
                bool& starOne, bool& starTwo) {
  const double* b = regression.regressorCoefficients;
  regEstimateRow& r = out.regRow;
  const bool one = first == last;
  // P is how many characters of the message go into the row's name; a one-regressor trading-day
  // group keeps 7, the others 3.
  int message = 0, P = 3;
  if (code == kGroupTradingDay) {
    message = one ? 546 : 544;
    P = one ? 7 : 3;
  } else if (code == 307) {
    message = 544;
  } else if (code == 301) {
    message = out.seasonalPeriod == 12 ? 525 : 529;
  }
  // Any other kind of group has no derived row; the row record and the star flags are left as they
  // were.
  if (message == 0) return;
  char text[23] = {};
  const int m = messageText(kCatX12, message, text, sizeof text);
  std::string derived(text, std::min(m, P));
  derived += "(derived)";
  derived += one ? "**" : "* ";
  (one ? starTwo : starOne) = true;
  // The type field is not set here: it still holds the group's name from the rows prtestim has
  // just written, so this must run after them.
  padText(r.regVar, sizeof r.regVar, derived.c_str(),
          static_cast<int>(derived.size()));
  // The variance of the derived coefficient before it is multiplied by the square of sigma.
  double S = 0;
  bool anyFree = false;
  if (one) {
    // One regressor sets five weekdays against two weekend days. The seven effects sum to zero, 5b
    // + 2(-2.5b) = 0, so the left-out coefficient is -2.5b and its variance takes 2.5 squared,
    // 6.25.
    r.estimate = -2.5 * b[first];
    r.noEst = regression.regressorFixed[first];
    anyFree = !regression.regressorFixed[first];
    if (anyFree) S = 6.25 * cov.at(pos[first], pos[first]);
  } else {
    double sum = 0;
    int allFixed = 1;
    for (int i = first; i <= last; ++i) {
      // Fixed coefficients count in the estimate but, being constants, add nothing to S, which is
      // why the loop goes on past them only after the sum.
      sum += b[i];
      allFixed *= regression.regressorFixed[i] != 0 ? 1 : 0;
      if (regression.regressorFixed[i]) continue;
      anyFree = true;
      // The variance of a sum over one triangle: off-diagonal terms count twice, so two free
      // regressors give C11 + 2 C12 + C22. Fixed ones are skipped, as their pos is no rank.
      for (int j = first; j <= i; ++j)
        if (!regression.regressorFixed[j])
          S += (j == i ? 1 : 2) * cov.at(pos[j], pos[i]);
    }
    r.estimate = -sum;
    // The product stays 1 only while each regressor is fixed, so a partly fixed group still shows
    // its row as estimated, with a standard error from the free ones.
    r.noEst = allFixed;
  }
  // Set first so that a wholly fixed group, or a zero variance, does not show the statistics of
  // the row before.
  r.stdErr = r.tValue = r.probT = kMissing;
  if (v > 0 && anyFree) {
    r.stdErr = sigma * std::sqrt(S);
    r.tValue = safeRatio(r.estimate, r.stdErr);
    r.probT = tProbability(r.tValue, df);
  }
  out.controlVar = ' ';
  rvkSend(out.regParameterEstimates, rvk::kAddRow, {});
}

// Closes the table of regression estimates with its footnotes: the OLS
// note and the derived rows' stars.  The fourth footnote (rows of a
// missing-value regressor shown without their estimate) stays empty: the
// estimate of a missing observation's regressor is a number like any other
// and is shown with its statistics.
void closeEstimatesTable(const outputContext& out,
                         const estimationResults& results, bool showStats,
                         bool starOne, bool starTwo) {
  // One footnote serves the stars: 747 takes precedence when both kinds of derived row were
  // written, and there is none without statistics.
  const int F = showStats ? (starTwo ? 747 : (starOne ? 746 : 0)) : 0;
  rvkSend(out.regParameterEstimates, rvk::kClose,
          {attrInt(rvk::kDataRowsDone, 1)});
  const auto foot = [](textValue t) {
    return std::array<outputAttribute, 2>{attrText(rvk::kFootnote, t),
                                          attrChar(rvk::kCloseChar, 'l')};
  };
  const auto f1 = foot(
      results.olsEstimatesFlag ? xtvmsga(kCatX12, 755, {out.seriesName}) : 0);
  const auto f2 = foot(F != 0 ? xtvmsg(kCatX12, F) : 0);
  const auto f3 = foot(0);
  const auto f4 = foot(0);
  rvkSend(out.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, out.regRow.table), f1[0], f1[1], f2[0],
           f2[1], f3[0], f3[1], f4[0], f4[1]});
}

// The chi-square tests of the regressor groups: false on a fatal error.
bool groupChiSquareTests(groupPools& pools, outputContext& out,
                         regarimaWork& regarima,
                         userRegressorSettings& userSettings,
                         stepControl& control, const double* C,
                         const double* units, std::int32_t* pos) {
  regressorTable list = regressorTableOf(out, regarima, userSettings, 0);
  // C is in the units of the factor's columns, so the tests need the units along with it to get
  // the true covariances.
  list.units = units;
  // Passed by reference through the row writers, so the table is opened at the first need; opened
  // then tells whether there is anything to close.
  int needOpen = 1, opened = 0;
  bool fixedGroup = false;
  for (int g = 1; g <= regarima.groupCount; ++g) {
    const int first = regarima.groupPointers[g - 1],
              last = regarima.groupPointers[g] - 1;
    const int length = last - first + 1;
    const int type = regarima.regressorTypes[first];
    if (length < 2 || type == kTypeFoundAO || type == kTypeFoundLS ||
        type == kTypeFoundTC)
      continue;
    char name[61] = {};
    grpname(regarima, control, g, name, sizeof name);
    if (control.fatal) return false;
    int freeCount = 0;
    for (int i = first; i <= last; ++i)
      freeCount += !regarima.regressorFixed[i];
    // A summary of 2 means that free and fixed regressors may share a group, so the free ones are
    // counted. Otherwise the first regressor speaks for its whole group. With 6 regressors, 2 of
    // them fixed, the test has 4 degrees of freedom.
    const bool runs = regarima.regressorFixedSummary == 2
                          ? freeCount > 0
                          : regarima.regressorFixed[first] == 0;
    chiSquareRow row;
    std::snprintf(row.regEff, sizeof row.regEff, "%s", name);
    int skip = 0;
    if (runs) {
      row.df = regarima.regressorFixedSummary == 2 ? freeCount : length;
      // pos is filled from index 1, so pos + 1 hands over a table whose first entry is regressor
      // 1.
      X12chits(pools, list, C, first, last, row.chiSq, row.probChiSq, pos + 1,
               1, skip);
      if (control.fatal) return false;
    } else {
      // A group with nothing free still gets a row, with 0 degrees of freedom and missing
      // statistics, and footnote 754 at the close.
      row.df = 0;
      row.chiSq = row.probChiSq = kMissing;
      fixedGroup = true;
    }
    if (skip != 0) {
      rgchitab(out, needOpen, opened);
      continue;
    }
    writeChiRow(out, row, needOpen, opened);
  }
  // Must come before the test of opened, since this call can still open the table when no single
  // group did.
  grpchi(pools, out, list, C, pos + 1, needOpen, opened);
  if (opened) {
    rvkSend(out.regressorGroupChiSq, rvk::kClose,
            {attrInt(rvk::kDataRowsDone, 1)});
    rvkSend(out.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, out.regChiSqRec.table),
             attrText(rvk::kFootnote, fixedGroup ? xtvmsg(kCatX12, 754) : 0)});
  }
  return true;
}

}  // namespace

// Prints the regression part from the inverted cross products, then the optional tests,
// covariances and correlations, and ends with prtarmae for the ARMA part. A fatal error on the way
// returns 0, so callers must look at control.fatal and not at the result.
int prtestim(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepControl& control, int estimated,
             int printTables, int armaCov, int printCorr, int printCov,
             int groupTests, int& tlsCount, int armaAlways, int tlsWanted) {
  const bool usable = regarima.estimationConverged &&
                      regarima.innovationVariance > varianceFloor(series);
  const bool showStats =
      (regarima.olsEstimatesFlag ||
       (series.identDiffCount <= 0 && series.identSdiffCount <= 0)) &&
      usable;
  // tlsCount is the caller's variable: clearing it here also tells the caller that there is
  // nothing to test.
  if (!usable) {
    groupTests = 0;
    tlsCount = 0;
  }
  const int n = regarima.regressorCount;
  const int dfBase = series.modelSpanLength - regarima.lostObservations;
  const int df = dfBase - n;

  // The inverse cross products of the free regressors, by rank.
  int nfree = n;
  // Below a summary of 2 nfree stays equal to n.
  if (regarima.regressorFixedSummary >= 2)
    for (int i = 1; i <= n; ++i) nfree -= regarima.regressorFixed[i] != 0;
  const double v = regarima.olsEstimatesFlag ? regarima.olsVariance
                                             : regarima.innovationVariance;
  // On the heap because the triangle alone takes 3403 x 8 bytes, about 27 KB.
  auto cov = std::make_unique<covariance>();
  double* C = cov->C;
  double sigma = 0;
  // Otherwise C stays zero and sigma 0, and the rows below come out with a standard error and t of
  // 0.
  if (nfree >= 1 && v > varianceFloor(series)) {
    sigma = std::sqrt(v);
    // A copy, because the inverse is formed in place and the factor in the state has to survive.
    // The count includes the column after the regressors: 3 free ones copy 4 x 5 / 2 = 10
    // elements, of which the inverse uses 6.
    stepcpd(regarima.crossProductFactor, (nfree + 1) * (nfree + 2) / 2, 1, C);
    chldtivUnits(C, nfree, cov->units);
  }
  std::int32_t pos[81] = {};
  // Free regressors are numbered in order: with the second of three fixed, pos is 1, kFixedRank,
  // 2.
  for (int i = 1, k = 0; i <= n; ++i)
    pos[i] = regarima.regressorFixed[i] ? kFixedRank : ++k;

  if (regarima.estimationConverged && !out.x11PrintOff && !out.printOff &&
      estimated && regarima.armaParamCount > 0)
    iterationSummary(out, regarima, series);

  const bool show = printTables && !out.printOff;
  regEstimateRow& r = out.regRow;
  if (show) openEstimatesTable(out, showStats && nfree >= 1);
  bool starOne = false, starTwo = false;
  const double* b = regarima.regressorCoefficients;
  for (int g = 1; g <= regarima.groupCount; ++g) {
    const int first = regarima.groupPointers[g - 1],
              last = regarima.groupPointers[g] - 1;
    const int code = regarima.groupCodes[regarima.groupCodePointers[g - 1]];
    char name[61] = {};
    const int nameLength = groupName(regarima, control, g, name);
    if (control.fatal) return 0;
    bool named = false;
    for (int i = first; i <= last; ++i) {
      const bool fixed = regarima.regressorFixed[i] != 0;
      // The test for fixed has to come first: root would index C with kFixedRank.
      const double se = fixed ? 0 : sigma * cov->root(pos[i]);
      const double t = se > 0 ? b[i] / se : 0;
      char label[33] = {};
      // The names are formed even when no table is shown, so a fatal error raised by them stops
      // the run either way.
      const int labelLength =
          rgrname(out, regarima, series, control, i, label, 32);
      if (control.fatal) return 0;
      if (!show) continue;
      // Once per group is enough: the record keeps the type for the group's later rows and its
      // derived row.
      if (!named) padText(r.type, sizeof r.type, name, nameLength);
      named = true;
      padText(r.regVar, sizeof r.regVar, label, labelLength);
      r.noEst = regarima.regressorFixed[i];
      r.estimate = b[i];
      // Rows without statistics show missing values, never an earlier row's.
      r.stdErr = r.tValue = r.probT = kMissing;
      if (!fixed && showStats) {
        r.stdErr = se;
        r.tValue = t;
        r.probT = tProbability(t, df);
      }
      out.controlVar = ' ';
      rvkSend(out.regParameterEstimates, rvk::kAddRow, {});
    }
    if (!show || !showStats) continue;
    derivedRow(out, regarima, first, last, code, *cov, pos, sigma, v, df,
               starOne, starTwo);
  }
  if (show) closeEstimatesTable(out, regarima, showStats, starOne, starTwo);

  if (show && groupTests && regarima.regressorFixedSummary < 3 &&
      !groupChiSquareTests(group, out, regarima, series, control, C,
                           cov->units, pos))
    return 0;

  if (showStats) {
    if (printCov) {
      prtvcov(out, regarima, series, control, dfBase, C, pos, cov->units);
      if (control.fatal) return 0;
    }
    if (printCorr) {
      // cormtx works on a copy because prttls below still reads C. The units need not go along, as
      // they cancel in a correlation. The packed index starts at 0, hence the + 1: 3 free
      // regressors give 6 elements.
      std::vector<double> copy(C, C + packedIndex(nfree, nfree) + 1);
      // Each row is named by the label of its free regressor.
      std::vector<std::int32_t> labels;
      // The labels must be as many as the rows, nfree. When nfree equals n each regressor has a
      // row, whatever its fixed flag.
      for (int i = 1; i <= n; ++i)
        if (regarima.regressorFixed[i] == 0 || nfree == n)
          labels.push_back(
              regarima.regressorLabelCodes[regarima.regressorPointers[i - 1]]);
      cormtx(control, copy.data(), nfree, labels.data());
      if (control.fatal) return 0;
    }
    if (tlsCount > 1 && tlsWanted && regarima.regressorFixedSummary < 3) {
      prttls(out, regarima, series, control, tlsCount, sigma, C, pos,
             tlsWanted, cov->units);
      if (control.fatal) return 0;
    }
  }
  return prtarmae(group, out, regarima, series, control, estimated, printTables,
                  armaCov, armaAlways);
}

}  // namespace zov
