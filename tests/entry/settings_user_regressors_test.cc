// User regression variables: collecting them after the walk (x12uvars) and
// setting them up for a series (gtreg).  The regression type codes are
// those of the USERTYPE= table.
#include <vector>

#include "entry/reader.h"
#include "entry/user_regressors.h"
#include "numeric/missing.h"
#include "stmt_fixture.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

using testing::node;

class UserRegressors : public testing::statementTest {};

TEST_F(UserRegressors, GroupsTakeTheirTypesAndValuesInOrder) {
  // INPUT X Y / USERTYPE=(EASTER) B=(0.2);  USERDEFINED Z;
  // REGRESSION USERVAR=(W) / B=(0.3 F): every group's lists are in the
  // PROC node, a REGRESSION PREDEFINED= before them (with B= values of its
  // own) closes no group.
  node proc("X12"), predefined("REGRESSION"), input("INPUT"),
      userdefined("USERDEFINED"), regression("REGRESSION");
  proc.list(14, {2, 3, 4})   // variable ends
      .list(15, {0.2, 0.3})  // B= values of INPUT, then of USERVAR=
      .list(20, {0, 1})      // their F flags
      .list(16, {1, 1, 2})   // value ends
      .list(17, {9})         // USERTYPE=EASTER
      .list(18, {1, 1, 1})   // type ends
      .list(19, {1, 2, 1});  // kinds
  predefined.list(34, {0.7}).list(38, {1});
  proc.get().next = &predefined.get();
  predefined.get().next = &input.get();
  input.get().next = &userdefined.get();
  userdefined.get().next = &regression.get();
  state().userCount = 4;

  x12uvars(state(), state(), proc);
  const userVariables& u = state().userVars;
  ASSERT_EQ(u.total, 4);
  EXPECT_EQ(u.groupKind[0], 1);
  EXPECT_EQ(u.groupKind[2], 2);
  EXPECT_EQ(u.userType[0], 9.0);
  EXPECT_TRUE(isMissing(u.userType[1]));  // beyond the group's types
  EXPECT_EQ(u.startValue[0], 0.2);
  EXPECT_TRUE(isMissing(u.startValue[1]));
  EXPECT_EQ(u.fixed[1], 0);
  EXPECT_EQ(u.startValue[3], 0.3);  // USERVAR='s B=
  EXPECT_EQ(u.fixed[3], 1);
  EXPECT_EQ(state().regressionGiven, 1);
  EXPECT_EQ(state().accepted, 1);
}

TEST_F(UserRegressors, MismatchedGroupListsStopTheStep) {
  node proc("X12");
  proc.list(14, {1, 2}).list(16, {0}).list(18, {0, 0}).list(19, {1, 1});
  state().userCount = 2;
  x12uvars(state(), state(), proc);
  EXPECT_EQ(host().returnCode(), 9999);
  EXPECT_EQ(state().accepted, 0);
  EXPECT_EQ(state().userVars.groupKind, nullptr);  // nothing was walked
}

class Gtreg : public testing::statementTest {
 protected:
  Gtreg() {
    allocatorOps* pool = nullptr;
    xmpnew(&pool, 0, 1024, 2, currentSession());
    state().scratchPool = pool;
  }
  ~Gtreg() override { xmpdel(static_cast<allocatorOps*>(state().scratchPool)); }
  // n user variables of group kind 1 with the given types and values.
  void variables(std::vector<double> types, std::vector<double> values,
                 std::vector<std::int32_t> fixed) {
    const int n = static_cast<int>(types.size());
    kinds_.assign(n, 1);
    types_ = std::move(types);
    values_ = std::move(values);
    fixed_ = std::move(fixed);
    userVariables& u = state().userVars;
    u.count = u.total = n;
    u.groupKind = kinds_.data();
    u.userType = types_.data();
    u.startValue = values_.data();
    u.fixed = fixed_.data();
    series_.assign(n, userSeriesData{});
    for (userSeriesData& s : series_) {
      s.rowLength = 1;
      s.values = data_;
    }
    in.userData = 1;
    in.series = series_.data();
    in.workLength = 12;
    in.dataStart = {2000, 1};
    in.spanStart = {2000, 1};
    in.spanLength = 12;
  }
  gtregInput in;
  std::int32_t accepted = 1;
  userSeriesData& series_of(int k) { return series_[k]; }

