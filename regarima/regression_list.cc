/*
 * Keeps the ordered, grouped list of model regressors in step with the design matrix and the user
 * data while regressors are added, deleted, held out and brought back. addreg and delreg make the
 * list changes; fixout, fixback, rstusr, dellpy, addcal and otlcols work through them. fixout
 * subtracts the effect of the regressors it holds and fixback adds it back, so a pair of calls
 * needs the same kind and offset. Failure is told by the fatal flag of stepControl, which has to
 * be tested after a call.
 */
#include "regarima/regression_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/engine_helpers.h"
#include "regarima/indexed_list.h"
#include "regarima/labels.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr int kMax = kMostRegressors;

// Whether a regressor of type t in the group of that code is a user variable
// whose values are a column of the user data: the user-defined kinds, and,
// when the fixed regressors are held out (kind 1), every member of the
// user-defined group whatever type it was given (USERTYPE=AO is type 13).
// Those fixed members leave the user data with their regressor and come
// back with the whole group from the saved set, so they are returned once
// and the user data keep one column per member of the group.
bool userVariable(int t, std::int32_t groupCode, int kind) {
  return t == 18 || t == 38 || t == 49 ||
         (kind == 1 && groupCode == kGroupUserDefined);
}

bool inSet(int t, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), t) != set.end();
}

// One group per type: a second group of the type is a duplicate.
bool oneGroupType(int t) {
  return (t >= 2 && t <= 9) || (t >= 19 && t <= 26) || (t >= 30 && t <= 37);
}

// Pointer entry i - 1 holds the slot of regressor i. Label codes and parameters are read by slot;
// types, coefficients and fixed flags directly by regressor number.
int slotOf(const regressionLists& s, int i) {
  return s.regressorPointers[i - 1];
}
std::int32_t labelOf(const regressionLists& s, int i) {
  return s.regressorLabelCodes[slotOf(s, i)];
}
std::int32_t paramOf(const regressionLists& s, int i) {
  return s.regressorParameters[slotOf(s, i)];
}

// (p1, L1) > (p2, L2) in the order of parameters, then label codes.
bool after(std::int32_t p1, std::int32_t L1, std::int32_t p2, std::int32_t L2) {
  return p1 > p2 || (p1 == p2 && L1 > L2);
}

// 637/798 naming the refused regressor, and the fatal flag.
void duplicate(stepControl& state, const char* label) {
  xmsput(currentSession(), kCatX12, 798, {label});
  setfatal(state);
}

// The label of a regressor that is not in the list: its parameter label, or
// for an outlier kept in date order its message with the date, or its
// message alone.
void newLabel(const outputLabels& labels, const userRegressorTables& userTables,
              const seriesSpans& spans, int t, std::int32_t L, std::int32_t p,
              char (&text)[81]) {
  if (rgrnamt(labels, userTables, spans, t, L, p, text, sizeof text) > 0)
    return;
  if (datedOutlierType(t)) {
    char date[kDateLabelRoom];
    datlbl(dtadd(spans.seriesStart, labels.seasonalPeriod, p - 1),
           labels.seasonalPeriod, date);
    labelText(text, sizeof text, L, {date});
  } else {
    labelText(text, sizeof text, L);
  }
}

// Moves the design-matrix columns first..first+c-1 out of rows rows of row
// length R, in place.
void dropColumns(double* X, int rows, int R, int first, int c) {
  if (X == nullptr || c <= 0) return;
  // The write position never passes the read position, so one forward pass is enough. With R = 3,
  // first = 2 and c = 1, cells 0, 2, 3, 5 of two rows move to 0, 1, 2, 3.
  int to = 0;
  for (int r = 0; r < rows; ++r)
    for (int j = 1; j <= R; ++j)
      if (j < first || j >= first + c) X[to++] = X[r * R + j - 1];
}

}  // namespace

bool datedOutlierType(int type) {
  return inSet(type, {kTypeAO, kTypeLS, kTypeRamp, kTypeMissingValue, kTypeTC});
}

