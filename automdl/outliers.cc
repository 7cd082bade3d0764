#include "automdl/outliers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automdl/automdl.h"
#include "common/messages.h"
#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/sort.h"
#include "output/estimates.h"
#include "output/forecast_output.h"
#include "output/objects.h"
#include "regarima/armafilt.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/engine_work.h"
#include "regarima/labels.h"
#include "regarima/model_reports.h"
#include "regarima/outlier_support.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"
#include "zov/bind/dates.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Kinds at elements 0, 1, 2: AO, LS, TC.
constexpr int kKinds = 3;
constexpr std::int32_t kLabel[kKinds] = {342, 343, 344};
constexpr std::int32_t kShortLabel[kKinds] = {312, 313, 338};
constexpr std::int32_t kFoundType[kKinds] = {16, 17, 40};
constexpr std::int32_t kNone = -32767;
// Note after the almost table: candidates above the critical value.
constexpr int kAlmostAboveCritical = 2630;
// Note after the search's tables: the outliers the backward deletion
// removed.
constexpr int kRemovedOutliers = 9661;
// The regression variables of the model: at most 80.
constexpr int kMaxRegressors = 80;
// Dates whose candidate columns go through the ARMA filter together.
constexpr int kBatchDates = 8;

// The refits of the search: each model with the outliers of a pass added
// (or one removed) is searched for its maximum from the estimates before
// it.
estimationOptions searchedOnwards(estimationOptions o) {
  o.searchOnwards = 1;
  return o;
}

bool userType(int type, int& kind) {
  kind = type == kTypeAO ? 0 : type == kTypeLS ? 1 : type == kTypeTC ? 2 : -1;
  return kind >= 0;
}
bool foundType(int type, int& kind) {
  kind = type == kTypeFoundAO   ? 0
         : type == kTypeFoundLS ? 1
         : type == kTypeFoundTC ? 2
                                : -1;
  return kind >= 0;
}

// The outlier search of one call: the caller's arguments and the work
// arrays.  Each step takes the state.
class outlierSearch {
 public:
  outlierSearch(groupContext& group, regressionLists& regression,
                seriesSpans& spans, stepControl& control,
                const std::int32_t* on, const std::int32_t& method,
                double* critical, int& residCount, int estimate,
                const estimationOptions& options,
                std::int32_t& estimationFailed, double* residuals)
      : method_(method),
        crit_(critical),
        residCount_(residCount),
        estimate_(estimate),
        options_(searchedOnwards(options)),
        failed_(estimationFailed),
        resid_(residuals),
        N_(spans.modelSpanLength),
        rows_(std::max(spans.modelSpanLength, regression.designRows)),
        design_(group, control, 81L * group.workArrayLength + 5832),
        tv_(group, control, 3L * (spans.modelSpanLength + 1)),
        flag_(group, control, 3L * (spans.modelSpanLength + 1)),
        cand_(group, control, 3L * (spans.modelSpanLength + 36) + 216),
        batch_(group, control,
               static_cast<std::size_t>(kKinds) * kBatchDates *
                   (spans.modelSpanLength + 36 + 72)) {
    for (int k = 0; k < kKinds; ++k) on_[k] = on[k] != 0;
  }

  bool allocated() const {
    return !design_.failed() && !tv_.failed() && !flag_.failed() &&
           !cand_.failed() && !batch_.failed();
  }

  struct requests {
    double* fcstSeries;
    double* fcstErrors;
    int* fcstSeriesCount;
    int* fcstErrFlag;
    int fcstErrTable, printCandidates, printIterations, saveIterations,
        printFinal;
  };

  void run(automdlWork& automdl, groupContext& groupRec, outputContext& out,
           regarimaWork& regarima, seriesContext& series, stepContext& step,
           const seriesDate& spanStart, const seriesDate& spanEnd,
           const requests& r);
  void successFlag(std::int32_t* success) { success_ = success; }

 private:
  double& tv(int k, int t) {
    return tv_[static_cast<std::size_t>(k) * (N_ + 1) + t];
  }
  std::int32_t& flag(int k, int t) {
    return flag_[static_cast<std::size_t>(k) * (N_ + 1) + t];
  }
  int groupSize(regressionLists& s) const;
  int groupStart(regressionLists& s) const;
  void setUp(outputLabels& labels, regarimaWork& regarima,
             seriesContext& series, const seriesDate& spanStart,
             const seriesDate& spanEnd);
  void block(int type, int label, int position);
  // One candidate pass; false when the search ends.
  bool pass(automdlWork& automdl, groupContext& group, outputContext& out,
            regarimaWork& regarima, seriesContext& seriesRec,
            stepControl& control, bool almost);
  bool filtered(groupPools& pools, regarimaWork& regarima, stepControl& control,
                double* data, int columns, int& rows, int capacity);
  bool filterCandidates(groupPools& pools, regarimaWork& regarima,
                        outlierSettings& outlierSettings, stepControl& control,
                        int from);
  bool candidatesAt(groupPools& pools, regarimaWork& regarima,
                    outlierSettings& outlierSettings, stepControl& control,
                    int t, const std::int32_t sel[kKinds], int& count,
                    int& rows);
  // The pass's best choice so far: its filtered column and coordinates.
  bool sameAsBest(int column, int count, int rows, int m,
                  const double* coordinates) const;
  void keepBest(int column, int count, int rows, int m,
                const double* coordinates);
  // With every outlier of a pass added at once: true when the residual
  // column of a choice, after the regressors of the model, lies in the span
  // of the residual columns of the pass's earlier additions.
  bool spannedByPass(int column, int count, int rows, int m,
                     const double* coordinates);
  void keepAdded(int column, int count, int rows, int m,
                 const double* coordinates);
  bool addInPass(outputContext& out, regarimaWork& regarima,
                 seriesContext& seriesRec, stepControl& control, int kind,
                 int t, double u, int column, int count, int rows, int m,
                 const double* F);
  bool reestimate(automdlWork& automdl, groupContext& group, outputContext& out,
                  regarimaWork& regarima, seriesContext& series,
                  stepContext& step);
  bool roomFor(outputLabels& labels, regarimaWork& regarima,
               seriesContext& series, stepControl& control, int kind, int t,
               double absT);
  std::vector<double> scaleResiduals(regressionLists& s, int skip) const;
  bool backward(automdlWork& automdl, groupContext& group, outputContext& out,
                regarimaWork& regarima, seriesContext& series,
                stepContext& step);
  void name(outputLabels& labels, seriesSpans& spans, int k, int t,
            char* buffer, int size);
  void countAbove(outputContext& out, seriesSpans& spans, int k, int t,
                  double u, double sigma);
  void closeAlmost(automdlWork& automdl, outputContext& out);
  void openAlmost(automdlWork& automdl, outputContext& out);
  void almostRow(outputContext& out, seriesSpans& spans, int k, int t,
                 bool useFlags);
  void notProduced(int table, const char* what);
  void finish(outputContext& out, regressionLists& regression,
              seriesSpans& spans);

