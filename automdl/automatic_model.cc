// AUTOMDL: the differencing orders by unit-root tests on short test models,
// the ARMA orders by an order search that keeps the five best models by the
// normalised BIC (BIC2), the comparison with the default airline model by
// the Ljung-Box test of the residuals, and the final checks of the chosen
// model (near-unit roots, overdifferencing).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/decisions.h"
#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "automdl/model_tables.h"
#include "automdl/outliers.h"
#include "automdl/snapshots.h"
#include "common/messages.h"
#include "common/table_numbers.h"
#include "diag/ljung_box.h"
#include "numeric/demean.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/objects.h"
#include "regarima/arima_model.h"
#include "regarima/chkroots.h"
#include "regarima/engine_helpers.h"
#include "regarima/holiday_aic.h"
#include "regarima/hrstart.h"
#include "regarima/lagfilter.h"
#include "regarima/lagroots.h"
#include "regarima/model_backup.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

constexpr int kCat = 637;

bool seasonalPart(const outputLabels& labels, const arimaModelTables& arima) {
  return labels.seasonalPeriod > 1 && !arima.seasonalRegFlag;
}

// Sets (p d q)(P D Q) (the seasonal part dropped without one); false when
// the model cannot be set (the fatal flag may be set too).
bool setModel(groupLayout& groupLayout, outputLabels& labels,
              arimaModelTables& arima, seriesSettings& settings,
              stepControl& control, const modelOrders& m) {
  std::int32_t ok = 1;
  armaclr(groupLayout, arima);
  const bool seas = seasonalPart(labels, arima);
  armaset(labels, arima, settings, control, m.p, m.d, m.q, seas ? m.P : 0,
          seas ? m.D : 0, seas ? m.Q : 0, ok);
  return ok != 0 && !control.fatal;
}

// True when the fit stops with a nonseasonal AR factor of one coefficient
// whose inverse root lies at the unit circle (within 1e-3) and a
// nonseasonal MA factor of one coefficient whose root the data cannot tell
// from it: their gap is within two standard errors of the MA coefficient.  The pair
// is then a difference nearly cancelled, as for unitRootCancelled, but the
// likelihood is flat along the MA coefficient on that ridge, so where the
// estimation stops on it, and with it the gap, follows the last bits of the
// values (0.0104 against 0.0099 for the male lung deaths under the log at
// its unit and with its values changed in their last place); the standard
// error measures the flatness, which the stopping point does not move.
// (The seasonal factors are not judged so: the second stage of the search
// fits every candidate with the seasonal orders of the first, so a
// seasonal pair passed over would pass over every candidate.)
bool unitRootWithinErrors(const groupContext& group,
                          const regarimaWork& regarima) {
  const std::int32_t* G = regarima.factorGroups;
  const double* v = regarima.armaCovariance.empty()
                        ? regarima.arimaWork
                        : regarima.armaCovariance.data();
  if (v == nullptr || !regarima.armaCovarianceValid ||
      !(regarima.innovationVariance > 0))
    return false;
  const long ld = group.workArrayLength + 72L;
  const int first = regarima.factorPointers[G[1] - 1];
  auto single = [&](int f) {  // the factor's one free coefficient, or -1
    const int k = regarima.factorPointers[f - 1];
    return regarima.factorPointers[f] == k + 1 && regarima.arimaFixed[k] == 0
               ? k
               : -1;
  };
  for (int f = G[1]; f < G[2]; ++f) {
    const int a = single(f);
    if (a < 0 || regarima.factorPeriods[f] > 1) continue;
    const double phi = regarima.arimaCoefficients[a];
    if (!(std::fabs(std::fabs(phi) - 1) <= 1e-3)) continue;
    for (int g = G[2]; g < G[3]; ++g) {
      const int b = single(g);
      if (b < 0 || regarima.factorPeriods[g] != regarima.factorPeriods[f] ||
          regarima.arimaLags[b] != regarima.arimaLags[a])
        continue;
      const long i = b - first;
      const double c = v[i * ld + i];
      if (!(c > 0) || !std::isfinite(c)) continue;
      const double se = std::sqrt(c * regarima.innovationVariance);
      if (std::fabs(phi - regarima.arimaCoefficients[b]) <= 2 * se)
        return true;
    }
  }
  return false;
}

// Estimates the model set in the tables on the series of the model span
// with the options given.  Returns true when the estimate is usable.
bool fitModel(groupContext& group, outputContext& out, regarimaWork& regarima,
              seriesContext& series, stepContext& step,
              const estimationOptions& options, const double* y, double* resid,
              std::int32_t& m, std::int32_t& nEff) {
  designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
  if (step.fatal) return false;
  std::int32_t tolerant = 1;
  const estimationSummary fit = estimateModel(
      group, out, regarima, series, step, options, resid, m, nEff, tolerant);
  if (step.fatal) return false;
  return tolerant != 0 && fit.converged && !estimationFailed(fit.error);
}

// An estimation of the search that failed: 637/2047 and the fatal flag
// (unless a callee has set it after its own message).
void estimationFailedNote(outputLabels& labels, stepControl& control) {
  if (control.fatal) return;
  xmsput(currentSession(), kCat, msgno::kAutomdlNotConverged,
         {labels.seriesName});
  setfatal(control);
}

// Unit roots of the AR factors of the model in the tables: regular and
// seasonal counts and inverse moduli of the near-real roots.  rootsOutside
// is cleared when some AR factor has a root inside the unit circle and
// otherwise keeps its value.
void urcount(arimaModelTables& arima, stepControl& control, double limit,
             int& regular, int& seasonal, double& m1, double& m2,
             bool& rootsOutside) {
  regular = seasonal = 0;
  m1 = m2 = kMissing;
  const std::int32_t* G = arima.factorGroups;
  for (int f = G[1]; f < G[2]; ++f) {
    factorRoots r;
    if (!rootsOf(arima, control, f, r)) return;
    rootsOutside = rootsOutside && r.allOutside;
    const int degree = r.degree;
    if (degree == 0) continue;
    const int period = std::max(1, static_cast<int>(arima.factorPeriods[f]));
    std::vector<arRoot> roots;
    for (int k = 0; k < degree; ++k)
      roots.push_back({r.re[k], r.im[k], r.modulus[k]});
    if (period == 1)
      regular += countUnitRoots(roots.data(), degree, limit, m1);
    else
      seasonal += countUnitRoots(roots.data(), degree, limit, m2);
  }
}

void urcount(arimaModelTables& arima, stepControl& control, double limit,
             int& regular, int& seasonal, double& m1, double& m2) {
  bool outside = true;
  urcount(arima, control, limit, regular, seasonal, m1, m2, outside);
}

// The model table of the differencing test or of the order search, open
// for the duration of the routine when its print item is on.  It keeps the
// output context it closes the table in; s opens it.
class modelRowsTable {
 public:
  modelRowsTable(outputContext& out, outputContext& outRec,
                 seriesSelections& selections, bool search)
      : s_(out) {
    if (outRec.printOff ||
        !selections.tablePrintFlags[search ? kTableAutoChoiceModels
                                           : kTableUnitRootTestModels])
      return;
    openModelRows(outRec, search);
    open_ = outRec.autoModel != nullptr;
  }
  ~modelRowsTable() { close(); }
  modelRowsTable(const modelRowsTable&) = delete;
  modelRowsTable& operator=(const modelRowsTable&) = delete;
  // The rows of the model just estimated (model number `number`, 0 to
  // count on).
  void rows(outputContext& out, arimaModelTables& arima, int number, int method,
            bool withCriteria, double bic, double bic2) {
    if (!open_) return;
    if (number > 0) out.autoModelRec.modelNumber = number;
    modelRows(out, arima, method, withCriteria, bic, bic2);
  }
  void close() {
    if (open_) closeModelChoice(s_);
    open_ = false;
  }

 private:
  outputContext& s_;
  bool open_ = false;
};

// The options of the search's trial estimations (the order search, the
// differencing test and the test of the mean): convergence tolerances
// below 0.001 are raised to 0.001 (0.1 for the first step), and a fit is
// not run again from the other starts (a screening fit ranks the models;
// the one chosen is fitted in full).
estimationOptions raisedTolerances(estimationOptions o) {
  o.otherStarts = 0;
  if (o.tol >= 0.001) return o;
  o.tol = o.laterStepTol = 0.001;
  o.firstStepTol = 0.1;
  return o;
}

// Method texts of the UnitRootTestModel rows.
constexpr int kHannanRissanen = 1957;
constexpr int kConditionalMl = 1958;
constexpr int kExactMl = 1969;

// The maximum likelihood estimation of a test model did not converge:
// 637/2047 in the log and as a note, and the fatal flag.
void notConverged(outputContext& out, stepControl& control) {
  xmsput(currentSession(), kCat, msgno::kAutomdlNotConverged, {out.seriesName});
  rvkSend(out.outputManager, rvk::kNote,
          {attrText(rvk::kNoteText, xtvmsga(kCat, msgno::kAutomdlNotConverged,
                                            {out.seriesName}))});
  setfatal(control);
}

// The fits of the test models of the differencing test.  Each model is
// fitted by Hannan-Rissanen on a differenced, demeaned copy of the series;
// maximum likelihood takes over where diffEstRule asks for it.  restore()
// makes the likelihood options those of the entry again: the caller calls
// it on every way out.
class diffTestFits {
 public:
  diffTestFits(groupContext& group, outputContext& out,
               estimationWork& estimation, seriesContext& series,
               const double* y, double* resid)
      : y_(y),
        resid_(resid),
        work_(group.scratchPool),
        options_(raisedTolerances(estimationOptionsOf(estimation, series))),
        exactAr_(series.exactArOption),
        exactMa_(series.exactMaOption),
        table_(out, out, series, false) {
    const int length =
        std::max<int>(group.workArrayLength, series.modelSpanLength);
    copy_ = work_.doubles(static_cast<std::size_t>(length) + 1);
    centred_ = work_.doubles(static_cast<std::size_t>(length) + 1);
    ready_ = !work_.reportPending();
  }
  // Closes the table and puts back the likelihood options of the entry:
  // the last call on every way out.
  void restore(arimaModelTables& arima, estimationSettings& estSettings) {
    table_.close();
    likelihood(arima, estSettings, exactAr_, exactMa_);
  }
  diffTestFits(const diffTestFits&) = delete;
  diffTestFits& operator=(const diffTestFits&) = delete;

  bool ready() const { return ready_; }
  // The iteration limit of the last maximum likelihood fit: autoIterLimit
  // after an exact fit, the entry's after a conditional retry or none.
  std::int32_t lastIterLimit() const { return lastIterLimit_; }
  void closeTable() { table_.close(); }

  // Sets a test model (false when it cannot be set: 637/1974 and the
  // fatal flag).
  bool set(groupLayout& groupLayout, outputLabels& labels,
           arimaModelTables& arima, seriesSettings& settings,
           stepControl& control, const modelOrders& m) {
    if (setModel(groupLayout, labels, arima, settings, control, m)) return true;
    if (!control.fatal) {
      xmsput(currentSession(), kCat, 1974, {labels.seriesName});
      setfatal(control);
    }
    return false;
  }

  // Hannan-Rissanen estimates of the model in the tables, from the series
  // differenced by the model's differencing and demeaned; their rows when
  // they were stored.  Returns the status (0: stored); false (with the
  // fatal flag) when the series fails.
  bool hannanRissanen(groupContext& group, outputContext& out,
                      regarimaWork& regarima, seriesContext& series,
                      stepContext& step, int r, int& status) {
    const int n = series.modelSpanLength;
    std::copy(y_, y_ + n, copy_);
    int length = n;
    const std::int32_t* G = regarima.factorGroups;
    if (G[1] > G[0])
      polyfilt(n, regarima.arimaCoefficients, regarima.arimaLags,
               regarima.factorPointers, G[0], G[1] - 1, copy_, length);
    double mean = 0;
    demean(copy_, 1, length, length, mean);
    int usable = n - regarima.lostObservations;
    status = 0;
    hrstart(group, out, regarima, step, copy_, length, usable,
            slotOffset(regarima), 1, series.tablePrintFlags[kTableUnitRootTest],
            status);
    if (step.fatal) return false;
    if (status == 0)
      table_.rows(out, regarima, r, kHannanRissanen, false, 0, 0);
    if (regarima.estimationError == 2) {
      xmsput(currentSession(), kCat, 1975, {out.seriesName});
      setfatal(step);
      return false;
    }
    regarima.estimationError = 0;
    return true;
  }