int regclr(regarimaWork& regarima, seriesPrepResults& prep) {
  lstinit(kMax, regarima.regressorPointers, regarima.regressorListCount);
  lstinit(kMax, regarima.groupPointers, regarima.groupCount);
  lstinit(kMax, regarima.groupCodePointers, regarima.groupCodeCount);
  std::fill(std::begin(regarima.regressorLabelCodes),
            std::end(regarima.regressorLabelCodes), 0);
  std::fill(std::begin(regarima.regressorParameters),
            std::end(regarima.regressorParameters), 0);
  std::fill(std::begin(regarima.groupCodes), std::end(regarima.groupCodes), 0);
  std::fill(std::begin(regarima.regressorFixed),
            std::end(regarima.regressorFixed), 0);
  regarima.regressorCount = 0;
  regarima.designRowLength = 1;
  regarima.regressorFixedSummary = 0;  // as fixsumm gives an empty list
  lstinit(kMax, regarima.heldGroupPointers, regarima.heldGroupCount);
  lstinit(kMax, regarima.heldPointers, regarima.heldCount);
  lstinit(52, regarima.userRegressorPointers, regarima.userRegressorCount);
  regarima.seasonalRegFlag = 0;
  regarima.tdInModel = 0;
  regarima.tdWithLeapYear = 0;
  prep.leapYearInTd = 0;
  regarima.lomInModel = 0;
  regarima.leapYearInModel = 0;
  return 0;
}

