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
  if (on == 1 && count == 0)
    on = 0;
  else if (on == 0 && count > 0)
    on = 1;
}

}  // namespace

int prtmrow(modelTextSettings& st, void* factoid) {
  if (factoid == nullptr) return 0;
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

int tallyreg(x12MainStructure& st, int& count) {
  // 1. Effects switched off are not removed in the final X-11 pass.
  if (st.effHol < 0) st.x11FinalHol = 0;
  if (st.effUser < 0) st.x11FinalUser = 0;
  if (st.effAo < 0) st.x11FinalAO = 0;
  if (st.effLs < 0) st.x11FinalLS = 0;
  if (st.effTc < 0) st.x11FinalTC = 0;
  const bool allOff = st.effTd < 0 && st.effHol < 0 && st.effUserSeas < 0 &&
                      st.effUser < 0 && st.effAo < 0 && st.effLs < 0 &&
                      st.effTc < 0;
  if (allOff && !st.x11FinalHol && !st.x11FinalUser && !st.x11FinalAO &&
      !st.x11FinalLS && !st.x11FinalTC)
    return 0;
  // 2-3. Count the regressors of each kind.
  count = 0;
  std::fill(std::begin(st.regCounts), std::end(st.regCounts), 0);
  int user = 0, userSeasonal = 0, u = 0;
  for (int i = 1; i <= st.regressorCount; ++i) {
    const int t = st.userTypedCount > 0 ? userJudgedType(st, i, u)
                                        : st.regressorTypes[i];
    if (among(t, {4,  5,  6,  7,  8,  9,  21, 22, 23, 24, 25,
                  26, 32, 33, 34, 35, 36, 37, 41, 42, 43})) {
      ++count;
      if (among(t, {4, 21, 32, 41, 42, 43})) ++st.regCounts[regCountTd];
      if (among(t, {5, 6, 9, 22, 23, 26, 33, 34, 37}))
        ++st.regCounts[regCountLengthOfPeriod];
      if (among(t, {7, 24, 35})) ++st.regCounts[regCountLeapYear];
    } else if (among(t, {10, 11, 12, 27, 29, 49})) {
      ++st.regCounts[regCountHoliday];
    } else if (among(t, {13, 16, 28})) {
      ++st.regCounts[regCountAO];
    } else if (among(t, {14, 15, 17})) {
      ++st.regCounts[regCountLS];
      if (t == kTypeRamp) ++st.regCounts[regCountRamp];
    } else if (among(t, {39, 40})) {
      ++st.regCounts[regCountTC];
    } else if (t == kTypeUserDefined) {
      if (st.effUser >= 0 || st.x11FinalUser) ++user;
    } else if (t == kTypeUserSeasonal) {
      ++userSeasonal;
    }
  }
  // 4. Each effect follows whether its regressors are in the model.
  const bool holidayOnWithout =
      st.effHol == 1 && st.regCounts[regCountHoliday] == 0;
  follow(st.effTd, count);
  follow(st.effHol, st.regCounts[regCountHoliday]);
  follow(st.effUserSeas, userSeasonal);
  follow(st.effUser, user);
  follow(st.effAo, st.regCounts[regCountAO]);
  follow(st.effLs, st.regCounts[regCountLS]);
  follow(st.effTc, st.regCounts[regCountTC]);
  if (user == 0) st.x11FinalUser = 0;
  if (st.regCounts[regCountAO] == 0) st.x11FinalAO = 0;
  if (st.regCounts[regCountLS] == 0) st.x11FinalLS = 0;
  if (st.regCounts[regCountTC] == 0) st.x11FinalTC = 0;
  if (holidayOnWithout) st.x11FinalHol = 0;
  // 5. Effects leave the series by X-11 only under the log or none.
  const double lambda = st.transformPower;
  if (!isMissing(lambda) && (dbleq(lambda, 0.0) || dbleq(lambda, 1.0)))
    return 0;
  std::int32_t* switches[] = {&st.effTd,   &st.effHol, &st.effUserSeas,
                              &st.effUser, &st.effAo,  &st.effLs,
                              &st.effTc};
  const bool any = std::any_of(std::begin(switches), std::end(switches),
                               [](std::int32_t* s) { return *s == 1; });
  if (any || st.x11FinalAO || st.x11FinalTC || st.x11FinalUser ||
      st.x11FinalHol) {
    xmsput(currentSession(), kCatX12, 2170, {});
    for (std::int32_t* s : switches)
      if (*s == 1) *s = 0;
  }
  st.x11FinalHol = st.x11FinalAO = st.x11FinalLS = st.x11FinalTC =
      st.x11FinalUser = 0;
  return 0;
}

int tdmonthf(x12MainStructure& st, int group) {
  if (group < 1 || group > st.groupCount) {
    st.f4Mode = 0;
    return 0;
  }
  const int rows = st.designRows;
  scratchBlocks work(st.scratchPool);
  double* T = work.doubles(static_cast<std::size_t>(rows) + 1);
  if (work.reportPending()) return 0;
  const int R = st.designRowLength;
  const int first = st.groupPointers[group - 1];
  const int last = std::min(st.groupPointers[group] - 1, first + 5);
  // The trading-day effect of the group's first six regressors (row t of
  // the design in T[t]).
  for (int i = first; i <= last; ++i) {
    const double b = st.regressorCoefficients[i];
    for (int t = 1; t <= rows; ++t)
      T[t] += b * st.designMatrix[static_cast<long>(t - 1) * R + i - 1];
  }
  invtrns(T + 1, rows, st.transformCode, st.transformPower, T + 1);
  if (st.monthTypeCodes == nullptr) return 0;
  std::int32_t found = 1;
  const int shift = st.yearStartLead - st.backcastCount;
  tdfill(st, st.monthTypeCodes + shift, T, st.backcastStart, 1, rows,
         st.decompositionMode, found);
  if (!found) st.f4Mode = std::max(st.f4Mode - 2, 0);
  return 0;
}

}  // namespace zov