  // The starting values of a maximum likelihood estimation.
  void startFrom(arimaModelTables& s, diffStart start) {
    if (start == diffStart::hannanRissanen) return;
    const std::int32_t* G = s.factorGroups;
    const int ar = s.factorPointers[G[1] - 1], ma = s.factorPointers[G[2] - 1],
              end = s.factorPointers[G[3] - 1];
    for (int k = ar; k < ma; ++k) s.arimaCoefficients[k] = 0.1;
    if (start == diffStart::ar01) return;
    const double v = start == diffStart::all01 ? 0.1 : 0.2;
    for (int k = ma; k < end; ++k) s.arimaCoefficients[k] = v;
  }

  // Maximum likelihood estimation of the model in the tables from the
  // values in its slots: exact or conditional as exactDiff says; under
  // exactDiff 2 with the iteration limit autoIterLimit and, when that does
  // not converge, a conditional retry with the limit of the entry.
  // tooShort: the series holds too few observations for the model's
  // likelihood and no try gave an estimate; the model is passed over (the
  // estimation noted it), as the order search passes over its candidates,
  // so that the shortest series the procedure takes keep the orders found
  // before.  failed: the estimation failed (637/2047 when it did not
  // converge) and the fatal flag is set.
  enum class mlResult { fitted, tooShort, failed };
  mlResult maximumLikelihood(groupContext& group, outputContext& out,
                             regarimaWork& regarima, seriesContext& series,
                             stepContext& step, int r) {
    const bool exact = series.exactDiff > 0;
    int method = exact ? kExactMl : kConditionalMl;
    likelihood(regarima, series, exact, exact);
    estimationOptions options = options_;
    if (exact && series.exactDiff == 2)
      options.maxIterations = series.autoIterLimit;
    std::int32_t m = 0, nEff = 0, ok = 1;
    bool tooFew = false;
    estimationSummary fit;
    // A test model without differencing is a stationary model about a mean
    // of zero.  Fitted to the series as it is, its AR estimates depend on
    // the series' level, and under the log the level is the unit of the
    // data (a constant added): the airline series in thousands and in units
    // got other coefficients and other differencing orders.  It is fitted,
    // as its Hannan-Rissanen start is, to the series less its mean, which
    // no constant added to the series changes.
    const int n = series.modelSpanLength;
    const double* fitted = y_;
    const std::int32_t* G = regarima.factorGroups;
    if (G[1] == G[0]) {
      std::copy(y_, y_ + n, centred_);
      double mean = 0;
      demean(centred_, 1, n, n, mean);
      fitted = centred_;
    }
    auto estimate = [&] {
      designFor(group, out, regarima, series, step, fitted, n, 0);
      if (step.fatal) return;
      ok = 1;
      int code = 0;
      fit = estimateModel(group, out, regarima, series, step, options, resid_,
                          m, nEff, ok, &code);
      tooFew = tooFew || code == 2121;
    };
    estimate();
    if (step.fatal) return mlResult::failed;
    if (!fit.converged && series.exactDiff == 2) {
      method = kConditionalMl;
      likelihood(regarima, series, false, false);
      options.maxIterations = options_.maxIterations;
      estimate();
      if (step.fatal) return mlResult::failed;
    }
    lastIterLimit_ = options.maxIterations;
    if (tooFew && (!regarima.estimationConverged || !ok)) {
      regarima.estimationError = 0;
      likelihood(regarima, series, exactAr_, exactMa_);
      return mlResult::tooShort;
    }
    prterr(out, regarima, series, step, nEff, 1);
    if (!step.fatal) {
      if (!regarima.estimationConverged)
        notConverged(out, step);
      else if (!ok)
        setfatal(step);
    }
    if (step.fatal) return mlResult::failed;
    table_.rows(out, regarima, r, method, false, 0, 0);
    likelihood(regarima, series, exactAr_, exactMa_);
    return mlResult::fitted;
  }

  // Differencing slots in front of the AR slots.
  int slotOffset(const arimaModelTables& s) const {
    return s.diffOrder + s.seasDiffOrder;
  }

 private:
  void likelihood(arimaModelTables& arima, estimationSettings& estSettings,
                  int exactAr, int exactMa) {
    estSettings.exactArOption = exactAr;
    estSettings.exactMaOption = exactMa;
    armalike(arima, estSettings);
  }

  const double* y_;
  double* resid_;
  scratchBlocks work_;
  double* copy_ = nullptr;
  double* centred_ = nullptr;  // the series less its mean
  bool ready_ = false;
  // The options of the entry with the tolerances of the search.
  const estimationOptions options_;
  std::int32_t lastIterLimit_ = options_.maxIterations;
  std::int32_t exactAr_, exactMa_;
  modelRowsTable table_;
};

// The test of the mean once the differencing is chosen (c: the total
// differencing lag, 0 for none).  Undifferenced: |mean sqrt(n) / RMS|
// against meanTestCritical; differenced: the t of a constant added to the
// last test model, estimated from 0.1 for every free ARMA coefficient
// with the tolerances of the test's estimations.  constFlag := whether the
// mean is significant; returns the message of the MeanSignificant column
// (637/1972 yes, 1973 no, 1976 not tested).  A failed estimation counts as
// not significant and is not reported as an error: the series goes on with
// the orders found.  The constant goes again on every way out.
int meanTest(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepContext& step, const double* y,
             double* resid, int c, std::int32_t maxIterations,
             bool& constFlag) {
  const int n = series.modelSpanLength;
  constFlag = true;
  if (c == 0) {
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
      sum += y[i];
      squares += y[i] * y[i];
    }
    const double rms = std::sqrt(squares / n);
    const double t = rms > 0 ? std::fabs(sum / n * std::sqrt(n) / rms) : 0;
    if (meanTestCritical(n, false) > t) constFlag = false;
    return 1976;
  }
  addConstant(out, regarima, series, step);
  if (step.fatal) return 1976;
  auto dropConstant = [&] {
    const int g = findGroup(regarima, kGroupConstant);
    if (g != 0)
      delreg(regarima, step, regarima.groupPointers[g - 1], regarima.designRows,
             1);
  };
  designFor(group, out, regarima, series, step, y, n, 0);
  if (step.fatal) return 1976;
  const int end = regarima.factorPointers[regarima.factorGroups[3] - 1];
  const int firstArma = regarima.factorPointers[regarima.factorGroups[1] - 1];
  for (int k = firstArma; k < end; ++k)
    if (!regarima.arimaFixed[k]) regarima.arimaCoefficients[k] = 0.1;
  std::int32_t m = 0, nEff = 0, ok = 1;
  estimationOptions options =
      raisedTolerances(estimationOptionsOf(regarima, series));
  options.maxIterations = maxIterations;
  const estimationSummary fit = estimateModel(
      group, out, regarima, series, step, options, resid, m, nEff, ok);
  if (step.fatal) return 1976;
  if (!ok || !fit.converged || estimationFailed(fit.error)) {
    regarima.estimationError = 0;
    constFlag = false;
    dropConstant();
    return 1976;
  }
  std::vector<double> t(static_cast<std::size_t>(regarima.regressorCount) + 1,
                        0.0);
  regtval(regarima, series, t.data());
  const int g = findGroup(regarima, kGroupConstant);
  const double tc =
      g != 0 ? t[static_cast<std::size_t>(regarima.groupPointers[g - 1])] : 0;
  int text = 1972;
  if (meanTestCritical(n, true) > std::fabs(tc)) {
    constFlag = false;
    text = 1973;
  }
  dropConstant();
  return text;
}

// The differencing orders: test models (2 0 0)(1 0 0) (firstDiffTestModel),
// then (1 d 1)(1 D 1) with the orders found so far, each fitted by
// Hannan-Rissanen and, where diffEstRule asks, by maximum likelihood.  d
// and D: the largest orders in, the chosen ones out.  With no constant at
// entry and the constant test on, the test of the mean sets constFlag;
// meanText receives the message of the UnitRootTest table's
// MeanSignificant column (0: no such column).  Nothing is kept between
// calls but cancelLimit, lowered by every decision from cycle 2 on.
void diffid(groupContext& group, outputContext& out, regarimaWork& regarima,
            seriesContext& series, stepContext& step, const double* y,
            double* resid, int& d, int& D, bool constantAtEntry,
            bool& constFlag, int& meanText) {
  meanText = 0;
  const int period = out.seasonalPeriod;
  const bool seas = seasonalPart(out, regarima);
  diffCycle w;
  w.m1 = w.m2 = kMissing;
  const int dmax = d, Dmax = D;
  int c = 0;  // the total differencing lag before any limiting to the maxima
  // The iteration limit the fits of the cycles leave for the test of the
  // mean: autoIterLimit after an exact fit, the entry's after none or
  // after a conditional retry.
  std::int32_t meanIterLimit =
      estimationOptionsOf(regarima, series).maxIterations;
  {
    diffTestFits fits(group, out, regarima, series, y, resid);
    // The cycles; false when the search stops.
    const bool on = [&] {
      if (!fits.ready()) return false;
      // Cycle 1.
      const modelOrders first =
          firstDiffTestModel(period, seas, series.urFirstArOrder);
      if (!fits.set(group, out, regarima, series, step, first)) return false;
      int status = 0;
      if (!fits.hannanRissanen(group, out, regarima, series, step, 1, status))
        return false;
      int regular = 0, seasonal = 0;
      bool outside = true;
      if (status == 0) {
        urcount(regarima, step, series.urLimit, regular, seasonal, w.m1, w.m2,
                outside);
        if (step.fatal) return false;
      }
      const double* a = regarima.arimaCoefficients;
      const diffEstimation est1 =
          diffEstRule(1, status, outside, first.p, seas ? first.P : 0, a[1],
                      a[first.p + 1], 0, 0, 0);
      using mlResult = diffTestFits::mlResult;
      mlResult ml = mlResult::fitted;
      if (est1.ml) {
        fits.startFrom(regarima, est1.start);
        ml = fits.maximumLikelihood(group, out, regarima, series, step, 1);
        if (ml == mlResult::failed) return false;
        if (ml == mlResult::fitted) {
          outside = true;
          urcount(regarima, step, series.urLimit, regular, seasonal, w.m1, w.m2,
                  outside);
          if (step.fatal) return false;
        }
      }
      w.dc += regular;
      w.Dc += seas ? seasonal : 0;
      bool more =
          diffCycleEnd(w, period, dmax, Dmax) == 1 && ml == mlResult::fitted;
      c = w.c;
      while (more) {
        const int r = w.r;
        if (!fits.set(group, out, regarima, series, step,
                      {1, w.dc, 1, 1, w.Dc, 1}))
          return false;
        if (!fits.hannanRissanen(group, out, regarima, series, step, r, status))
          return false;
        const diffEstimation est = diffEstRule(r, status, true, 1, seas ? 1 : 0,
                                               0, 0, w.X, w.dc, w.Dc);
        if (est.ml) {
          fits.startFrom(regarima, est.start);
          ml = fits.maximumLikelihood(group, out, regarima, series, step, r);
          if (ml == mlResult::failed) return false;
          if (ml == mlResult::tooShort) break;
        }
        const int at = fits.slotOffset(regarima);
        diffCycleFit fit;
        fit.seasonal = seas;
        fit.estimError = regarima.estimationError;
        fit.phi = regarima.arimaCoefficients[at + 1];
        if (seas) {
          fit.Phi = regarima.arimaCoefficients[at + 2];
          fit.theta = regarima.arimaCoefficients[at + 3];
          fit.Theta = regarima.arimaCoefficients[at + 4];
        } else {
          fit.theta = regarima.arimaCoefficients[at + 2];
        }
        if (diffDecide(w, fit, period, series.urCoefLimit,
                       series.cancelLimit) != 0) {
          xmsput(currentSession(), kCat, 56, {out.seriesName});
          step.seriesFailed = 1;
          setfatal(step);
          return false;
        }
        more = diffCycleEnd(w, period, dmax, Dmax) == 1;
        c = w.c;
      }
      meanIterLimit = fits.lastIterLimit();
      fits.closeTable();
      return true;
    }();
    fits.restore(regarima, series);
    if (!on) return;
  }
  d = w.dc;
  D = seas ? w.Dc : 0;
  if (constantAtEntry) return;
  if (c != 0) meanText = 1976;
  if (!series.constantTest) return;
  const int text = meanTest(group, out, regarima, series, step, y, resid, c,
                            meanIterLimit, constFlag);
  if (c != 0) meanText = text;
}