  bool on_[kKinds] = {};
  const std::int32_t method_;
  double* crit_;
  int& residCount_;
  const int estimate_;
  const estimationOptions options_;
  std::int32_t& failed_;
  std::int32_t* success_ = nullptr;
  double* resid_;
  const int N_, rows_;
  engineWork<double> design_;
  engineWork<double> tv_;
  engineWork<std::int32_t> flag_;
  engineWork<double> cand_;
  // The filtered candidate columns of up to kBatchDates dates, side by
  // side: batchFirst_ .. batchLast_, date t's columns from batchColumn_.
  engineWork<double> batch_;
  int batchFirst_ = 0, batchLast_ = -1, batchWidth_ = 0, batchRows_ = 0;
  int batchColumn_[kBatchDates] = {};
  std::int32_t batchSel_[kBatchDates][kKinds] = {};
  requests req_{};
  int first_ = 1, last_ = 0;
  double almost_[kKinds] = {};
  // The critical values of the search, kept while the almost pass lowers
  // them; the almost choices above them are counted for the table's note.
  double searchCrit_[kKinds] = {};
  // The smallest |t| at which this search (adding one outlier per pass)
  // added an outlier, for the critical value that keeps it within the
  // design matrix's room.
  double smallestAdded_ = 0;
  int aboveCount_ = 0;
  char aboveName_[24] = {};
  double aboveT_ = 0;
  int fixedOnEntry_ = 0;
  int nEff_ = 0;
  bool noteInPass_ = false;  // 637/561 written in the pass
  bool deletedBefore_ = false;
  // The outliers the backward deletion removed, in their order: kind,
  // position, t-value when removed and the critical value it fell below.
  struct removal {
    int kind, position;
    double t, critical;
  };
  removal removed_[kMaxRegressors] = {};
  int removedCount_ = 0;
  bool tableOpen_ = false;
  bool noted_[3] = {};           // tables 73, 74, 76 said to be not produced
  bool candidate_[kKinds] = {};  // the kinds tested at the current date
  std::vector<double> bestColumn_, bestCoordinates_;
  // The pass's additions (all outliers of a pass added): their filtered
  // columns and coordinates, and the rows of the Cholesky factor of the
  // inner products of their residual columns; spannedByPass leaves the new
  // row of a choice in addedRow_.
  std::vector<std::vector<double>> addedColumns_, addedCoordinates_,
      addedFactor_;
  std::vector<double> addedRow_;
};

int outlierSearch::groupSize(regressionLists& s) const {
  const int g = findGroup(s, kGroupOutliers);
  return g == 0 ? 0 : s.groupPointers[g] - s.groupPointers[g - 1];
}

int outlierSearch::groupStart(regressionLists& s) const {
  const int g = findGroup(s, kGroupOutliers);
  return g == 0 ? 0 : s.groupPointers[g - 1];
}

void outlierSearch::block(int type, int label, int position) {
  if (position < 1 || position > N_) return;
  int k = -1;
  if (type == 28 || label == 340) {
    for (int j = 0; j < kKinds; ++j) flag(j, position) = 0;
  } else if (userType(type, k)) {
    flag(k, position) = 0;
  } else if (foundType(type, k)) {
    // An outlier identified earlier is no candidate at its own date: its
    // column is already in the model (the backward deletion tests it), so
    // it is not reported as one that cannot be told apart there.
    flag(k, position) = 0;
  }
}

void outlierSearch::setUp(outputLabels& labels, regarimaWork& regarima,
                          seriesContext& series, const seriesDate& spanStart,
                          const seriesDate& spanEnd) {
  const int p = labels.seasonalPeriod;
  fixedOnEntry_ = regarima.regressorFixedSummary;
  nEff_ = N_ - regarima.lostObservations;
  first_ = std::max(dtdiff(spanStart, series.modelSpanStart, p) + 1, 1);
  last_ = std::min(dtdiff(spanEnd, series.modelSpanStart, p) + 1, N_);
  for (int k = 0; k < kKinds; ++k)
    almost_[k] = on_[k] && !isMissing(crit_[k])
                     ? crit_[k] - series.outlierAlmost
                     : kMissing;
  for (int k = 0; k < kKinds; ++k)
    for (int t = 0; t <= N_; ++t) {
      flag(k, t) = on_[k] && t >= first_ && t <= last_ ? 1 : 0;
      tv(k, t) = 0;
    }
  if (on_[1]) {
    flag(1, 1) = 0;
    if (on_[0] && N_ >= 2) {
      flag(1, 2) = 0;
      flag(1, N_) = 0;
    }
  }
  if (on_[2] && on_[0] && N_ >= 1) flag(2, N_) = 0;
  // Regressors in the model (user outliers counted from seriesStart, the
  // others from the start of the model span) block their dates.
  const int shift = dtdiff(series.modelSpanStart, series.seriesStart, p);
  auto positionOf = [&](int type, int parameter) {
    int k = 0;
    return userType(type, k) ? parameter - shift : parameter;
  };
  for (int i = 1; i <= regarima.regressorCount; ++i) {
    const int slot = regarima.regressorPointers[i - 1];
    const int type = regarima.regressorTypes[i];
    block(type, regarima.regressorLabelCodes[slot],
          positionOf(type, regarima.regressorParameters[slot]));
  }
  if (regarima.regressorFixedSummary >= 2)
    for (int i = 1; i <= regarima.heldCount; ++i) {
      const int slot = regarima.heldPointers[i - 1];
      const int type = regarima.heldTypes[i];
      int k = 0;
      if (type != 28 && !userType(type, k) && !foundType(type, k)) continue;
      if (type == 28) {
        block(28, 340, regarima.heldParameters[slot]);
      } else {
        const int position = positionOf(type, regarima.heldParameters[slot]);
        if (position >= 1 && position <= N_) flag(k, position) = 0;
      }
    }
}

