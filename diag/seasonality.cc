/*
 * Tests a series for seasonality and prints the outcomes. kwtest ranks the values and compares the
 * seasons by the Kruskal-Wallis statistic, and prtkw writes that result as a one-row table.
 * seasonalityRatios turns the two F values into T1, T2 and T, which prtcomb weighs together with
 * the p-values to reach one verdict. The numbers pass between these steps through the caller;
 * printing goes through calls on writer objects, whose negative statuses are reported as they
 * occur.
 */
#include "diag/seasonality.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/chisq.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

// Returns 0 on success and leaves status alone. It returns -1 when the memory pool cannot be made
// and -2 when the work arrays cannot be had or an error is already pending; status then holds the
// reason and result is not written.
int kwtest(const double* x, int first, int last, int s, kwResult& result,
           int& status) {
  // first and last are 1-based and both included.
  const int n = last - first + 1;
  allocatorOps* pool = nullptr;
  const int made = xmpnew(&pool, 0, 1024, 0x4006, currentSession());
  if (made < 0 || pool == nullptr) {
    status = made;
    return -1;
  }
  int rc = 0;
  {
    // The inner block ends the life of these scratch arrays before xmpdel removes the pool they
    // were drawn from.
    scratchBlocks work(pool, 0x2002);
    double* value = work.doubles(static_cast<std::size_t>(n));
    std::int32_t* position = work.int32s(static_cast<std::size_t>(n));
    double* rankSum = work.doubles(static_cast<std::size_t>(s));
    std::int64_t* count = work.int64s(static_cast<std::size_t>(s));
    const int pending = xcdpend();
    if (pending != 0 || work.failed()) {
      status = pending != 0 ? pending : kRcNoMemory;
      rc = -2;
    } else {
      for (int i = 0; i < n; ++i) {
        value[i] = x[first - 1 + i];
        position[i] = i;
      }
      // Sorting indices rather than values keeps each observation's place in time, from which its
      // season is found below. x must hold no NaN, as the comparison would then not be a valid
      // ordering.
      std::stable_sort(
          position, position + n,
          [&](std::int32_t a, std::int32_t b) { return value[a] < value[b]; });
      // Mid-ranks over runs of equal values, and the tie sum t^3 - t.
      double ties = 0;
      // For sorted values 5, 7, 7, 9 the run starting at r = 1 ends at e = 3: both sevens get rank
      // (2 + 3) / 2 = 2.5, and the tie sum grows by 8 - 2 = 6.
      for (int r = 0; r < n;) {
        int e = r + 1;
        while (e < n && value[position[e]] == value[position[r]]) ++e;
        const double mid = (r + 1 + e) / 2.0;  // ranks r+1 .. e
        const double t = e - r;
        ties += t * t * t - t;
        for (int k = r; k < e; ++k) {
          // Seasons are counted from the first observation used, so group 0 need not be the first
          // season of the year. H does not depend on how the groups are numbered.
          const int g = position[k] % s;
          rankSum[g] += mid;
          ++count[g];
        }
        r = e;
      }
      double sum = 0;
      for (int g = 0; g < s; ++g)
        if (count[g] > 0) sum += rankSum[g] * rankSum[g] / count[g];
      const double nn = n;
      // If all values are equal, ties is n^3 - n and the correction 0. For n = 1 it is 0/0, a NaN.
      // Both fail the test below and give H = 0 instead of a division by zero.
      const double correction = 1.0 - ties / (nn * nn * nn - nn);
      // Values 1, 2, 3, 4 with s = 2 have rank sums 4 and 6, so sum = 8 + 18 = 26 and H = 12 * 26
      // / 20 - 15 = 0.6.
      double h = 12.0 * sum / (nn * (nn + 1)) - 3.0 * (nn + 1);
      h = correction > 0 ? h / correction : 0.0;
      result.H = h;
      result.df = s - 1;
      result.p = chisqp(h, s - 1);
      result.pPercent = 100.0 * result.p;
    }
  }
  xmpdel(pool);
  return rc;
}

namespace {

// Sends a call on `object`; a negative status is reported and marks the
// writer failed.
bool sendOk(void* object, std::uint32_t key,
            std::initializer_list<outputAttribute> e, bool& failed) {
  // The call takes a modifiable array, which an initializer list cannot give. Anything written
  // back lands in this copy and is lost, so calls that return a handle use their own array
  // instead.
  std::vector<outputAttribute> copy(e);
  const int status =
      rvkCall(object, nullptr, key, static_cast<int>(copy.size()), copy.data());
  if (status < 0) {
    xcdstat(nullptr, status);
    failed = true;
    return false;
  }
  return true;
}

outputAttribute pathOf(const char* path, const char* fallback) {
  const char* p = path != nullptr ? path : fallback;
  return attrCounted(rvk::kPath, p, static_cast<std::int64_t>(std::strlen(p)));
}

}  // namespace