// Sets the candidate's orders in the model; false after a failure, which
// is fatal (637/2065 when setModel did not say why).
bool setCandidate(groupContext& group, outputContext& out,
                  regarimaWork& regarima, seriesContext& series,
                  stepContext& step, const modelOrders& o) {
  if (setModel(group, out, regarima, series, step, o)) return true;
  if (!step.fatal) {
    xmsput(currentSession(), kCat, msgno::kCandidateNotSet, {out.seriesName});
    setfatal(step);
  }
  return false;
}

// The series the order search fits its candidates to when the model has
// no differencing (diffs 0): the series less its mean, since a stationary
// model about zero fitted to a series with a level gives estimates that
// depend on the level, which under the log is the unit of the data.
// Empty with differencing: the series as it is.
std::vector<double> searchSeries(const double* y, int n, int diffs) {
  if (diffs != 0 || n < 1) return {};
  std::vector<double> centred(y, y + n);
  double mean = 0;
  demean(centred.data(), 1, n, n, mean);
  return centred;
}

// The ARMA orders by the best five models of BIC2.
bool ordsrch(groupContext& group, outputContext& outRec, regarimaWork& regarima,
             seriesContext& seriesRec, stepContext& step, const double* y,
             double* resid, int d, int D, bool constant, modelOrders& chosen,
             double& bic2) {
  const int period = outRec.seasonalPeriod;
  const bool seas = seasonalPart(outRec, regarima);
  const int maxP = std::max(0, static_cast<int>(seriesRec.maxOrder));
  const int maxS =
      seas ? std::max(0, static_cast<int>(seriesRec.maxSeasonalOrder)) : 0;
  bestFive list;
  std::int32_t m = 0, nEff = 0;
  // The candidates are fitted by exact likelihood with the tolerances of
  // the search (at least 0.001); the likelihood options are those of the
  // entry again on every way out.
  const estimationOptions options =
      raisedTolerances(estimationOptionsOf(regarima, seriesRec));
  struct exactLikelihood {
    estimationSettings& s;
    std::int32_t ar, ma;
    explicit exactLikelihood(estimationSettings& st)
        : s(st), ar(st.exactArOption), ma(st.exactMaOption) {
      s.exactArOption = s.exactMaOption = 1;
    }
    ~exactLikelihood() {
      s.exactArOption = ar;
      s.exactMaOption = ma;
    }
  } exact(seriesRec);
  const int n = seriesRec.modelSpanLength;
  const std::vector<double> centred = searchSeries(y, n, d + D);
  if (!centred.empty()) y = centred.data();
  // With Hannan-Rissanen starts: the series differenced by the differencing
  // of the model set at the start of the search, demeaned when the model
  // has a constant.
  std::vector<double> hrSeries;
  if (seriesRec.hrInitial) {
    if (!setCandidate(group, outRec, regarima, seriesRec, step,
                      {0, d, 0, 0, D, 0}))
      return false;
    hrSeries.assign(y, y + n);
    int length = n;
    const std::int32_t* G = regarima.factorGroups;
    if (G[1] > G[0])
      polyfilt(n, regarima.arimaCoefficients, regarima.arimaLags,
               regarima.factorPointers, G[0], G[1] - 1, hrSeries.data(),
               length);
    hrSeries.resize(static_cast<std::size_t>(std::max(length, 0)));
    if (constant) {
      double mean = 0;
      demean(hrSeries.data(), 1, length, length, mean);
    }
  }
  modelRowsTable table(outRec, outRec, seriesRec, true);
  // Hannan-Rissanen starting values of the candidate set in the tables,
  // with their rows; false when the candidate is not to be estimated
  // (637/2066 for any status but 0, status 2 leaving coefficients never
  // set; no message when their roots fail the check).
  auto hannanRissanen = [&]() -> bool {
    int usable = seriesRec.modelSpanLength - regarima.lostObservations,
        status = 0;
    regarima.estimationError = 0;
    hrstart(group, outRec, regarima, step, hrSeries.data(),
            static_cast<int>(hrSeries.size()), usable,
            regarima.diffOrder + regarima.seasDiffOrder, constant ? 1 : 0,
            seriesRec.tablePrintFlags[kTableAutoChoice], status);
    if (step.fatal) return false;
    if (regarima.estimationError == 2 || status != 0) {
      regarima.estimationError = 0;
      xmsput(currentSession(), kCat, 2066, {outRec.seriesName});
      return false;
    }
    regarima.estimationError = 0;
    table.rows(outRec, regarima, 0, 0, false, 0, 0);
    std::vector<double> params(
        static_cast<std::size_t>(
            regarima.factorPointers[regarima.factorGroups[3] - 1]) +
        1);
    int quiet = 1;
    chkroots(outRec, regarima, step, params.data(), quiet);
    return !step.fatal && quiet != 0;
  };
  auto candidate = [&](int p, int q, int P, int Q) -> int {
    const modelOrders o{p, d, q, P, D, Q};
    if (!setCandidate(group, outRec, regarima, seriesRec, step, o)) return -1;
    if (seriesRec.hrInitial && !hannanRissanen()) return step.fatal ? -1 : 0;
    if (!fitModel(group, outRec, regarima, seriesRec, step, options, y, resid,
                  m, nEff))
      return step.fatal ? -1 : 0;
    // Only a clean estimate is ranked: an error code the fit survived (a
    // covariance matrix short of full rank, a tolerance too small) passes
    // the candidate over too.
    if (regarima.estimationError != 0) return 0;
    // A fit that stops with an AR root at one nearly cancelled by an MA
    // root stands where the pair is a difference and nothing: the rank
    // test above passes it over or not by rounding (in one unit of the
    // series and not in another), so its roots pass it over.
    if (unitRootCancelled(regarima) || unitRootWithinErrors(group, regarima))
      return 0;
    const fitCriteria c =
        criteriaOf(outRec, regarima, seriesRec, y, seriesRec.modelSpanLength,
                   kEngineTransformNone, 1.0);
    if (std::isnan(c.bic2)) return 0;
    table.rows(outRec, regarima, 0, 0, true, outRec.mleBic, c.bic2);
    list.insert({c.bic2, p, d, q, P, D, Q});
    return 1;
  };
  int P = 0, Q = 0;
  if (period > 1 && seas) {
    int successes = 0;
    for (int a = 0; a <= maxS; ++a)
      for (int b = 0; b <= maxS; ++b) {
        const int r = candidate(3, 0, a, b);
        if (r < 0) return false;
        successes += r;
      }
    if (successes == 0) return false;
    P = list.e[0].P;
    Q = list.e[0].Q;
    if (maxP < 3) list.clear();
  }
  int successes = 0;
  for (int p = 0; p <= maxP; ++p)
    for (int q = 0; q <= maxP; ++q) {
      if (list.has({0, p, d, q, P, D, Q})) continue;
      const int r = candidate(p, q, P, Q);
      if (r < 0) return false;
      successes += r;
    }
  if (successes == 0) return false;
  int p = list.e[0].p, q = list.e[0].q;
  if (p + q + P + Q == 0 && list.filled(1)) {
    p = list.e[1].p;
    q = list.e[1].q;
  }
  if (period > 1 && seas) {
    const int L = maxS < 2 && D == 1 ? 0 : maxS;
    for (int a = 0; a <= L; ++a)
      for (int b = 0; b <= maxS; ++b) {
        if (list.has({0, p, d, q, a, D, b})) continue;
        if (candidate(p, q, a, b) < 0) return false;
      }
  }
  table.close();
  if (seriesRec.tablePrintFlags[kTableBest5Models] && !outRec.printOff)
    best5Table(outRec, list);
  const int k = bestFiveChoice(list, seriesRec.balancedModels != 0);
  chosen = {list.e[k].p, d, list.e[k].q, list.e[k].P, D, list.e[k].Q};
  bic2 = list.e[k].v;
  return true;
}

// The estimation step of the search: the model in the tables on the design
// matrix of y.  A failed estimation ends the series (637/2047 when it did
// not converge).
bool estimationStep(groupContext& group, outputContext& out,
                    regarimaWork& regarima, seriesContext& series,
                    stepContext& step, const double* y, double* resid,
                    std::int32_t& m, std::int32_t& nEff) {
  designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
  if (step.fatal) return false;
  std::int32_t success = 1;
  estimateModel(group, out, regarima, series, step, resid, m, nEff, success);
  if (step.fatal) return false;
  if (regarima.estimationError != 0)
    prterr(out, regarima, series, step, nEff, 1);
  if (step.fatal) return false;
  if (!regarima.estimationConverged) {
    xmsput(currentSession(), kCat, msgno::kAutomdlNotConverged,
           {out.seriesName});
    automdlNote(out, msgno::kAutomdlNotConverged, {out.seriesName});
    setfatal(step);
    return false;
  }
  if (!success || estimationFailed(regarima.estimationError)) {
    setfatal(step);
    return false;
  }
  return true;
}

// The tables whose output the silent AO pass keeps quiet: the outlier
// search's iterations, candidates and final t-values and the OUT= tables
// of the outlier regressors.
constexpr int kOutlierTables[] = {kTableAutoOutlierOutput,
                                  kTableAutoOutlierEstimates,
                                  kTableAutoOutlierTValues,
                                  kTableOutlierInfo,
                                  kTableOutlierIterations,
                                  kTableOutlierTValues,
                                  kTableTlsTest,
                                  kTableOutlierFinalTValues};

// The outlier set-up of the search.  Without a request for outliers the
// search still runs the outlier pass, for AO with a critical value that no
// t-statistic reaches, and with its output off; everything it switched is
// put back on every way out.
class outlierSetup {
 public:
  outlierSetup(seriesContext& s, std::int32_t& outlierId)
      : s_(s), outlierId_(outlierId) {
    if (outlierId != 0) {
      s.autoOutlierOnly = 0;
      return;
    }
    if (s.autoOutlierOnly == 0) return;
    silent_ = true;
    aoSelected_ = s.aoSelected;
    aoCritical_ = s.aoCritical;
    s.aoSelected = 1;
    s.aoCritical = 1000001.0;
    outlierId = 1;
    for (int k = 0; k < kTables; ++k) {
      const int t = kOutlierTables[k];
      print_[k] = s.tablePrintFlags[t];
      s.tablePrintFlags[t] = 0;
      if (s.currentOutFlags != nullptr) {
        out_[k] = s.currentOutFlags[t - 1];
        s.currentOutFlags[t - 1] = 0;
      }
    }
  }
  ~outlierSetup() {
    if (!silent_) return;
    s_.aoSelected = aoSelected_;
    s_.aoCritical = aoCritical_;
    outlierId_ = 0;
    for (int k = 0; k < kTables; ++k) {
      const int t = kOutlierTables[k];
      s_.tablePrintFlags[t] = print_[k];
      if (s_.currentOutFlags != nullptr) s_.currentOutFlags[t - 1] = out_[k];
    }
  }
  outlierSetup(const outlierSetup&) = delete;
  outlierSetup& operator=(const outlierSetup&) = delete;