int addreg(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, double c, std::int32_t L, std::int32_t p,
           std::int32_t G, std::int32_t t, std::int32_t f) {
  const int n = regarima.groupCount;
  // 1-2. The group, or the place of a new one.  Every duplicate is found
  // before anything is inserted.
  int g = fndint(regarima.groupCodes, regarima.groupCodePointers, 1, n, G);
  const int newGroup = g > 0 ? 0 : 1;
  char text[81];
  if (newGroup) {
    g = n + 1;
    // Dated outlier groups stand together in ascending order of date, then label code. With such
    // groups at observations 10 and 30, a new one at 20 takes the place of the group at 30 and
    // pushes it back; one at 40 goes directly behind both. Without such a group the new one goes
    // last.
    if (datedOutlierType(t)) {
      bool passed = false;
      for (int i = 1; i <= n; ++i) {
        const int r = regarima.groupPointers[i - 1];
        if (datedOutlierType(regarima.regressorTypes[r])) {
          passed = true;
          if (paramOf(regarima, r) == p && labelOf(regarima, r) == L) {
            newLabel(labels, regarima, spans, t, L, p, text);
            duplicate(control, text);
            return 0;
          }
          if (after(paramOf(regarima, r), labelOf(regarima, r), p, L)) {
            g = i;
            break;
          }
        } else if (passed) {
          g = i;
          break;
        }
      }
    } else if (oneGroupType(t)) {
      for (int i = 1; i <= n; ++i) {
        if (regarima.regressorTypes[regarima.groupPointers[i - 1]] == t) {
          newLabel(labels, regarima, spans, t, L, p, text);
          duplicate(control, text);
          return 0;
        }
      }
    }
  }
  // 5. Duplicates by label.  The outliers kept in date order share their
  // label codes; their duplicates are found by date above.
  if (!inSet(t, {3, 8, 10, 11, 12, 16, 17, 27, 28, 29, 40}) &&
      !datedOutlierType(t)) {
    // The search covers the whole list, not only the group, so a label code already used in
    // another group is refused too.
    const int m =
        fndint(regarima.regressorLabelCodes, regarima.regressorPointers, 1,
               regarima.regressorListCount, L);
    if (m > 0) {
      rgrname(labels, regarima, spans, control, m, text, sizeof text);
      duplicate(control, text);
      return 0;
    }
  }
  // 6. The position k inside the group: old members s..e-1, e the new last
  // position.
  const int s = regarima.groupPointers[g - 1];
  // For a new group the range is empty: s equals e, the loops below do not run and the regressor
  // goes to position s. For a group added last, s is one past the last regressor.
  const int e = newGroup ? s : regarima.groupPointers[g];
  int k = e;
  // These types are kept in ascending parameter, then label code; types outside this set and the
  // seasonal one are appended at e. With parameters 5 and 12 at positions 3 and 4, a new 8 gets k
  // = 4 and a new 20 keeps k = 5.
  if (inSet(t, {16, 17, 40, 3, 8, 10, 11, 12, 27, 29, 46})) {
    for (int j = s; j < e; ++j) {
      if (paramOf(regarima, j) == p && labelOf(regarima, j) == L) {
        newLabel(labels, regarima, spans, t, L, p, text);
        duplicate(control, text);
        return 0;
      }
      if (after(paramOf(regarima, j), labelOf(regarima, j), p, L)) {
        k = j;
        break;
      }
    }
  } else if (t == 2 || t == 19 || t == 30) {
    const int base = labels.seasonalPeriod == 12 ? 513 : 525;
    for (int j = s; j < e; ++j) {
      const int season = labelOf(regarima, j) - base;
      if (season == L - base) return setfatal(control);
      if (season > L - base) {
        k = j;
        break;
      }
    }
  }
  // 3. An 81st regressor is refused with its name and the limit.  The
  // regressors come from the user's statements and data, so this is the
  // user's error: the series fails (its caller says it is not adjusted), the
  // step goes on with the next one and the list stays as it was.
  if (regarima.regressorCount >= kMax) {
    refusedName(labels, regarima, spans, t, L, p, text, sizeof text);
    xmsput(currentSession(), kCatX12, msgno::kTooManyRegressors, {text, kMax});
    return setfatal(control);
  }
  // Insertions: the group code, the group range, the regressor.
  if (newGroup) {
    insptr(control, 1, 1, g, kMax, kMax, regarima.groupCodePointers,
           regarima.groupCodeCount);
    if (control.fatal) return 0;
    insint(control, &G, g, regarima.groupCodePointers, regarima.groupCodeCount,
           regarima.groupCodes);
    if (control.fatal) return 0;
  }
  // With newGroup 1 a group of one member is opened at g; with 0 the existing group g grows by
  // one. The later groups start one position further on either way.
  insptr(control, newGroup, 1, g, kMax, kMax, regarima.groupPointers,
         regarima.groupCount);
  if (control.fatal) return 0;
  insptr(control, 1, 1, k, kMax, kMax, regarima.regressorPointers,
         regarima.regressorListCount);
  if (control.fatal) return 0;
  insint(control, &L, k, regarima.regressorPointers,
         regarima.regressorListCount, regarima.regressorLabelCodes);
  insint(control, &p, k, regarima.regressorPointers,
         regarima.regressorListCount, regarima.regressorParameters);
  if (control.fatal) return 0;
  regarima.regressorCount = regarima.regressorListCount;
  // The matrix itself is not rearranged here, so its cells fit the new row length only after the
  // columns have been filled again.
  regarima.designRowLength = regarima.regressorCount + 1;
  // 8. Coefficient, type and fixed flag open position k.
  for (int j = regarima.regressorCount; j > k; --j) {
    regarima.regressorCoefficients[j] = regarima.regressorCoefficients[j - 1];
    regarima.regressorTypes[j] = regarima.regressorTypes[j - 1];
    regarima.regressorFixed[j] = regarima.regressorFixed[j - 1];
  }
  regarima.regressorCoefficients[k] = c;
  regarima.regressorTypes[k] = t;
  regarima.regressorFixed[k] = f;
  return 0;
}