// Returns -1 without a parent to write to, 1 after a failed call and 0 otherwise. With a dataSlot
// the data object is kept for later calls, and only the first one creates it and its columns.
int prtkw(const seasTestContext* c, kwResult& result) {
  if (c == nullptr || c->parent == nullptr) return -1;
  const char* name = c->name != nullptr ? c->name : "KruskalWallisTest";
  void* object = c->dataSlot != nullptr ? *c->dataSlot : nullptr;
  bool failed = false;
  if (object == nullptr) {
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "data", 4),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kMinusOne, -1),
                           attrText(rvk::kName, xtvlit("KruskalWallisTest"))};
    const int status = rvkCall(c->parent, nullptr, rvk::kCreate, 5, e);
    if (status < 0) {
      xcdstat(nullptr, status);
      return 1;
    }
    object = e[2].value.handle;
    if (c->dataSlot != nullptr) *c->dataSlot = object;
    struct col {
      const char* name;
      int label;
      void* field;
      int type;
    };
    // The columns are given the addresses of the fields in result, and the row is added later
    // without values. Reuse skips this step, so a caller that keeps the object must pass the same
    // kwResult each time.
    const col cols[] = {{"KW_ST", 225, &result.H, rvk::kColDouble},
                        {"KW_DF", 100, &result.df, rvk::kColIntValue},
                        {"KW_PR", 101, &result.p, rvk::kColDouble}};
    for (const col& k : cols)
      if (!sendOk(object, rvk::kAddColumn,
                  {attrText(rvk::kName, xtvlit(k.name)),
                   attrText(rvk::kLabel, xtvmsg(kCatTs, k.label)),
                   attrField(rvk::kFieldKey, k.field),
                   attrInt(rvk::kColumnType, k.type), attrInt(rvk::kWidth, 6)},
                  failed))
        return 1;
    if (!sendOk(object, rvk::kCommit, {}, failed)) return 1;
  }
  // The first entry goes in empty and comes back as the handle of the opened template, which the
  // closing call below needs.
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      pathOf(c->templatePath, "Oqa.Common.KruskalWallisTest"),
      attrText(rvk::kName, xtvlit(name)),
      attrText(rvk::kLabel,
               xtvmsg(kCatTs, msgno::ts::kTextStableSeasonalityTest)),
      attrChar(rvk::kCloseChar, 'l'),
      attrCounted(rvk::kVarName, "tab_title", 9),
      attrText(rvk::kValue,
               xtvmsg(kCatTs, msgno::ts::kTextStableSeasonalityTest)),
      attrText(rvk::kSubtitle, c->footnoteValue)};
  int status = rvkCall(c->parent, nullptr, rvk::kOpenTemplate, 9, open);
  if (status < 0) {
    xcdstat(nullptr, status);
    return 1;
  }
  if (!sendOk(object, rvk::kAddRow, {}, failed)) return 1;
  std::vector<outputAttribute> done = {attrInt(rvk::kRowsDone, 1)};
  rvkCall(object, nullptr, rvk::kClose, 1, done.data());
  if (!sendOk(c->parent, rvk::kCloseTemplate,
              {attrHandle(rvk::kPositional, open[0].value.handle),
               attrText(rvk::kFootnote,
                        xtvmsg(kCatTs, result.pPercent <= 1 ? 227 : 228)),
               attrChar(rvk::kCloseChar, 'c')},
              failed))
    return 1;
  // Without a slot no one else holds the object, so it is closed here; otherwise it stays with the
  // caller.
  if (c->dataSlot == nullptr) rvkCall(object, nullptr, rvk::kClose, 0, nullptr);
  return 0;
}

void seasonalityRatios(double fStable, double fMoving, double& t1, double& t2,
                       double& t) {
  // A stable F of practically zero, or a negative one, cannot serve as divisor, so each ratio gets
  // its own missing code.
  if (fStable <= 1.110223e-16) {
    t1 = specialMissing('A');
    t2 = specialMissing('B');
    t = specialMissing('C');
    return;
  }
  // A stable F of 14 and a moving F of 2 give T1 = 0.5, T2 = 6 / 14 = 0.43 and T = 0.46.
  t1 = 7.0 / fStable;
  t2 = 3.0 * fMoving / fStable;
  t = (t1 + t2) / 2.0;
}

