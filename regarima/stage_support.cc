/*
 * Supports the regARIMA stage with three independent routines that work on shared state records.
 * One sends the model text to a factoid, one brings the effect switches into line with the
 * regressors actually in the model, and one turns trading-day coefficients into factors for the
 * table by type of month. All of them return 0, so their outcome is seen only in the records, the
 * count and the log.
 */
#include "regarima/stage_support.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/vector.h"
#include "output/objects.h"
#include "regarima/regression_list.h"
#include "regarima/transform.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

bool among(int t, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), t) != set.end();
}

// A switch equal to 1 with no regressor becomes 0; 0 with some becomes 1.
void follow(std::int32_t& on, int count) {
  // A negative switch matches neither branch, so an effect switched off stays off however many
  // regressors it has.
  if (on == 1 && count == 0)
    on = 0;
  else if (on == 0 && count > 0)
    on = 1;
}

}  // namespace

int prtmrow(modelTextSettings& st, void* factoid) {
  if (factoid == nullptr) return 0;
  // The length is bounded by the array, so a title that fills it without a terminator is not read
  // past its end.
  const int labelLength =
      static_cast<int>(strnlen(st.arimaTitle, sizeof st.arimaTitle));
  const int textLength =
      std::clamp(st.arimaTextLength, 0, static_cast<int>(sizeof st.arimaText));
  rvkSend(factoid, rvk::kAddItem,
          {attrText(rvk::kLabel, xtvlit(st.arimaTitle, labelLength)),
           attrText(rvk::kValue, xtvlit(st.arimaText, textLength)),
           attrInt(rvk::kWidth, 30)});
  return 0;
}

int tallyreg(regressionLists& regression, seriesContext& seriesRec,
             int& count) {
  // 1. Effects switched off are not removed in the final X-11 pass.
  if (seriesRec.effHol < 0) seriesRec.x11FinalHol = 0;
  if (seriesRec.effUser < 0) seriesRec.x11FinalUser = 0;
  if (seriesRec.effAo < 0) seriesRec.x11FinalAO = 0;
  if (seriesRec.effLs < 0) seriesRec.x11FinalLS = 0;
  if (seriesRec.effTc < 0) seriesRec.x11FinalTC = 0;
  // When all seven switches are negative the routine leaves before count and regCounts are reset,
  // so both keep what they held on entry.
  const bool allOff = seriesRec.effTd < 0 && seriesRec.effHol < 0 &&
                      seriesRec.effUserSeas < 0 && seriesRec.effUser < 0 &&
                      seriesRec.effAo < 0 && seriesRec.effLs < 0 &&
                      seriesRec.effTc < 0;
  if (allOff && !seriesRec.x11FinalHol && !seriesRec.x11FinalUser &&
      !seriesRec.x11FinalAO && !seriesRec.x11FinalLS && !seriesRec.x11FinalTC)
    return 0;
  // 2-3. Count the regressors of each kind.
  count = 0;
  std::fill(std::begin(seriesRec.regCounts), std::end(seriesRec.regCounts), 0);
  int user = 0, userSeasonal = 0, u = 0;
  for (int i = 1; i <= regression.regressorCount; ++i) {
    const int t = seriesRec.userTypedCount > 0
                      ? userJudgedType(regression, seriesRec, i, u)
                      : regression.regressorTypes[i];
    if (among(t, {4,  5,  6,  7,  8,  9,  21, 22, 23, 24, 25,
                  26, 32, 33, 34, 35, 36, 37, 41, 42, 43})) {
      // count covers the whole family and can exceed the sum of the three counters below: type 8
      // raises count alone, while type 4 also raises regCountTd.
      ++count;
      if (among(t, {4, 21, 32, 41, 42, 43})) ++seriesRec.regCounts[regCountTd];
      if (among(t, {5, 6, 9, 22, 23, 26, 33, 34, 37}))
        ++seriesRec.regCounts[regCountLengthOfPeriod];
      if (among(t, {7, 24, 35})) ++seriesRec.regCounts[regCountLeapYear];
    } else if (among(t, {10, 11, 12, 27, 29, 49})) {
      ++seriesRec.regCounts[regCountHoliday];
    } else if (among(t, {13, 16, 28})) {
      ++seriesRec.regCounts[regCountAO];
    } else if (among(t, {14, 15, 17})) {
      ++seriesRec.regCounts[regCountLS];
      // Ramps are a subset of the level-shift count, not an addition to it.
      if (t == kTypeRamp) ++seriesRec.regCounts[regCountRamp];
    } else if (among(t, {39, 40})) {
      ++seriesRec.regCounts[regCountTC];
    } else if (t == kTypeUserDefined) {
      if (seriesRec.effUser >= 0 || seriesRec.x11FinalUser) ++user;
    } else if (t == kTypeUserSeasonal) {
      ++userSeasonal;
    }
  }
  // 4. Each effect follows whether its regressors are in the model.
  const bool holidayOnWithout =
      seriesRec.effHol == 1 && seriesRec.regCounts[regCountHoliday] == 0;
  // These calls may turn a 1 into 0, which is why holidayOnWithout is taken before them.
  follow(seriesRec.effTd, count);
  follow(seriesRec.effHol, seriesRec.regCounts[regCountHoliday]);
  follow(seriesRec.effUserSeas, userSeasonal);
  follow(seriesRec.effUser, user);
  follow(seriesRec.effAo, seriesRec.regCounts[regCountAO]);
  follow(seriesRec.effLs, seriesRec.regCounts[regCountLS]);
  follow(seriesRec.effTc, seriesRec.regCounts[regCountTC]);
  if (user == 0) seriesRec.x11FinalUser = 0;
  if (seriesRec.regCounts[regCountAO] == 0) seriesRec.x11FinalAO = 0;
  if (seriesRec.regCounts[regCountLS] == 0) seriesRec.x11FinalLS = 0;
  if (seriesRec.regCounts[regCountTC] == 0) seriesRec.x11FinalTC = 0;
  // Unlike the four flags above, this one is not cleared by a zero count alone; effHol must also
  // have been 1 on reaching step 4.
  if (holidayOnWithout) seriesRec.x11FinalHol = 0;
  // 5. Effects leave the series by X-11 only under the log or none.
  const double lambda = seriesRec.transformPower;
  // A missing power fails this test and is handled like 0.5: the switches are cleared below.
  if (!isMissing(lambda) && (dbleq(lambda, 0.0) || dbleq(lambda, 1.0)))
    return 0;
  std::int32_t* switches[] = {&seriesRec.effTd,       &seriesRec.effHol,
                              &seriesRec.effUserSeas, &seriesRec.effUser,
                              &seriesRec.effAo,       &seriesRec.effLs,
                              &seriesRec.effTc};
  const bool any = std::any_of(std::begin(switches), std::end(switches),
                               [](std::int32_t* s) { return *s == 1; });
  if (any || seriesRec.x11FinalAO || seriesRec.x11FinalTC ||
      seriesRec.x11FinalUser || seriesRec.x11FinalHol) {
    xmsput(currentSession(), kCatX12, 2170, {});
    // Only switches equal to 1 are reset, so negative ones keep their meaning of switched off.
    for (std::int32_t* s : switches)
      if (*s == 1) *s = 0;
  }
  seriesRec.x11FinalHol = seriesRec.x11FinalAO = seriesRec.x11FinalLS =
      seriesRec.x11FinalTC = seriesRec.x11FinalUser = 0;
  return 0;
}