// Labels are removed through delint, the parallel arrays are shifted, the matrix is repacked and
// the groups are recounted. The group step reads the old groupPointers throughout, so these are
// overwritten last.
int delreg(regressionLists& regression, stepControl& control, int i, int rows,
           int c) {
  if (i <= 0 || c <= 0 || i + c - 1 > regression.regressorCount)
    return setfatal(control);
  const int R = regression.designRowLength;
  for (int j = i + c - 1; j >= i; --j) {
    // Deleting from the last to the first keeps the numbers of those still to be deleted valid.
    delint(control, j, regression.regressorLabelCodes,
           regression.regressorPointers, regression.regressorListCount);
    if (control.fatal) return 0;
  }
  // One slot per regressor: parameters, coefficients, types and fixed flags
  // of the later regressors move down by c.
  for (int j = i + c; j <= regression.regressorCount; ++j) {
    regression.regressorParameters[j - c] = regression.regressorParameters[j];
    regression.regressorCoefficients[j - c] =
        regression.regressorCoefficients[j];
    regression.regressorTypes[j - c] = regression.regressorTypes[j];
    regression.regressorFixed[j - c] = regression.regressorFixed[j];
  }
  regression.designRowLength -= c;
  regression.regressorCount = regression.designRowLength - 1;
  // R is the row length before the deletion. Rows beyond the given number would keep the old
  // layout while readers step by the new length.
  dropColumns(regression.designMatrix, rows, R, i, c);
  // Groups: shorten the groups that overlap the run and remove the ones
  // left empty, with their codes (from the last, so numbers stay valid).
  const int last = i + c - 1;
  std::int32_t kept[81];
  kept[0] = 1;
  int count = 0;
  for (int g = regression.groupCount; g >= 1; --g) {
    const int a = regression.groupPointers[g - 1],
              b = regression.groupPointers[g] - 1;
    if (i <= a && b <= last) {
      delint(control, g, regression.groupCodes, regression.groupCodePointers,
             regression.groupCodeCount);
      if (control.fatal) return 0;
    }
  }
  for (int g = 1; g <= regression.groupCount; ++g) {
    const int a = regression.groupPointers[g - 1],
              b = regression.groupPointers[g] - 1;
    // d is how many members of the group fall in the run. With starts 1, 4, 6 and regressors 3 to
    // 4 deleted, d is 1 for both groups and the new starts are 1, 3, 4.
    const int d = std::max(0, std::min(b, last) - std::max(a, i) + 1);
    // A group deleted whole gets no entry. Its code went in the loop above, so codes and ranges
    // keep the same numbering.
    if (d == b - a + 1) continue;
    ++count;
    kept[count] = kept[count - 1] + (b - a + 1 - d);
  }
  std::copy(kept, kept + count + 1, regression.groupPointers);
  if (count == 0) regression.groupPointers[1] = 1;
  regression.groupCount = count;
  return 0;
}

int delusr(userRegressorTables& userTables, userRegressorSettings& userSettings,
           stepControl& control, int k) {
  const int n = userTables.userRegressorCount;
  if (k < 1 || k > n) return setfatal(control);
  for (int j = k; j < n; ++j) {
    userTables.userRegressorLabels[j] = userTables.userRegressorLabels[j + 1];
    // Labels are indexed from 1 but types from 0, so the type of variable j stands at j - 1.
    userSettings.userRegressorTypes[j - 1] = userSettings.userRegressorTypes[j];
  }
  // The user data hold one column per variable, so the row length is the count before the
  // deletion.
  if (userSettings.userData != nullptr)
    dropColumns(userSettings.userData, userSettings.userDataRows, n, k, 1);
  userTables.userRegressorCount = n - 1;
  return 0;
}