 private:
  static constexpr int kTables = std::size(kOutlierTables);
  seriesContext& s_;
  std::int32_t& outlierId_;
  bool silent_ = false;
  std::int32_t aoSelected_ = 0;
  double aoCritical_ = 0;
  std::int32_t print_[kTables] = {}, out_[kTables] = {};
};

// What is shown before an outlier pass: the OutlierDetection factoid and,
// when asked for, the estimates of the model the search starts from.  The
// silent AO pass has both print items off.
void outlierPassOutput(automdlWork& automdl, groupContext& group,
                       outputContext& out, regarimaWork& regarima,
                       seriesContext& series, stepControl& control) {
  if (series.tablePrintFlags[kTableOutlierInfo]) {
    double critical[3] = {series.aoCritical, series.lsCritical,
                          series.tcCritical};
    std::int32_t ao = series.aoSelected, ls = series.lsSelected,
                 tc = series.tcSelected;
    prtoinf(automdl, out, series, series.outlierSpanStart,
            series.outlierSpanEnd, ao, ls, tc, series.outlierMethod, critical);
    if (control.fatal) return;
  }
  if (series.tablePrintFlags[kTableAutoOutlierEstimates]) {
    int tls = series.tlsCount;
    prtestim(group, out, regarima, series, control, 1, 1,
             regarima.armaCovarianceValid ? 1 : 0, 0, 0, 0, tls,
             series.tablePrintFlags[kTableEstimates] != 0 ? 1 : 0, 0);
  }
}

// One outlier pass on the model in the tables (amdotlr): the outlier
// search re-estimates the model with the outliers it adds, and the design
// matrix is rebuilt with them.  An estimation that did not converge ends
// the series.
bool amdotlr(automdlWork& automdl, groupContext& group, outputContext& out,
             regarimaWork& regarima, seriesContext& seriesRec,
             stepContext& step, double* y, double* resid, std::int32_t& m,
             std::int32_t& nEff) {
  const int n = seriesRec.modelSpanLength;
  double critical[3] = {seriesRec.aoCritical, seriesRec.lsCritical,
                        seriesRec.tcCritical};
  std::int32_t ao = seriesRec.aoSelected, ls = seriesRec.lsSelected,
               tc = seriesRec.tcSelected;
  outlierSpanRule(out, seriesRec, seriesRec.outlierSpanStart,
                  seriesRec.outlierSpanEnd, ao, ls, tc);
  std::int32_t failedBefore = 0;
  double errors[4] = {};
  int count = m, fcstCount = n, flag = 1;
  // The silent pass writes no notes of its search either.
  const std::int32_t printOff = out.x11PrintOff;
  if (seriesRec.autoOutlierOnly) out.x11PrintOff = 1;
  std::int32_t success = 1;
  idotlr(automdl, group, out, regarima, seriesRec, step, ao, ls, tc,
         seriesRec.outlierMethod, critical, seriesRec.outlierSpanStart,
         seriesRec.outlierSpanEnd, count, 1,
         estimationOptionsOf(regarima, seriesRec), failedBefore, resid, y,
         errors, fcstCount, flag, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &success);
  out.x11PrintOff = printOff;
  // A re-estimation of the search that failed ends the series (637/2120);
  // any other failure has given its own message.
  const auto searchFailed = [&] {
    xmsput(currentSession(), kCat, 2120, {out.seriesName});
    setfatal(step);
    return false;
  };
  if (step.fatal) return success != 0 ? false : searchFailed();
  m = count;
  nEff = n - regarima.lostObservations;
  if (!regarima.estimationConverged) {
    xmsput(currentSession(), kCat, msgno::kAutoOutlierNotConverged,
           {out.seriesName});
    xmsput(currentSession(), kCat, msgno::kCheckModelHint, {});
    xmsput(currentSession(), kCat, msgno::kEstimationHint, {1});
    xmsput(currentSession(), kCat, 993, {2});
    xmsput(currentSession(), kCat, 994, {});
    if (seriesRec.tablePrintFlags[kTableAutoChoice])
      automdlNote(out, msgno::kAutoOutlierNotConverged, {out.seriesName});
    automdl.autoModelTextLength =
        messageText(kCat, msgno::kTextOther, seriesRec.autoModelText,
                    sizeof seriesRec.autoModelText);
    setfatal(step);
    return false;
  }
  if (!success) return searchFailed();
  designFor(group, out, regarima, seriesRec, step, y, n, 0);
  return !step.fatal;
}

// What the Ljung-Box check knows of a model.
struct checkedModel {
  modelOrders o;
  bool constant = false;
  int outliers = 0;
  int lags = 0;
  double c = 0, se = 0;
};

// Whether the AutomaticModelChoice rows are written.
bool choiceRows(const outputLabels& labels,
                const seriesSelections& selections) {
  return selections.tablePrintFlags[kTableAutoChoice] != 0 && !labels.printOff;
}

// One row of the open AutomaticModelChoice-type table.
// `pass` > 0: the row of the model identified in that pass, labelled with
// it (a later pass compares its model with an earlier one's).
void choiceRow(outputContext& out, seriesSelections& selections, int source,
               const checkedModel& k, int pass = 0) {
  if (!choiceRows(out, selections) || out.autoModel == nullptr) return;
  char text[30];
  if (pass > 0) {
    const int n =
        xmsfmt(currentSession(), text, sizeof text - 1, kCat, 9936, {pass});
    text[std::clamp(n, 0, static_cast<int>(sizeof text) - 1)] = '\0';
  } else {
    messageText(kCat, source, text, sizeof text);
  }
  putText(out.autoModelRec.source, sizeof out.autoModelRec.source, text);
  setRowOrders(out, k.o);
  out.autoModelRec.plbox = k.c;
  out.autoModelRec.rvr = k.se;
  out.autoModelRec.naut = k.outliers;
  rvkSend(out.autoModel, rvk::kAddRow, {});
}

// The values of the Ljung-Box check that live from one call to the next.
struct ljungBoxPasses {
  checkedModel comparison;
  modelCopy comparisonModel;  // estimated, as the pass started
  calendarState comparisonCalendar;  // its calendar prior adjustment and series
  std::vector<double> comparisonResid;  // its residuals
  bool switched = false;
  double savedCritical[3] = {};
  int pass = 1, calls = 1;
  double seFactor = 1.0;
  bool sourceAlt = true;  // the comparison row is the default model's
};

// Sets and estimates the fallback model o, lowering p until an
// estimate succeeds.  False when none does (fatal flag).
bool fallbackModel(groupContext& group, outputContext& out,
                   regarimaWork& regarima, seriesContext& series,
                   stepContext& step, const double* y, double* resid,
                   std::int32_t& m, std::int32_t& nEff, modelOrders& o) {
  for (; o.p >= 0; --o.p) {
    if (!setModel(group, out, regarima, series, step, o)) {
      if (step.fatal) return false;
      continue;
    }
    int code = 0;
    designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
    if (step.fatal) return false;
    std::int32_t tolerant = 1;
    estimateModel(group, out, regarima, series, step, resid, m, nEff, tolerant,
                  &code);
    if (step.fatal) return false;
    if (tolerant && regarima.estimationConverged && code != 2121) {
      if (regarima.estimationError != 0)
        prterr(out, regarima, series, step, nEff, 1);
      return !step.fatal;
    }
  }
  setfatal(step);
  return false;
}

// The AutoLjungBox factoid: rows of a label and up to three values.  It
// is made by open() and closed on the way out once it was opened.
class ljungBoxFactoid {
 public:
  explicit ljungBoxFactoid(outputContext& s) : s_(s) {}
  ~ljungBoxFactoid() {
    if (!open_) return;
    closeFactoid(f_, {attrLit(rvk::kVarName, "variable_title"),
                      attrText(rvk::kValue, variableTitle(s_))});
  }
  void open() {
    open_ = true;
    f_ = createFactoid(s_, "oqa.x12.AutoLjungBox", "AutoLjungBox",
                       {attrMsg(rvk::kFactoidTitle, 1995)});
  }
  explicit operator bool() const { return open_; }
  ljungBoxFactoid(const ljungBoxFactoid&) = delete;
  ljungBoxFactoid& operator=(const ljungBoxFactoid&) = delete;
  void row(textValue label, outputAttribute value, outputAttribute second,
           outputAttribute third) {
    if (f_ == nullptr) return;
    rvkSend(f_, rvk::kAddItem, {attrText(rvk::kLabel, label), value});
    rvkSend(f_, rvk::kAddItem, {second, attrInt(rvk::kColumnIndex, 2)});
    rvkSend(f_, rvk::kAddItem, {third, attrInt(rvk::kColumnIndex, 3)});
  }

 private:
  outputContext& s_;
  void* f_ = nullptr;
  bool open_ = false;
};

// Goes back to the comparison model of the Ljung-Box check, estimated
// again.  It goes with the series it was fitted to (a trading-day test of
// this pass may have moved the leap year into or out of the prior factors)
// and keeps the residuals of that fit: the new estimate starts at the
// estimates taken back and stops at once, and the residuals it leaves need
// not be on the scale of that fit's.  False when the series ends (fatal
// flag).
bool takeComparisonBack(groupContext& group, outputContext& out,
                        regarimaWork& regarima, seriesContext& series,
                        stepContext& step, x11Work& x11, double* y,
                        double* resid, std::int32_t& m, std::int32_t& nEff,
                        const ljungBoxPasses& w) {
  w.comparisonCalendar.restore(group, regarima, series, step, x11, y);
  restoreModel(group, regarima, series, w.comparisonModel, false);
  designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
  if (step.fatal) return false;
  std::int32_t tolerant = series.autoModelOn;
  estimateModel(group, out, regarima, series, step, resid, m, nEff, tolerant);
  series.autoModelOn = tolerant;
  if (step.fatal) return false;
  if (regarima.estimationError != 0)
    prterr(out, regarima, series, step, nEff, 1);
  if (step.fatal) return false;
  std::copy(w.comparisonResid.begin(), w.comparisonResid.end(), resid);
  m = static_cast<std::int32_t>(w.comparisonResid.size());
  return true;
}