void outlierSearch::name(outputLabels& labels, seriesSpans& spans, int k, int t,
                         char* buffer, int size) {
  char date[kDateLabelRoom];
  datlbl(dtadd(spans.modelSpanStart, labels.seasonalPeriod, t - 1),
         labels.seasonalPeriod, date);
  labelText(buffer, size, kLabel[k], {date});
  // The date label is blank-padded to its field; the name is not.
  for (std::size_t n = std::strlen(buffer); n > 0 && buffer[n - 1] == ' '; --n)
    buffer[n - 1] = '\0';
}

void outlierSearch::notProduced(int table, const char* what) {
  const int i = table == 73 ? 0 : table == 74 ? 1 : 2;
  if (noted_[i]) return;
  noted_[i] = true;
  xmsput(currentSession(), kCatX12, 579, {table, what});
}

void outlierSearch::openAlmost(automdlWork& automdl, outputContext& out) {
  if (tableOpen_ || noteInPass_ || out.x11PrintOff != 0 || out.printOff != 0)
    return;
  tableOpen_ = true;
  if (out.potentialOutliers == nullptr) {
    const std::int32_t ao = on_[0], ls = on_[1], tc = on_[2];
    defpotol(out, ao, ls, tc);
  }
  outputAttribute e[] = {attrHandle(rvk::kPositional, nullptr),
                         attrHandle(rvk::kPositional, out.potentialOutliers),
                         attrPath(out, "Oqa.X12.Outlier.Almost"),
                         attrMsg(rvk::kLabel, msgno::kTextPotentialOutliers),
                         attrLit(rvk::kVarName, "tab_title"),
                         attrMsg(rvk::kValue, msgno::kTextPotentialOutliers),
                         attrLit(rvk::kVarName, "variable_title"),
                         attrText(rvk::kValue, variableTitle(out)),
                         attrMsg(rvk::kSubtitle, 570),
                         attrInt(rvk::kTemplateVariables, 1)};
  const int status = rvkCall(out.outputManager, nullptr, rvk::kOpenTemplate,
                             static_cast<int>(std::size(e)), e);
  if (status < 0) rvkFailed(status);
  automdl.almostTable = e[0].value.handle;
}

// One row of the almost table for kind k at position t.  useFlags: the
// t-value columns are those of the kinds whose flag is not 0 (rows of
// deleted outliers); otherwise those of the candidate kinds of the pass.
void outlierSearch::almostRow(outputContext& out, seriesSpans& spans, int k,
                              int t, bool useFlags) {
  if (!tableOpen_) return;
  potentialOutlierRow& row = out.potentialOutlierRec;
  char text[8];
  labelText(text, 5, kShortLabel[k]);
  padText(row.type, 4, text);
  const seriesDate d = dtadd(spans.modelSpanStart, out.seasonalPeriod, t - 1);
  const int month = out.seasonalPeriod == 12 ? d.period : 3 * d.period - 2;
  row.date = xdtmdy(month, 1, d.year);
  double* cells[kKinds] = {&row.tAO, &row.tLS, &row.tTC};
  for (int j = 0; j < kKinds; ++j) {
    const bool shown = useFlags ? flag(j, t) != 0 : candidate_[j];
    *cells[j] = shown ? tv(j, t) : kMissing;
  }
  rvkSend(out.potentialOutliers, rvk::kAddRow, {});
}

// An almost choice above the search's own critical value: its t-value rose
// when the backward deletion refitted the model, and no forward pass
// follows the deletion.  Counted for the note after the table.
void outlierSearch::countAbove(outputContext& out, seriesSpans& spans, int k,
                               int t, double u, double sigma) {
  const double full = searchCrit_[k];
  if (!tableOpen_ || isMissing(full) || !(std::fabs(u) > sigma * full)) return;
  if (aboveCount_++ == 0) {
    name(out, spans, k, t, aboveName_, sizeof aboveName_);
    aboveT_ = u / sigma;
  }
}

// Closes the almost table, with the note on its rows above the critical
// value when there are any.
void outlierSearch::closeAlmost(automdlWork& automdl, outputContext& out) {
  rvkSend(out.potentialOutliers, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  rvkSend(out.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, automdl.almostTable)});
  rvkSend(out.potentialOutliers, rvk::kClose, {});
  out.potentialOutliers = nullptr;
  automdl.almostTable = nullptr;
  tableOpen_ = false;
  if (aboveCount_ > 0)
    rvkSend(out.outputManager, rvk::kNote,
            {attrLit(rvk::kName, "OutlierNote"),
             attrText(rvk::kNoteText,
                      xtvmsga(kCatX12, kAlmostAboveCritical,
                              {aboveCount_, aboveName_, aboveT_}))});
}

// Candidate columns (N_ rows of `columns`) through the ARMA filter of the
// model, set up by the pass's filtering of the design; false when the
// search ends.
bool outlierSearch::filtered(groupPools& pools, regarimaWork& regarima,
                             stepControl& control, double* data, int columns,
                             int& rows, int capacity) {
  int error = 0;
  X12armaf(pools, regarima, control, N_, columns, 0, 0, data, rows, capacity,
           error);
  if (control.fatal) return false;
  if (error > 0) {
    xmsput(currentSession(), kCatX12, msgno::kArmaFilterFailed);
    setfatal(control);
    return false;
  }
  return true;
}