// Each regressor taken is copied to the end of the held list and its coefficient times its column
// is added to the effect array. Only then is it deleted, since delreg overwrites position r and
// repacks the matrix.
int fixout(groupLayout& groupLayout, regarimaWork& regarima,
           seriesContext& seriesRec, stepControl& control, double* series,
           int offset, int rows, int kind) {
  const int W = groupLayout.workArrayLength;
  // A kind 1 call starts a new held list. A kind 2 call made while fixed regressors are held keeps
  // them and appends its own, with heldKinds telling the two apart, so where both are used the
  // kind 1 call has to come first.
  if (kind == 1 || regarima.heldCount == 0) {
    if (regarima.heldFixedEffect != nullptr)
      std::fill(regarima.heldFixedEffect, regarima.heldFixedEffect + W, 0.0);
    lstinit(kMax, regarima.heldPointers, regarima.heldCount);
    lstinit(kMax, regarima.heldGroupPointers, regarima.heldGroupCount);
    lstinit(kMax, regarima.heldGroupCodePointers, regarima.heldGroupCodeCount);
    std::fill(std::begin(regarima.heldCoefficients),
              std::end(regarima.heldCoefficients), 0.0);
    for (std::int32_t* a :
         {regarima.heldTypes, regarima.heldKinds, regarima.heldLabelCodes,
          regarima.heldGroupCodes, regarima.heldParameters})
      std::fill(a, a + 81, 0);
  }
  if (kind == 2 && regarima.heldAllEffect != nullptr)
    std::fill(regarima.heldAllEffect, regarima.heldAllEffect + W, 0.0);
  if (regarima.groupCount == 0) return 0;
  double* effect =
      kind == 1 ? regarima.heldFixedEffect : regarima.heldAllEffect;
  // Groups and members are visited from the last to the first, so deletions do not shift those
  // still to come. The held list is therefore reversed: groups (1, 2) and (3) are stored as 3, 2,
  // 1.
  for (int g = regarima.groupCount; g >= 1; --g) {
    const std::int32_t code =
        regarima.groupCodes[regarima.groupCodePointers[g - 1]];
    int taken = 0;
    const int a = regarima.groupPointers[g - 1],
              b = regarima.groupPointers[g] - 1;
    for (int r = b; r >= a; --r) {
      if (kind != 2 && regarima.regressorFixed[r] == 0) continue;
      const std::int32_t L = labelOf(regarima, r), p = paramOf(regarima, r);
      const int h = regarima.heldCount + 1;
      insptr(control, 1, 1, h, kMax, kMax, regarima.heldPointers,
             regarima.heldCount);
      if (control.fatal) return 0;
      insint(control, &L, h, regarima.heldPointers, regarima.heldCount,
             regarima.heldLabelCodes);
      insint(control, &p, h, regarima.heldPointers, regarima.heldCount,
             regarima.heldParameters);
      if (control.fatal) return 0;
      regarima.heldCoefficients[h] = regarima.regressorCoefficients[r];
      regarima.heldTypes[h] = regarima.regressorTypes[r];
      regarima.heldKinds[h] = kind;
      const int t = regarima.regressorTypes[r];
      // A constant (type 1) taken by a kind 2 call adds nothing to the effect, so its level stays
      // in the series; a fixed constant taken by a kind 1 call is removed with the rest.
      if (effect != nullptr && regarima.designMatrix != nullptr &&
          (kind == 1 || t != 1)) {
        const int R = regarima.designRowLength;
        for (int row = 0; row < rows; ++row)
          effect[row] += regarima.regressorCoefficients[r] *
                         regarima.designMatrix[row * R + r - 1];
      }
      // The member's place in its group serves as its user variable number. Deletions so far
      // touched only later members, so r - a + 1 is still the right column.
      if (userVariable(t, code, kind)) {
        delusr(regarima, seriesRec, control, r - a + 1);
        if (control.fatal) return 0;
      }
      delreg(regarima, control, r, rows, 1);
      if (control.fatal) return 0;
      ++taken;
    }
    if (taken > 0) {
      const int h = regarima.heldGroupCodeCount + 1;
      insptr(control, 1, 1, h, kMax, kMax, regarima.heldGroupCodePointers,
             regarima.heldGroupCodeCount);
      if (control.fatal) return 0;
      insint(control, &code, h, regarima.heldGroupCodePointers,
             regarima.heldGroupCodeCount, regarima.heldGroupCodes);
      insptr(control, 1, taken, regarima.heldGroupCount + 1, kMax, kMax,
             regarima.heldGroupPointers, regarima.heldGroupCount);
      if (control.fatal) return 0;
    }
  }
  // With offset 12, series[0] loses effect[12], series[1] loses effect[13] and so on through the
  // model span.
  if (regarima.heldCount > 0 && effect != nullptr)
    for (int i = 1; i <= seriesRec.modelSpanLength; ++i)
      series[i - 1] -= effect[i - 1 + offset];
  return 0;
}

