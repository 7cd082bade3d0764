// The test of a temporary level shift: for every run of 2 up to maxCount
// consecutive level shifts, the t test that their coefficients sum to zero.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/labels.h"
#include "regarima/model_reports.h"
#include "zov/codes.h"

namespace zov {

// Collects the regressors that are free level shifts, orders them by observation and slides a
// window of each length from 2 up over them, testing whether the coefficients in the window sum to
// zero. The variance of a sum comes from the packed matrix C, scaled by sigma. Results go through
// the shared row out.tlsRow into the output table, which is opened before the first test and
// closed after the last. With output off, the labels and sums are still computed but nothing is
// sent.
int prttls(outputContext& out, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, int maxCount, double sigma, const double* C,
           const std::int32_t* pos, int wanted, const double* units) {
  const int n = regarima.regressorCount;
  if (n == 0) return 0;
  // The free level shifts by observation number (stable for equal ones).
  struct shift {
    int regressor, obs;
  };
  std::vector<shift> shifts;
  // j is 1-based: the pointer table is read at j - 1, but the fixed flags and the coefficients at
  // j.
  for (int j = 1; j <= n; ++j) {
    if (control.fatal) return 0;
    const int slot = regarima.regressorPointers[j - 1];
    if (regarima.regressorLabelCodes[slot] != 343 || regarima.regressorFixed[j])
      continue;
    shifts.push_back({j, regarima.regressorParameters[slot]});
  }
  std::stable_sort(
      shifts.begin(), shifts.end(),
      [](const shift& a, const shift& b) { return a.obs < b.obs; });
  const int m = static_cast<int>(shifts.size());
  // One shift makes no run; leaving before the table is opened avoids an empty one.
  if (m < 2) return 0;
  const bool show = wanted && !out.printOff;
  tlsTestRow& r = out.tlsRow;
  if (show) {
    if (out.tlsTest == nullptr) deftls(out);
    outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                              attrHandle(rvk::kPositional, out.tlsTest),
                              attrPath(out, "Oqa.X12.Modelid.TLStest"),
                              attrMsg(rvk::kLabel, msgno::kTextTlsTests),
                              attrLit(rvk::kName, "TLSTest"),
                              attrLit(rvk::kVarName, "tab_title"),
                              attrMsg(rvk::kValue, msgno::kTextTlsTests),
                              attrLit(rvk::kVarName, "variable_title"),
                              attrText(rvk::kValue, variableTitle(out)),
                              attrInt(rvk::kTemplateVariables, 1)};
    rvkSend(out.outputManager, rvk::kOpenTemplate, open);
    // The handle read back from the first attribute is needed to close the template at the end.
    r.table = open[0].value.handle;
  }
  // C holds the free regressors in rank order: read it through the ranks.
  const auto S = [&](const shift& a, const shift& b) {
    const int ra = pos[a.regressor], rb = pos[b.regressor];
    // Only one triangle is stored, so the smaller rank goes first whichever shift has it.
    const double element = C[packedIndex(std::min(ra, rb), std::max(ra, rb))];
    return units == nullptr ? element : element / units[ra - 1] / units[rb - 1];
  };
  // With 4 shifts and maxCount 3 there are three pairs and two triples, five tests in all.
  const int K = std::min(maxCount, m);
  int testSet = 0;
  for (int f = 2; f <= K; ++f)
    for (int k = 0; k + f <= m; ++k) {
      char labels[36][33] = {};
      int lengths[36] = {};
      for (int a = 0; a < f && a < 36; ++a) {
        lengths[a] = rgrname(out, regarima, spans, control,
                             shifts[k + a].regressor, labels[a], 33);
        if (control.fatal) return 0;
      }
      double sum = 0, V = 0;
      for (int a = k; a < k + f; ++a) {
        sum += regarima.regressorCoefficients[shifts[a].regressor];
        // Each off-diagonal pair is visited once and counted twice; for two shifts V = S(0,0) + 2
        // S(0,1) + S(1,1).
        for (int b = k; b <= a; ++b)
          V += (a == b ? 1 : 2) * S(shifts[b], shifts[a]);
      }
      if (!show) continue;
      // A variance that rounding left at or below zero has no test.
      if (V > 0) {
        r.stdErr = std::sqrt(V) * sigma;
        r.tValue = safeRatio(sum, r.stdErr);
        r.probT =
            tProbability(r.tValue, spans.modelSpanLength -
                                       regarima.lostObservations - n + f - 1);
      } else {
        r.stdErr = r.tValue = r.probT = kMissing;
      }
      r.testSet = ++testSet;
      r.levelShiftCount = f;
      // Neighbours in the sorted list need not be adjacent in time: shifts at observations 10 and
      // 14 span 4 periods.
      r.periodsSpanned = shifts[k + f - 1].obs - shifts[k].obs;
      out.controlVar = ' ';
      // One row per shift of the run; the statistics and testSet repeat, only the label changes.
      for (int a = 0; a < f; ++a) {
        padText(r.levelShifts, sizeof r.levelShifts, labels[a], lengths[a]);
        rvkSend(out.tlsTest, rvk::kAddRow, {});
      }
    }
  if (show) {
    rvkSend(out.tlsTest, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
    rvkSend(out.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, r.table)});
  }
  return 0;
}

}  // namespace zov