// The Ljung-Box check of the identified model (autoljb): goes back to the
// comparison model when it whitens or fits better, raises the Ljung-Box
// limit and, for a model that still fails it, lowers the outlier critical
// values (first pass) or sets the fallback model.  Returns how the search
// goes on: 0 on, 1 a new pass, 2 a new outlier pass, 3 a new order search.
int autoljb(automdlWork& automdl, groupContext& group, outputContext& out,
            regarimaWork& regarima, seriesContext& series, stepContext& step,
            x11Work& x11, double* y, double* resid, std::int32_t& m,
            std::int32_t& nEff, checkedModel& cur, modelOrders& orders,
            ljungBoxPasses& w) {
  checkedModel& cmp = w.comparison;
  const bool same = cur.o == cmp.o && cur.constant == cmp.constant;
  char rule = 0;
  if (cmp.outliers <= cur.outliers && !same) {
    const int slot = cur.o.d + cur.o.D + 1;
    rule =
        ljungBoxSwitchRule(cur.c, cur.se, cur.outliers, cmp.c, cmp.se,
                           cmp.outliers, false, w.pass, series.seRatioLimit,
                           w.seFactor, cur.o, regarima.arimaCoefficients[slot]);
  }
  // After the first pass both rows are identified models: each is named
  // by its pass.
  choiceRow(out, series, 1947, cur, w.pass > 1 ? w.pass : 0);
  choiceRow(out, series, w.sourceAlt ? 1948 : 1947, cmp,
            w.sourceAlt ? 0 : w.pass - 1);
  if (rule != 0) {
    if (!takeComparisonBack(group, out, regarima, series, step, x11, y, resid,
                            m, nEff, w))
      return 0;
    if (choiceRows(out, series)) {
      const modelOrders& o = cmp.o;
      const int note = cur.constant == cmp.constant ? 2102
                       : cmp.constant               ? 2107
                                                    : 2108;
      automdlNote(out, note, {o.p, o.d, o.q, o.P, o.D, o.Q});
    }
    w.switched = true;
    cur = cmp;
    orders = cur.o;
    automdl.autoModelTextLength = modelTextOf(orders, series.autoModelText);
  }
  {
    // The rows that follow name the model kept: after going back to the
    // default model, the default model.
    char text[30];
    messageText(kCat, rule != 0 && w.sourceAlt ? 1948 : 1947, text,
                sizeof text);
    putText(out.autoModelRec.source, sizeof out.autoModelRec.source, text);
  }
  out.autoModelRec.plbox = cur.c;
  out.autoModelRec.rvr = cur.se;
  out.autoModelRec.naut = cur.outliers;
  cmp.c = cur.c;
  cmp.se = cur.se;
  cmp.outliers = cur.outliers;
  series.ljungBoxLimit = raisedLjungBoxLimit(series.ljungBoxLimit, w.pass);
  if (!(cur.c > series.ljungBoxLimit)) return 0;
  // The model fails the raised limit.
  ljungBoxFactoid factoid(out);
  if (!out.printOff && series.tablePrintFlags[kTableAutoLjungBox]) {
    closeModelChoice(out);
    factoid.open();
    factoid.row(xtvmsg(kCat, 1996), attrDouble(rvk::kValue, cur.c),
                attrIntValue(rvk::kValue, cur.lags),
                attrDouble(rvk::kValue, series.ljungBoxLimit));
  }
  double* critical[3] = {&series.aoCritical, &series.lsCritical,
                         &series.tcCritical};
  const std::int32_t selected[3] = {series.aoSelected, series.lsSelected,
                                    series.tcSelected};
  if (w.pass == 1 && !series.autoOutlierOnly) {
    bool above = false;
    for (int k = 0; k < 3; ++k)
      above = above || (selected[k] && *critical[k] > 2.8);
    if (above && factoid)
      factoid.row(xtvmsg(kCat, 1997), attrLit(rvk::kValue, ""),
                  attrDouble(rvk::kValue, kMissing),
                  attrDouble(rvk::kValue, kMissing));
    constexpr int kShort[3] = {312, 313, 338};
    if (above)
      for (int k = 0; k < 3; ++k) {
        if (!selected[k]) continue;
        w.savedCritical[k] = *critical[k];
        const double lowered = loweredCritical(*critical[k], series.reduceCv);
        if (factoid && lowered != *critical[k]) {
          char type[4];
          messageText(kCat, kShort[k], type, sizeof type);
          factoid.row(xtvmsga(kCat, msgno::kTextCriticalLowered, {type}),
                      attrDouble(rvk::kValue, lowered),
                      attrDouble(rvk::kValue, kMissing),
                      attrDouble(rvk::kValue, kMissing));
        }
        *critical[k] = lowered;
      }
  }
  cmp.o = cur.o;
  cmp.constant = cur.constant;
  if (!w.switched) w.sourceAlt = false;
  ++w.pass;
  ++w.calls;
  if (w.pass <= 2 && !series.autoOutlierOnly) {
    if (w.switched) {
      w.switched = false;
      return 2;
    }
    return series.diffIdentify && series.autoModelOn ? 1 : 3;
  }
  // The fallback model.
  modelOrders f = fallbackOrders(cur.o, series.mixedModels != 0,
                                 series.maxSeasonalOrder, out.seasonalPeriod);
  // Beside fixed seasonal regressors the model set has no seasonal part:
  // the orders shown and kept are those of the model set.
  if (!seasonalPart(out, regarima)) f.P = f.D = f.Q = 0;
  if (factoid)
    factoid.row(xtvmsg(kCat, 1998),
                attrText(rvk::kValue,
                         xtvmsga(kCat, msgno::kTextModelOrders, {f.p, f.d, f.q, f.P, f.D, f.Q})),
                attrDouble(rvk::kValue, kMissing),
                attrDouble(rvk::kValue, kMissing));
  const int triedP = f.p;
  if (!fallbackModel(group, out, regarima, series, step, y, resid, m, nEff, f))
    return 0;
  if (factoid && f.p != triedP)
    factoid.row(xtvmsg(kCat, 1999),
                attrText(rvk::kValue,
                         xtvmsga(kCat, msgno::kTextModelOrders, {f.p, f.d, f.q, f.P, f.D, f.Q})),
                attrDouble(rvk::kValue, kMissing),
                attrDouble(rvk::kValue, kMissing));
  orders = f;
  cur.o = f;
  automdl.autoModelTextLength = modelTextOf(orders, series.autoModelText);
  {
    char text[30];
    messageText(kCat, 2106, text, sizeof text);
    putText(out.autoModelRec.source, sizeof out.autoModelRec.source, text);
  }
  if (series.autoOutlierOnly) {
    w.pass = 3;
    return 2;
  }
  for (int k = 0; k < 3; ++k)
    if (selected[k]) *critical[k] = w.savedCritical[k];
  if (const int removed = identifiedOutliers(regarima); removed > 0) {
    rmotlr(regarima, step);
    if (step.fatal) return 0;
    // The choice table above counted these outliers; say that they go, so
    // that the search made again agrees with it.
    if (choiceRows(out, series)) automdlNote(out, 9600, {removed});
    designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
  }
  return 2;
}

// What the comparison with the default model knows of the default model.
struct defaultModelFit {
  checkedModel fit;       // orders, constant, Ljung-Box values
  double meanT = 0;       // t of its residual mean
  double t1 = 0, t2 = 0;  // t of its first two ARMA coefficients
  const modelCopy* model = nullptr;
  const std::vector<double>* resid = nullptr;
  calendarState calendar;  // its calendar prior adjustment and series
};

// The comparison of the identified model o with the default model
// (cmpdflt), for searches without outlier identification: drops one
// insignificant highest-order coefficient of o, then goes back to the
// default model when that whitens the residuals or fits better, or when o
// is an AR model near a unit root; a significant residual mean of the
// default model (either sign) brings in the constant.  False when the
// series ends (fatal flag).
bool cmpdflt(automdlWork& automdl, groupContext& group, outputContext& outRec,
             regarimaWork& regarima, seriesContext& seriesRec,
             stepContext& step, x11Work& x11, double* y, double* resid,
             std::int32_t& m, std::int32_t& nEff, modelOrders& o,
             bool& constant, const defaultModelFit& def, bool notes) {
  const bool seas = seasonalPart(outRec, regarima);
  const modelOrders& d0 = def.fit.o;
  if (seas ? o == d0 : (o.p == 0 && o.d == 1 && o.q == 1)) return true;
  if (!defaultCoefsSignificant(def.t1, def.t2, seas)) return true;
  bool reduced = false;
  for (;;) {
    designFor(group, outRec, regarima, seriesRec, step, y,
              seriesRec.modelSpanLength, 0);
    if (step.fatal) return false;
    std::int32_t tolerant = 1;
    estimateModel(group, outRec, regarima, seriesRec, step, resid, m, nEff,
                  tolerant);
    if (step.fatal) return false;
    if (reduced) {
      mdlsave(regarima, seriesRec, 1, 0, 0);
      break;
    }
    std::vector<double> kinds[4];
    if (!armaTvaluesByKind(group, outRec, regarima, step, kinds)) {
      if (step.fatal) return false;
      break;  // no t-values: nothing is dropped
    }
    const double* const t[4] = {kinds[0].data(), kinds[1].data(),
                                kinds[2].data(), kinds[3].data()};
    const int order[4] = {
        static_cast<int>(kinds[0].size()), static_cast<int>(kinds[1].size()),
        static_cast<int>(kinds[2].size()), static_cast<int>(kinds[3].size())};
    const int k = insignificantKind(t, order);
    if (k < 0 || o.p + o.P + o.q + o.Q < 1) break;
    int* lowered[4] = {&o.p, &o.P, &o.q, &o.Q};
    --*lowered[k];
    if (!setModel(group, outRec, regarima, seriesRec, step, o))
      return !step.fatal;
    reduced = true;
  }
  if (reduced) {
    if (notes) automdlNote(outRec, 1936, {o.p, o.d, o.q, o.P, o.D, o.Q});
    automdl.autoModelTextLength = modelTextOf(o, seriesRec.autoModelText);
  }
  double c = 0, q = 0, e = 0, meanT = 0;
  int lags = 0;
  ljbtest(outRec, step, fittedModelOf(regarima, seriesRec), resid, m, nEff, c,
          q, lags, e, meanT);
  if (step.fatal) return false;
  const int slot = o.d + o.D + 1;
  if (defaultSwitchRule(c, e, def.fit.c, def.fit.se, o,
                        regarima.arimaCoefficients[slot]) == 0)
    return true;
  // The default model as it was estimated, with its residuals, and with
  // its prior factors and series when a trading-day test since moved the
  // length-of-period effect into or out of the prior adjustment.
  o = d0;
  def.calendar.restore(group, regarima, seriesRec, step, x11, y);
  restoreModel(group, regarima, seriesRec, *def.model, false);
  designFor(group, outRec, regarima, seriesRec, step, y,
            seriesRec.modelSpanLength, 0);
  if (step.fatal) return false;
  std::copy(def.resid->begin(), def.resid->end(), resid);
  m = static_cast<std::int32_t>(def.resid->size());
  constant = hasConstant(regarima);
  if (notes) automdlNote(outRec, 1935, {o.p, o.d, o.q, o.P, o.D, o.Q});
  automdl.autoModelTextLength = modelTextOf(o, seriesRec.autoModelText);
  if (!constant && meanNeedsConstant(def.meanT) && seriesRec.constantTest) {
    constant = true;
    addConstant(outRec, regarima, seriesRec, step);
    if (step.fatal) return false;
    designFor(group, outRec, regarima, seriesRec, step, y,
              seriesRec.modelSpanLength, 0);
    if (step.fatal) return false;
    std::int32_t tolerant = 1;
    estimateModel(group, outRec, regarima, seriesRec, step, resid, m, nEff,
                  tolerant);
    if (step.fatal) return false;
    prterr(outRec, regarima, seriesRec, step, nEff, 1);
    if (step.fatal) return false;
  }
  mdlsave(regarima, seriesRec, 1, 0, 0);
  return true;
}

// The record of a model the final checks changed: its text and orders, no
// Ljung-Box values of its own, and the number of outliers the model holds
// (a count, never a mark of its own).
void markAltered(automdlWork& automdl, outputRows& rows,
                 regressionLists& regression, modelTextSettings& modelText,
                 const modelOrders& o) {
  automdl.autoModelTextLength = modelTextOf(o, modelText.autoModelText);
  setRowOrders(rows, o);
  rows.autoModelRec.plbox = rows.autoModelRec.rvr = kMissing;
  rows.autoModelRec.ordersAlteredFlag = 1;
  rows.autoModelRec.naut = identifiedOutliers(regression);
}