int tdmonthf(groupPools& pools, regarimaWork& regarima, seriesContext& series,
             int group) {
  if (group < 1 || group > regarima.groupCount) {
    regarima.f4Mode = 0;
    return 0;
  }
  const int rows = regarima.designRows;
  scratchBlocks work(pools.scratchPool);
  // One extra element lets T be indexed from 1 like the design rows. The sums below use +=, so T
  // has to start at zero.
  double* T = work.doubles(static_cast<std::size_t>(rows) + 1);
  if (work.reportPending()) return 0;
  const int R = regarima.designRowLength;
  const int first = regarima.groupPointers[group - 1];
  // The next group's pointer bounds the range. Pointers 3 and 10 give regressors 3 to 8, the cap
  // of six; pointers 3 and 5 give 3 and 4.
  const int last = std::min(regarima.groupPointers[group] - 1, first + 5);
  // The trading-day effect of the group's first six regressors (row t of
  // the design in T[t]).
  for (int i = first; i <= last; ++i) {
    const double b = regarima.regressorCoefficients[i];
    // The design is stored row by row with R values per row, while t and i count from 1. For t =
    // 2, i = 3 and R = 10 the index is 12.
    for (int t = 1; t <= rows; ++t)
      T[t] += b * regarima.designMatrix[static_cast<long>(t - 1) * R + i - 1];
  }
  // Works in place, and must come after the sum over all regressors is complete, because the
  // transformation applies to the total effect.
  invtrns(T + 1, rows, series.transformCode, series.transformPower, T + 1);
  if (regarima.monthTypeCodes == nullptr) return 0;
  std::int32_t found = 1;
  const int shift = series.yearStartLead - series.backcastCount;
  tdfill(regarima, regarima.monthTypeCodes + shift, T, series.backcastStart, 1,
         rows, series.decompositionMode, found);
  // found starts at 1, so the mode drops only if tdfill clears it. The floor keeps it from going
  // negative: 3 becomes 1, and 1 becomes 0.
  if (!found) regarima.f4Mode = std::max(regarima.f4Mode - 2, 0);
  return 0;
}

}  // namespace zov