// Filters the candidate columns of the dates from `from` on (at most
// kBatchDates of them) in one call of the ARMA filter.  The filter treats
// every column alike, so a column comes out as it would alone; one call
// for many columns saves the filter's set-up for each date.
bool outlierSearch::filterCandidates(groupPools& pools, regarimaWork& regarima,
                                     outlierSettings& outlierSettings,
                                     stepControl& control, int from) {
  batchFirst_ = from;
  batchLast_ = std::min(last_, from + kBatchDates - 1);
  int width = 0;
  for (int t = batchFirst_; t <= batchLast_; ++t) {
    batchColumn_[t - batchFirst_] = width;
    for (int j = 0; j < kKinds; ++j) {
      batchSel_[t - batchFirst_][j] = flag(j, t) == 1 ? 1 : 0;
      width += batchSel_[t - batchFirst_][j];
    }
  }
  batchWidth_ = width;
  batchRows_ = 0;
  if (width == 0) return true;
  double* B = batch_.get();
  for (int t = batchFirst_; t <= batchLast_; ++t) {
    int count = 0;
    otlcand(t, N_, batchSel_[t - batchFirst_], cand_.get(), count,
            outlierSettings.tcRate);
    const int c0 = batchColumn_[t - batchFirst_];
    for (int row = 0; row < N_; ++row)
      for (int c = 0; c < count; ++c)
        B[static_cast<std::size_t>(row) * width + c0 + c] =
            cand_[static_cast<std::size_t>(row) * count + c];
  }
  return filtered(pools, regarima, control, B, width, batchRows_,
                  width * (N_ + 36 + 72));
}

// The filtered candidate columns of kinds `sel` at date t into cand_
// (rows x count, row-major): taken from the filtered batch when it holds
// them, else filtered on their own.
bool outlierSearch::candidatesAt(groupPools& pools, regarimaWork& regarima,
                                 outlierSettings& outlierSettings,
                                 stepControl& control, int t,
                                 const std::int32_t sel[kKinds], int& count,
                                 int& rows) {
  if (t < batchFirst_ || t > batchLast_) {
    if (!filterCandidates(pools, regarima, outlierSettings, control, t))
      return false;
  }
  const std::int32_t* held = batchSel_[t - batchFirst_];
  if (std::equal(sel, sel + kKinds, held)) {
    count = 0;
    for (int j = 0; j < kKinds; ++j) count += held[j];
    rows = batchRows_;
    const double* B = batch_.get();
    const int c0 = batchColumn_[t - batchFirst_];
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < count; ++c)
        cand_[static_cast<std::size_t>(row) * count + c] =
            B[static_cast<std::size_t>(row) * batchWidth_ + c0 + c];
    return true;
  }
  otlcand(t, N_, sel, cand_.get(), count, outlierSettings.tcRate);
  return filtered(pools, regarima, control, cand_.get(), count, rows,
                  3 * (N_ + 36) + 216);
}

// A candidate whose column differs from the pass's best, or from its
// negative, by a combination of the regressors (an AO at t and an LS at
// t + 1 with an LS at t in the model) has the best's |statistic|: computed
// apart, the two differ in their last digits, and rounding alone must not
// make the later date the best (the earliest date wins a tie).
bool outlierSearch::sameAsBest(int column, int count, int rows, int m,
                               const double* coordinates) const {
  return !bestColumn_.empty() &&
         sameResidual(cand_.get() + column, count, bestColumn_.data(), 1, rows,
                      coordinates, bestCoordinates_.data(), m) != 0;
}