// The refit after a final check changed the orders.
bool refit(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& series, stepContext& step,
           double* y, double* resid, std::int32_t& m, std::int32_t& nEff,
           const modelOrders& o, bool constantTest, bool userOutliers,
           double& meanT) {
  if (!setModel(group, out, regarima, series, step, o)) {
    estimationFailedNote(out, step);
    return false;
  }
  designFor(group, out, regarima, series, step, y, series.modelSpanLength, 0);
  if (step.fatal) return false;
  if (constantTest && hasConstant(regarima) && series.constantTest) {
    std::int32_t size = 0;
    cnsttst(group, out, regarima, series, step, y, resid, nEff, m, size, 1,
            !out.printOff);
    if (step.fatal) return false;
  }
  if (identifiedOutliers(regarima) > 0) {
    rmotlr(regarima, step);
    if (step.fatal) return false;
  }
  if (!estimationStep(group, out, regarima, series, step, y, resid, m, nEff))
    return false;
  if (userOutliers &&
      !amdotlr(automdl, group, out, regarima, series, step, y, resid, m, nEff))
    return false;
  double c = 0, q = 0, se = 0;
  int lags = 0;
  ljbtest(out, step, fittedModelOf(regarima, series), resid, m, nEff, c, q,
          lags, se, meanT);
  markAltered(automdl, out, regarima, series, o);
  return true;
}

// The FinalModelChecks factoid: what each final check found and did, as
// pairs of a labelled item and a value item.  A pass that ends in a new
// pass leaves its factoid open; the next run of the checks closes it
// before it makes its own, and every way out of the search closes it.
class finalChecksFactoid {
 public:
  finalChecksFactoid(outputContext& s, const seriesSelections& selections)
      : s_(s), selections_(selections) {}
  ~finalChecksFactoid() { close(); }
  finalChecksFactoid(const finalChecksFactoid&) = delete;
  finalChecksFactoid& operator=(const finalChecksFactoid&) = delete;
  void open() {
    close();
    if (s_.printOff || !selections_.tablePrintFlags[kTableAutoFinalChecks])
      return;
    f_ = createFactoid(s_, "oqa.x12.FinalModelChecks", "FinalModelChecks",
                       {attrMsg(rvk::kFactoidTitle, 2112)});
  }
  void item(int label, textValue first, textValue second) {
    if (f_ == nullptr) return;
    rvkSend(f_, rvk::kAddItem,
            {attrMsg(rvk::kLabel, label), attrText(rvk::kValue, first)});
    rvkSend(f_, rvk::kAddItem,
            {attrInt(rvk::kColumnIndex, 2), attrText(rvk::kValue, second)});
  }
  // An item whose value is the model's orders.
  void orders(int label, int first, const modelOrders& o) {
    if (f_ == nullptr) return;
    item(
        label, xtvmsg(kCat, first),
        xtvmsga(kCat, msgno::kTextModelOrders, {o.p, o.d, o.q, o.P, o.D, o.Q}));
  }
  void close() {
    if (f_ == nullptr) return;
    closeFactoid(f_, {attrLit(rvk::kVarName, "variable_title"),
                      attrText(rvk::kValue, variableTitle(s_))});
    f_ = nullptr;
  }

 private:
  outputContext& s_;
  const seriesSelections& selections_;
  void* f_ = nullptr;
};

// Whether the InitialModelChoice table is written: by default, and with
// PRINT= when it names INITCHOICEMDL (or ALL, or gives the defaults).
bool initialChoicePrinted(const outputLabels& labels,
                          const statementOptions& options) {
  return !labels.printOff && (!options.automdl.printGiven ||
                              options.automdl.printInitChoiceMdl != 0);
}

// The final checks of the identified model: near-unit roots of the AR
// factors move an order to differencing, an MA factor that cancels a
// difference removes both, a significant residual mean brings in the
// constant and insignificant highest-order coefficients are dropped.  When
// several are insignificant at once and outliers were asked for, the
// outlier critical values are lowered instead and true is returned: a new
// pass starts.
bool finalCheck(automdlWork& automdl, groupContext& group, outputContext& out,
                regarimaWork& regarima, seriesContext& series,
                stepContext& step, double* y, double* resid, std::int32_t& m,
                std::int32_t& nEff, modelOrders& o, bool& constant,
                bool entryOutlier, bool outlierId, double meanT,
                ljungBoxPasses& w, finalChecksFactoid& fc) {
  const bool seas = seasonalPart(out, regarima);
  const bool userOutliers = outlierId && !series.autoOutlierOnly;
  // The model as the passes left it, before the checks.
  if (initialChoicePrinted(out, step)) {
    openModelChoice(out, 2090, 1, "Oqa.X12.InitialModelChoice",
                    "InitialModelChoice");
    if (out.autoModel != nullptr) rvkSend(out.autoModel, rvk::kAddRow, {});
    closeModelChoice(out);
  }
  out.autoModelRec.ordersAlteredFlag = 0;
  fc.open();
  // Near-unit roots.
  int a = 0, b = 0;
  double u1 = 0, u2 = 0;
  urcount(regarima, step, series.urFinalLimit, a, b, u1, u2);
  if (step.fatal) return false;
  modelOrders next = o;
  const bool seasonalRoom = b >= 1 && next.D < 2 && seas && next.P >= 1;
  // Each item shows the orders after its own change: the regular root's
  // before the seasonal change, the seasonal root's after both.
  if (a >= 1 && next.d < 3 && next.p >= 1) {
    --next.p;
    ++next.d;
    fc.orders(2103, 2113, next);
  }
  if (seasonalRoom) {
    --next.P;
    ++next.D;
    fc.orders(2103, 2115, next);
  }
  if (a == 0 && b == 0)
    fc.item(2103, xtvmsg(kCat, 2118), xtvmsg(kCat, msgno::kTextNoChange));
  if (!(next == o)) {
    o = next;
    if (!refit(automdl, group, out, regarima, series, step, y, resid, m, nEff,
               o, true, userOutliers, meanT))
      return false;
    constant = hasConstant(regarima);
  }
  // Over-differencing.
  if (o.d >= 1 && o.q >= 1) {
    double sum = 0;
    const std::int32_t* G = regarima.factorGroups;
    for (int f = G[2]; f < G[3]; ++f)
      if (regarima.factorPeriods[f] <= 1)
        for (int k = regarima.factorPointers[f - 1];
             k < regarima.factorPointers[f]; ++k)
          sum += regarima.arimaCoefficients[k];
    if (std::fabs(sum - 1) < 0.001) {
      --o.d;
      --o.q;
      fc.orders(msgno::kTextOverdifferencing, 2101, o);
      if (!hasConstant(regarima)) {
        if (!series.constantTest) {
          automdlNote(out, 2111);
        } else {
          addConstant(out, regarima, series, step);
          if (step.fatal) return false;
          constant = true;
          fc.item(msgno::kTextOverdifferencing, xtvmsg(kCat, 2116),
                  xtvmsg(kCat, 400));
        }
      }
      if (!refit(automdl, group, out, regarima, series, step, y, resid, m, nEff,
                 o, false, userOutliers, meanT))
        return false;
    } else {
      fc.item(msgno::kTextOverdifferencing, xtvmsga(kCat, 2117, {0.001}),
              xtvmsg(kCat, msgno::kTextNoChange));
    }
  }
  // A residual mean of either sign with |t| above 2.5 asks for the
  // constant.
  if (!constant && series.diffIdentify && finalMeanNeedsConstant(meanT))
    fc.item(2104, xtvmsga(kCat, 2119, {meanT}),
            xtvmsg(kCat, series.constantTest ? 400 : 2099));
  if (!constant && series.diffIdentify && finalMeanNeedsConstant(meanT) &&
      series.constantTest) {
    addConstant(out, regarima, series, step);
    if (step.fatal) return false;
    constant = true;
    if (!estimationStep(group, out, regarima, series, step, y, resid, m, nEff))
      return false;
    out.autoModelRec.ordersAlteredFlag = 1;
    out.autoModelRec.plbox = out.autoModelRec.rvr = kMissing;
    out.autoModelRec.naut = identifiedOutliers(regarima);
  }
  // Insignificant highest-order coefficients.
  for (;;) {
    int dropped = 0;
    armatrim(group, out, regarima, series, step, dropped,
             series.modelSpanLength, o.p, o.q, o.P, o.Q);
    if (step.fatal) return false;
    if (dropped <= 0) {
      fc.item(msgno::kTextInsignificant, xtvmsg(kCat, 2092),
              xtvmsg(kCat, msgno::kTextNoChange));
      fc.close();
      return false;
    }
    double* critical[3] = {&series.aoCritical, &series.lsCritical,
                           &series.tcCritical};
    const std::int32_t selected[3] = {series.aoSelected, series.lsSelected,
                                      series.tcSelected};
    bool above = false;
    for (int k = 0; k < 3; ++k)
      above = above || (selected[k] && *critical[k] > 2.8);
    const bool lower = dropped >= 2 && entryOutlier && w.pass <= 2 && above;
    if (lower)
      for (int k = 0; k < 3; ++k) {
        if (!selected[k]) continue;
        const double lowered = loweredCritical(*critical[k], series.reduceCv);
        if (lowered != *critical[k]) {
          constexpr int kShort[3] = {312, 313, 338},
                        kValue[3] = {2093, 2094, 2095};
          char type[4];
          messageText(kCat, kShort[k], type, sizeof type);
          fc.item(msgno::kTextInsignificant,
                  xtvmsga(kCat, msgno::kTextCriticalLowered, {type}),
                  xtvmsga(kCat, kValue[k], {lowered}));
        }
        *critical[k] = lowered;
      }
    if (!estimationStep(group, out, regarima, series, step, y, resid, m, nEff))
      return false;
    fc.orders(msgno::kTextInsignificant, 2097, o);
    if (!lower || identifiedOutliers(regarima) == 0)
      markAltered(automdl, out, regarima, series, o);
    if (lower && identifiedOutliers(regarima) == 0)
      fc.orders(msgno::kTextInsignificant, 2089, o);
    if (lower && identifiedOutliers(regarima) > 0)
      fc.item(msgno::kTextInsignificant, xtvmsg(kCat, 2088),
              xtvmsg(kCat, msgno::kTextNoChange));
    if (!lower) continue;
    ++w.pass;
    ++w.calls;
    if (w.pass < 3) ++out.autoModelRec.iteration;
    return true;
  }
}

// The output groups of the search: "AutoModel" around everything it shows,
// and one "AutomdlIter" group per identification pass inside it.  Both are
// released on every way out.
class autoModelGroups {
 public:
  // noPrint: AUTOMDL PRINT=NONE, which leaves out the opening note too.
  autoModelGroups(outputContext& s, bool noPrint) : s_(s) {
    if (s.outputManager == nullptr) return;
    std::vector<outputAttribute> e = {
        attrHandle(rvk::kHandleOut, nullptr), attrLit(rvk::kName, "AutoModel"),
        attrMsg(rvk::kLabel, 1941), attrFlag(rvk::kGroupOpenFlag, false)};
    if (rvkSend(s.outputManager, rvk::kOpenGroup, e) >= 0)
      group_ = e[0].value.handle;
    if (!s.printOff && !noPrint)
      rvkSend(s.outputManager, rvk::kNote,
              {attrInt(rvk::kNoteFlag, 1), attrLit(rvk::kName, "AutomdlNote"),
               attrMsg(rvk::kNoteText, 1940)});
  }
  ~autoModelGroups() {
    closeIteration();
    if (group_ != nullptr) rvkRelease(group_);
  }
  autoModelGroups(const autoModelGroups&) = delete;
  autoModelGroups& operator=(const autoModelGroups&) = delete;

  // Closes the open pass group and opens the one of autoIterCount.
  void openIteration() {
    closeIteration();
    if (s_.outputManager == nullptr) return;
    const std::int32_t k = s_.autoModelRec.iteration;
    std::vector<outputAttribute> e = {
        attrHandle(rvk::kHandleOut, nullptr),
        attrLit(rvk::kName, "AutomdlIter"),
        attrLit(rvk::kGroupVariable, "Automdl_Iter"),
        attrDouble(rvk::kGroupVariableValue, k),
        attrFlag(rvk::kGroupVariableOn, true),
        attrFlag(rvk::kGroupOpenFlag, false),
        attrText(rvk::kLabel, xtvmsga(kCat, 2087, {k}))};
    if (rvkSend(s_.outputManager, rvk::kOpenGroup, e) >= 0)
      iteration_ = e[0].value.handle;
  }
  void closeIteration() {
    if (iteration_ != nullptr) rvkRelease(iteration_);
    iteration_ = nullptr;
  }

