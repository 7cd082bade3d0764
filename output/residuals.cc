/*
 * Measures how far a model's residuals stray from the middle of their distribution and writes up
 * to three displays of the result. summariseResiduals computes the robust statistics and the
 * outlier list without any output; prtrhist calls it once and feeds both factoids from that one
 * summary. The histogram instead receives the raw residuals row by row, through a local variable
 * to which the data object's column is bound. Each display has its own switch and can appear
 * without the others.
 */
#include "output/residuals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "zov/bind/datasets.h"
#include "zov/codes.h"

namespace zov {

namespace {

// Expects v in ascending order and does not check it. For {1, 2, 4, 9} the two middle values give
// (2 + 4) / 2 = 3; an empty vector gives 0.
double medianOfSorted(const std::vector<double>& v) {
  const std::size_t n = v.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

residualSummary summariseResiduals(std::span<const double> e, int limit) {
  residualSummary r;
  if (e.empty()) return r;
  std::vector<double> sorted(e.begin(), e.end());
  std::sort(sorted.begin(), sorted.end());
  // The extremes and the median need the signed order, so they are taken before the next step
  // overwrites this copy with absolute values.
  r.min = sorted.front();
  r.max = sorted.back();
  r.median = medianOfSorted(sorted);
  // The signs are dropped in place and the copy is sorted again, since the old order no longer
  // holds. For {-4, -1, 0, 2, 3} the absolute values sort to {0, 1, 2, 3, 4}, so sigma is 1.49 * 2
  // = 2.98.
  for (double& v : sorted) v = std::fabs(v);
  std::sort(sorted.begin(), sorted.end());
  r.sigma = 1.49 * medianOfSorted(sorted);
  for (std::size_t t = 0; t < e.size(); ++t) {
    // With sigma 0 this gives an infinity or, for a residual equal to the median, 0 / 0 = NaN.
    // Both pass the test below, so every residual then counts as an outlier.
    const double z = (e[t] - r.median) / r.sigma;
    if (!(z < -3.25 || z >= 3.25 || std::isnan(z))) continue;
    ++r.count;
    // The count goes on after the list is full, which lets the caller tell that some outliers were
    // left out. positions and z grow together, so one index serves both.
    if (static_cast<int>(r.positions.size()) >= limit) continue;
    r.positions.push_back(static_cast<int>(t) + 1);
    r.z.push_back(z);
  }
  return r;
}

int prtrhist(outputContext& s, const stepContext& step,
             const residualPrints& prints, std::span<const double> e,
             seriesDate firstDate, int period, int offset) {
  // A negative length counts as 0, and the division rounds down: a length of 10 lists at most 2
  // outliers.
  const int limit = std::max(prints.workArrayLength, 0) / 4;
  const residualSummary r = summariseResiduals(e, limit);
  const bool graphs = rvkGraphicsOn(s.outputManager);

  // The histogram of the raw residuals; the template bins them.
  if (graphs && step.proc.plots.residualHistogram != 0) {
    const char* byline = nullptr;
    const int bylineLength = xbyline(step.inputData, &byline);
    // The column below is bound to the address of this variable, so it has to stay in scope until
    // the last row has been sent.
    double field = 0;
    void* o =
        createDataObject(s, xtvlit("ResidualHistogram"),
                         xtvmsg(kCatTs, msgno::ts::kTextResidualDistribution),
                         labelAt::afterName);
    rvkColumn(o, {attrLit(rvk::kName, "Error"),
                  attrText(rvk::kLabel, xtvmsg(kCatTs, 102)),
                  attrInt(rvk::kColumnType, rvk::kColDouble),
                  attrField(rvk::kFieldKey, &field)});
    rvkSend(o, rvk::kCommit, {});
    char heading[256];
    const int hl = messageText(kCatX12, msgno::kTextResidualDistribution,
                               heading, sizeof heading, {s.seriesName});
    const textValue head = xtvlit(heading, hl);
    rvkDataRef ref;
    // A named array, because the open call puts the template handle into its first element and the
    // close call below reads it from there.
    outputAttribute open[] = {
        attrHandle(rvk::kPositional, nullptr),
        attrHandle(rvk::kDataObject, o),
        attrPath(s, "oqa.X12.Graphics.ResidualHistogram"),
        attrFlag(rvk::kGraphOnly, true),
        attrText(rvk::kLabel, head),
        attrLit(rvk::kVarName, "Series"),
        attrLit(rvk::kValue, "Error"),
        attrLit(rvk::kVarName, "byline"),
        attrText(rvk::kValue, xtvbuf(byline, bylineLength)),
        attrPointer(rvk::kDataRef, &ref)};
    rvkSend(s.outputManager, rvk::kOpenTemplate, open);
    // kAddRow carries no values of its own: each residual must be in field before the row is sent.
    for (double v : e) {
      field = v;
      rvkSend(o, rvk::kAddRow, {});
    }
    rvkSend(o, rvk::kClose, {});
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, open[0].value.handle)});
    rvkSend(s.outputManager, rvk::kGraph,
            {attrLit(rvk::kName, "ResidualHistogram"),
             attrText(rvk::kLabel,
                      xtvmsga(kCatX12, msgno::kTextResidualDistribution,
                              {s.seriesName})),
             attrText(rvk::kDescription,
                      xtvmsg(kCatTs, msgno::ts::kTextResidualDistribution)),
             attrPath(s, "oqa.X12.Graphics.ResidualHistogram"),
             attrLit(rvk::kVarName, "title"), attrText(rvk::kValue, head),
             attrArray(rvk::kGraphData, 1, ref.word)});
  }