namespace {
// A value that is not finite is never below a limit, so a missing figure cannot count as passing a
// test.
bool below(double v, double limit) { return std::isfinite(v) && v < limit; }
}  // namespace

// The verdict is returned whether or not anything is printed, and a failed call does not change
// it; a null context asks for the code alone.
int prtcomb(double t1, double t2, double t, double pStable, double pMoving,
            double pKw, const seasTestContext* c) {
  int code = 1;
  // Code 2 comes first: stable seasonality not significant, or significant moving seasonality with
  // T not below 1. A missing pStable also ends here. With pStable = 0.0001, pMoving = 0.2, T1 =
  // 0.5 and T2 = 1.2 neither this nor the next test holds, and the code stays 1.
  if (!below(pStable, 0.001) || (below(pMoving, 0.05) && !below(t, 1.0)))
    code = 2;
  else if (below(t1, 1.0) && below(t2, 1.0) && below(pKw, 0.001))
    code = 0;
  if (c == nullptr || c->parent == nullptr) return code;

  const char* name = c->name != nullptr ? c->name : "CombinedSeasonalityTest";
  outputAttribute e[] = {
      attrCounted(rvk::kSystem, "rvk", 3),
      attrCounted(rvk::kClassWord, "factoid", 7),
      attrHandle(rvk::kHandleOut, nullptr),
      pathOf(c->templatePath, "Oqa.Common.CombinedSeasonalityTest"),
      attrInt(rvk::kMinusOne, -1),
      attrText(rvk::kName, xtvlit(name)),
      attrText(rvk::kFactoidTitle, xtvmsg(kCatTs, 200))};
  const int status = rvkCall(c->parent, nullptr, rvk::kCreate, 7, e);
  if (status < 0) {
    xcdstat(nullptr, status);
    return code;
  }
  void* f = e[2].value.handle;
  bool failed = false;
  // The three helpers ignore the result of sendOk, so one failed row is reported and the rest are
  // still sent. Rows appear in the order of the calls below.
  auto text = [&](int label, int value) {
    sendOk(f, rvk::kAddItem,
           {attrText(rvk::kLabel, xtvmsg(kCatTs, label)),
            attrText(rvk::kValue, xtvmsg(kCatTs, value)),
            attrInt(rvk::kWidth, 10)},
           failed);
  };
  auto blank = [&] {
    sendOk(f, rvk::kAddItem, {attrCounted(rvk::kLabel, " ", 1)}, failed);
  };
  auto number = [&](const char* item, int label, double v, int decimals) {
    sendOk(f, rvk::kAddItem,
           {attrText(rvk::kName, xtvlit(item)),
            attrText(rvk::kLabel, xtvmsg(kCatTs, label)),
            attrDouble(rvk::kValue, v), attrInt(rvk::kWidth, 10),
            attrInt(rvk::kDecimals, decimals)},
           failed);
  };
  text(205, 206);
  blank();
  number("P_STABLE", 207, pStable, 3);
  number("P_MOV", 208, pMoving, 3);
  number("P_KW", 209, pKw, 3);
  blank();
  text(210, 211);
  blank();
  number("T1", 212, t1, 2);
  number("T2", 213, t2, 2);
  number("T", 214, t, 2);
  blank();
  sendOk(f, rvk::kAddItem,
         {attrText(rvk::kName, xtvlit("IDSeasTest")),
          attrText(rvk::kLabel, xtvmsg(kCatTs, 201)),
          attrText(rvk::kValue,
                   xtvmsg(kCatTs, code == 0 ? 204 : (code == 2 ? 203 : 202))),
          attrInt(rvk::kWidth, 10)},
         failed);
  // The variable's name and its length are read only when a title is wanted.
  if (c->noTitle != 0) {
    sendOk(f, rvk::kClose, {}, failed);
  } else {
    sendOk(f, rvk::kClose,
           {attrCounted(rvk::kVarName, "variable_title", 14),
            attrText(rvk::kValue,
                     xtvmsga(kCatTs, 1,
                             {msgArg::chars(c->nameLength, c->variableName)}))},
           failed);
  }
  // The factoid was created in this function and its handle goes nowhere else, so it is released
  // here once closed.
  const int released = rvkClassRelease(f);
  if (released < 0) xcdstat(nullptr, released);
  return code;
}

}  // namespace zov