 private:
  outputContext& s_;
  void* group_ = nullptr;
  void* iteration_ = nullptr;
};

// The regression pre-tests on the model in the tables: trading day,
// holiday window and user regressors.  inPass: the tests of a pass, whose
// failed fit is named in the log (637/1934); quiet: the caller's print
// switch is off.  False when a test failed or the series ends.
bool preTests(groupContext& group, outputContext& out, regarimaWork& regarima,
              seriesContext& series, stepContext& step, x11Work& x11, double* y,
              double* residuals, int n, std::int32_t& m, std::int32_t& nEff,
              bool quiet, bool inPass) {
  std::int32_t failed = 0, size = 0, pos = 0, zero = 0, off = 1,
               trend = series.x11Type == 2 ? 1 : 0;
  // Every test shows its comparison as in a specified model's run, unless
  // the caller's print switch is off: the trading-day and user-regressor
  // tests as the holiday test.
  std::int32_t compare = quiet ? 0 : kTableAicTests,
               notes = quiet ? 0 : kTableLikelihoodNotes;
  if (series.tdTestCode > 0)
    tdaic(group, out, regarima, series, step, x11, y, residuals, nEff, m, size,
          failed, pos, trend, zero, compare, notes, zero, zero, off);
  if (!step.fatal && !failed && series.easterTest) {
    int fitted = m, effective = nEff;
    aichol(group, out, regarima, series, step, y, n, residuals, fitted,
           effective, failed, 0, quiet ? 0 : kTableAicTests,
           quiet ? 0 : kTableLikelihoodNotes);
    m = fitted;
    nEff = effective;
  }
  if (!step.fatal && !failed && series.userRegTest &&
      regarima.userRegressorCount > 0)
    useraic(group, out, regarima, series, step, y, residuals, nEff, m, size,
            failed, zero, compare, notes, zero, zero, off);
  if (step.fatal) return false;
  if (failed) {
    if (inPass) xmsput(currentSession(), kCat, 1934, {});
    prterr(out, regarima, series, step, nEff, 1);
    if (!step.fatal) setfatal(step);
    return false;
  }
  mdlsave(regarima, series, 1, 0, 0);
  return true;
}

// What the default model's fit leaves for the search.
struct defaultModelStart {
  bool constant = false;  // it has a constant
  int outliers = 0;       // the outliers identified with it
};

// Sets and estimates the default model: the regression pre-tests, the
// constant test and, when outliers are identified, the outlier pass.
// False when the series ends.
bool fitDefaultModel(automdlWork& automdl, groupContext& group,
                     outputContext& out, regarimaWork& regarima,
                     seriesContext& series, stepContext& step, x11Work& x11,
                     double* y, double* residuals, int n,
                     std::int32_t& designSize, std::int32_t& m,
                     std::int32_t& nEff, const modelOrders& defaults,
                     bool withOutliers, bool notes, bool removalNotes,
                     bool quiet, defaultModelStart& start) {
  if (!setModel(group, out, regarima, series, step, defaults)) {
    if (!step.fatal) setfatal(step);
    return false;
  }
  designFor(group, out, regarima, series, step, y, n, 0);
  if (step.fatal) return false;
  mdlsave(regarima, series, 1, 0, 0);
  if (!preTests(group, out, regarima, series, step, x11, y, residuals, n, m,
                nEff, quiet, false))
    return false;
  if (series.constantTest) {
    cnsttst(group, out, regarima, series, step, y, residuals, nEff, m,
            designSize, 0, notes);
    if (step.fatal) return false;
    start.constant = hasConstant(regarima);
  }
  if (!estimationStep(group, out, regarima, series, step, y, residuals, m,
                      nEff))
    return false;
  if (withOutliers) {
    outlierPassOutput(automdl, group, out, regarima, series, step);
    if (step.fatal || !amdotlr(automdl, group, out, regarima, series, step, y,
                               residuals, m, nEff))
      return false;
    start.outliers = identifiedOutliers(regarima);
    int removed = 0;
    rmlpyr(group, out, regarima, series, step, x11, y, removed, 0,
           removalNotes);
    if (step.fatal) return false;
    start.constant = hasConstant(regarima);
    if (!estimationStep(group, out, regarima, series, step, y, residuals, m,
                        nEff))
      return false;
  }
  return true;
}

// The default model's calendar prior adjustment and model series (count
// values of y) and, without outlier identification, the t of its first
// two ARMA coefficients.  False when the series ends.
bool describeDefault(groupLayout& groupLayout, outputLabels& labels,
                     regarimaWork& regarima, seriesSelections& selections,
                     stepControl& control, const double* y, int count,
                     bool withOutliers, defaultModelFit& def) {
  def.calendar.save(regarima, selections, y, count);
  if (!withOutliers) {
    std::vector<double> kinds[4];
    if (!armaTvaluesByKind(groupLayout, labels, regarima, control, kinds) &&
        control.fatal)
      return false;
    std::vector<double> t;
    for (const auto& k : kinds) t.insert(t.end(), k.begin(), k.end());
    def.t1 = !t.empty() ? t[0] : 0;
    def.t2 = t.size() > 1 ? t[1] : 0;
  }
  return true;
}

// The passes of the order search after a default model not accepted: a
// loop of five steps, each naming the next, over the search's shared
// locals.  Each step takes the state and is false when the series ends.
struct orderPasses {
  enum step { passStart, armaOrders, outlierPass, ljungBox, finalChecks };
  double* y;
  double* residuals;
  std::int32_t& designSize;
  std::int32_t& m;
  std::int32_t& nEff;
  std::int32_t& outlierId;
  autoModelGroups& groups;
  ljungBoxPasses& w;
  finalChecksFactoid& checks;
  const defaultModelFit& def;
  const std::vector<double>& defaultResid;
  modelOrders& orders;
  bool& constant;
  double& meanT;
  int& lags;
  const int n;
  const bool seas;
  const modelOrders defaults;
  const bool entryOutlier;
  const bool notes;
  const bool quiet;
  const bool constantAtEntry;
  const int firstOutliers;
  const std::int32_t defaultM;
  const bool constantKeptAt15;
  // The notes of the calendar t-tests (none under AUTOMDL PRINT=NONE).
  const bool removalNotes;
  step next = passStart;
  bool done = false;
  int held = 0;
  bool defaultChosen = false;
  int redo = 0;
  checkedModel cur{};

  // The series without its regression effects, for the identification.
  bool holdRegressors(groupContext& group, outputLabels& labels,
                      regarimaWork& regarima, seriesContext& series,
                      stepContext& step) {
    held = regarima.regressorCount;
    fixout(group, regarima, series, step, y, 0, n, 2);
    if (step.fatal) return false;
    designFor(group, labels, regarima, series, step, y, n, 0);
    return !step.fatal;
  }

  // A pass starts: the differencing orders, on the series without its
  // regression effects.
  bool startPass(groupContext& group, outputContext& out,
                 regarimaWork& regarima, seriesContext& series,
                 stepContext& step) {
    mdlsave(regarima, series, 1, 0, 0);
    saveModel(regarima, series, w.comparisonModel);
    w.comparisonCalendar.save(regarima, series, y,
                              modelSeriesCount(group, series));
    w.comparisonResid.assign(residuals, residuals + m);
    if (w.pass >= 2 && identifiedOutliers(regarima) == 0) {
      next = outlierPass;
      return true;
    }
    held = 0;
    if (regarima.regressorCount > 0 &&
        !holdRegressors(group, out, regarima, series, step))
      return false;
    orders.d = series.autoDiff;
    orders.D = seas ? series.autoSeasonalDiff : 0;
    if (series.diffIdentify) {
      int meanText = 0;
      diffid(group, out, regarima, series, step, y, residuals, orders.d,
             orders.D, constantAtEntry, constant, meanText);
      if (step.fatal) return false;
      if (series.tablePrintFlags[kTableUnitRootTest] && !out.printOff)
        unitRootTable(out, orders.d, orders.D, meanText);
    }
    defaultChosen = false;
    next = armaOrders;
    return true;
  }

  // The ARMA orders identified and set in the tables.
  bool identifyArmaOrders(automdlWork& automdl, groupContext& group,
                          outputContext& out, regarimaWork& regarima,
                          seriesContext& series, stepContext& step) {
    if (w.pass > 1 && regarima.regressorCount > 0 &&
        !holdRegressors(group, out, regarima, series, step))
      return false;
    double bic2 = 0;
    if (!ordsrch(group, out, regarima, series, step, y, residuals, orders.d,
                 orders.D, constant, orders, bic2)) {
      if (!step.fatal) {
        char text[61];
        messageText(kCat, 881, text, sizeof text);
        if (!out.printOff)
          automdlNote(out, msgno::kNoModelEstimated, {text, out.seriesName});
        xmsput(currentSession(), kCat, msgno::kNoModelEstimated,
               {text, out.seriesName});
        setfatal(step);
      }
      return false;
    }
    if (!setModel(group, out, regarima, series, step, orders)) {
      estimationFailedNote(out, step);
      return false;
    }
    automdl.autoModelTextLength = modelTextOf(orders, series.autoModelText);
    setRowOrders(out, orders);
    defaultChosen = orders == defaults && constant == constantKeptAt15;
    return true;
  }

  // The default model as the pass started, estimated, with its residuals;
  // the Ljung-Box check comes next.
  bool takeDefaultBack(groupContext& group, outputLabels& labels,
                       regarimaWork& regarima, seriesContext& series,
                       stepContext& step, bool designFirst) {
    restoreModel(group, regarima, series, w.comparisonModel, false);
    if (designFirst) {
      designFor(group, labels, regarima, series, step, y, n, 0);
      if (step.fatal) return false;
    }
    std::copy(defaultResid.begin(), defaultResid.end(), residuals);
    m = defaultM;
    if (!designFirst) {
      designFor(group, labels, regarima, series, step, y, n, 0);
      if (step.fatal) return false;
    }
    next = ljungBox;
    return true;
  }

  // The ARMA orders of the pass, with the regression effects back and the
  // model estimated again where they changed; the regression pre-tests.
  bool chooseArmaOrders(automdlWork& automdl, groupContext& group,
                        outputContext& out, regarimaWork& regarima,
                        seriesContext& series, stepContext& step,
                        x11Work& x11) {
    if ((w.pass == 1 || entryOutlier) &&
        !identifyArmaOrders(automdl, group, out, regarima, series, step))
      return false;
    bool reestimate = false;
    if (held > 0) {
      fixback(group, out, regarima, series, step, y, 0, 0, 2);
      if (step.fatal) return false;
      if (!constant && hasConstant(regarima)) {
        delreg(regarima, step,
               regarima.groupPointers[findGroup(regarima, kGroupConstant) - 1],
               regarima.designRows, 1);
        if (step.fatal) return false;
      }
      reestimate = regarima.regressorCount > 0;
      if (w.pass == 1) {
        held = 0;
        if (defaultChosen)
          return takeDefaultBack(group, out, regarima, series, step, false);
      }
      if (firstOutliers > 0 && redo == 0) rmotlr(regarima, step);
      if (step.fatal) return false;
    }
    if (!constantAtEntry && constant && !hasConstant(regarima)) {
      addConstant(out, regarima, series, step);
      if (step.fatal) return false;
      reestimate = true;
    }
    if (reestimate && !estimationStep(group, out, regarima, series, step, y,
                                      residuals, m, nEff))
      return false;
    // The default model stands as the pass started, estimated.
    if (defaultChosen && w.pass == 1)
      return takeDefaultBack(group, out, regarima, series, step, true);
    mdlsave(regarima, series, 1, 0, 0);
    if (!preTests(group, out, regarima, series, step, x11, y, residuals, n, m,
                  nEff, quiet, true))
      return false;
    next = outlierPass;
    return true;
  }