  // The residuals far out, dated.
  if (r.count > 0 && prints.outliers) {
    void* f = createFactoid(s, "oqa.x12.ResidualOutliers", "ResidualOutliers",
                            {attrMsg(rvk::kFactoidTitle, 658)});
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
      // Observation number t + offset; its date is t - 1 periods on.
      const int observation = r.positions[i] + offset;
      char label[kDateLabelRoom];
      // The offset cancels out here: position 5 with offset 12 is observation 17, and 17 - 12 - 1
      // = 4 periods after firstDate.
      datlbl(dtadd(firstDate, period, observation - offset - 1), period, label);
      int n = static_cast<int>(std::strlen(label));
      while (n > 0 && label[n - 1] == ' ') --n;
      rvkSend(f, rvk::kAddItem,
              {attrText(rvk::kLabel, xtvlit(label, n)),
               attrDouble(rvk::kValue, r.z[i]), attrInt(rvk::kWidth, 10),
               attrInt(rvk::kDecimals, 3)});
    }
    // The footnote names the limit when the list was cut short; otherwise its text is 0.
    closeFactoid(
        f, {attrText(rvk::kFootnote,
                     r.count > limit ? xtvmsga(kCatX12, 688, {limit}) : 0),
            attrLit(rvk::kVarName, "crit_val_title"), attrMsg(rvk::kValue, 659),
            attrLit(rvk::kVarName, "variable_title"),
            attrText(rvk::kValue, variableTitle(s))});
  }
  if (prints.statistics) {
    void* f =
        createFactoid(s, "oqa.x12.ResidualStatistics", "ResidualStatistics",
                      {attrMsg(rvk::kFactoidTitle, 653)});
    // The order matters: the loop labels these with messages 654 to 657 in turn, so a value moved
    // here would appear under another label.
    const double values[] = {r.min, r.max, r.median, r.sigma};
    for (int i = 0; i < 4; ++i)
      rvkSend(
          f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 654 + i), attrDouble(rvk::kValue, values[i]),
           attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 3)});
    // This is the full count, which can exceed the number of outliers listed above.
    rvkSend(f, rvk::kAddItem,
            {attrMsg(rvk::kLabel, msgno::kTextOutlierCount),
             attrIntValue(rvk::kValue, r.count), attrInt(rvk::kWidth, 10),
             attrInt(rvk::kDecimals, 0)});
    closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                     attrText(rvk::kValue, variableTitle(s))});
  }
  return 0;
}

}  // namespace zov
