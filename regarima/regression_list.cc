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

constexpr int kMax = 80;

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

int slotOf(const regressionLists& s, int i) {
  return s.regressorPointers[i - 1];
}
std::int32_t labelOf(const x12MainStructure& s, int i) {
  return s.regressorLabelCodes[slotOf(s, i)];
}
std::int32_t paramOf(const x12MainStructure& s, int i) {
  return s.regressorParameters[slotOf(s, i)];
}

// (p1, L1) > (p2, L2) in the order of parameters, then label codes.
bool after(std::int32_t p1, std::int32_t L1, std::int32_t p2, std::int32_t L2) {
  return p1 > p2 || (p1 == p2 && L1 > L2);
}

// 637/798 naming the refused regressor, and the fatal flag.
void duplicate(x12MainStructure& state, const char* label) {
  xmsput(currentSession(), kCatX12, 798, {label});
  setfatal(state);
}

// The label of a regressor that is not in the list: its parameter label, or
// for an outlier kept in date order its message with the date, or its
// message alone.
void newLabel(x12MainStructure& state, int t, std::int32_t L, std::int32_t p,
              char (&text)[81]) {
  if (rgrnamt(state, t, L, p, text, sizeof text) > 0) return;
  if (datedOutlierType(t)) {
    char date[8];
    datlbl(dtadd(state.seriesStart, state.seasonalPeriod, p - 1),
           state.seasonalPeriod, date);
    labelText(text, sizeof text, L, {date});
  } else {
    labelText(text, sizeof text, L);
  }
}

// Moves the design-matrix columns first..first+c-1 out of rows rows of row
// length R, in place.
void dropColumns(double* X, int rows, int R, int first, int c) {
  if (X == nullptr || c <= 0) return;
  int to = 0;
  for (int r = 0; r < rows; ++r)
    for (int j = 1; j <= R; ++j)
      if (j < first || j >= first + c) X[to++] = X[r * R + j - 1];
}

}  // namespace

bool datedOutlierType(int type) {
  return inSet(type, {kTypeAO, kTypeLS, kTypeRamp, kTypeMissingValue, kTypeTC});
}

int regclr(x12MainStructure& state) {
  lstinit(kMax, state.regressorPointers, state.regressorListCount);
  lstinit(kMax, state.groupPointers, state.groupCount);
  lstinit(kMax, state.groupCodePointers, state.groupCodeCount);
  std::fill(std::begin(state.regressorLabelCodes),
            std::end(state.regressorLabelCodes), 0);
  std::fill(std::begin(state.regressorParameters),
            std::end(state.regressorParameters), 0);
  std::fill(std::begin(state.groupCodes), std::end(state.groupCodes), 0);
  std::fill(std::begin(state.regressorFixed), std::end(state.regressorFixed),
            0);
  state.regressorCount = 0;
  state.designRowLength = 1;
  lstinit(kMax, state.heldGroupPointers, state.heldGroupCount);
  lstinit(kMax, state.heldPointers, state.heldCount);
  lstinit(52, state.userRegressorPointers, state.userRegressorCount);
  state.seasonalRegFlag = 0;
  state.tdInModel = 0;
  state.tdWithLeapYear = 0;
  state.leapYearInTd = 0;
  state.lomInModel = 0;
  state.leapYearInModel = 0;
  return 0;
}

