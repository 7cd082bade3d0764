#include "automdl/identify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "common/table_numbers.h"
#include "diag/acf_pacf.h"
#include "diag/ljung_box.h"
#include "numeric/packed.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/engine_work.h"
#include "regarima/lagfilter.h"
#include "regarima/model_reports.h"
#include "regarima/olsreg.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kPackedCapacity = 3403;

// The share of a regressor column's own sum of squares below which its
// Cholesky pivot counts as zero.
constexpr double kCollinear = 1e-12;

// The first regressor column (1-based; the last of the `columns` columns is
// the series) whose pivot in the factor `packed` keeps at most kCollinear of
// the column's sum of squares: a column the columns before it reproduce up
// to rounding (u2 = 2 u1), whose pivot rounding leaves just above zero.  0
// when there is none.
int collinearColumn(const double* x, int rows, int columns,
                    const double* packed) {
  for (int j = 1; j < columns; ++j) {
    double squares = 0;
    for (int t = 0; t < rows; ++t) {
      const double v = x[static_cast<std::size_t>(t) * columns + j - 1];
      squares += v * v;
    }
    const double pivot = packed[packedIndex(j, j)];
    if (pivot * pivot <= kCollinear * squares) return j;
  }
  return 0;
}

// The least squares of the last of the kk columns of C (m rows) on the
// others: coefficients into b[1..kk - 1], the factor of the cross products
// into `factor`, info the column found singular or collinear (0: none).
// Each regressor column is divided by its unit (designUnits, a power of
// two), as in the estimation, so that the pivots of a column of 1e-200 are
// not taken for zero; the coefficients and the factor's columns are
// multiplied back after.
void regressionInUnits(stepControl& step, double* C, int m, int kk, double* b,
                       double* factor, int& info) {
  const std::vector<double> units = designUnits(C, m, kk);
  for (int t = 0; t < m; ++t)
    for (int c = 0; c + 1 < kk; ++c)
      C[static_cast<std::size_t>(t) * kk + c] /=
          units[static_cast<std::size_t>(c)];
  olsreg(step, C, m, kk, kk, b + 1, factor, kPackedCapacity, info);
  if (step.fatal) return;
  if (info == 0) info = collinearColumn(C, m, kk, factor);
  for (int j = 1; j < kk; ++j) {
    const double u = units[static_cast<std::size_t>(j - 1)];
    b[j] /= u;
    for (int i = 1; i <= j; ++i) factor[packedIndex(i, j)] *= u;
  }
}

// A note of the identification (unless printing is off) and, when asked,
// the same message in the log.
void identifyNote(outputContext& s, textValue text) {
  if (s.printOff != 0) return;
  rvkSend(
      s.outputManager, rvk::kNote,
      {attrLit(rvk::kName, "IdentifyNote"), attrText(rvk::kNoteText, text)});
}

// Notes 637/2 and 637/number unless printing is off, and number in the log.
void stageNote(outputContext& s, int number) {
  identifyNote(s, xtvmsg(kCatX12, msgno::kRegarimaSkipped));
  identifyNote(s, xtvmsg(kCatX12, number));
  xmsput(currentSession(), kCatX12, number);
}

// The output group of one pair of differencing orders, released when it
// goes out of scope.
class pairGroup {
 public:
  pairGroup(outputContext& s, int d, int D) {
    if (s.printOff != 0) return;
    const textValue note = d > 0 && D > 0 ? xtvmsga(kCatX12, 603, {d, D})
                           : d > 0        ? xtvmsga(kCatX12, 602, {d})
                           : D > 0        ? xtvmsga(kCatX12, 601, {D})
                                          : xtvmsg(kCatX12, 600);
    identifyNote(s, note);
    char name[41], label[65];
    messageText(kCatX12, 599, name, sizeof name, {d, D});
    const int n = messageText(kCatX12,
                              d > 0 && D > 0 ? 603
                              : d > 0        ? 602
                              : D > 0        ? 601
                                             : 600,
                              label, sizeof label,
                              d > 0 && D > 0 ? msgArgs{d, D}
                              : d > 0        ? msgArgs{d}
                              : D > 0        ? msgArgs{D}
                                             : msgArgs{});
    outputAttribute e[] = {
        attrHandle(rvk::kHandleOut, nullptr),
        attrCounted(rvk::kName, name,
                    static_cast<std::int64_t>(std::strlen(name))),
        attrInt(rvk::kBegin, 0), attrCounted(rvk::kLabel, label, n)};
    rvkSend(s.outputManager, rvk::kOpenGroup, e);
    handle_ = e[0].value.handle;
  }
  ~pairGroup() { rvkRelease(handle_); }
  pairGroup(const pairGroup&) = delete;
  pairGroup& operator=(const pairGroup&) = delete;

 private:
  void* handle_ = nullptr;
};

}  // namespace