 private:
  std::vector<std::int32_t> kinds_, fixed_;
  std::vector<double> types_, values_;
  std::vector<userSeriesData> series_;

 public:
  double zeros_[12] = {};

 private:
  double data_[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
};

TEST_F(Gtreg, TypesStartingValuesAndFlags) {
  // INPUT X / USERTYPE=(EASTER) B=(0.5 F);  INPUT Y (no type, no value).
  variables({9, kMissing}, {0.5, kMissing}, {1, 0});
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_EQ(state().dataRegressorCount, 2);
  EXPECT_EQ(state().userRegressorTypes[0], 10);  // EASTER
  EXPECT_EQ(state().userRegressorTypes[1], 18);  // user-defined
  EXPECT_EQ(state().userStartValues[0], 0.5);
  EXPECT_EQ(state().userStartFixed[0], 1);
  EXPECT_EQ(state().userStartValues[1], 0.1);  // a missing start value
  EXPECT_EQ(state().userStartFixed[1], 0);
  EXPECT_EQ(state().userHolidayFlag, 1);
  EXPECT_EQ(state().userTypedCount, 1);
  EXPECT_EQ(state().userDataRows, 12);
  // Both join the user-defined group, named by their numbers.
  EXPECT_EQ(state().fatal, 0);
  EXPECT_EQ(state().regressorCount, 2);
  EXPECT_EQ(state().groupCount, 1);
  EXPECT_EQ(state().groupCodes[1], 317);
  EXPECT_EQ(state().regressorLabelCodes[2], 2);
  EXPECT_EQ(state().userRegressorCount, 2);
}

TEST_F(Gtreg, MoreThan52RegressorsFailTheSeries) {
  variables(std::vector<double>(53, kMissing),
            std::vector<double>(53, kMissing),
            std::vector<std::int32_t>(53, 0));
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_TRUE(issued(109));
  EXPECT_TRUE(issued(56));
  EXPECT_EQ(state().seriesFailed, 1);
  EXPECT_EQ(accepted, 0);
}

TEST_F(Gtreg, AicTestAndNoApply) {
  regressionSpec spec;
  spec.aicTest[kAicTd] = 1;
  spec.aicTest[kAicTdStock] = 1;
  spec.noApply[kNoApplyAo] = 1;
  spec.noApply[kNoApplyTd] = 1;
  in.spec = &spec;
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_TRUE(issued(76));  // two trading-day kinds under test
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(state().effAo, kNotApplied);
  // NOAPPLY=TD stays without a user variable of a trading-day type: the
  // predefined trading day is estimated and not applied.
  EXPECT_EQ(state().effTd, kNotApplied);
  // An effect left applied by an earlier model goes when no user variable
  // carries it (the regARIMA stage switches it on again for the model's
  // own regressors).
  regressionSpec none;
  in.spec = &none;
  state().effTd = 1;
  state().effHol = 1;
  accepted = 1;
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_EQ(state().effTd, 0);
  EXPECT_EQ(state().effHol, 0);
}

// A variable that is 0 over the span (here the first of two) is left out
// with 637/804; one that is 0 only outside the span, or missing, is kept.
TEST_F(Gtreg, VariablesZeroOverTheSpanAreLeftOut) {
  variables({kMissing, kMissing}, {kMissing, kMissing}, {0, 0});
  series_of(0).values = zeros_;
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_TRUE(issued(804));
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(state().dataRegressorCount, 1);
  EXPECT_EQ(state().regressorCount, 1);
}

TEST_F(Gtreg, DataThatMissTheSpanAreRefused) {
  variables({kMissing}, {kMissing}, {0});
  in.spanStart = {2000, 6};  // 12 periods from June: beyond the data
  gtreg(state(), state(), state(), state(), state(), in, accepted);
  EXPECT_TRUE(issued(2131));  // the model span ends after the data
  EXPECT_EQ(accepted, 0);
}

}  // namespace
}  // namespace zov