// Ordinary regressors go back one at a time through addreg, marked fixed for kind 1 and free for
// kind 2. User variables are only counted here and return from the saved set through rstusr,
// together with their data. The design matrix is not refilled.
int fixback(groupLayout& groupLayout, outputLabels& labels,
            regarimaWork& regarima, seriesContext& seriesRec,
            stepControl& control, double* series, int offset, int set,
            int kind) {
  if (regarima.heldGroupCount == 0) return 0;
  int userGroups = 0;
  // fixout stored the regressors back to front, so walking backward adds them in their former
  // order.
  for (int hg = regarima.heldGroupCount; hg >= 1; --hg) {
    const std::int32_t code =
        regarima.heldGroupCodes[regarima.heldGroupCodePointers[hg - 1]];
    for (int h = regarima.heldGroupPointers[hg] - 1;
         h >= regarima.heldGroupPointers[hg - 1]; --h) {
      // The held group list is not shortened here, so a later call still meets groups whose
      // members have gone back; h > heldCount passes over them. Regressors of the other kind stay
      // held.
      if (h > regarima.heldCount || regarima.heldKinds[h] != kind) continue;
      const int t = regarima.heldTypes[h];
      if (userVariable(t, code, kind)) {
        ++userGroups;
      } else {
        addreg(labels, regarima, seriesRec, control,
               regarima.heldCoefficients[h],
               regarima.heldLabelCodes[regarima.heldPointers[h - 1]],
               regarima.heldParameters[regarima.heldPointers[h - 1]], code, t,
               kind == 1 ? 1 : 0);
        if (control.fatal) return 0;
      }
      // The held-out parameters share the pointer array: keep them in step.
      for (int j = regarima.heldPointers[h - 1];
           j < regarima.heldPointers[regarima.heldCount] - 1; ++j)
        regarima.heldParameters[j] = regarima.heldParameters[j + 1];
      delint(control, h, regarima.heldLabelCodes, regarima.heldPointers,
             regarima.heldCount);
      if (control.fatal) return 0;
    }
  }
  // Without userFixedFlag, only a kind 2 call that met a user variable restores the set.
  if (seriesRec.userFixedFlag != 0 || (kind == 2 && userGroups > 0)) {
    rstusr(groupLayout, labels, regarima, seriesRec, control, set, kind);
    if (control.fatal) return 0;
  }
  const double* effect =
      kind == 1 ? regarima.heldFixedEffect : regarima.heldAllEffect;
  if (effect != nullptr)
    for (int i = 1; i <= seriesRec.modelSpanLength; ++i)
      series[i - 1] += effect[i - 1 + offset];
  return 0;
}

// The current coefficients of the user group are first written into the saved set, then the group
// is deleted and the variables are added anew from the set. Values changed since the set was saved
// are thus carried over.
int rstusr(groupLayout& groupLayout, outputLabels& labelsRec,
           regarimaWork& regarima, seriesContext& series, stepControl& control,
           int set, int kind) {
  x12MainStructure::userRegressorSet& a = regarima.userRegressorSets[set];
  if (regarima.userRegressorCount > 0) {
    for (int g = regarima.groupCount; g >= 1; --g) {
      const int first = regarima.groupPointers[g - 1];
      const int t = regarima.regressorTypes[first];
      const std::int32_t code =
          regarima.groupCodes[regarima.groupCodePointers[g - 1]];
      if (t != 49 && t != 38 && t != 18 && code != kGroupUserDefined) continue;
      const int last = regarima.groupPointers[g] - 1;
      for (int r = first; r <= last; ++r) {
        const std::int32_t L = labelOf(regarima, r);
        // The label code is also the index of the saved coefficient, so it has to lie in 1 to 52
        // and be one of the set's labels.
        if (L < 1 || L > 52 ||
            std::find(a.labels + 1, a.labels + 53, L) == a.labels + 53)
          return setfatal(control);
        a.coefficients[L] = regarima.regressorCoefficients[r];
      }
      // The old group has to go before the set is added: addreg refuses a type 18 variable whose
      // label code is still in the list.
      delreg(regarima, control, first, regarima.designRows, last - first + 1);
      if (control.fatal) return 0;
      break;
    }
  }
  // The saved block holds workArrayLength x 52 values; the user data hold
  // userDataRows x dataRegressorCount, and no more is written there.
  if (a.data != nullptr && series.userData != nullptr)
    std::copy_n(
        a.data,
        std::min(static_cast<std::size_t>(groupLayout.workArrayLength) * 52,
                 static_cast<std::size_t>(std::max(series.userDataRows, 0)) *
                     static_cast<std::size_t>(
                         std::max(series.dataRegressorCount, 0))),
        series.userData);
  for (int i = 1; i <= 52; ++i) {
    series.userRegressorTypes[i - 1] = a.types[i];
    regarima.userRegressorLabels[i] = a.labels[i];
  }
  regarima.userRegressorCount = a.count;
  for (int i = 1; i <= a.count; ++i) {
    // A kind 2 call leaves out the variables marked fixed in the set, although userRegressorCount
    // and the copied data still include them.
    if (kind == 2 && a.fixed[i] != 0) continue;
    // Each variable comes back with the type it was given (USERTYPE=AO is
    // type 13 ...); a set without types gives the user-defined type.
    addreg(labelsRec, regarima, series, control, a.coefficients[i], a.labels[i],
           0, kGroupUserDefined, a.types[i] > 0 ? a.types[i] : kTypeUserDefined,
           a.fixed[i]);
    if (control.fatal) return 0;
  }
  return 0;
}