int idmodel(automdlWork& automdl, groupContext& groupRec, outputContext& outRec,
            regarimaWork& regarima, seriesContext& series, stepContext& step,
            const std::int32_t orders[6], const std::int32_t& diffCount,
            const std::int32_t& sdiffCount, const std::int32_t& maxLag,
            const std::int32_t& /*outputObjectsWanted*/) {
  const int L = groupRec.workArrayLength, N = series.modelSpanLength;
  const int k = regarima.designRowLength, r = regarima.regressorCount;
  const int period = outRec.seasonalPeriod;
  engineWork<double> X(groupRec, step, 81L * L);
  if (X.failed()) return 0;
  engineWork<double> R(groupRec, step, static_cast<std::size_t>(L) + 72);
  if (R.failed()) return 0;
  engineWork<double> Z(groupRec, step, static_cast<std::size_t>(L) + 72);
  if (Z.failed()) return 0;

  int index = 0;
  std::int32_t dmax = 0, Dmax = 0;
  imaxabs(orders, diffCount, index, dmax);
  imaxabs(orders + 3, sdiffCount, index, Dmax);
  dmax = std::abs(dmax);
  Dmax = std::abs(Dmax);

  // The design differenced with the largest orders: m rows.
  std::copy(regarima.designMatrix,
            regarima.designMatrix + static_cast<long>(N) * k, X.get());
  int m = 0;
  difmat(N, k, dmax, Dmax, period, X.get(), m);
  if (m < 1) {
    stageNote(outRec, 121);
    return setfatal(step);
  }
  const int g = findGroup(regarima, kGroupConstant);
  const int constant = g == 0 ? 0 : regarima.groupPointers[g - 1];
  if (constant > 0) {
    stageNote(outRec, 120);
    for (int t = 0; t < m; ++t)
      X[static_cast<std::size_t>(t) * k + constant - 1] = 0;
  }
  if (r > 0) {
    // The constant's differenced column is zero: it is left out of the
    // normal equations (which it would make singular) and keeps 0.
    const int kk = constant > 0 ? k - 1 : k;
    engineWork<double> C(groupRec, step, static_cast<std::size_t>(m) * kk + 1);
    if (C.failed()) return 0;
    for (int t = 0; t < m; ++t)
      for (int j = 1, c = 0; j <= k; ++j)
        if (j != constant)
          C[static_cast<std::size_t>(t) * kk + c++] =
              X[static_cast<std::size_t>(t) * k + j - 1];
    double b[81] = {};
    int info = 0;
    regressionInUnits(step, C.get(), m, kk, b, regarima.crossProductFactor,
                      info);
    if (step.fatal) return 0;
    // The singular column counts from the matrix without the constant's
    // column: past it, the design's own column is one further on.
    if (constant > 0 && info >= constant) ++info;
    regarima.olsSingular = info;
    if (info > 0) {
      regarima.estimationConverged = 0;
      regarima.estimationError = 3;
      prterr(outRec, regarima, series, step, m, 0);
      if (step.fatal) return 0;
    } else {
      for (int j = 1, c = 1; j <= r; ++j)
        regarima.regressorCoefficients[j] = j == constant ? 0.0 : b[c++];
    }
    if (constant > 0) regarima.regressorCoefficients[constant] = 0;
  }

  // Residuals of the regression: R over the N undifferenced rows, Z over
  // the m differenced ones (the rows beyond m hold no differenced values).
  auto residuals = [&](const double* design, int rows, double* out) {
    if (r > 0) {
      addreff(step, design, rows, r, k, 1, r, -1.0,
              regarima.regressorCoefficients, out);
    } else {
      for (int t = 0; t < rows; ++t)
        out[t] = design[static_cast<std::size_t>(t) * k + k - 1];
    }
  };
  residuals(regarima.designMatrix, N, R.get());
  if (step.fatal) return 0;
  residuals(X.get(), m, Z.get());
  if (step.fatal) return 0;
  regarima.innovationVariance = sumsq(R.get(), N) / N;
  automdl.idVariance = sumsq(Z.get(), m) / m;

  if (r > 0 && series.tablePrintFlags[kTableIdentifyRegression] != 0) {
    // The estimates table of the regression alone: the ARMA part hidden.
    const std::int32_t end = regarima.factorGroups[3];
    regarima.factorGroups[3] = 1;
    automdl.idMode = 1;
    // The estimates are those of the ordinary regression on the m
    // differenced rows, with its variance: standard errors, t values and the
    // derived rows are those of that regression.
    // A regression whose fixed regressors were taken out before it (their
    // effects removed from the series) is shown without statistics: a
    // derived row would leave the fixed coefficients out of its sum.
    regarima.olsEstimatesFlag = regarima.regressorFixedSummary >= 2 ? 0 : 1;
    regarima.olsVariance = automdl.idVariance;
    // The constant was not estimated (its differenced column is zero): it
    // shows as held, so that the cross products, which have no column for
    // it, give each other regressor its own standard error.
    const std::int32_t constantFixed =
        constant > 0 ? regarima.regressorFixed[constant] : 0;
    const std::int32_t fixedSummary = regarima.regressorFixedSummary;
    if (constant > 0) {
      regarima.regressorFixed[constant] = 1;
      regarima.regressorFixedSummary = std::max(fixedSummary, 2);
    }
    int tls = 0;
    // Not an ARMA estimation: no iteration summary.
    prtestim(groupRec, outRec, regarima, series, step, 0, 1, 0, 0, 0, 0, tls, 0,
             0);
    if (constant > 0) {
      regarima.regressorFixed[constant] = constantFixed;
      regarima.regressorFixedSummary = fixedSummary;
    }
    regarima.olsEstimatesFlag = 0;
    automdl.idMode = 0;
    regarima.factorGroups[3] = end;
    if (step.fatal) return 0;
  }

  const fittedModel model = fittedModelOf(regarima, series);
  for (int i = 0; i < diffCount; ++i)
    for (int j = 0; j < sdiffCount; ++j) {
      const int d = orders[i], D = orders[3 + j];
      pairGroup group(outRec, d, D);
      std::copy(R.get(), R.get() + N, Z.get());
      int count = 0;
      difmat(N, 1, d, D, period, Z.get(), count);
      int lags = maxLag == -32767 ? 0 : maxLag;
      if (count >= 1)
        acfpacf(outRec, series, step, model, kIdentifyBase, count, Z.get(),
                count, lags, 0, 0, d, D);
      if (step.fatal) return 0;
    }
  return 0;
}

}  // namespace zov
