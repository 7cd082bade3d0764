/*
 * Forms joint chi-square tests that sets of regression coefficients are zero and writes them to an
 * output table. One pass over the groups of a regressorTable finds a span for each test, a
 * predicate picks the members inside it, and X12chits computes the statistic from the coefficients
 * and the packed covariance. A span can enclose regressors of other tests, so span and predicate
 * have to be used together. grpchi drives these steps, and the table is opened only when the first
 * row is written. cormtx stands apart and turns a packed covariance into correlations.
 */
#include "regarima/chi_tests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/messages.h"
#include "numeric/chisq.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/scratch.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/regressor_codes.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Room of the work block: the packed members' covariance and their
// coefficients, for at most 80 regressors.
constexpr int kMaxMembers = 80;
// The coefficients start at offset 6480, behind the covariance, and take the last 80 elements.
constexpr std::size_t kWorkDoubles = 6480 + 80;

bool inRange(std::int32_t t, std::int32_t lo, std::int32_t hi) {
  return t >= lo && t <= hi;
}
bool isSeasonalType(std::int32_t t) {
  // Types 2, 19 and 30 are the contrasts built by seasreg; 3, 20 and 31 are the trigonometric
  // terms of trigreg.
  return t == 2 || t == 3 || t == 19 || t == 20 || t == 30 || t == 31;
}
// Trading day, length of month or quarter, leap year.
bool isCalendarType(std::int32_t t) {
  // The ranges take in the types of tests A and B, so a group of either also counts among all
  // trading-day effects.
  return inRange(t, 4, 9) || inRange(t, 21, 26) || inRange(t, 32, 37) ||
         inRange(t, 41, 43);
}
bool isTestAType(std::int32_t t) { return inRange(t, 21, 26) || t == 42; }
bool isTestBType(std::int32_t t) { return inRange(t, 32, 37) || t == 43; }
bool isHolidayKind(std::int32_t k) {
  return k == 10 || k == 11 || k == 12 || k == 27 || k == 29 || k == 49;
}
constexpr std::int32_t kUserDefined = 18;

// Kinds of user-defined regressors in the per-kind tests.
enum userKindClass { kUserTd = 0, kUser38 = 1, kUserHoliday = 2, kUserOther };
userKindClass classify(std::int32_t kind) {
  // The first three classes index testSpans::user, and all four index userKindSeen, so the enum
  // values must match those arrays. A kind not listed here, such as 0, falls to kUserOther.
  if (inRange(kind, 4, 9)) return kUserTd;
  if (kind == 38) return kUser38;
  if (isHolidayKind(kind)) return kUserHoliday;
  return kUserOther;
}