int dellpy(regressionLists& regression, stepControl& control,
           std::int32_t& adjustmentKind, int rows) {
  if (adjustmentKind == 0) adjustmentKind = 4;
  // delreg renumbers the list, so the search starts again after each deletion and ends when none
  // of the four label codes is found.
  while (!control.fatal) {
    int m = 0;
    for (std::int32_t L : {304, 305, 308, 306}) {
      m = fndint(regression.regressorLabelCodes, regression.regressorPointers,
                 1, regression.regressorListCount, L);
      if (m > 0) break;
    }
    if (m == 0) break;
    delreg(regression, control, m, rows, 1);
  }
  return 0;
}

int fixsumm(regressionLists& state) {
  int valued = 0, fixed = 0;
  for (int i = 1; i <= state.regressorCount; ++i) {
    if (notFinite(state.regressorCoefficients[i])) continue;
    ++valued;
    if (state.regressorFixed[i] != 0) ++fixed;
  }
  int summary = 0;
  // With three regressors of which two have values, both fixed, the summary is 2; it is 3 only
  // when the third is valued and fixed too.
  if (valued > 0) summary = fixed == 0 ? 1 : 2;
  if (valued > 0 && valued == state.regressorCount && fixed == valued)
    summary = 3;
  state.regressorFixedSummary = summary;
  return summary;
}

int addcal(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, int stockDay, seriesDate, int skip, int window,
           int, int tradingDayKind, int holiday, int windowEnd) {
  // A holiday takes the whole call: skip is not looked at and no trading-day regressor is added.
  if (holiday != 0) {
    if (windowEnd == 0)
      return addreg(labels, regarima, spans, control, kMissing, 347, window,
                    309, 10, 0);
    return addreg(labels, regarima, spans, control, kMissing, 348,
                  window - windowEnd, 328, 29, 0);
  }
  if (tradingDayKind == 0 || skip != 0) return 0;
  if (tradingDayKind == 4 || tradingDayKind == 5)
    return addreg(labels, regarima, spans, control, kMissing, 545, 0, 303, 41,
                  0);
  // The six regressors carry label codes 538 to 543 for every kind that gets here. Only kind 3
  // stores the stock day and uses group 307 with type 8; the others use group 303 and type 4 with
  // parameter 0.
  const bool stock = tradingDayKind == 3;
  for (int i = 1; i <= 6 && !control.fatal; ++i)
    addreg(labels, regarima, spans, control, kMissing, 537 + i,
           stock ? stockDay : 0, stock ? 307 : 303, stock ? 8 : 4, 0);
  return 0;
}