int addreg(x12MainStructure& state, double c, std::int32_t L, std::int32_t p,
           std::int32_t G, std::int32_t t, std::int32_t f) {
  const int n = state.groupCount;
  // 1-2. The group, or the place of a new one.  Every duplicate is found
  // before anything is inserted.
  int g = fndint(state.groupCodes, state.groupCodePointers, 1, n, G);
  const int newGroup = g > 0 ? 0 : 1;
  char text[81];
  if (newGroup) {
    g = n + 1;
    if (datedOutlierType(t)) {
      bool passed = false;
      for (int i = 1; i <= n; ++i) {
        const int r = state.groupPointers[i - 1];
        if (datedOutlierType(state.regressorTypes[r])) {
          passed = true;
          if (paramOf(state, r) == p && labelOf(state, r) == L) {
            newLabel(state, t, L, p, text);
            duplicate(state, text);
            return 0;
          }
          if (after(paramOf(state, r), labelOf(state, r), p, L)) {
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
        if (state.regressorTypes[state.groupPointers[i - 1]] == t) {
          newLabel(state, t, L, p, text);
          duplicate(state, text);
          return 0;
        }
      }
    }
  }
  // 5. Duplicates by label.  The outliers kept in date order share their
  // label codes; their duplicates are found by date above.
  if (!inSet(t, {3, 8, 10, 11, 12, 16, 17, 27, 28, 29, 40}) &&
      !datedOutlierType(t)) {
    const int m = fndint(state.regressorLabelCodes, state.regressorPointers, 1,
                         state.regressorListCount, L);
    if (m > 0) {
      rgrname(state, m, text, sizeof text);
      duplicate(state, text);
      return 0;
    }
  }
  // 6. The position k inside the group: old members s..e-1, e the new last
  // position.
  const int s = state.groupPointers[g - 1];
  const int e = newGroup ? s : state.groupPointers[g];
  int k = e;
  if (inSet(t, {16, 17, 40, 3, 8, 10, 11, 12, 27, 29, 46})) {
    for (int j = s; j < e; ++j) {
      if (paramOf(state, j) == p && labelOf(state, j) == L) {
        newLabel(state, t, L, p, text);
        duplicate(state, text);
        return 0;
      }
      if (after(paramOf(state, j), labelOf(state, j), p, L)) {
        k = j;
        break;
      }
    }
  } else if (t == 2 || t == 19 || t == 30) {
    const int base = state.seasonalPeriod == 12 ? 513 : 525;
    for (int j = s; j < e; ++j) {
      const int season = labelOf(state, j) - base;
      if (season == L - base) return setfatal(state);
      if (season > L - base) {
        k = j;
        break;
      }
    }
  }
  // 3. An 81st regressor: the insertions below then fail on the limits.
  if (state.regressorCount >= kMax) {
    rgrnamt(state, t, L, p, text, sizeof text);
    xmsput(currentSession(), kCatX12, msgno::kTooManyRegressors, {text, kMax});
    xrcset(kRcInternal, kRcKindInternal);
  }
  // Insertions: the group code, the group range, the regressor.
  if (newGroup) {
    insptr(state, 1, 1, g, kMax, kMax, state.groupCodePointers,
           state.groupCodeCount);
    if (state.fatal) return 0;
    insint(state, &G, g, state.groupCodePointers, state.groupCodeCount,
           state.groupCodes);
    if (state.fatal) return 0;
  }
  insptr(state, newGroup, 1, g, kMax, kMax, state.groupPointers,
         state.groupCount);
  if (state.fatal) return 0;
  insptr(state, 1, 1, k, kMax, kMax, state.regressorPointers,
         state.regressorListCount);
  if (state.fatal) return 0;
  insint(state, &L, k, state.regressorPointers, state.regressorListCount,
         state.regressorLabelCodes);
  insint(state, &p, k, state.regressorPointers, state.regressorListCount,
         state.regressorParameters);
  if (state.fatal) return 0;
  state.regressorCount = state.regressorListCount;
  state.designRowLength = state.regressorCount + 1;
  // 8. Coefficient, type and fixed flag open position k.
  for (int j = state.regressorCount; j > k; --j) {
    state.regressorCoefficients[j] = state.regressorCoefficients[j - 1];
    state.regressorTypes[j] = state.regressorTypes[j - 1];
    state.regressorFixed[j] = state.regressorFixed[j - 1];
  }
  state.regressorCoefficients[k] = c;
  state.regressorTypes[k] = t;
  state.regressorFixed[k] = f;
  return 0;
}

int delreg(x12MainStructure& state, int i, int rows, int c) {
  if (i <= 0 || c <= 0 || i + c - 1 > state.regressorCount)
    return setfatal(state);
  const int R = state.designRowLength;
  for (int j = i + c - 1; j >= i; --j) {
    delint(state, j, state.regressorLabelCodes, state.regressorPointers,
           state.regressorListCount);
    if (state.fatal) return 0;
  }
  // One slot per regressor: parameters, coefficients, types and fixed flags
  // of the later regressors move down by c.
  for (int j = i + c; j <= state.regressorCount; ++j) {
    state.regressorParameters[j - c] = state.regressorParameters[j];
    state.regressorCoefficients[j - c] = state.regressorCoefficients[j];
    state.regressorTypes[j - c] = state.regressorTypes[j];
    state.regressorFixed[j - c] = state.regressorFixed[j];
  }
  state.designRowLength -= c;
  state.regressorCount = state.designRowLength - 1;
  dropColumns(state.designMatrix, rows, R, i, c);
  // Groups: shorten the groups that overlap the run and remove the ones
  // left empty, with their codes (from the last, so numbers stay valid).
  const int last = i + c - 1;
  std::int32_t kept[81];
  kept[0] = 1;
  int count = 0;
  for (int g = state.groupCount; g >= 1; --g) {
    const int a = state.groupPointers[g - 1], b = state.groupPointers[g] - 1;
    if (i <= a && b <= last) {
      delint(state, g, state.groupCodes, state.groupCodePointers,
             state.groupCodeCount);
      if (state.fatal) return 0;
    }
  }
  for (int g = 1; g <= state.groupCount; ++g) {
    const int a = state.groupPointers[g - 1], b = state.groupPointers[g] - 1;
    const int d = std::max(0, std::min(b, last) - std::max(a, i) + 1);
    if (d == b - a + 1) continue;
    ++count;
    kept[count] = kept[count - 1] + (b - a + 1 - d);
  }
  std::copy(kept, kept + count + 1, state.groupPointers);
  if (count == 0) state.groupPointers[1] = 1;
  state.groupCount = count;
  return 0;
}

int delusr(x12MainStructure& state, int k) {
  const int n = state.userRegressorCount;
  if (k < 1 || k > n) return setfatal(state);
  for (int j = k; j < n; ++j) {
    state.userRegressorLabels[j] = state.userRegressorLabels[j + 1];
    state.userRegressorTypes[j - 1] = state.userRegressorTypes[j];
  }
  if (state.userData != nullptr)
    dropColumns(state.userData, state.userDataRows, n, k, 1);
  state.userRegressorCount = n - 1;
  return 0;
}

int fixout(x12MainStructure& state, double* series, int offset, int rows,
           int kind) {
  const int W = state.workArrayLength;
  if (kind == 1 || state.heldCount == 0) {
    if (state.heldFixedEffect != nullptr)
      std::fill(state.heldFixedEffect, state.heldFixedEffect + W, 0.0);
    lstinit(kMax, state.heldPointers, state.heldCount);
    lstinit(kMax, state.heldGroupPointers, state.heldGroupCount);
    lstinit(kMax, state.heldGroupCodePointers, state.heldGroupCodeCount);
    std::fill(std::begin(state.heldCoefficients),
              std::end(state.heldCoefficients), 0.0);
    for (std::int32_t* a :
         {state.heldTypes, state.heldKinds, state.heldLabelCodes,
          state.heldGroupCodes, state.heldParameters})
      std::fill(a, a + 81, 0);
  }
  if (kind == 2 && state.heldAllEffect != nullptr)
    std::fill(state.heldAllEffect, state.heldAllEffect + W, 0.0);
  if (state.groupCount == 0) return 0;
  double* effect = kind == 1 ? state.heldFixedEffect : state.heldAllEffect;
  for (int g = state.groupCount; g >= 1; --g) {
    const std::int32_t code = state.groupCodes[state.groupCodePointers[g - 1]];
    int taken = 0;
    const int a = state.groupPointers[g - 1], b = state.groupPointers[g] - 1;
    for (int r = b; r >= a; --r) {
      if (kind != 2 && state.regressorFixed[r] == 0) continue;
      const std::int32_t L = labelOf(state, r), p = paramOf(state, r);
      const int h = state.heldCount + 1;
      insptr(state, 1, 1, h, kMax, kMax, state.heldPointers, state.heldCount);
      if (state.fatal) return 0;
      insint(state, &L, h, state.heldPointers, state.heldCount,
             state.heldLabelCodes);
      insint(state, &p, h, state.heldPointers, state.heldCount,
             state.heldParameters);
      if (state.fatal) return 0;
      state.heldCoefficients[h] = state.regressorCoefficients[r];
      state.heldTypes[h] = state.regressorTypes[r];
      state.heldKinds[h] = kind;
      const int t = state.regressorTypes[r];
      if (effect != nullptr && state.designMatrix != nullptr &&
          (kind == 1 || t != 1)) {
        const int R = state.designRowLength;
        for (int row = 0; row < rows; ++row)
          effect[row] += state.regressorCoefficients[r] *
                         state.designMatrix[row * R + r - 1];
      }
      if (userVariable(t, code, kind)) {
        delusr(state, r - a + 1);
        if (state.fatal) return 0;
      }
      delreg(state, r, rows, 1);
      if (state.fatal) return 0;
      ++taken;
    }
    if (taken > 0) {
      const int h = state.heldGroupCodeCount + 1;
      insptr(state, 1, 1, h, kMax, kMax, state.heldGroupCodePointers,
             state.heldGroupCodeCount);
      if (state.fatal) return 0;
      insint(state, &code, h, state.heldGroupCodePointers,
             state.heldGroupCodeCount, state.heldGroupCodes);
      insptr(state, 1, taken, state.heldGroupCount + 1, kMax, kMax,
             state.heldGroupPointers, state.heldGroupCount);
      if (state.fatal) return 0;
    }
  }
  if (state.heldCount > 0 && effect != nullptr)
    for (int i = 1; i <= state.modelSpanLength; ++i)
      series[i - 1] -= effect[i - 1 + offset];
  return 0;
}

int fixback(x12MainStructure& state, double* series, int offset, int set,
            int kind) {
  if (state.heldGroupCount == 0) return 0;
  int userGroups = 0;
  for (int hg = state.heldGroupCount; hg >= 1; --hg) {
    const std::int32_t code =
        state.heldGroupCodes[state.heldGroupCodePointers[hg - 1]];
    for (int h = state.heldGroupPointers[hg] - 1;
         h >= state.heldGroupPointers[hg - 1]; --h) {
      if (h > state.heldCount || state.heldKinds[h] != kind) continue;
      const int t = state.heldTypes[h];
      if (userVariable(t, code, kind)) {
        ++userGroups;
      } else {
        addreg(state, state.heldCoefficients[h],
               state.heldLabelCodes[state.heldPointers[h - 1]],
               state.heldParameters[state.heldPointers[h - 1]], code, t,
               kind == 1 ? 1 : 0);
        if (state.fatal) return 0;
      }
      // The held-out parameters share the pointer array: keep them in step.
      for (int j = state.heldPointers[h - 1];
           j < state.heldPointers[state.heldCount] - 1; ++j)
        state.heldParameters[j] = state.heldParameters[j + 1];
      delint(state, h, state.heldLabelCodes, state.heldPointers,
             state.heldCount);
      if (state.fatal) return 0;
    }
  }
  if (state.userFixedFlag != 0 || (kind == 2 && userGroups > 0)) {
    rstusr(state, set, kind);
    if (state.fatal) return 0;
  }
  const double* effect =
      kind == 1 ? state.heldFixedEffect : state.heldAllEffect;
  if (effect != nullptr)
    for (int i = 1; i <= state.modelSpanLength; ++i)
      series[i - 1] += effect[i - 1 + offset];
  return 0;
}

int rstusr(x12MainStructure& state, int set, int kind) {
  x12MainStructure::userRegressorSet& a = state.userRegressorSets[set];
  if (state.userRegressorCount > 0) {
    for (int g = state.groupCount; g >= 1; --g) {
      const int first = state.groupPointers[g - 1];
      const int t = state.regressorTypes[first];
      const std::int32_t code =
          state.groupCodes[state.groupCodePointers[g - 1]];
      if (t != 49 && t != 38 && t != 18 && code != kGroupUserDefined) continue;
      const int last = state.groupPointers[g] - 1;
      for (int r = first; r <= last; ++r) {
        const std::int32_t L = labelOf(state, r);
        if (L < 1 || L > 52 ||
            std::find(a.labels + 1, a.labels + 53, L) == a.labels + 53)
          return setfatal(state);
        a.coefficients[L] = state.regressorCoefficients[r];
      }
      delreg(state, first, state.designRows, last - first + 1);
      if (state.fatal) return 0;
      break;
    }
  }
  // The saved block holds workArrayLength x 52 values; the user data hold
  // userDataRows x dataRegressorCount, and no more is written there.
  if (a.data != nullptr && state.userData != nullptr)
    std::copy_n(
        a.data,
        std::min(static_cast<std::size_t>(state.workArrayLength) * 52,
                 static_cast<std::size_t>(std::max(state.userDataRows, 0)) *
                     static_cast<std::size_t>(
                         std::max(state.dataRegressorCount, 0))),
        state.userData);
  for (int i = 1; i <= 52; ++i) {
    state.userRegressorTypes[i - 1] = a.types[i];
    state.userRegressorLabels[i] = a.labels[i];
  }
  state.userRegressorCount = a.count;
  for (int i = 1; i <= a.count; ++i) {
    if (kind == 2 && a.fixed[i] != 0) continue;
    // Each variable comes back with the type it was given (USERTYPE=AO is
    // type 13 ...); a set without types gives the user-defined type.
    addreg(state, a.coefficients[i], a.labels[i], 0, kGroupUserDefined,
           a.types[i] > 0 ? a.types[i] : 18, a.fixed[i]);
    if (state.fatal) return 0;
  }
  return 0;
}

int dellpy(x12MainStructure& state, std::int32_t& adjustmentKind, int rows) {
  if (adjustmentKind == 0) adjustmentKind = 4;
  while (!state.fatal) {
    int m = 0;
    for (std::int32_t L : {304, 305, 308, 306}) {
      m = fndint(state.regressorLabelCodes, state.regressorPointers, 1,
                 state.regressorListCount, L);
      if (m > 0) break;
    }
    if (m == 0) break;
    delreg(state, m, rows, 1);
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
  if (valued > 0) summary = fixed == 0 ? 1 : 2;
  if (valued > 0 && valued == state.regressorCount && fixed == valued)
    summary = 3;
  state.regressorFixedSummary = summary;
  return summary;
}

int addcal(x12MainStructure& state, int stockDay, seriesDate, int skip,
           int window, int, int tradingDayKind, int holiday, int windowEnd) {
  if (holiday != 0) {
    if (windowEnd == 0) return addreg(state, kMissing, 347, window, 309, 10, 0);
    return addreg(state, kMissing, 348, window - windowEnd, 328, 29, 0);
  }
  if (tradingDayKind == 0 || skip != 0) return 0;
  if (tradingDayKind == 4 || tradingDayKind == 5)
    return addreg(state, kMissing, 545, 0, 303, 41, 0);
  const bool stock = tradingDayKind == 3;
  for (int i = 1; i <= 6 && !state.fatal; ++i)
    addreg(state, kMissing, 537 + i, stock ? stockDay : 0, stock ? 307 : 303,
           stock ? 8 : 4, 0);
  return 0;
}

int otlcols(x12MainStructure& state, seriesDate start, int rows, int o,
            int first, int& last) {
  if (first < 1 || last < first || last >= state.designRowLength)
    return setfatal(state);
  const int n = state.modelSpanLength;
  int b = first;
  while (b <= last) {
    const int R = state.designRowLength;
    const std::int32_t L = labelOf(state, b), p = paramOf(state, b);
    const int t = state.regressorTypes[b];
    double* X = state.designMatrix;
    auto cell = [&](int r) -> double& { return X[(r - 1) * R + b - 1]; };
    int d = p;
    bool inside = false;
    if (L == 340 || L == 342) {
      if (t == 16 || t == 28) d += o;
      inside = o < d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r) cell(r) = r == d ? 1.0 : 0.0;
    } else if (L == 343) {
      if (t == 17) d += o;
      inside = o + 2 <= d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r) cell(r) = r < d ? -1.0 : 0.0;
    } else if (L == 344) {
      if (t == 40) d += o;
      inside = o < d && d <= o + n;
      if (inside)
        for (int r = 1; r <= rows; ++r)
          cell(r) = r < d ? 0.0 : r == d ? 1.0 : cell(r - 1) * state.tcRate;
    } else if (L != 346) {
      char text[81];
      rgrname(state, b, text, sizeof text);
      xmsput(currentSession(), kCatX12, 805, {text});
      return setfatal(state);
    }
    if (inside) {
      ++b;
      continue;
    }
    // Outside the span: report and delete; the next regressor takes b.
    char date[8], text[23];
    datlbl(dtadd(start, state.seasonalPeriod, d - 1), state.seasonalPeriod,
           date);
    labelText(text, sizeof text, L, {date});
    const bool edge = L == 343 && (d == o + 1 || d == o + n + 1);
    xmsput(currentSession(), kCatX12, edge ? 801 : 800, {text});
    delreg(state, b, rows, 1);
    if (state.fatal) return 0;
    --last;
  }
  return 0;
}

int cmbsrs(seriesSelections& state, double* result, const double* a,
           const double* b, int first, int last) {
  for (int i = first; i <= last; ++i)
    result[i] = state.decompositionMode != 0 ? a[i] + b[i] : a[i] * b[i];
  return 0;
}

int findGroup(regressionLists& state, std::int32_t code) {
  return fndint(state.groupCodes, state.groupCodePointers, 1, state.groupCount,
                code);
}

int groupAnyFixed(regressionLists& state, int g) {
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

int userJudgedType(const x12MainStructure& state, int i, int& u) {
  const int t = state.regressorTypes[i];
  if (t != kTypeUserDefined && t != kTypeUserSeasonal &&
      t != kTypeUserHoliday && !inUserGroup(state, i))
    return t;
  const int listed = u >= 0 && u < 52 ? state.userRegressorTypes[u] : 0;
  ++u;
  return t == kTypeUserDefined ? listed : t;
}

}  // namespace zov