// A label built from catalogue texts and literals into 80 characters.
class labelText {
 public:
  labelText& msg(int number) {
    char buf[81] = {};
    // The returned length, not a terminator, decides how much of the buffer is appended.
    const int n = xmsfmt(currentSession(), buf, 80, kCatX12, number);
    return lit(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  labelText& lit(std::string_view s) {
    // Text past 80 characters is dropped without notice, which leaves the last byte of text_
    // unused.
    for (char c : s)
      if (len_ < 80) text_[len_++] = c;
    return *this;
  }
  void into(chiSquareRow& row) const {
    // regEff needs room for 81 characters: up to 80 of text and the terminator.
    std::memcpy(row.regEff, text_, static_cast<std::size_t>(len_));
    row.regEff[len_] = '\0';
  }

 private:
  char text_[81] = {};
  int len_ = 0;
};

// The span of one test and the rule that picks its members.
struct span {
  // Regressors count from 1, so first == 0 means an empty span. The caller counts groups and runs;
  // add does not.
  int first = 0, last = 0, groups = 0, runs = 0;
  void add(int a, int b) {
    // Spans must be added in list order, since first is kept and last is overwritten. Adding 3..5
    // and then 9..10 gives 3..10, which encloses 6..8 as well.
    if (first == 0) first = a;
    last = b;
  }
};

}  // namespace

regressorTable regressorTableOf(const outputLabels& labels,
                                const regarimaWork& regarima,
                                const userRegressorSettings& userSettings,
                                int selector) {
  regressorTable t;
  t.count = regarima.regressorCount;
  // Element 0 of these arrays is skipped so that regressor j is found at index j - 1. The table
  // points into the work arrays and must not outlive them.
  t.type = regarima.regressorTypes + 1;
  t.coef = regarima.regressorCoefficients + 1;
  t.groupCount = regarima.groupCount;
  t.groupFirst = regarima.groupPointers;
  t.userKind = selector != 0 ? regarima.userRegressorSets[1].types + 1
                             : userSettings.userRegressorTypes;
  // If several groups carry the code, the last one is kept.
  for (int g = 1; g <= regarima.groupCount; ++g)
    if (regarima.groupCodes[regarima.groupCodePointers[g - 1]] ==
        kGroupUserDefined)
      t.userGroup = g;
  t.tdPresent = regarima.tdInModel;
  t.seasonalPeriod = labels.seasonalPeriod;
  t.innovationVariance = regarima.innovationVariance;
  return t;
}

// Computes b' V^-1 b / innovationVariance with b and V cut down to the k members, and its
// probability for k degrees of freedom. params[j - 1] is the position of regressor j in cov,
// counted from 1, or kNotTested. One member with coefficient 2, cov entry 0.25 and innovation
// variance 1 gives 4 / 0.25 = 16. The return value is 0 in every case, so callers have to look at
// status.
int X12chits(groupPools& state, const regressorTable& list, const double* cov,
             int first, int last, double& chi, double& p,
             const std::int32_t* params, int contiguous, int& status) {
  (void)contiguous;  // the members' submatrix is the same either way
  scratchBlocks work(state.scratchPool, 0x2006);
  double* v = work.doubles(kWorkDoubles);
  if (v == nullptr) {
    xlogfmt("No memory for local arrays in X12chits.");
    work.reportPending();
    xrcset(kRcNoMemory, kRcKindInternal);
    status = -1;
    chi = kMissing;
    p = kMissing;
    return 0;
  }
  double* b = v + 6480;
  std::int32_t member[kMaxMembers];
  int k = 0;
  for (int j = first; j <= last && k < kMaxMembers; ++j) {
    if (params[j - 1] == kNotTested) continue;
    member[k] = params[j - 1];
    // Units, when given, are indexed by the position in cov and not by j.
    b[k] = list.coef[j - 1] *
           (list.units != nullptr ? list.units[member[k] - 1] : 1.0);
    ++k;
  }
  for (int c = 1; c <= k; ++c)
    for (int r = 1; r <= c; ++r) {
      // cov is read from one triangle only, so the smaller position must come first; sorting the
      // pair allows positions in params that do not ascend.
      const int i = std::min(member[r - 1], member[c - 1]);
      const int j = std::max(member[r - 1], member[c - 1]);
      v[packedIndex(r, c)] = cov[packedIndex(i, j)];
    }
  // The factor of v lets chlsol reduce b so that its sum of squares is the quadratic form, without
  // an inverse. A nonzero status ends the test before chi and p are written, unlike the memory
  // failure above, which sets both to missing.
  chlfac(v, k, status);
  if (status != 0) return 0;
  chlsol(v, k, b, 1);
  double ss = 0;
  for (int i = 0; i < k; ++i) ss += b[i] * b[i];
  chi = ss / list.innovationVariance;
  p = chisqp(chi, k);
  return 0;
}

namespace {

// The spans of the group tests over the list: the calendar groups of each
// regime, all trading-day effects, the seasonal groups and the kinds of
// the user-defined regressors (with the kind of each, in list order).
struct testSpans {
  // Indexed by regressor number with element 0 unused, like isUser; the kind stays 0 outside
  // user-defined groups.
  std::vector<std::int32_t> userKindOf;
  std::vector<bool> isUser;  // regressor j is in the user-defined group
  span allTd, testA, testB, seasonal, user[3];
  int lastAGroup = 0, lastBGroup = 0, firstSeasonalType = 0;
  bool userKindSeen[4] = {};
};

testSpans testSpansOf(const regressorTable& list) {
  testSpans sp;
  const auto type = [&](int j) { return list.type[j - 1]; };
  sp.userKindOf.assign(static_cast<std::size_t>(list.count) + 1, 0);
  sp.isUser.assign(static_cast<std::size_t>(list.count) + 1, false);
  span &allTd = sp.allTd, &testA = sp.testA, &testB = sp.testB,
       &seasonal = sp.seasonal;
  span* user = sp.user;
  // Counts across groups, because userKind lists the user-defined regressors alone and not the
  // whole list.
  int userIndex = 0;
  for (int g = 1; g <= list.groupCount; ++g) {
    // A group ends one before the start of the next, so groupFirst needs an entry past the last
    // group. Empty groups are skipped.
    const int a = list.groupFirst[g - 1], z = list.groupFirst[g] - 1;
    if (a > z) continue;
    const std::int32_t t = type(a);
    if (t == kUserDefined || g == list.userGroup) {
      // No class is -1, so the first regressor always opens a run. Kinds 4, 4, 10, 4 give two runs
      // for kUserTd and one for kUserHoliday.
      int previous = -1;
      for (int j = a; j <= z; ++j) {
        sp.isUser[static_cast<std::size_t>(j)] = true;
        const std::int32_t kind =
            list.userKind != nullptr ? list.userKind[userIndex] : 0;
        ++userIndex;
        sp.userKindOf[static_cast<std::size_t>(j)] = kind;
        const userKindClass c = classify(kind);
        sp.userKindSeen[c] = true;
        if (c != kUserOther) {
          span& s = user[c];
          s.add(s.first == 0 ? j : s.first, j);
          if (previous != c) ++s.runs;
          if (c == kUserTd) {
            // Counted as a run and not as a group; one calendar group and one such run are
            // together enough for the test of all trading-day effects.
            allTd.add(allTd.first == 0 ? j : allTd.first, j);
            if (previous != c) ++allTd.runs;
          }
        }
        previous = c;
      }
      // User-defined groups end here, so whatever their type code they never count as a group in
      // the cases below.
      continue;
    }
    // The cases are not exclusive: a group of type 24 counts both here and in test A.
    if (isCalendarType(t)) {
      allTd.add(a, z);
      ++allTd.groups;
    }
    if (isTestAType(t)) {
      testA.add(a, z);
      ++testA.groups;
      sp.lastAGroup = g;
    }
    if (isTestBType(t)) {
      testB.add(a, z);
      ++testB.groups;
      sp.lastBGroup = g;
    }
    if (isSeasonalType(t)) {
      // Only the first seasonal group decides the wording of the seasonal label.
      if (seasonal.groups == 0) sp.firstSeasonalType = t;
      seasonal.add(a, z);
      ++seasonal.groups;
    }
  }
  return sp;
}

template <class Pred>
bool anyTypeIn(const regressorTable& list, const span& s, Pred pred) {
  // An empty span starts at 0 and fails j >= 1 at once. Enclosed regressors of other groups are
  // searched too.
  for (int j = s.first; j <= s.last && j >= 1; ++j)
    if (pred(list.type[j - 1])) return true;
  return false;
}

// The qualifier of a group's label: from its opening parenthesis on.
std::string_view groupQualifier(const regressorTable& list, int g) {
  // Group 0 means that no group was found. The result points into the group label, which must
  // outlive it.
  if (g == 0 || list.groupLabel == nullptr || list.groupLabel[g - 1] == nullptr)
    return std::string_view{};
  std::string_view s(list.groupLabel[g - 1]);
  const std::size_t at = s.find('(');
  return at == std::string_view::npos ? std::string_view{} : s.substr(at);
}

// A member of the test of all trading-day effects.
bool isTdMember(const regressorTable& list, const testSpans& sp, int j) {
  const std::size_t at = static_cast<std::size_t>(j);
  // The span can enclose regressors of other effects. A user-defined one is judged by its kind,
  // the others by their type.
  if (sp.isUser[at]) return classify(sp.userKindOf[at]) == kUserTd;
  return isCalendarType(list.type[j - 1]);
}

// The label of test A: the calendar groups of the first regime.
labelText testALabel(const regressorTable& list, const testSpans& sp,
                     int lengthMsg) {
  labelText label;
  label.msg(msgno::kTextTradingDay);
  const bool td = list.tdPresent != 0;
  // Leap year is looked for first, so a span with type 24 and a length type names the leap year
  // alone. The plain types 5, 6, 7 and 9 affect the label only when tdPresent is set.
  if (anyTypeIn(list, sp.testA, [](std::int32_t t) { return t == 24; })) {
    label.lit(" + ").msg(msgno::kTextLeapYear);
  } else if (anyTypeIn(list, sp.testA, [&](std::int32_t t) {
               return t == 22 || t == 23 || t == 26 ||
                      (td && (t == 5 || t == 6 || t == 7 || t == 9));
             })) {
    label.lit(" + ").msg(lengthMsg);
  }
  label.lit(groupQualifier(list, sp.lastAGroup));
  return label;
}

// The label of test B: the calendar groups of the second regime.
labelText testBLabel(const regressorTable& list, const testSpans& sp,
                     int lengthMsg) {
  labelText label;
  label.msg(msgno::kTextTradingDay);
  if (anyTypeIn(list, sp.testB, [](std::int32_t t) { return t == 35; })) {
    label.lit(" + ").msg(msgno::kTextLeapYear);
  } else if (anyTypeIn(list, sp.testB, [](std::int32_t t) {
               return t == 33 || t == 34 || t == 37;
             })) {
    label.lit(" + ").msg(lengthMsg);
  }
  label.lit(groupQualifier(list, sp.lastBGroup));
  return label;
}

// The label of the test of all trading-day effects together.
labelText allTdLabel(const regressorTable& list, const testSpans& sp,
                     int lengthMsg) {
  bool leap = false, length = false;
  // The span must not be empty, since j would start at 0 and type is read at j - 1. chiGroupTests
  // builds this label only after at least two groups or runs were added.
  for (int j = sp.allTd.first; j <= sp.allTd.last; ++j) {
    if (!isTdMember(list, sp, j)) continue;
    const std::int32_t t = sp.isUser[static_cast<std::size_t>(j)]
                               ? sp.userKindOf[static_cast<std::size_t>(j)]
                               : list.type[j - 1];
    leap = leap || t == 7 || t == 24 || t == 35;
    length = length || t == 5 || t == 6 || t == 9 || t == 22 || t == 23 ||
             t == 26 || t == 33 || t == 34 || t == 37;
  }
  labelText label;
  label.msg(757);
  if (leap)
    label.lit(" ").msg(msgno::kTextAnd).lit(" ").msg(msgno::kTextLeapYear);
  else if (length)
    label.lit(" ").msg(msgno::kTextAnd).lit(" ").msg(lengthMsg);
  label.lit(" ").msg(msgno::kTextEffects);
  return label;
}

// The label of the test of one kind c of a mixed user-defined group.
labelText userKindLabel(const testSpans& sp, int c, int lengthMsg) {
  const span& s = sp.user[c];
  labelText label;
  bool leap = false, length = false;
  for (int j = s.first; j <= s.last; ++j) {
    // Regressors of another class inside the span must not shape the wording, so they are passed
    // over here and below.
    if (!sp.isUser[static_cast<std::size_t>(j)]) continue;
    const std::int32_t k = sp.userKindOf[static_cast<std::size_t>(j)];
    if (classify(k) != c) continue;
    leap = leap || k == 7;
    length = length || k == 5 || k == 6 || k == 9;
  }
  if (c == kUserTd) {
    label.msg(317).lit(" ").msg(msgno::kTextTradingDay);
    if (leap)
      label.lit(" ").msg(msgno::kTextAnd).lit(" ").msg(msgno::kTextLeapYear);
    else if (length)
      label.lit(" ").msg(msgno::kTextAnd).lit(" ").msg(lengthMsg);
    label.lit(" ").msg(msgno::kTextEffects);
  } else {
    label.msg(c == kUser38 ? 337 : 326).lit(" ").msg(msgno::kTextEffects);
  }
  return label;
}

}  // namespace

// The rows keep the order in which the tests run. A test without members, or one whose statistic
// cannot be formed, leaves no row and does not stop the tests after it.
std::vector<chiSquareRow> chiGroupTests(groupPools& state,
                                        const regressorTable& list,
                                        const double* cov,
                                        const std::int32_t* params) {
  std::vector<chiSquareRow> rows;
  const auto type = [&](int j) { return list.type[j - 1]; };
  const testSpans sp = testSpansOf(list);
  const std::vector<std::int32_t>& userKindOf = sp.userKindOf;
  const int lengthMsg = list.seasonalPeriod == 4 ? 305 : 304;

  // Runs X12chits over the span with the members the rule picks and keeps
  // the row when the statistic could be formed.
  std::vector<std::int32_t> chosen(static_cast<std::size_t>(list.count), 0);
  auto runTest = [&](const span& s, auto isMember, const labelText& label,
                     int contiguous) {
    int df = 0;
    // chosen is shared by the tests, so each run rewrites it for the whole list and no member of
    // an earlier test stays behind.
    for (int j = 1; j <= list.count; ++j) {
      const bool in = j >= s.first && j <= s.last && isMember(j) &&
                      params[j - 1] != kNotTested;
      chosen[static_cast<std::size_t>(j - 1)] = in ? params[j - 1] : kNotTested;
      df += in ? 1 : 0;
    }
    if (df == 0) return;
    chiSquareRow row;
    int status = 0;
    X12chits(state, list, cov, s.first, s.last, row.chiSq, row.probChiSq,
             chosen.data(), contiguous, status);
    if (status != 0) return;
    row.df = df;
    label.into(row);
    rows.push_back(row);
  };

  // Test A: the calendar groups of the first regime.
  if (sp.testA.groups > 1) {
    const bool td = list.tdPresent != 0;
    runTest(
        sp.testA,
        [&](int j) {
          // User variables of trading-day types keep to their own tests.
          if (sp.isUser[static_cast<std::size_t>(j)]) return false;
          // The span starts and ends with groups of test A, so plain calendar types join only
          // where they lie between those. Types 4, 8 and 41 also need tdPresent.
          const std::int32_t t = type(j);
          return isTestAType(t) || t == 5 || t == 6 || t == 7 || t == 9 ||
                 (td && (t == 4 || t == 8 || t == 41));
        },
        testALabel(list, sp, lengthMsg), 0);
  }
  // Test B: the calendar groups of the second regime.
  if (sp.testB.groups > 1)
    runTest(
        sp.testB, [&](int j) { return isTestBType(type(j)); },
        testBLabel(list, sp, lengthMsg), 0);
  // All trading-day effects together.
  if (sp.allTd.groups + sp.allTd.runs > 1)
    runTest(
        sp.allTd, [&](int j) { return isTdMember(list, sp, j); },
        allTdLabel(list, sp, lengthMsg), 0);
  // The seasonal groups together.
  if (sp.seasonal.groups > 1) {
    labelText label;
    label.msg(761).lit(" ");
    label.msg(sp.firstSeasonalType == 20 || sp.firstSeasonalType == 31 ? 302
                                                                       : 301);
    label.lit(" ").msg(msgno::kTextEffects);
    runTest(
        sp.seasonal, [&](int j) { return isSeasonalType(type(j)); }, label, 0);
  }
  // The kinds of a mixed user-defined group.
  const bool* seen = sp.userKindSeen;
  // Each flag adds 0 or 1. kUserOther counts too, so holiday regressors beside an unclassified
  // kind can still be tested, while a group of a single kind gets no test here.
  const int kindsSeen = seen[0] + seen[1] + seen[2] + seen[3];
  if (kindsSeen > 1) {
    for (int c = kUserTd; c <= kUserHoliday; ++c) {
      const span& s = sp.user[c];
      // A class seen on a single regressor has a span of width 1 and gets no joint test.
      if (s.first == 0 || s.last - s.first + 1 < 2) continue;
      runTest(
          s,
          [&, c](int j) {
            const std::size_t at = static_cast<std::size_t>(j);
            return sp.isUser[at] && classify(userKindOf[at]) == c;
          },
          userKindLabel(sp, c, lengthMsg), s.runs == 1 ? 1 : 0);
    }
  }
  return rows;
}

void rgchitab(outputContext& state, int& needOpen, int& opened) {
  // needOpen is a one-time switch held by the caller: the first row opens the table, later calls
  // return at once, and opened reports that a table exists.
  if (needOpen == 0) return;
  needOpen = 0;
  opened = 1;
  // This has to come before the attribute list, which reads the handle.
  if (state.regressorGroupChiSq == nullptr) defrgchi(state);
  const outputPath path = templatePath(state, "Oqa.X12.RegChiSq");
  // The counts 9 and 14 are the lengths of the literals beside them and must change with them.
  // Element 0 goes in with a null handle and is read back after the send as the open table, so it
  // has to stay first.
  outputAttribute e[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, state.regressorGroupChiSq),
      attrCounted(rvk::kPath, path.text, path.length),
      attrText(rvk::kName, xtvlit("RegressorGroupChiSq")),
      attrText(rvk::kLabel, xtvmsg(kCatX12, msgno::kTextChiSquaredTests)),
      attrCounted(rvk::kVarName, "tab_title", 9),
      attrText(rvk::kValue, xtvmsg(kCatX12, msgno::kTextChiSquaredTests)),
      attrFlag(rvk::kTemplateVariables, true),
      attrCounted(rvk::kVarName, "variable_title", 14),
      attrText(rvk::kValue, variableTitle(state)),
  };
  rvkSend(state.outputManager, rvk::kOpenTemplate, e);
  state.regChiSqRec.table = e[0].value.handle;
}