  // The outlier pass, else the comparison with the default model, the
  // regression pre-tests and the constant test.
  bool passOutliers(automdlWork& automdl, groupContext& group,
                    outputContext& out, regarimaWork& regarima,
                    seriesContext& series, stepContext& step, x11Work& x11) {
    next = ljungBox;
    if (outlierId) {
      if (!estimationStep(group, out, regarima, series, step, y, residuals, m,
                          nEff))
        return false;
      outlierPassOutput(automdl, group, out, regarima, series, step);
      return !(step.fatal || !amdotlr(automdl, group, out, regarima, series,
                                      step, y, residuals, m, nEff));
    }
    if (defaultChosen)
      return estimationStep(group, out, regarima, series, step, y, residuals, m,
                            nEff);
    if (!cmpdflt(automdl, group, out, regarima, series, step, x11, y, residuals,
                 m, nEff, orders, constant, def, notes) ||
        !preTests(group, out, regarima, series, step, x11, y, residuals, n, m,
                  nEff, quiet, true))
      return false;
    if (series.constantTest &&
        !(constantAtEntry && series.tdTestCode <= 0 && !series.easterTest &&
          !(series.userRegTest && regarima.userRegressorCount > 0))) {
      cnsttst(group, out, regarima, series, step, y, residuals, nEff, m,
              designSize, 1, notes);
      if (step.fatal) return false;
      constant = hasConstant(regarima);
    }
    return estimationStep(group, out, regarima, series, step, y, residuals, m,
                          nEff);
  }

  // The Ljung-Box statistics of the model, and the check that may send
  // the search back to an earlier step.
  bool checkLjungBox(automdlWork& automdl, groupContext& group,
                     outputContext& out, regarimaWork& regarima,
                     seriesContext& series, stepContext& step, x11Work& x11) {
    double q = 0;
    ljbtest(out, step, fittedModelOf(regarima, series), residuals, m, nEff,
            cur.c, q, lags, cur.se, meanT);
    cur.o = orders;
    cur.constant = constant;
    cur.outliers = identifiedOutliers(regarima);
    cur.lags = lags;
    next = finalChecks;
    if (!outlierId || w.pass > 2) {
      // No Ljung-Box check follows: the row of the model shows the
      // statistics just computed for it (after a fallback, the
      // fallback's own, not those of the model it replaced).
      out.autoModelRec.plbox = cur.c;
      out.autoModelRec.rvr = cur.se;
      out.autoModelRec.naut = cur.outliers;
      return true;
    }
    if (choiceRows(out, series))
      openModelChoice(out, 1942, 1, "Oqa.X12.AutomaticModelChoice",
                      "AutomaticModelChoice");
    redo = autoljb(automdl, group, out, regarima, series, step, x11, y,
                   residuals, m, nEff, cur, orders, w);
    closeModelChoice(out);
    if (step.fatal) return false;
    constant = cur.constant;
    setRowOrders(out, orders);
    if (redo >= 1 && w.pass < 3) {
      ++out.autoModelRec.iteration;
      groups.openIteration();
    }
    if (redo == 1) next = passStart;
    if (redo == 2) next = outlierPass;
    if (redo == 3) next = armaOrders;
    return true;
  }

  // The calendar t-tests on the model as the pass left it estimated (a
  // model taken back from its snapshot keeps the cross products of its own
  // fit); a model that lost regressors is estimated again and gets no
  // further Ljung-Box check.  Then the final checks, which end the search
  // or start a new pass.
  bool runFinalChecks(automdlWork& automdl, groupContext& group,
                      outputContext& out, regarimaWork& regarima,
                      seriesContext& series, stepContext& step, x11Work& x11) {
    int removed = 0;
    rmlpyr(group, out, regarima, series, step, x11, y, removed, 1,
           removalNotes);
    if (step.fatal) return false;
    if (removed > 0) {
      if (!estimationStep(group, out, regarima, series, step, y, residuals, m,
                          nEff))
        return false;
      w.pass = std::max(w.pass, 3);
      constant = hasConstant(regarima);
    }
    done = !finalCheck(automdl, group, out, regarima, series, step, y,
                       residuals, m, nEff, orders, constant, entryOutlier,
                       outlierId != 0, meanT, w, checks);
    if (step.fatal) return false;
    if (done) groups.closeIteration();
    if (!done) {
      next = passStart;
      if (w.pass < 3) groups.openIteration();
    }
    return true;
  }

  bool run(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& series, stepContext& step,
           x11Work& x11) {
    while (!done) {
      bool ok = true;
      switch (next) {
        case passStart:
          ok = startPass(group, out, regarima, series, step);
          break;
        case armaOrders:
          ok = chooseArmaOrders(automdl, group, out, regarima, series, step,
                                x11);
          break;
        case outlierPass:
          ok = passOutliers(automdl, group, out, regarima, series, step, x11);
          break;
        case ljungBox:
          ok = checkLjungBox(automdl, group, out, regarima, series, step, x11);
          break;
        case finalChecks:
          ok = runFinalChecks(automdl, group, out, regarima, series, step, x11);
          break;
      }
      if (!ok) return false;
    }
    return true;
  }
};

// The FinalModelChoice table.
void finalModelChoice(outputContext& out, seriesSelections& selections,
                      bool accepted) {
  if (!choiceRows(out, selections)) return;
  openModelChoice(out, msgno::kTextFinalModelChoice, 1,
                  "Oqa.X12.FinalModelChoice", "FinalModelChoice");
  char text[30];
  if (accepted) {
    messageText(kCat, 1948, text, sizeof text);
    putText(out.autoModelRec.source, sizeof out.autoModelRec.source, text);
  }
  messageText(kCat, out.autoModelRec.ordersAlteredFlag ? 1972 : 1973,
              out.autoModelRec.ordersAltered,
              sizeof out.autoModelRec.ordersAltered);
  // The column shows the answer in capitals ("YES", "NO").
  xstupper(out.autoModelRec.ordersAltered, 3);
  if (out.autoModel != nullptr) rvkSend(out.autoModel, rvk::kAddRow, {});
  closeModelChoice(out);
}

}  // namespace

int autoord(automdlWork& automdl, groupContext& group, outputContext& outRec,
            regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
            x11Work& x11, double* series, std::int32_t& designSize,
            std::int32_t& effectiveObs, double* residuals,
            std::int32_t& residualCount, std::int32_t&, std::int32_t& outlierId,
            std::int32_t&, std::int32_t& seRatioSwitch, std::int32_t&,
            std::int32_t&, std::int32_t& x11PrintOffArg) {
  const int n = seriesRec.modelSpanLength;
  designSize = 0;
  // A default model accepted at once shows no counts of an earlier series.
  outRec.autoModelRec.iteration = 0;
  outRec.autoModelRec.ordersAlteredFlag = 0;
  scratchBlocks work(group.scratchPool);
  double* y = work.doubles(static_cast<std::size_t>(group.workArrayLength) + 1);
  if (work.reportPending()) return 0;
  // The trading-day tests may move a calendar effect into or out of the
  // prior factors and rebuild the model series: the caller gets it back.
  const int count = modelSeriesCount(group, seriesRec);
  std::copy(series, series + count, y);
  // AUTOMDL PRINT=NONE (and not ALL, which sets every print setting, the
  // general one among them): no opening note and no notes of the regressors
  // the calendar t-tests remove.
  const bool noPrint = step.automdl.printNone && !step.automdl.printGeneral;
  autoModelGroups groups(outRec, noPrint);
  const bool entryOutlier = outlierId != 0;
  outlierSetup outlierGuard(seriesRec, outlierId);
  const bool seas = seasonalPart(outRec, regarima);
  const modelOrders defaults{0, 1, 1, 0, seas ? 1 : 0, seas ? 1 : 0};
  std::int32_t m = 0, nEff = 0;
  auto stop = [&] {
    residualCount = m;
    effectiveObs = nEff;
    std::copy(y, y + count, series);
    return 0;
  };
  const bool notes = !outRec.printOff;
  const bool removalNotes = notes && !noPrint;
  const bool quiet = x11PrintOffArg != 0;
  const bool constantAtEntry = hasConstant(regarima);
  defaultModelStart start;
  start.constant = constantAtEntry;
  if (!fitDefaultModel(automdl, group, outRec, regarima, seriesRec, step, x11,
                       y, residuals, n, designSize, m, nEff, defaults,
                       outlierId != 0, notes, removalNotes, quiet, start))
    return stop();
  bool constant = start.constant;
  const int firstOutliers = start.outliers;
  ljungBoxPasses w;
  finalChecksFactoid checks(outRec, seriesRec);
  w.seFactor = seRatioSwitch ? seriesRec.seRatioLimit : 1.0;
  // The critical values the fallback model puts back: those of the first
  // outlier pass, unless the first Ljung-Box check lowers them first.
  w.savedCritical[0] = seriesRec.aoCritical;
  w.savedCritical[1] = seriesRec.lsCritical;
  w.savedCritical[2] = seriesRec.tcCritical;
  double meanT = 0;
  int lags = 0;
  {
    double q = 0;
    ljbtest(outRec, step, fittedModelOf(regarima, seriesRec), residuals, m,
            nEff, w.comparison.c, q, lags, w.comparison.se, meanT);
  }
  w.comparison.o = defaults;
  w.comparison.constant = constant;
  w.comparison.outliers = firstOutliers;
  modelCopy defaultModel;
  saveModel(regarima, seriesRec, defaultModel);
  std::vector<double> defaultResid(residuals, residuals + m);
  const std::int32_t defaultM = m;
  defaultModelFit def;
  def.fit = w.comparison;
  def.meanT = meanT;
  def.model = &defaultModel;
  def.resid = &defaultResid;
  if (!describeDefault(group, outRec, regarima, seriesRec, step, y, count,
                       outlierId != 0, def))
    return stop();

  modelOrders orders = defaults;
  const bool accepted =
      seriesRec.acceptDefault && seriesRec.ljungBoxLimit > w.comparison.c;
  if (accepted) {
    // The row of the default model shows its own statistics and outliers,
    // not those an earlier series of the step left.
    outRec.autoModelRec.plbox = w.comparison.c;
    outRec.autoModelRec.rvr = w.comparison.se;
    outRec.autoModelRec.naut = w.comparison.outliers;
  } else {
    outRec.autoModelRec.iteration = 1;
    groups.openIteration();
    orderPasses passes{.y = y,
                       .residuals = residuals,
                       .designSize = designSize,
                       .m = m,
                       .nEff = nEff,
                       .outlierId = outlierId,
                       .groups = groups,
                       .w = w,
                       .checks = checks,
                       .def = def,
                       .defaultResid = defaultResid,
                       .orders = orders,
                       .constant = constant,
                       .meanT = meanT,
                       .lags = lags,
                       .n = n,
                       .seas = seas,
                       .defaults = defaults,
                       .entryOutlier = entryOutlier,
                       .notes = notes,
                       .quiet = quiet,
                       .constantAtEntry = constantAtEntry,
                       .firstOutliers = firstOutliers,
                       .defaultM = defaultM,
                       .constantKeptAt15 = constant,
                       .removalNotes = removalNotes};
    if (!passes.run(automdl, group, outRec, regarima, seriesRec, step, x11))
      return stop();
  }
  automdl.autoModelTextLength = modelTextOf(orders, seriesRec.autoModelText);
  setRowOrders(outRec, orders);
  automdl.autoModelBackup = defaultModel;
  finalModelChoice(outRec, seriesRec, accepted);
  return stop();
}

}  // namespace zov