int otlcols(outputLabels& labels, regarimaWork& regarima, seriesContext& series,
            stepControl& control, seriesDate start, int rows, int o, int first,
            int& last) {
  if (first < 1 || last < first || last >= regarima.designRowLength)
    return setfatal(control);
  const int n = series.modelSpanLength;
  int b = first;
  while (b <= last) {
    // The row length is read anew on each pass because delreg shortens the rows.
    const int R = regarima.designRowLength;
    const std::int32_t L = labelOf(regarima, b), p = paramOf(regarima, b);
    const int t = regarima.regressorTypes[b];
    double* X = regarima.designMatrix;
    auto cell = [&](int r) -> double& { return X[(r - 1) * R + b - 1]; };
    int d = p;
    bool inside = false;
    if (L == 340 || L == 342) {
      // d counts from the first matrix row. Types 16 and 28 count from the start of the span, so
      // the offset is added: with o = 12, parameter 3 means row 15.
      if (t == 16 || t == 28) d += o;
      inside = o < d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r) cell(r) = r == d ? 1.0 : 0.0;
    } else if (L == 343) {
      if (t == 17) d += o;
      // The column is -1 before d and 0 from d on. At d = o + 1 it would be 0 over the whole span,
      // so the earliest position accepted is o + 2: with o = 12 and n = 48, d may run from 14 to
      // 60.
      inside = o + 2 <= d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r) cell(r) = r < d ? -1.0 : 0.0;
    } else if (L == 344) {
      if (t == 40) d += o;
      // The column is 1 at d and then shrinks by tcRate per row, each cell computed from the row
      // before, so rows have to be filled in ascending order. A rate of 0.7 gives 1, 0.7, 0.49.
      inside = o < d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r)
          cell(r) = r < d ? 0.0 : r == d ? 1.0 : cell(r - 1) * series.tcRate;
    } else if (L != 346) {
      char text[81];
      rgrname(labels, regarima, series, control, b, text, sizeof text);
      xmsput(currentSession(), kCatX12, 805, {text});
      return setfatal(control);
    }
    if (inside) {
      ++b;
      continue;
    }
    // Outside the span: report and delete; the next regressor takes b.
    char date[kDateLabelRoom], text[23];
    datlbl(dtadd(start, labels.seasonalPeriod, d - 1), labels.seasonalPeriod,
           date);
    labelText(text, sizeof text, L, {date});
    // A label 343 outlier just one step outside its range gets a message of its own: with o = 12
    // and n = 48 these are d = 13 and d = 61.
    const bool edge = L == 343 && (d == o + 1 || d == o + n + 1);
    xmsput(currentSession(), kCatX12, edge ? 801 : 800, {text});
    delreg(regarima, control, b, rows, 1);
    if (control.fatal) return 0;
    --last;
  }
  return 0;
}

int cmbsrs(seriesSelections& state, double* result, const double* a,
           const double* b, int first, int last) {
  for (int i = first; i <= last; ++i)
    result[i] = state.decompositionMode != DecompositionMode::kMultiplicative
                    ? a[i] + b[i]
                    : a[i] * b[i];
  return 0;
}

int findGroup(regressionLists& state, std::int32_t code) {
  return fndint(state.groupCodes, state.groupCodePointers, 1, state.groupCount,
                code);
}

int groupAnyFixed(regressionLists& state, int g) {
  // A g of 0, as findGroup gives for an absent group, yields 0, so its result can be passed
  // straight in.
  if (g < 1 || g > state.groupCount) return 0;
  return anyflg(state.regressorFixed, state.groupPointers[g - 1],
                state.groupPointers[g] - 1);
}

bool inUserGroup(const regressionLists& state, int i) {
  for (int g = 1; g <= state.groupCount; ++g)
    if (state.groupPointers[g - 1] <= i && i < state.groupPointers[g])
      return state.groupCodes[state.groupCodePointers[g - 1]] ==
             kGroupUserDefined;
  return false;
}

int userJudgedType(const regressionLists& regression,
                   const userRegressorSettings& userSettings, int i, int& u) {
  const int t = regression.regressorTypes[i];
  if (t != kTypeUserDefined && t != kTypeUserSeasonal &&
      t != kTypeUserHoliday && !inUserGroup(regression, i))
    return t;
  // Callers have to go through the regressors in ascending order with one u, since each user
  // variable uses up an entry. With types 18, 38, 18 and entries 13, 0, 49 the results are 13, 38,
  // 49. Past the 52nd entry a type 18 variable is judged as 0.
  const int listed = u >= 0 && u < 52 ? userSettings.userRegressorTypes[u] : 0;
  ++u;
  return t == kTypeUserDefined ? listed : t;
}

}  // namespace zov