void writeChiRow(outputContext& state, const chiSquareRow& row, int& needOpen,
                 int& opened) {
  rgchitab(state, needOpen, opened);
  regChiSqRow& rec = state.regChiSqRec;
  // The values travel in the record, not in the attribute list, which is empty, so the record must
  // be filled before kAddRow is sent.
  padText(rec.regEff, 80, row.regEff);
  rec.df = row.df;
  rec.chiSq = row.chiSq;
  rec.prob = row.probChiSq;
  state.controlVar = ' ';
  rvkSend(state.regressorGroupChiSq, rvk::kAddRow, {});
}

int grpchi(groupPools& pools, outputContext& out, const regressorTable& list,
           const double* cov, const std::int32_t* params, int& needOpen,
           int& opened) {
  // Without rows the table is not opened, and needOpen and opened keep their values.
  for (const chiSquareRow& row : chiGroupTests(pools, list, cov, params))
    writeChiRow(out, row, needOpen, opened);
  return 0;
}

// Works in place, so the covariance in packed is lost. Variances 4 and 9 with covariance 3 give 3
// / (2 * 3) = 0.5.
int cormtx(stepControl& state, double* packed, int n,
           const std::int32_t* labels) {
  xlogfmt("%n 1  2  3  etc.");
  xlogfmt("%n---------------------------------");
  // Standard deviations first: a variance that is not positive marks its
  // row and column missing instead of dividing by its root.
  std::vector<double> sd(static_cast<std::size_t>(n) + 1, 0.0);
  // The roots are taken in a loop of their own because the next loop overwrites the diagonal with
  // 1 while later columns still need the earlier variances.
  for (int j = 1; j <= n; ++j) {
    const double v = packed[packedIndex(j, j)];
    sd[static_cast<std::size_t>(j)] = v > 0 ? std::sqrt(v) : 0.0;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j; ++i) {
      double& e = packed[packedIndex(i, j)];
      const double a = sd[static_cast<std::size_t>(i)];
      const double b = sd[static_cast<std::size_t>(j)];
      if (a <= 0 || b <= 0)
        e = kMissing;
      else
        e = i == j ? 1.0 : e / (a * b);
    }
    // By now column j is converted; on a fatal state the columns after it still hold covariances.
    if (state.fatal != 0) return 0;
    xlogfmt("IN cormtx:  need rvk output");
    xmsput2(currentSession(), kCatX12, labels[j - 1]);
    for (int i = 1; i <= j; ++i) xlogfmt("%f", packed[packedIndex(i, j)]);
  }
  return 0;
}

}  // namespace zov