void outlierSearch::keepBest(int column, int count, int rows, int m,
                             const double* coordinates) {
  bestColumn_.resize(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    bestColumn_[static_cast<std::size_t>(row)] =
        cand_[static_cast<std::size_t>(row) * count + column];
  bestCoordinates_.assign(coordinates, coordinates + m - 1);
}

bool outlierSearch::spannedByPass(int column, int count, int rows, int m,
                                  const double* coordinates) {
  // The residual of a column a after the regressors is a - X F_a in the
  // filtered space, so two residuals have the inner product a.b - F_a.F_b.
  // The part of a's residual outside the span of the earlier residuals is
  // its sum of squares less that of its projection (forward substitution in
  // the factor of their inner products); when no more than rounding of a's
  // own sum of squares is left, the model with the earlier additions
  // already holds it, and the two together would make the regression
  // singular.
  const double* a = cand_.get() + column;
  double q = 0;
  for (int row = 0; row < rows; ++row) q += a[row * count] * a[row * count];
  double left = q;
  for (int i = 0; i < m - 1; ++i) left -= coordinates[i] * coordinates[i];
  const std::size_t added = addedColumns_.size();
  addedRow_.assign(added + 1, 0.0);
  for (std::size_t j = 0; j < added; ++j) {
    const std::vector<double>& b = addedColumns_[j];
    const std::vector<double>& Fb = addedCoordinates_[j];
    double g = 0;
    for (int row = 0; row < rows; ++row)
      g += a[row * count] * b[static_cast<std::size_t>(row)];
    for (int i = 0; i < m - 1; ++i) g -= coordinates[i] * Fb[i];
    for (std::size_t l = 0; l < j; ++l) g -= addedFactor_[j][l] * addedRow_[l];
    addedRow_[j] = g / addedFactor_[j][j];
    left -= addedRow_[j] * addedRow_[j];
  }
  if (left <= kDegenerateShare * q) return true;
  addedRow_[added] = std::sqrt(left);
  return false;
}

void outlierSearch::keepAdded(int column, int count, int rows, int m,
                              const double* coordinates) {
  std::vector<double> b(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    b[static_cast<std::size_t>(row)] =
        cand_[static_cast<std::size_t>(row) * count + column];
  addedColumns_.push_back(std::move(b));
  addedCoordinates_.emplace_back(coordinates, coordinates + m - 1);
  addedFactor_.push_back(addedRow_);
}

// Adds the choice of kind `kind` at t of a pass that adds every outlier it
// finds (u its statistic, `column` its column among the date's `count`
// filtered candidates of `rows` rows, F its coordinates): false when the
// search ends.
bool outlierSearch::addInPass(outputContext& out, regarimaWork& regarima,
                              seriesContext& seriesRec, stepControl& control,
                              int kind, int t, double u, int column, int count,
                              int rows, int m, const double* F) {
  // A choice that the pass's earlier additions already account for (an AO
  // and a TC at t - 1 in the model leave the TCs at t - 1 and t the same
  // residual) is not added with them: the model would be singular, which
  // its refit finds or not by the last digits of the series.  The next
  // pass tests it against the refitted model, where it cannot be told
  // apart.
  if (spannedByPass(column, count, rows, m, F)) return true;
  // Adding every outlier of the pass meets the same limit as adding one:
  // the user's error, not an overflow of the model's lists.
  if (!roomFor(out, regarima, seriesRec, control, kind, t, -1)) return false;
  keepAdded(column, count, rows, m, F);
  addreg(out, regarima, seriesRec, control, u * std::fabs(u), kLabel[kind], t,
         kGroupOutliers, kFoundType[kind], 0);
  if (control.fatal) return false;
  flag(kind, t) = 0;
  if (regarima.regressorFixedSummary == 3) regarima.regressorFixedSummary = 2;
  if (req_.saveIterations) notProduced(73, "OutlierIterations");
  return true;
}

namespace {

// Divides each regressor column of the design X (N rows of k columns, the
// series last, left as it is) by its unit (designUnits, a power of two), as
// the estimation filters it: the filter's tiny-value skips (1.5e-154) would
// take an event of VALUE=1e-200 for a column of zeros.  Returns the factor
// of the cross products (packed, order k) with its columns divided the
// same way, which leaves the candidates' statistics as they are.
std::vector<double> regressorsInUnits(double* X, int N, int k,
                                      const double* crossProductFactor) {
  std::vector<double> units = designUnits(X, N, k);
  std::vector<double> factor(
      crossProductFactor, crossProductFactor + static_cast<long>(k) * (k + 1) / 2);
  for (int j = 1; j < k; ++j) {
    const double unit = units[static_cast<std::size_t>(j - 1)];
    if (unit == 1.0) continue;
    for (int t = 0; t < N; ++t) X[static_cast<long>(t) * k + j - 1] /= unit;
    for (int i = 1; i <= j; ++i)
      factor[static_cast<std::size_t>(packedIndex(i, j))] /= unit;
  }
  return factor;
}

}  // namespace

bool outlierSearch::pass(automdlWork& automdl, groupContext& group,
                         outputContext& out, regarimaWork& regarima,
                         seriesContext& seriesRec, stepControl& control,
                         bool almost) {
  const int k = regarima.designRowLength;
  noteInPass_ = false;
  if (req_.printCandidates || req_.printFinal)
    for (int j = 0; j < kKinds; ++j)
      if (on_[j])
        for (int t = first_; t <= last_; ++t) tv(j, t) = 0;
  // The design filtered by the ARMA part of the model, in the units of
  // its regressor columns, and the factor in the same units.
  double* X = design_.get();
  std::copy(regarima.designMatrix,
            regarima.designMatrix + static_cast<long>(N_) * k, X);
  const std::vector<double> factor =
      regressorsInUnits(X, N_, k, regarima.crossProductFactor);
  int rows = 0, error = 0;
  X12armaf(group, regarima, control, N_, k, 1, 0, X, rows,
           81 * group.workArrayLength + 5832, error);
  if (control.fatal) return false;
  if (error > 0) {
    xmsput(currentSession(), kCatX12, msgno::kArmaFilterFailed);
    setfatal(control);
    return false;
  }
  // Robust standard deviation of the residuals (Hampel's median absolute
  // deviation about zero, scaled for consistency at the normal), without
  // the pre-sample residuals of an exact likelihood: those of the model
  // being searched, which the automatic choices may have set after the
  // series was set up.
  const int skip = regarima.exactAr || regarima.exactMa ? regarima.maDegree : 0;
  const std::vector<double> kept = scaleResiduals(regarima, skip);
  double median = 0;
  medabs(group, control, kept.data(), static_cast<int>(kept.size()), median);
  if (control.fatal) return false;
  const double sigma = median / 0.6745;
  // Zero below the floor of the fit's innovation variance: the residuals of
  // an exact fit are rounding, which follows the values' last digits, not
  // their unit, and must not set the limits.
  if (!(sigma * sigma > varianceFloor(seriesRec))) {
    xmsput(currentSession(), kCatX12, 563, {out.seriesName});
    setfatal(control);
    return false;
  }
  double limit[kKinds];
  for (int j = 0; j < kKinds; ++j)
    limit[j] = isMissing(crit_[j]) ? kMissing : sigma * crit_[j];

  int bestT = 0, bestK = -1;
  double bestAbs = 0, bestU = 0;
  bestColumn_.clear();
  addedColumns_.clear();
  addedCoordinates_.clear();
  addedFactor_.clear();
  batchFirst_ = 0;
  batchLast_ = -1;
  for (int t = first_; t <= last_; ++t) {
    if (almost && deletedBefore_ && t == first_) openAlmost(automdl, out);
    std::int32_t sel[kKinds];
    bool any = false;
    for (int j = 0; j < kKinds; ++j) {
      candidate_[j] = flag(j, t) == 1;
      sel[j] = candidate_[j] ? 1 : 0;
      any = any || candidate_[j];
    }
    if (any) {
      int count = 0, crows = 0;
      if (!candidatesAt(group, regarima, seriesRec, control, t, sel, count,
                        crows))
        return false;
      std::int32_t order[kKinds] = {kNone, kNone, kNone}, singular[kKinds];
      double u[kKinds] = {};
      double coordinates[kKinds * kCoordinateStride];
      otltstat(X, rows, k, factor.data(), cand_.get(), sel, order, u, singular,
               coordinates);
      for (int j = 0; j < kKinds; ++j) {
        if (!candidate_[j]) continue;
        if (singular[j]) {
          flag(j, t) = 0;
          candidate_[j] = false;
          tv(j, t) = 0;
          char text[24];
          name(out, seriesRec, j, t, text, sizeof text);
          rvkSend(out.outputManager, rvk::kNote,
                  {attrLit(rvk::kName, "OutlierNote"),
                   attrText(rvk::kNoteText, xtvmsga(kCatX12, 561, {text}))});
          if (!tableOpen_) noteInPass_ = true;
          continue;
        }
        tv(j, t) = u[j] / sigma;
      }
      // The date's choice: the first kind in decreasing order of |t| above
      // its limit (strictly) that is still a candidate.
      int choice = -1;
      for (int i = 0; i < kKinds && choice < 0; ++i) {
        if (order[i] == kNone) break;
        const int j = order[i] - 1;
        if (candidate_[j] && !isMissing(limit[j]) && std::fabs(u[j]) > limit[j])
          choice = j;
      }
      if (choice >= 0) {
        if (almost) {
          openAlmost(automdl, out);
          almostRow(out, seriesRec, choice, t, false);
          countAbove(out, seriesRec, choice, t, u[choice], sigma);
        } else if (method_ == 0) {
          int column = 0;  // the choice's column among the date's candidates
          for (int j = 0; j < choice; ++j) column += sel[j];
          if (!addInPass(out, regarima, seriesRec, control, choice, t,
                         u[choice], column, count, rows, k,
                         coordinates + choice * kCoordinateStride))
            return false;
        } else if (std::fabs(u[choice]) / sigma > bestAbs) {
          int column = 0;  // the choice's column among the date's candidates
          for (int j = 0; j < choice; ++j) column += sel[j];
          const double* F = coordinates + choice * kCoordinateStride;
          if (!sameAsBest(column, count, rows, k, F)) {
            bestAbs = std::fabs(u[choice]) / sigma;
            bestT = t;
            bestK = choice;
            bestU = u[choice];
            keepBest(column, count, rows, k, F);
          }
        }
      }
    }
    if (almost && deletedBefore_)
      for (int j = 0; j < kKinds; ++j)
        if (flag(j, t) == -1) almostRow(out, seriesRec, j, t, true);
  }
  if (!almost && method_ != 0 && bestK >= 0) {
    if (!roomFor(out, regarima, seriesRec, control, bestK, bestT, bestAbs))
      return false;
    if (smallestAdded_ == 0 || bestAbs < smallestAdded_)
      smallestAdded_ = bestAbs;
    addreg(out, regarima, seriesRec, control, bestU * std::fabs(bestU),
           kLabel[bestK], bestT, kGroupOutliers, kFoundType[bestK], 0);
    if (control.fatal) return false;
    if (regarima.regressorFixedSummary == 3) regarima.regressorFixedSummary = 2;
    flag(bestK, bestT) = 0;
    if (req_.saveIterations) notProduced(73, "OutlierIterations");
  }
  if (req_.printCandidates) notProduced(74, "OutlierTValues");
  if (almost && tableOpen_) closeAlmost(automdl, out);
  return true;
}

// The residuals that measure the scale of the noise: those from `skip` on,
// less the ones at the dates that a regressor fits exactly (a missing value,
// an additive outlier given or found), whose residuals are about 0 whatever
// the noise.  Counted in, a block of missing values lowered the median
// absolute residual, the lower limits let in additive outliers that brought
// more residuals of about 0, and the search went on until the robust
// deviation was 0 (or the model held 80 regressors).  Residual i stands at
// date i + 1 + N - count: the residuals end at the last date of the span.
std::vector<double> outlierSearch::scaleResiduals(regressionLists& s,
                                                  int skip) const {
  std::vector<char> exact(static_cast<std::size_t>(N_) + 1, 0);
  for (int j = 1; j <= s.regressorCount; ++j) {
    const int t = s.regressorParameters[j];
    const int type = s.regressorTypes[j];
    const bool fitsDate = type == kTypeMissingValue || type == kTypeAO ||
                          type == kTypeFoundAO;
    if (fitsDate && t >= 1 && t <= N_) exact[static_cast<std::size_t>(t)] = 1;
  }
  std::vector<double> kept;
  kept.reserve(static_cast<std::size_t>(std::max(residCount_ - skip, 0)));
  for (int i = skip; i < residCount_; ++i) {
    const int t = i + 1 + N_ - residCount_;
    if (t < 1 || t > N_ || !exact[static_cast<std::size_t>(t)])
      kept.push_back(resid_[i]);
  }
  return kept;
}

// An outlier of kind `kind` at t fits in the model: with 80 regressors
// already (message 578), or with the design matrix's cells all taken by the
// columns it has over its rows (a long series with its forecasts holds fewer
// than 80), the message names the outlier, the series fails and the search
// ends.  The room is the work area's values over the rows, less the
// series' column.  The message says what would make room: a model span short
// enough to hold the regressors found so far, and, for a search that adds
// one outlier per pass (`absT`, the |t| of this one; negative otherwise)
// with one critical value for every kind, for a model that no automatic
// choice made, a critical value above the
// smallest |t| it added: the passes at that value add the same outliers in
// the same order until the first whose |t| does not exceed it, so the search
// stops before the room is full.
bool outlierSearch::roomFor(outputLabels& labels, regarimaWork& regarima,
                            seriesContext& series, stepControl& control,
                            int kind, int t, double absT) {
  // The new column besides those of the regressors and the series.
  const bool cells = static_cast<long long>(regarima.designRowLength + 1) *
                         rows_ <=
                     kMaxDesignCells;
  if (regarima.regressorCount < kMaxRegressors && cells) return true;
  char text[81];
  rgrnamt(labels, regarima, series, kFoundType[kind], kLabel[kind], t, text,
          sizeof text);
  if (regarima.regressorCount >= kMaxRegressors) {
    xmsput(currentSession(), kCatX12, 578, {text, kMaxRegressors});
  } else {
    // The observations of a model span whose rows (with the same backcasts
    // and forecasts) leave room for the regressors with this one.
    const int extra = rows_ - N_;
    const int spanRoom =
        kMaxDesignCells / (regarima.designRowLength + 1) - extra;
    const int needed = regarima.regressorCount + 1;
    // The automatic model and PICKMDL's candidates come before this
    // search and depend on the critical values too: no value is known to be
    // enough there.
    bool oneCritical =
        absT > 0 && series.autoModelOn == 0 && series.pickFromList == 0;
    double critical = kMissing;
    for (int j = 0; j < kKinds && oneCritical; ++j) {
      if (!on_[j]) continue;
      if (isMissing(crit_[j]) ||
          (!isMissing(critical) && crit_[j] != critical))
        oneCritical = false;
      critical = crit_[j];
    }
    if (oneCritical) {
      const double smallest =
          smallestAdded_ > 0 ? std::min(smallestAdded_, absT) : absT;
      // Two decimals, above the smallest |t| (an outlier is added when its
      // |t| exceeds the critical value).
      double enough = std::ceil(smallest * 100.0) / 100.0;
      if (enough <= smallest) enough += 0.01;
      xmsput(currentSession(), kCatX12, msgno::kOutlierNoRoomCritical,
             {text, rows_, N_, kMaxDesignCells / rows_ - 1, kMaxDesignCells,
              smallest, enough, spanRoom, needed});
    } else {
      xmsput(currentSession(), kCatX12, msgno::kOutlierNoDesignRoom,
             {text, rows_, N_, kMaxDesignCells / rows_ - 1, kMaxDesignCells,
              spanRoom, needed});
    }
  }
  xmsput(currentSession(), kCatX12, msgno::kSeriesNotAdjusted,
         {labels.seriesName});
  control.seriesFailed = 1;
  setfatal(control);
  return false;
}

bool outlierSearch::reestimate(automdlWork& automdl, groupContext& group,
                               outputContext& out, regarimaWork& regarima,
                               seriesContext& series, stepContext& step) {
  int soft = failed_;
  int m = 0;
  rgarma(group, out, regarima, series, step, options_, estimate_, 0, resid_, m,
         nEff_, soft);
  residCount_ = m;
  const bool converged = regarima.estimationConverged != 0;
  if (success_ != nullptr &&
      (step.fatal || !converged || (failed_ != 0 && soft == 0)))
    *success_ = 0;
  if (!(soft != 0 && converged)) {
    if (step.fatal) return false;
    if (failed_ != 0) {
      if (regarima.estimationError == 2 || regarima.estimationError == 19 ||
          !converged)
        prterr(out, regarima, series, step, nEff_, 0);
      return false;
    }
    if (!converged) {
      xmsput(currentSession(), kCatX12, 560);
      return false;
    }
  }
  if (!req_.printIterations) {
    if (regarima.estimationError != 0)
      prterr(out, regarima, series, step, nEff_, 0);
    return !step.fatal;
  }
  if (series.tablePrintFlags[kTableForecastErrors] != 0 &&
      regarima.innovationVariance > 0) {
    int tolerant = 0;
    apefcst(automdl, group, out, regarima, series, step, req_.fcstSeries,
            req_.fcstErrors, *req_.fcstSeriesCount, series.forecastCount, 0,
            *req_.fcstErrFlag, tolerant);
    if (step.fatal) return false;
    if (req_.fcstErrTable && *req_.fcstErrFlag != 0)
      prtafe(out, req_.fcstErrors, forecastErrorLabel(automdl, step));
  }
  int tls = 0;
  prtestim(group, out, regarima, series, step, 1, 1,
           regarima.armaCovarianceValid, 0, 0, 0, tls, 1, 0);
  return !step.fatal;
}

bool outlierSearch::backward(automdlWork& automdl, groupContext& group,
                             outputContext& out, regarimaWork& regarima,
                             seriesContext& series, stepContext& step) {
  int deleted = 0;
  for (;;) {
    const int first = groupStart(regarima);
    if (first == 0) break;
    const int last = first + groupSize(regarima) - 1;
    double t[kKinds] = {};
    std::int32_t best[kKinds], order[kKinds];
    otlmint(out, regarima, series, step, nEff_, first, last, t, best, order);
    if (step.fatal) return false;
    int removed = -1;
    for (int i = 0; i < kKinds && removed < 0; ++i) {
      if (order[i] == kNone) break;
      const int j = order[i] - 1;
      if (isMissing(crit_[j])) {
        xlogprt("%nCritical Value missing in backward deletion.");
        continue;
      }
      if (std::fabs(t[j]) >= crit_[j]) continue;
      removed = j;
    }
    if (removed < 0) break;
    const int i = best[removed];
    const int position =
        regarima.regressorParameters[regarima.regressorPointers[i - 1]];
    if (position >= 1 && position <= N_) {
      tv(removed, position) = t[removed];
      flag(removed, position) = -1;
      if (removedCount_ < kMaxRegressors)
        removed_[removedCount_++] = {removed, position, t[removed],
                                     crit_[removed]};
    }
    delreg(regarima, step, i, rows_, 1);
    if (step.fatal) return false;
    ++deleted;
    if (req_.saveIterations) notProduced(73, "OutlierIterations");
    if (!reestimate(automdl, group, out, regarima, series, step)) {
      automdl.outliersFoundCount -= deleted;
      return false;
    }
  }
  automdl.outliersFoundCount -= deleted;
  deletedBefore_ = deleted > 0;
  return true;
}

void outlierSearch::finish(outputContext& out, regressionLists& regression,
                           seriesSpans& spans) {
  if (groupStart(regression) == 0) {
    const bool printing = out.printOff == 0 || req_.printIterations != 0 ||
                          req_.printCandidates != 0;
    if (out.x11PrintOff == 0 && failed_ == 0 && printing) {
      rvkSend(
          out.outputManager, rvk::kNote,
          {attrLit(rvk::kName, "OutlierNote"), attrMsg(rvk::kNoteText, 571)});
      if (out.printOff == 0) {
        double largest = 0;
        int at = 0, kind = -1;
        for (int t = 1; t <= N_; ++t)
          for (int j = 0; j < kKinds; ++j)
            if (flag(j, t) != 0 && std::fabs(tv(j, t)) > std::fabs(largest)) {
              largest = tv(j, t);
              at = t;
              kind = j;
            }
        if (kind >= 0) {
          char text[24];
          name(out, spans, kind, at, text, sizeof text);
          rvkSend(out.outputManager, rvk::kNote,
                  {attrLit(rvk::kName, "OutlierNote"),
                   attrText(rvk::kNoteText,
                            xtvmsga(kCatX12, 572, {largest, text}))});
        }
      }
    }
    if (fixedOnEntry_ == 3 && regression.regressorFixedSummary < 3)
      regression.regressorFixedSummary = 3;
  }
  // The outliers added and then removed, after the search's tables: a
  // largest t above the critical value of a model that ends with fewer
  // outliers is one of theirs, or of a candidate tested beside them.
  if (removedCount_ > 0 && out.x11PrintOff == 0 && out.printOff == 0 &&
      failed_ == 0) {
    std::string list;
    for (int i = 0; i < removedCount_; ++i) {
      const removal& r = removed_[i];
      char text[24];
      name(out, spans, r.kind, r.position, text, sizeof text);
      char entry[96];
      std::snprintf(entry, sizeof entry, "%s%s (t-value %.2f, critical value %.2f)",
                    i == 0 ? "" : "; ", text, r.t, r.critical);
      list += entry;
    }
    rvkSend(out.outputManager, rvk::kNote,
            {attrLit(rvk::kName, "OutlierNote"),
             attrText(rvk::kNoteText,
                      xtvmsga(kCatX12, kRemovedOutliers,
                              {removedCount_, list.c_str()}))});
  }
  if (req_.printFinal)
    notProduced(kTableOutlierFinalTValues, "OutlierFinalTValues");
}

void outlierSearch::run(automdlWork& automdl, groupContext& groupRec,
                        outputContext& out, regarimaWork& regarima,
                        seriesContext& series, stepContext& step,
                        const seriesDate& spanStart, const seriesDate& spanEnd,
                        const requests& r) {
  req_ = r;
  // The span rule of the factoid, applied whether or not it is shown.
  std::int32_t ao = on_[0], ls = on_[1], tc = on_[2];
  outlierSpanRule(out, series, spanStart, spanEnd, ao, ls, tc);
  on_[0] = ao != 0;
  on_[1] = ls != 0;
  on_[2] = tc != 0;
  setUp(out, regarima, series, spanStart, spanEnd);
  int before = groupSize(regarima);
  bool going = true;
  // Forward passes, backward deletion, and the almost pass.
  while (going) {
    if (!pass(automdl, groupRec, out, regarima, series, step, false)) return;
    const int size = groupSize(regarima);
    if (size == 0) {
      automdl.outliersFoundCount = 0;
      if (failed_ == 0 && out.x11PrintOff == 0) {
        for (int j = 0; j < kKinds; ++j) {
          searchCrit_[j] = crit_[j];
          crit_[j] = almost_[j];
        }
        if (!pass(automdl, groupRec, out, regarima, series, step, true)) return;
      }
      break;
    }
    automdl.outliersFoundCount = size;
    const int added = size - before;
    if (added >= 1) {
      // Room for the new columns at the start of the group; every outlier
      // column of the group is filled again.
      const int first = groupStart(regarima);
      std::int32_t columns = regarima.designRowLength - added;
      inscols(step, first, first + added - 1, rows_, kMaxDesignCells,
              regarima.designMatrix, columns);
      if (step.fatal) return;
      int last = first + size - 1;
      otlcols(out, regarima, series, step, series.modelSpanStart, rows_, 0,
              first, last);
      if (step.fatal) return;
      if (!reestimate(automdl, groupRec, out, regarima, series, step)) return;
      before = groupSize(regarima);
      continue;
    }
    if (!backward(automdl, groupRec, out, regarima, series, step)) return;
    going = false;
    bool almostWanted = !(failed_ != 0 || out.x11PrintOff != 0);
    bool below = false;
    for (int j = 0; j < kKinds; ++j) {
      if (!on_[j]) continue;
      if (isMissing(crit_[j]) || isMissing(almost_[j]) || almost_[j] < 2.8)
        almostWanted = false;
      if (!isMissing(almost_[j]) && almost_[j] <= crit_[j]) below = true;
    }
    const bool printing = out.printOff == 0 || req_.printIterations != 0 ||
                          req_.printCandidates != 0;
    if (almostWanted && below && printing) {
      for (int j = 0; j < kKinds; ++j) {
        searchCrit_[j] = crit_[j];
        crit_[j] = almost_[j];
      }
      if (!pass(automdl, groupRec, out, regarima, series, step, true)) return;
    }
  }
  finish(out, regarima, series);
}

}  // namespace

int idotlr(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& series, stepContext& step,
           const std::int32_t& aoOn, const std::int32_t& lsOn,
           const std::int32_t& tcOn, const std::int32_t& method,
           double critical[3], const seriesDate& spanStart,
           const seriesDate& spanEnd, int& residualCount, int estimate,
           const estimationOptions& options, std::int32_t& estimationFailed,
           double* residuals, double* fcstSeries, double fcstErrors[4],
           int& fcstSeriesCount, int& fcstErrFlag, int fcstErrTable,
           int /*zero1*/, int /*zero2*/, int /*zero3*/, int printCandidates,
           int printIterations, int saveIterations, int printFinal,
           int /*saveFinal*/, int /*extraSave*/, std::int32_t* success) {
  const std::int32_t on[kKinds] = {aoOn, lsOn, tcOn};
  double saved[kKinds];
  std::copy(critical, critical + kKinds, saved);
  {
    outlierSearch search(group, regarima, series, step, on, method, critical,
                         residualCount, estimate, options, estimationFailed,
                         residuals);
    if (!search.allocated()) return 0;
    search.successFlag(success);
    search.run(
        automdl, group, out, regarima, series, step, spanStart, spanEnd,
        {fcstSeries, fcstErrors, &fcstSeriesCount, &fcstErrFlag, fcstErrTable,
         printCandidates, printIterations, saveIterations, printFinal});
  }
  // The critical values lowered for the almost pass are put back.
  std::copy(saved, saved + kKinds, critical);
  return 0;
}

int otlcand(int t0, int n, const std::int32_t kinds[3], double* columns,
            int& count, double tcRate) {
  count = 0;
  for (int k = 0; k < kKinds; ++k) count += kinds[k] != 0;
  int c = 0;
  // Each column by its ranges of dates: AO 1 at t0; LS -1 before t0; TC
  // the powers 1, tcRate, tcRate^2, ... from t0 on (each the last times
  // tcRate); 0 elsewhere.
  for (int k = 0; k < kKinds; ++k) {
    if (kinds[k] == 0) continue;
    double* column = columns + c;
    auto at = [column, count](int t) -> double& {
      return column[static_cast<std::size_t>(t - 1) * count];
    };
    const int before = std::clamp(t0 - 1, 0, n);  // dates 1 .. before
    for (int t = 1; t <= before; ++t) at(t) = k == 1 ? -1.0 : 0.0;
    if (k == 2) {
      double tc = 1.0;
      for (int t = before + 1; t <= n; ++t) {
        at(t) = tc;
        tc *= tcRate;
      }
    } else {
      for (int t = before + 1; t <= n; ++t) at(t) = 0.0;
      if (k == 0 && t0 >= 1 && t0 <= n) at(t0) = 1.0;
    }
    ++c;
  }
  return count;
}

int medabs(groupContext& group, stepControl& control, const double* values,
           int n, double& result) {
  if (n > group.workArrayLength + 72) return setfatal(control);
  result = 0;
  if (n < 1) return 0;
  engineWork<double> x(group, control,
                       static_cast<std::size_t>(group.workArrayLength) + 72);
  if (x.failed()) return 0;
  for (int i = 0; i < n; ++i) x[i] = std::fabs(values[i]);
  gapsort(n, x.get());
  result = n % 2 == 1 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
  return 0;
}

}  // namespace zov
