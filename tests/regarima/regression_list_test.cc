// The regression-variable list: insertion order, duplicates, the 80-regressor
// limit, deletion with the design-matrix columns, the held-out list,
// outlier columns, labels and the span checks.
#include "regarima/regression_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/labels.h"
#include "regarima/spans.h"

namespace zov {
namespace {

using testing::engineFixture;

// The matrix holds 200 rows of 81 values, 80 regressors and the series behind them. With the
// series starting in January 2000, an outlier's parameter is a month counted from there: 10 is
// October 2000.
struct listFixture : engineFixture {
  std::vector<double> X = std::vector<double>(81 * 200);
  listFixture() {
    s.seriesStart = {2000, 1};
    s.modelSpanLength = 36;
    s.designMatrix = X.data();
  }
  // Labels and parameters are reached through regressorPointers and so come out in model order.
  // Coefficients, types and fixed flags are checked below by position instead, counted from 1.
  std::vector<int> params() {
    std::vector<int> v;
    for (int i = 1; i <= s.regressorCount; ++i)
      v.push_back(s.regressorParameters[s.regressorPointers[i - 1]]);
    return v;
  }
  std::vector<int> labels() {
    std::vector<int> v;
    for (int i = 1; i <= s.regressorCount; ++i)
      v.push_back(s.regressorLabelCodes[s.regressorPointers[i - 1]]);
    return v;
  }
  // The pointers hold one value more than there are groups: the last is one past the last
  // regressor, so group g covers pointers g up to, but not including, g + 1.
  std::vector<int> groups() {
    return {s.groupPointers, s.groupPointers + s.groupCount + 1};
  }
  // Group codes are counted from 1, unlike the group pointers, which start at element 0.
  std::vector<int> codes() {
    return {s.groupCodes + 1, s.groupCodes + s.groupCount + 1};
  }
  // The buffer becomes a string without using a returned length, so rgrname has to end the text
  // with a zero.
  std::string name(int i) {
    char b[81];
    rgrname(s, s, s, s, i, b, sizeof b);
    return b;
  }
};

TEST(RegressionList, OrderOfGroupsAndMembers) {
  {
    listFixture f;
    // AO dated 30, 10, 20, each in a group of its own code; an LS at 20 goes
    // after the AO at 20 (label 343 after 342).
    addreg(f.s, f.s, f.s, f.s, 0.1, 342, 30, 1001, 13, 0);
    addreg(f.s, f.s, f.s, f.s, 0.1, 342, 10, 1002, 13, 0);
    addreg(f.s, f.s, f.s, f.s, 0.1, 342, 20, 1003, 13, 0);
    addreg(f.s, f.s, f.s, f.s, 0.1, 343, 20, 1004, 14, 0);
    EXPECT_EQ(f.params(), (std::vector<int>{10, 20, 20, 30}));
    EXPECT_EQ(f.labels(), (std::vector<int>{342, 342, 343, 342}));
    EXPECT_EQ(f.codes(), (std::vector<int>{1002, 1003, 1004, 1001}));
  }
  listFixture g;
  addreg(g.s, g.s, g.s, g.s, 0.0, 300, 0, 300, 1, 1);
  // The months enter as 516, 514, 515 with coefficients 1.5, 0.5 and 1.0, so a coefficient left
  // behind when its regressor is moved into label order would show up below.
  for (int month : {3, 1, 2})
    addreg(g.s, g.s, g.s, g.s, 0.5 * month, 513 + month, 0, 301, 2, 0);
  addreg(g.s, g.s, g.s, g.s, 0.0, 538, 0, 303, 4, 0);
  EXPECT_EQ(g.labels(), (std::vector<int>{300, 514, 515, 516, 538}));
  // The constant is regressor 1, the three seasonal months are 2 to 4, trading day is 5, and 6
  // closes the list.
  EXPECT_EQ(g.groups(), (std::vector<int>{1, 2, 5, 6}));
  // Coefficients, types and fixed flags moved with their regressors.
  EXPECT_EQ(g.s.regressorCoefficients[2], 0.5);
  EXPECT_EQ(g.s.regressorCoefficients[4], 1.5);
  EXPECT_EQ(g.s.regressorTypes[5], 4);
  EXPECT_EQ(g.s.regressorFixed[1], 1);
  // Five regressors and the series.
  EXPECT_EQ(g.s.designRowLength, 6);
  // findGroup gives the group's place in the list, not its code.
  EXPECT_EQ(findGroup(g.s, 303), 3);
  EXPECT_EQ(groupAnyFixed(g.s, 1), 1);
}

TEST(RegressionList, DuplicatesChangeNothing) {
  struct Case {
    int label, param, group, type;
    bool message;
  };
  // Each refused after the list below: same label, same date and kind of
  // outlier, a second group of a one-group type, a seasonal month again.
  const Case cases[] = {{300, 0, 300, 1, true},
                        {342, 10, 1005, 13, true},
                        {306, 0, 399, 7, true},
                        {514, 0, 301, 2, true},
                        {347, 8, 309, 10, true}};
  // Every case builds its own list, because a refusal leaves the fatal flag set.
  for (const Case& c : cases) {
    listFixture f;
    addreg(f.s, f.s, f.s, f.s, 0.0, 300, 0, 300, 1, 0);
    addreg(f.s, f.s, f.s, f.s, 0.0, 342, 10, 1002, 13, 0);
    addreg(f.s, f.s, f.s, f.s, 0.0, 306, 0, 306, 7, 0);
    addreg(f.s, f.s, f.s, f.s, 0.0, 514, 0, 301, 2, 0);
    addreg(f.s, f.s, f.s, f.s, 0.0, 347, 8, 309, 10, 0);
    // Taken before the refused call, so a regressor or group entered before the duplicate is
    // noticed shows up as a difference.
    const auto labels = f.labels();
    const auto groups = f.groups();
    const auto codes = f.codes();
    // Emptied so that the message can come from the refused call alone.
    f.host.clearLog();
    addreg(f.s, f.s, f.s, f.s, 0.0, c.label, c.param, c.group, c.type, 0);
    EXPECT_EQ(f.s.fatal, 1) << c.label;
    EXPECT_EQ(f.host.logContains("is already in the model"), c.message)
        << c.label;
    EXPECT_EQ(f.labels(), labels);
    EXPECT_EQ(f.groups(), groups);
    EXPECT_EQ(f.codes(), codes);
    // The codes have a count of their own beside the group count, and a refusal may not leave one
    // ahead of the other.
    EXPECT_EQ(f.s.groupCodeCount, f.s.groupCount);
  }
  listFixture f;
  addreg(f.s, f.s, f.s, f.s, 0.0, 342, 10, 1002, 13, 0);
  addreg(f.s, f.s, f.s, f.s, 0.0, 342, 10, 1007, 13, 0);
  // The message names the regressor by its date: month 10 of a series from January 2000 is
  // OCT2000.
  EXPECT_TRUE(f.logged(798, {"AOOCT2000"}));
}

TEST(RegressionList, EightyFirstRegressor) {
  listFixture f;
  // Each outlier gets its own date and its own group code, 2001 to 2080. Dates beyond the model
  // span of 36 are accepted, so addreg itself does not hold an outlier to that span.
  for (int i = 1; i <= 80; ++i)
    addreg(f.s, f.s, f.s, f.s, 0.0, 342, i, 2000 + i, 13, 0);
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.s.regressorCount, 80);
  addreg(f.s, f.s, f.s, f.s, 0.0, 347, 8, 309, 10, 0);
  EXPECT_TRUE(f.logged(799, {"Easter[8]", 80}));
  // The user's error: the series fails, the step's return code is not the
  // internal 9999, and the lists are refused nothing (no 750/751).
  EXPECT_EQ(f.rc(), 0);
  EXPECT_FALSE(f.host.logContains("Internal error"));
  EXPECT_EQ(f.s.fatal, 1);
  EXPECT_EQ(f.s.regressorCount, 80);
  EXPECT_EQ(f.s.groupCodeCount, 80);
  // A regressor of a group the model already has is refused the same way.
  f.s.fatal = 0;
  f.host.clearLog();
  // Date 90 is new, so this is no duplicate, and 2001 is the group of the first outlier: the limit
  // has to be checked also where no new group is opened.
  addreg(f.s, f.s, f.s, f.s, 0.0, 342, 90, 2001, 13, 0);
  EXPECT_TRUE(f.host.logContains("more than 80 regressors"))
      << f.host.logText();
  EXPECT_EQ(f.s.fatal, 1);
  EXPECT_EQ(f.s.regressorCount, 80);
}

TEST(RegressionList, DeleteWithColumnsAndGroups) {
  {
    listFixture f;
    addreg(f.s, f.s, f.s, f.s, 0.1, 300, 0, 300, 1, 0);
    addreg(f.s, f.s, f.s, f.s, 0.2, 514, 0, 301, 2, 0);
    addreg(f.s, f.s, f.s, f.s, 0.3, 515, 0, 301, 2, 0);
    addreg(f.s, f.s, f.s, f.s, 0.4, 538, 0, 303, 4, 0);
    // 2 rows of 5 values: regressors 1..4 and the series.
    const std::vector<double> rows = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15};
    std::copy(rows.begin(), rows.end(), f.X.begin());
    // The arguments are the first regressor, the rows in use and how many regressors to delete.
    // The seasonal group loses one of its two members and stays, while trading day loses its only
    // one and its group goes too.
    delreg(f.s, f.s, 3, 2, 2);  // the end of the seasonal group and trading day
    EXPECT_EQ(f.labels(), (std::vector<int>{300, 514}));
    EXPECT_EQ(f.groups(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.codes(), (std::vector<int>{300, 301}));
    // The rows close up as well as the columns: their length falls from 5 to 3, so the second row
    // now starts at element 3, and the series value stays last in each row.
    EXPECT_EQ(std::vector<double>(f.X.begin(), f.X.begin() + 6),
              (std::vector<double>{1, 2, 5, 11, 12, 15}));
    EXPECT_EQ(f.s.regressorCoefficients[2], 0.2);
    delreg(f.s, f.s, 1, 2, 1);
    EXPECT_EQ(f.codes(), (std::vector<int>{301}));
    EXPECT_EQ(f.s.designRowLength, 2);
    // Positions start at 1, so 0 is refused with the fatal flag.
    delreg(f.s, f.s, 0, 2, 1);
    EXPECT_EQ(f.s.fatal, 1);
  }
  listFixture g;
  addreg(g.s, g.s, g.s, g.s, 0.1, 304, 0, 304, 5, 0);
  addreg(g.s, g.s, g.s, g.s, 0.1, 306, 0, 306, 7, 0);
  addreg(g.s, g.s, g.s, g.s, 0.1, 300, 0, 300, 1, 0);
  std::int32_t kind = 0;
  // Both the label 304 and the label 306 regressor go in one call, and the constant stays.
  dellpy(g.s, g.s, kind, 1);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(g.labels(), (std::vector<int>{300}));
}

// The summary climbs with what is given: 0 with no coefficient value, 1 with a value but nothing
// fixed, 2 with some regressors fixed, 3 with all fixed. An empty list gives 0, and a coefficient
// of kMissing counts as no value.
TEST(RegressionList, FixedSummary) {
  listFixture f;
  EXPECT_EQ(fixsumm(f.s), 0);
  addreg(f.s, f.s, f.s, f.s, kMissing, 300, 0, 300, 1, 0);
  EXPECT_EQ(fixsumm(f.s), 0);
  addreg(f.s, f.s, f.s, f.s, 0.5, 306, 0, 306, 7, 0);
  EXPECT_EQ(fixsumm(f.s), 1);
  f.s.regressorFixed[2] = 1;
  EXPECT_EQ(fixsumm(f.s), 2);
  f.s.regressorCoefficients[1] = 1.0;
  f.s.regressorFixed[1] = 1;
  EXPECT_EQ(fixsumm(f.s), 3);
  // The result is also kept in the state, where it must agree with the value returned.
  EXPECT_EQ(f.s.regressorFixedSummary, 3);
}

// fixout takes the fixed regressors out of the list and their effect out of the series; fixback
// undoes both. The series ends the first part with its starting values, which the second part
// relies on.
TEST(RegressionList, FixoutThenFixbackRestores) {
  std::vector<double> y = {10, 20, 30, 40};
  std::vector<double> fixedEffect(6), allEffect(6);
  {
    listFixture f;
    f.s.workArrayLength = 6;
    f.s.modelSpanLength = 4;
    f.s.heldFixedEffect = fixedEffect.data();
    f.s.heldAllEffect = allEffect.data();
    addreg(f.s, f.s, f.s, f.s, 2.0, 300, 0, 300, 1, 1);
    addreg(f.s, f.s, f.s, f.s, 0.5, 342, 2, 1002, 13, 0);
    addreg(f.s, f.s, f.s, f.s, 3.0, 343, 3, 1003, 14, 1);
    // Columns: constant 1, AO at row 2, LS -1 before row 3, the series.
    const int R = 4;
    for (int r = 0; r < 4; ++r) {
      f.X[r * R + 0] = 1;
      f.X[r * R + 1] = r == 1 ? 1 : 0;
      f.X[r * R + 2] = r < 2 ? -1 : 0;
    }
    const auto labels = f.labels();
    // Only the free AO stays. The effect taken off is 2 - 3 = -1 in rows 1 and 2, and 2 in rows 3
    // and 4, so 10 becomes 11 and 30 becomes 28.
    fixout(f.s, f.s, f.s, f.s, y.data(), 0, 4, 1);
    EXPECT_EQ(f.labels(), (std::vector<int>{342}));
    EXPECT_EQ(f.s.heldCount, 2);
    // Fixed effects: 2 (constant) + 3 x (-1, -1, 0, 0).
    EXPECT_EQ(y, (std::vector<double>{11, 21, 28, 38}));
    fixback(f.s, f.s, f.s, f.s, f.s, y.data(), 0, 0, 1);
    // Back in the places addreg gives them: the LS among the dated outliers,
    // the constant after them; fixed now.
    EXPECT_EQ(f.labels(), (std::vector<int>{342, 343, 300}));
    EXPECT_EQ(y, (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(f.s.regressorFixed[3], 1);
    EXPECT_EQ(f.s.regressorCoefficients[2], 3.0);
  }
  listFixture g;  // nothing fixed: nothing moves
  g.s.workArrayLength = 6;
  g.s.heldFixedEffect = fixedEffect.data();
  addreg(g.s, g.s, g.s, g.s, 0.5, 342, 2, 1002, 13, 0);
  fixout(g.s, g.s, g.s, g.s, y.data(), 0, 4, 1);
  EXPECT_EQ(g.s.regressorCount, 1);
  EXPECT_EQ(y, (std::vector<double>{10, 20, 30, 40}));
}

// A fixed user variable with a user type (AO, type 13) leaves the user data
// with its regressor, so the free one keeps its own column, and comes back
// once, with the whole user-defined group, from the saved set.
TEST(RegressionList, FixedTypedUserVariableReturnsOnce) {
  std::vector<double> y = {10, 20, 30, 40};
  std::vector<double> fixedEffect(6), allEffect(6);
  // u (1 at row 2) and v (row number), row-major; the saved copy.
  std::vector<double> data = {0, 1, 1, 2, 0, 3, 0, 4};
  std::vector<double> saved(6 * 52);
  std::copy(data.begin(), data.end(), saved.begin());
  listFixture f;
  f.s.workArrayLength = 6;
  f.s.modelSpanLength = 4;
  f.s.heldFixedEffect = fixedEffect.data();
  f.s.heldAllEffect = allEffect.data();
  // The state points into this vector, so fixout and fixback change data itself and the checks
  // below can read it directly.
  f.s.userData = data.data();
  f.s.userDataRows = 4;
  f.s.dataRegressorCount = 2;
  f.s.userRegressorCount = 2;
  // The current types are counted from 0, while the labels and all arrays of the saved set are
  // counted from 1.
  f.s.userRegressorTypes[0] = 13;
  f.s.userRegressorTypes[1] = 18;
  f.s.userRegressorLabels[1] = 1;
  f.s.userRegressorLabels[2] = 2;
  f.s.userFixedFlag = 1;
  auto& a = f.s.userRegressorSets[0];
  a.data = saved.data();
  a.count = 2;
  a.types[1] = 13;
  a.types[2] = 18;
  a.labels[1] = 1;
  a.labels[2] = 2;
  a.fixed[1] = 1;
  a.coefficients[1] = 0.5;
  a.coefficients[2] = 0.1;
  // Both variables share group 317 although their types differ, so the type alone does not tell
  // which group a user variable belongs to.
  addreg(f.s, f.s, f.s, f.s, 0.5, 1, 0, 317, 13, 1);
  addreg(f.s, f.s, f.s, f.s, 0.1, 2, 0, 317, 18, 0);
  const int R = 3;
  for (int r = 0; r < 4; ++r) {
    f.X[r * R + 0] = data[r * 2];
    f.X[r * R + 1] = data[r * 2 + 1];
  }
  // The variable u is 1 in row 2 alone and has coefficient 0.5, so only the second value changes,
  // from 20 to 19.5.
  fixout(f.s, f.s, f.s, f.s, y.data(), 0, 4, 1);
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.labels(), (std::vector<int>{2}));
  EXPECT_EQ(f.s.userRegressorCount, 1);
  EXPECT_EQ(f.s.userRegressorTypes[0], 18);
  EXPECT_EQ(std::vector<double>(data.begin(), data.begin() + 4),
            (std::vector<double>{1, 2, 3, 4}));  // v's column alone
  EXPECT_EQ(y, (std::vector<double>{10, 19.5, 30, 40}));
  // This differs from the 0.1 in the saved set, to show that fixback restores the columns and the
  // fixed coefficient from the set but keeps the current estimate of the free variable.
  f.s.regressorCoefficients[1] = 0.2;  // v as estimated
  fixback(f.s, f.s, f.s, f.s, f.s, y.data(), 0, 0, 1);
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.labels(), (std::vector<int>{1, 2}));
  EXPECT_EQ(f.codes(), (std::vector<int>{317}));
  EXPECT_EQ(f.s.regressorTypes[1], 13);
  EXPECT_EQ(f.s.regressorTypes[2], 18);
  EXPECT_EQ(f.s.regressorFixed[1], 1);
  EXPECT_EQ(f.s.regressorFixed[2], 0);
  EXPECT_EQ(f.s.regressorCoefficients[1], 0.5);
  EXPECT_EQ(f.s.regressorCoefficients[2], 0.2);
  EXPECT_EQ(f.s.userRegressorCount, 2);
  // Two columns again: the closed-up values 1, 2, 3, 4 are overwritten in place, so the storage
  // must still have room for all eight.
  EXPECT_EQ(data, (std::vector<double>{0, 1, 1, 2, 0, 3, 0, 4}));
  EXPECT_EQ(y, (std::vector<double>{10, 20, 30, 40}));
}

TEST(RegressionList, OutlierColumnsWithSpanOffset) {
  listFixture f;
  f.s.modelSpanLength = 4;
  f.s.tcRate = 0.5;
  // Span offset 1: the span is rows 2..5 of 6.  Dated from the model span
  // (types 16, 17, 40): AO at 2 is row 3; LS at 1 is row 2 (an end: 801);
  // LS at 2 is row 3; TC at 1 is row 2; AO at 5 is row 6 (outside: 800).
  addreg(f.s, f.s, f.s, f.s, 0, 342, 2, 1001, 16, 0);
  // An LS at row 2 would be -1 in row 1 only and 0 in every row of the span, leaving nothing to
  // estimate there.
  addreg(f.s, f.s, f.s, f.s, 0, 343, 1, 1002, 17, 0);
  addreg(f.s, f.s, f.s, f.s, 0, 343, 2, 1003, 17, 0);
  addreg(f.s, f.s, f.s, f.s, 0, 344, 1, 1004, 40, 0);
  addreg(f.s, f.s, f.s, f.s, 0, 342, 5, 1005, 16, 0);
  int last = 5;
  // The last regressor to treat goes in as 5 and comes back as 3, since the two refused outliers
  // are deleted while the columns are made.
  otlcols(f.s, f.s, f.s, f.s, {2000, 1}, 6, 1, 1, last);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(f.labels(), (std::vector<int>{342, 343, 344}));
  EXPECT_TRUE(f.logged(801, {"LSFEB2000"}));
  EXPECT_TRUE(f.logged(800, {"AOJUN2000"}));
  // Three regressors are left, so the rows are 4 long, not the 6 they would be with all five.
  const int R = 4;
  std::vector<double> ao, ls, tc;
  for (int r = 0; r < 6; ++r) {
    ao.push_back(f.X[r * R]);
    ls.push_back(f.X[r * R + 1]);
    tc.push_back(f.X[r * R + 2]);
  }
  // The columns fill all six rows, also those outside the span: the LS is -1 before its date and 0
  // from it on, and the TC starts at 1 and halves with each row, the rate being 0.5.
  EXPECT_EQ(ao, (std::vector<double>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(ls, (std::vector<double>{-1, -1, 0, 0, 0, 0}));
  EXPECT_EQ(tc, (std::vector<double>{0, 1, 0.5, 0.25, 0.125, 0.0625}));
}

TEST(RegressionList, Labels) {
  listFixture f;
  addreg(f.s, f.s, f.s, f.s, 0, 347, 8, 309, 10, 0);
  addreg(f.s, f.s, f.s, f.s, 0, 342, 3, 1001, 16, 0);
  addreg(f.s, f.s, f.s, f.s, 0, 352, 2, 302, 3, 0);
  EXPECT_EQ(f.name(1), "Easter[8]");
  EXPECT_EQ(f.name(2), "AOMAR2000");
  EXPECT_EQ(f.name(3), "Cos(2pi 2/12)");
  char b[24];
  // Only three regressors exist, so position 4 gives length 0.
  EXPECT_EQ(rgrname(f.s, f.s, f.s, f.s, 4, b, sizeof b), 0);
  EXPECT_EQ(rgrnamt(f.s, f.s, f.s, 13, 342, 3, b, sizeof b), 0);
  // A length of 0 does not mean an untouched buffer: it is blank up to its closing zero, 23 blanks
  // in 24 bytes.
  EXPECT_EQ(std::string(b), std::string(23, ' '));
  EXPECT_EQ(grpname(f.s, f.s, 1, b, sizeof b), 6);
  EXPECT_STREQ(b, "Easter");
  double value = 0;
  // For a stored model the window is split from the name: Easter[8] becomes the name easter and
  // the value 8.
  rgrmdl(f.s, f.s, f.s, f.s, 1, b, sizeof b, value);
  EXPECT_STREQ(b, "easter");
  EXPECT_EQ(value, 8);
  rgrmdl(f.s, f.s, f.s, f.s, 2, b, sizeof b,
         value);  // AO of type 16 at March 2000
  EXPECT_STREQ(b, "AO01MAR2000D");
  f.s.seasonalPeriod = 4;
  addreg(f.s, f.s, f.s, f.s, 0, 527, 0, 301, 2, 0);
  rgrmdl(f.s, f.s, f.s, f.s, 4, b, sizeof b, value);
  EXPECT_STREQ(b, "Q2");
  f.s.userRegressorTypes[0] = 18;
  usrmdl(f.s, f.s, 1, b, sizeof b);
  EXPECT_STREQ(b, "user");
}

TEST(SeriesSpans, DatesAndChecks) {
  engineFixture f;
  struct Case {
    seriesDate d;
    int s, n;
    seriesDate want;
  };
  // The arguments are a date, the periods in a year and a step. Going back 17 months from May 2000
  // gives December 1998. Year 0 less one month must be year -1, period 12, which plain truncating
  // division would miss. Yearly dates come back with period 0, whatever period went in.
  const Case cases[] = {
      {{2000, 5}, 12, -17, {1998, 12}}, {{2000, 5}, 12, -5, {1999, 12}},
      {{2000, 5}, 12, 7, {2000, 12}},   {{2000, 5}, 12, 8, {2001, 1}},
      {{0, 1}, 12, -1, {-1, 12}},       {{1999, 4}, 4, 5, {2001, 1}},
      {{2000, 3}, 1, 2, {2002, 0}}};
  for (const Case& c : cases) {
    const seriesDate r = dtadd(c.d, c.s, c.n);
    EXPECT_EQ(r.year, c.want.year);
    EXPECT_EQ(r.period, c.want.period);
  }
  // The first span is the outer one, twelve months from January 2000. One month from December fits
  // and two do not; an empty span and one that starts earlier are also refused.
  EXPECT_EQ(dtinspn({2000, 1}, 12, {2000, 12}, 1, 12), 1);
  EXPECT_EQ(dtinspn({2000, 1}, 12, {2000, 12}, 2, 12), 0);
  EXPECT_EQ(dtinspn({2000, 1}, 12, {2000, 3}, 0, 12), 0);
  EXPECT_EQ(dtinspn({2000, 1}, 12, {1999, 12}, 1, 12), 0);

  // The second span runs 14 months from December 1999 to January 2001 and overruns the first at
  // both ends, so one call logs two messages, 2130 for the start and 2131 for the end.
  spnchk(f.s, 2136, {2000, 1}, 12, 2137, {1999, 12}, 14, 12);
  EXPECT_TRUE(
      f.logged(2130, {"outlier span", "DEC1999", "model span", "JAN2000"}));
  EXPECT_TRUE(
      f.logged(2131, {"outlier span", "JAN2001", "model span", "DEC2000"}));
  // A span of length 0 ends one month before it starts, which is why the message gives DEC1999
  // ahead of JAN2000.
  spnchk(f.s, 2136, {2000, 1}, 0, 2137, {2000, 1}, 1, 12);
  EXPECT_TRUE(f.logged(2132, {"model span", "DEC1999", "JAN2000"}));
  spnchkn(f.s, 2139, {2000, 3}, 6, 2143, {2000, 1}, 12, 12, "AO1", 3);
  EXPECT_TRUE(f.logged(2140, {"span of the design matrix", "JAN2000",
                              "span of the values", "AO1", "MAR2000"}));
  // The span checks only log what they find; the fatal flag is left alone.
  EXPECT_EQ(f.s.fatal, 0);
}

}  // namespace
}  // namespace zov
