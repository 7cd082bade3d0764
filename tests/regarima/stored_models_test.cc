// Stored models: a fitted model written to MDLINFOOUT=, read back through
// MDLINFOIN= and converted into the series specification; the rows that
// cannot be used; the orders, regressors and adjustments of the conversion.
#include "regarima/stored_models.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "host/data/data_testing.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "tsdata/model_info.h"
#include "tsdata/step_data.h"
#include "tsdata/stored_model.h"
#include "zov/bind/datasets.h"

namespace zov {
namespace {

using host::data::testing::tempLibrary;

// The length leaves out the terminator and passes through a 16-bit cast, so the text must be
// shorter than 32768 characters; "SALES" gives 5.
storedName nameOf(const char* text) {
  return {static_cast<std::int16_t>(std::strlen(text)), text};
}

// Copies exactly that many characters, so the field needs no terminator. The length must not be
// negative, because the cast would turn it into a huge size.
std::string text(const char* field, int length) {
  return std::string(field, static_cast<std::size_t>(length));
}

// Gives a test an engine state with a temporary library, a monthly interval and one user variable,
// Promo. The helpers write a model, bind a member as input and read it into s, where the tests
// look at the result.
struct storedFixture : testing::engineFixture {
  tempLibrary lib;
  stepVariable promo;
  storedFixture() {
    // The expected lags rest on this monthly interval: a SEASONAL row with _LAG_ 1 is read back as
    // lag 12.
    zintprs("MONTH", 5, &s.stepInterval);
    // Both pools are made before a test can read a model and live until the destructor deletes
    // them in reverse order.
    xmpnew(&s.groupPool, 0, 1024, 2, currentSession());
    xmpnew(&s.storedModelPool, 0, 1024, 2, currentSession());
    // The name field is filled with blanks and then overwritten for five characters, so it has no
    // terminator; nameLength tells how much of it counts.
    std::memset(promo.name, ' ', sizeof promo.name);
    std::memcpy(promo.name, "Promo", 5);
    promo.nameLength = 5;
    // The state points at the member promo, so the fixture has to stay where it was built. As the
    // only user variable, Promo takes index 0 in the per-variable arrays that the tests check.
    s.userVarList = &promo;
    s.userEventCount = 1;
    s.userAllCount = 1;
  }
  // The input data set is closed before the pools go. The handle is null in tests that never call
  // openInput.
  ~storedFixture() {
    if (s.mdlInfoIn.handle != nullptr) xdsclose(s.mdlInfoIn.handle, 0);
    xmpdel(s.storedModelPool);
    xmpdel(s.groupPool);
  }

  // Binds MDLINFOIN= to LIB.member.
  void openInput(const char* member) {
    // A test may bind several members in turn, so the earlier data set is closed first, and the
    // row and node start afresh because they describe the columns of the data set they were
    // defined on.
    if (s.mdlInfoIn.handle != nullptr) xdsclose(s.mdlInfoIn.handle, 0);
    s.mdlInfoInRow = modelInfoRow{};
    s.mdlInfoIn.handle = lib.open(member);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(s.mdlInfoIn.handle, nullptr) << lib.read(member);
    s.mdlInfoInNode = dataSetNode{};
    s.mdlInfoInNode.request.dataSet = s.mdlInfoIn.handle;
    // Defines the input side alone: the node must already hold its data set, and the two output
    // arguments are null. write() passes the opposite pair.
    ZTSMdlDefine(&s.mdlInfoInNode, nullptr, nullptr, &s.mdlInfoInRow, nullptr);
  }

  // Writes the parts as the model of series SALES to LIB.member.
  void write(const char* member, const fittedModelParts& parts) {
    // Node and row are local, so each call defines its output afresh and leaves the input binding
    // in s untouched.
    dataSetNode node;
    node.request.dataSet = lib.open(member, kOpenOutput);
    ASSERT_NE(node.request.dataSet, nullptr);
    modelInfoRow row;
    // Each column is first made required and then the select column is switched off, so the order
    // of these two steps matters: the loop would otherwise turn it on again.
    for (modelInfoColumn& c : row.slots) c.mode = kColumnRequired;
    ZTSMdlColumn(&row, kColSelect, nullptr)->mode = kColumnNever;
    ASSERT_EQ(ZTSMdlDefine(nullptr, &node, nullptr, nullptr, &row), 0);
    // An absent name is passed as length 0 with a pointer to an empty string, not as a null
    // pointer.
    const storedName none{0, ""};
    ASSERT_EQ(ZTSMdlWrite(&node, &row, nameOf("SALES"), nameOf("AIRLINE"), none,
                          &s.stepInterval, parts),
              0);
    // The member has to be closed here, since the tests open it for input straight after this
    // call.
    xdsclose(node.request.dataSet, 0);
  }

  // Reads the stored model of one series into s and converts it. The tests expect 0 when the rows
  // are usable or the series has none, and 1 when a row is refused. The null argument asks for no
  // particular model; DuplicateRowsAndCandidates passes a model name there.
  int read(const char* series = "SALES") {
    const storedName n = nameOf(series);
    return x12mdlin(s, s, s, s, &n, nullptr, 0);
  }
  // Hands out the pointers held in s, not copies of the records. They last until the next read
  // releases them, unless the pointers in s are cleared first, as ExampleModelRoundTrips does.
  fittedModelParts stored() const {
    return {s.storedAdjust, s.storedParms, s.storedArima, s.storedPeriods};
  }
  allocatorOps* pool() { return s.scratchPool; }
};

// ---- records built in the test ---------------------------------------------

struct fittedAirline {
  // The four records come from the allocator given to the constructor, and this struct frees
  // nothing. Some arrays they point to are function statics, so two instances share the same lags,
  // periods and estimates.
  modelArimaPart* arima = nullptr;
  modelDiffPeriods* periods = nullptr;
  modelParmList* parms = nullptr;
  modelAdjustList* adjust = nullptr;

  // Builds a log model with differencing at lags 1 and 12 and MA factors (1) and (12), plus
  // adjustments and regressors. Converted, it gives p, d, q = 0, 1, 1 and P, D, Q = 0, 1, 1 with
  // period 12.
  explicit fittedAirline(allocatorOps* ops) {
    arima = ZTSMdlNewArima(ops);
    arima->kind = kStoredLog;
    // Zero is a finite value, so the model counts as having a constant, and reading it back adds a
    // CONSTANT regressor. A missing value here would mean no constant.
    arima->constant = 0.0;  // fixed at zero
    arima->constantFixed = 1;
    arima->constantZero = 1;
    arima->noiseVariance = 0.0013;
    arima->differencing = static_cast<modelDiffVector*>(
        ops->allocate(ops, sizeof(modelDiffVector), kStoredModelFlags));
    // The record keeps only a pointer, so the lags must outlive the constructor; hence static
    // storage. They are full lags in months, so one seasonal difference is 12 and not 1.
    static std::int32_t diffLags[] = {1, 12};
    arima->differencing->count = 2;
    arima->differencing->lags = diffLags;
    periods = static_cast<modelDiffPeriods*>(
        ops->allocate(ops, sizeof(modelDiffPeriods), kStoredModelFlags));
    static double diffPeriods[2];
    // The periods run parallel to the lags: the nonseasonal lag 1 has period 1 and the seasonal
    // lag 12 a missing one, the same pair that reading DIF rows without a _VALUE_ produces.
    diffPeriods[0] = 1.0;
    diffPeriods[1] = kMissing;
    periods->count = 2;
    periods->periods = diffPeriods;
    static std::int32_t maLags[2][1] = {{1}, {12}};
    // These initial values are set once per program run, not per instance. A test that changes an
    // estimate has to put it back, or later instances see the changed value.
    static double maEst[2][1] = {{0.402}, {0.557}};
    // The first coefficient is estimated and the second fixed, so a reader that mixed up the two
    // factors would be noticed by the flags as well as by the values.
    static std::int32_t maFixed[2][1] = {{0}, {1}};
    static double se[2][1] = {{0.08}, {0.07}};
    static modelFactorEntry ma[2];
    for (int i = 0; i < 2; ++i) {
      ma[i] = modelFactorEntry{};
      ma[i].n = 1;
      ma[i].lags = maLags[i];
      ma[i].estimates = maEst[i];
      ma[i].fixed = maFixed[i];
      // Standard errors are supplied to the writer, but expectSameModel does not compare them.
      ma[i].standardErrors = se[i];
    }
    arima->maCount = 2;
    arima->ma = ma;

    int status = 0;
    adjust = static_cast<modelAdjustList*>(
        ops->allocate(ops, sizeof(modelAdjustList), kStoredModelFlags));
    // ZTSMdlSetReg is given no allocator, so the list carries its own and needs it before the
    // first entry is set.
    adjust->ops = ops;
    // The two LOM entries differ in operation and use and stay separate: this one divides before
    // the fit, the next multiplies the forecasts. The conversion later joins them in storedPrior
    // as its prior and forecast operations.
    ZTSMdlSetReg(&adjust, nameOf("LOM"), nameOf("LOM"), kMissing,
                 kOriginPredefined, kOperDiv, kUsePrior, &status);
    ZTSMdlSetReg(&adjust, nameOf("LOM"), nameOf("LOM"), kMissing,
                 kOriginPredefined, kOperMult, kUseFcst, &status);
    // An adjustment without an origin goes out with _MODELPART_ "." and
    // comes back as such.
    ZTSMdlSetReg(&adjust, nameOf("TEMP"), nameOf("Temp"), 1.5, kOriginNone,
                 kOperAdd, kUseSeasAdj, &status);
    parms = static_cast<modelParmList*>(
        ops->allocate(ops, sizeof(modelParmList), kStoredModelFlags));
    parms->ops = ops;
    // Six days without Sunday: SUN is not a trading-day regressor that can be stored, as
    // StoredRegressorStatuses checks. The estimates run from 0.001 for MON to 0.006 for SAT, so
    // each day can be told from its neighbours.
    const char* days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int d = 0; d < 6; ++d)
      ZTSMdlSetParm(&parms, nameOf(days[d]), nameOf(days[d]), kMissing,
                    kOriginPredefined, nameOf("TD"), 0.001 * (d + 1), 0.0,
                    &status);
    // The key 8.0 carries the Easter window, which the conversion turns into the whole number 8.
    ZTSMdlSetParm(&parms, nameOf("EASTER"), nameOf("EASTER"), 8.0,
                  kOriginPredefined, nameOf("EASTER"), -0.02, 0.0, &status);
    // An entry is looked up by the first name and keeps the second as its spelling. The name has
    // to match the fixture's user variable Promo for the conversion to set its status, estimate
    // and fixed flag.
    ZTSMdlSetParm(&parms, nameOf("PROMO"), nameOf("Promo"), kMissing,
                  kOriginInput, nameOf("USER"), 0.5, 1.0, &status);
  }
  // The result shares this object's records, so a change made through either one shows in the
  // other.
  fittedModelParts parts() const { return {adjust, parms, arima, periods}; }
};

// Compares the expected model a with b, the one read back. Fields that may be missing are compared
// by their bits, because a missing value is not finite and a NaN never equals itself under ==. A
// failed ASSERT ends this function but not the test.
void expectSameModel(const fittedModelParts& a, const fittedModelParts& b) {
  ASSERT_NE(b.arima, nullptr);
  EXPECT_EQ(b.arima->kind, a.arima->kind);
  EXPECT_EQ(b.arima->constantFixed, a.arima->constantFixed);
  EXPECT_EQ(b.arima->constantZero, a.arima->constantZero);
  EXPECT_EQ(doubleBits(b.arima->constant), doubleBits(a.arima->constant));
  EXPECT_EQ(doubleBits(b.arima->noiseVariance),
            doubleBits(a.arima->noiseVariance));
  // A null differencing record counts as zero lags, so a null and an empty record agree, and
  // periods is only touched when there is at least one lag.
  const int nd =
      a.arima->differencing != nullptr ? a.arima->differencing->count : 0;
  ASSERT_EQ(b.arima->differencing != nullptr ? b.arima->differencing->count : 0,
            nd);
  for (int i = 0; i < nd; ++i) {
    EXPECT_EQ(b.arima->differencing->lags[i], a.arima->differencing->lags[i]);
    EXPECT_EQ(doubleBits(b.periods->periods[i]),
              doubleBits(a.periods->periods[i]));
  }
  // Pass 0 compares the AR factors and pass 1 the MA factors.
  for (int g = 0; g < 2; ++g) {
    const int n = g == 0 ? a.arima->arCount : a.arima->maCount;
    ASSERT_EQ(g == 0 ? b.arima->arCount : b.arima->maCount, n);
    const modelFactorEntry* fa = g == 0 ? a.arima->ar : a.arima->ma;
    const modelFactorEntry* fb = g == 0 ? b.arima->ar : b.arima->ma;
    for (int i = 0; i < n; ++i) {
      // This has to be an ASSERT, since the inner loop indexes b's arrays by a's length.
      ASSERT_EQ(fb[i].n, fa[i].n);
      for (int j = 0; j < fa[i].n; ++j) {
        EXPECT_EQ(fb[i].lags[j], fa[i].lags[j]);
        // Plain equality is used here, so the expected model needs estimates that are real
        // numbers; a NaN on both sides would fail.
        EXPECT_EQ(fb[i].estimates[j], fa[i].estimates[j]);
        EXPECT_EQ(fb[i].fixed[j], fa[i].fixed[j]);
      }
    }
  }
  const int na = a.adjust != nullptr ? a.adjust->count : 0;
  ASSERT_EQ(b.adjust != nullptr ? b.adjust->count : 0, na);
  // Only x is tested in the loop. Advancing y with it is sound because the counts were asserted
  // equal just before.
  for (const modelAdjustEntry *x = na > 0 ? a.adjust->first : nullptr,
                              *y = na > 0 ? b.adjust->first : nullptr;
       x != nullptr; x = x->next, y = y->next) {
    EXPECT_EQ(text(y->name, y->nameLength), text(x->name, x->nameLength));
    EXPECT_EQ(y->origin, x->origin);
    EXPECT_EQ(y->operation, x->operation);
    EXPECT_EQ(y->use, x->use);
    EXPECT_EQ(doubleBits(y->value), doubleBits(x->value));
  }
  const int np = a.parms != nullptr ? a.parms->count : 0;
  // The ARIMA part's constant is read back as the constant regressor too,
  // after the regressors of REG rows.
  const bool constant = !notFinite(a.arima->constant);
  // For the airline model np is 8, from six days, EASTER and Promo, so the list read back must
  // hold 9 entries, the last being the constant.
  ASSERT_EQ(b.parms != nullptr ? b.parms->count : 0, np + (constant ? 1 : 0));
  const modelParmEntry* y = b.parms != nullptr ? b.parms->first : nullptr;
  for (const modelParmEntry* x = np > 0 ? a.parms->first : nullptr;
       x != nullptr; x = x->next, y = y->next) {
    EXPECT_EQ(text(y->name, y->nameLength), text(x->name, x->nameLength));
    EXPECT_EQ(doubleBits(y->key), doubleBits(x->key));
    EXPECT_EQ(y->origin, x->origin);
    EXPECT_EQ(text(y->typeName, y->typeLength),
              text(x->typeName, x->typeLength));
    EXPECT_EQ(y->estimate, x->estimate);
    EXPECT_EQ(y->fixed, x->fixed);
  }
  // The loop has moved y past the np regressors, so it now stands on the extra entry, if there is
  // one.
  if (constant) {
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(text(y->name, y->nameLength), "CONSTANT");
    EXPECT_EQ(y->origin, kOriginPredefined);
    EXPECT_EQ(y->estimate, a.arima->constant);
    EXPECT_EQ(y->fixed, a.arima->constantFixed);
  }
}

TEST(StoredModels, FittedAirlineRoundTrip) {
  storedFixture f;
  const fittedAirline fitted(f.pool());
  f.write("mdl", fitted.parts());
  f.openInput("mdl");
  EXPECT_EQ(f.read(), 0) << f.host.logText() << f.lib.read("mdl");

  // The records read back; the conversion consumed the regressor list's
  // names (upper-cased), so compare before it in a second read below.
  EXPECT_EQ(f.s.seriesModelSource, 1);
  // The orders are derived, not stored: differencing lags 1 and 12 give d = 1 and D = 1, and the
  // MA factors (1) and (12) give q = 1 and Q = 1.
  const modelOrderRecord& r = f.s.seriesOrders;
  EXPECT_EQ(r.p, 0);
  EXPECT_EQ(r.d, 1);
  EXPECT_EQ(r.q, 1);
  EXPECT_EQ(r.P, 0);
  EXPECT_EQ(r.D, 1);
  EXPECT_EQ(r.Q, 1);
  EXPECT_EQ(r.period, 12);
  // The lists are indexed 0 for p, 1 for P, 2 for q and 3 for Q.
  ASSERT_EQ(r.lists[2].count, 1);
  EXPECT_EQ(r.lists[2].lags[0], 1);
  EXPECT_EQ(r.lists[2].values[0], 0.402);
  EXPECT_EQ(r.lists[2].fixed[0], 0);
  ASSERT_EQ(r.lists[3].count, 1);
  // The seasonal list keeps the full lag, 12, although it stands for one season.
  EXPECT_EQ(r.lists[3].lags[0], 12);
  EXPECT_EQ(r.lists[3].values[0], 0.557);
  EXPECT_EQ(r.lists[3].fixed[0], 1);
  EXPECT_EQ(f.s.storedTransform.given, 1);
  EXPECT_EQ(f.s.storedTransform.log, 1);
  EXPECT_EQ(f.s.storedPrior.given, 1);
  EXPECT_EQ(f.s.storedPrior.kind, 2);
  // The LOM entries for the prior and for the forecast arrive as two rows and end up as the two
  // operations of this one setting.
  EXPECT_EQ(f.s.storedPrior.priorOperation, kOperDiv);
  EXPECT_EQ(f.s.storedPrior.forecastOperation, kOperMult);
  const storedRegressors& g = f.s.storedRegs;
  EXPECT_EQ(g.given, 1);
  EXPECT_EQ(g.spec.tdNoLpYear.given, 1);
  // Index 5 is SAT, written as 0.001 * (5 + 1).
  EXPECT_EQ(g.spec.tdNoLpYear.values[5], 0.006);
  ASSERT_EQ(g.spec.easter.windowCount, 1);
  EXPECT_EQ(g.spec.easter.window[0], 8);
  EXPECT_EQ(g.spec.easter.value[0], -0.02);
  EXPECT_EQ(g.status[0], 1);  // Promo, an input variable
  EXPECT_EQ(g.estimate[0], 0.5);
  EXPECT_EQ(g.fixed[0], 1);
  EXPECT_EQ(g.userType[0], 17);  // USER

  // Field by field: what was written reads back as it was.
  const fittedAirline again(f.pool());
  // The names of predefined regressors are upper case already; the user
  // regressor keeps the case it was written in.
  expectSameModel(again.parts(), f.stored());

  // The next series without a stored model keeps none of these orders: its
  // source goes back to 0, so the ARIMA statement's model is used.
  EXPECT_EQ(f.read("OTHER"), 0) << f.host.logText();
  // A series without rows is no error: the read returns 0 and also clears what SALES had left, so
  // q falls from 1 to 0 and the log transformation is no longer given.
  EXPECT_EQ(f.s.storedArima, nullptr);
  EXPECT_EQ(f.s.seriesModelSource, 0);
  EXPECT_EQ(f.s.seriesOrders.q, 0);
  EXPECT_EQ(f.s.storedTransform.given, 0);
}

TEST(StoredModels, NonFiniteValuesAreWrittenMissingAndCounted) {
  // A fitted model with an infinite estimate: the model-information rows
  // hold a missing value in its place, and the writer counts it for the
  // caller, which fails the series.  (A variance that is not finite is not
  // written at all.)
  storedFixture f;
  fittedAirline fitted(f.pool());
  // The estimate lives in a static array shared by later instances, so it is saved here and
  // restored once the model is written.
  const double estimate = fitted.arima->ma[0].estimates[0];
  fitted.arima->ma[0].estimates[0] = HUGE_VAL;
  // This second value that is not finite must not be counted, so the count expected below is 1 and
  // not 2.
  fitted.arima->noiseVariance = std::nan("");
  dataSetNode node;
  node.request.dataSet = f.lib.open("mdl", kOpenOutput);
  ASSERT_NE(node.request.dataSet, nullptr);
  modelInfoRow row;
  for (modelInfoColumn& c : row.slots) c.mode = kColumnRequired;
  ZTSMdlColumn(&row, kColSelect, nullptr)->mode = kColumnNever;
  ASSERT_EQ(ZTSMdlDefine(nullptr, &node, nullptr, nullptr, &row), 0);
  // Starting from -1 shows that the writer sets the count itself instead of adding to what the
  // caller had.
  int nonFinite = -1;
  // The write still returns 0; the count alone tells the caller about the replaced value.
  EXPECT_EQ(ZTSMdlWrite(&node, &row, nameOf("SALES"), nameOf("AIRLINE"),
                        {0, ""}, &f.s.stepInterval, fitted.parts(), &nonFinite),
            0);
  xdsclose(node.request.dataSet, 0);
  fitted.arima->ma[0].estimates[0] = estimate;
  EXPECT_EQ(nonFinite, 1);
  std::string written = f.lib.read("mdl");
  // Lower-casing lets one search find any spelling. The search runs over the whole text, headings
  // and names included, so no name written here may contain "inf" or "nan".
  for (char& c : written) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(written.find("inf"), std::string::npos) << written;
  EXPECT_EQ(written.find("nan"), std::string::npos) << written;
}

TEST(StoredModels, ExampleModelRoundTrips) {
  storedFixture f;
  // The rows name the series in lower case while read() asks for SALES, so the match must ignore
  // case. SEASONAL rows give their lag in seasons: 1 stands for 12 months.
  f.lib.write("example",
              "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_DSVAR_,_COMPONENT_,"
              "_PARMTYPE_,_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n"
              "\"sales\",\"air\",\"ARIMA\",\"FORECAST\",\"sales\","
              "\"TRANSFORM\",\"LOG\",.,.,.,.,.\n"
              "\"sales\",\"air\",\"ARIMA\",\"FORECAST\",\"sales\","
              "\"NONSEASONAL\",\"DIF\",.,.,1,.,.\n"
              "\"sales\",\"air\",\"ARIMA\",\"FORECAST\",\"sales\","
              "\"SEASONAL\",\"DIF\",.,.,1,.,.\n"
              "\"sales\",\"air\",\"ARIMA\",\"FORECAST\",\"sales\","
              "\"NONSEASONAL\",\"MA\",.,1,1,0,0.4\n"
              "\"sales\",\"air\",\"ARIMA\",\"FORECAST\",\"sales\","
              "\"SEASONAL\",\"MA\",.,2,1,0,0.6\n");
  f.openInput("example");
  ASSERT_EQ(f.read(), 0) << f.host.logText();
  const modelArimaPart* a = f.s.storedArima;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, kStoredLog);
  ASSERT_EQ(a->differencing->count, 2);
  EXPECT_EQ(a->differencing->lags[1], 12);
  // Both DIF rows have a missing _VALUE_, yet the nonseasonal one gets period 1 while the seasonal
  // one keeps a missing period.
  EXPECT_EQ(f.s.storedPeriods->periods[0], 1.0);
  EXPECT_TRUE(notFinite(f.s.storedPeriods->periods[1]));
  EXPECT_EQ(a->arCount, 0);
  ASSERT_EQ(a->maCount, 2);
  EXPECT_EQ(a->ma[1].lags[0], 12);
  EXPECT_EQ(a->ma[1].estimates[0], 0.6);

  // Written and read again: the same records.
  const fittedModelParts first = f.stored();
  // Writing goes first because the parts still belong to s; openInput then closes "example" and
  // binds the copy.
  f.write("copy", first);
  f.openInput("copy");
  // The first read's records stay valid: keep them away from the release.
  f.s.storedArima = nullptr;
  f.s.storedPeriods = nullptr;
  f.s.storedParms = nullptr;
  f.s.storedAdjust = nullptr;
  ASSERT_EQ(f.read(), 0) << f.host.logText() << f.lib.read("copy");
  expectSameModel(first, f.stored());
}

TEST(StoredModels, OrdersFromStoredFactors) {
  // Each case lists the AR factors with their lags, the differencing lags and the expected p, P, d
  // and D. Lags 12 and 24 in one factor give P = 2, lags 1 and 2 give p = 2, and 1, 1, 12 give d =
  // 2 and D = 1. Two nonseasonal factors cannot be one p, and lag 6 is neither 1 nor the season,
  // so both are refused.
  struct orderCase {
    const char* name;
    std::vector<std::vector<int>> ar;
    std::vector<int> diff;
    int p, P, d, D;
    bool rejected;
  } const cases[] = {
      {"lags 12 and 24", {{12, 24}}, {}, 0, 2, 0, 0, false},
      {"lags 1 and 2", {{1, 2}}, {}, 2, 0, 0, 0, false},
      {"(12) and (1 2)", {{12}, {1, 2}}, {}, 2, 1, 0, 0, false},
      {"(1) and (2)", {{1}, {2}}, {}, 0, 0, 0, 0, true},
      {"differencing 1 1 12", {}, {1, 1, 12}, 0, 0, 2, 1, false},
      {"differencing lag 6", {}, {6}, 0, 0, 0, 0, true},
  };
  for (const orderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps the orders of one case from showing up in the next.
    storedFixture f;
    allocatorOps* ops = f.pool();
    modelArimaPart* part = ZTSMdlNewArima(ops);
    // These vectors own the arrays that the factors point to. They get their full size first and
    // must neither grow nor go away before x12mdarm has run.
    std::vector<modelFactorEntry> factors(c.ar.size());
    std::vector<std::vector<double>> est(c.ar.size());
    std::vector<std::vector<std::int32_t>> lags(c.ar.size()),
        fixed(c.ar.size());
    for (std::size_t i = 0; i < c.ar.size(); ++i) {
      lags[i].assign(c.ar[i].begin(), c.ar[i].end());
      // A missing estimate together with a fixed flag leads to the starting value of 0.1 checked
      // below.
      est[i].assign(c.ar[i].size(), kMissing);
      fixed[i].assign(c.ar[i].size(), 1);
      factors[i].n = static_cast<int>(lags[i].size());
      factors[i].lags = lags[i].data();
      factors[i].estimates = est[i].data();
      factors[i].fixed = fixed[i].data();
    }
    part->arCount = static_cast<int>(factors.size());
    part->ar = factors.data();
    std::vector<std::int32_t> diff(c.diff.begin(), c.diff.end());
    modelDiffVector dv{static_cast<int>(diff.size()), diff.data()};
    if (!diff.empty()) part->differencing = &dv;
    // The conversion is called directly, without a read, so the test sets the flag that asks for
    // the orders itself.
    f.s.storedFlags.orders = 1;
    // An unusable order structure gives 1 here, unlike an unusable Box-Cox power, which gives
    // kRefusedWithReason.
    EXPECT_EQ(x12mdarm(f.s, f.s, f.s, f.s, &part), c.rejected ? 1 : 0);
    if (c.rejected) continue;
    EXPECT_EQ(f.s.seriesOrders.p, c.p);
    EXPECT_EQ(f.s.seriesOrders.P, c.P);
    EXPECT_EQ(f.s.seriesOrders.d, c.d);
    EXPECT_EQ(f.s.seriesOrders.D, c.D);
    // A fixed coefficient without a value starts at 0.1.
    for (int l : {0, 1})
      for (int i = 0; i < f.s.seriesOrders.lists[l].count; ++i)
        EXPECT_EQ(f.s.seriesOrders.lists[l].values[i], 0.1);
    if (c.P == 2) {
      EXPECT_EQ(f.s.seriesOrders.lists[1].lags[1], 24);
    }
  }
}

// A stored Box-Cox power is taken only within the powers TRANSFORM POWER=
// accepts (-3 to 3); beyond them the ARIMA part is refused with its reason.
TEST(StoredModels, BoxCoxPowerWithinTheStatementRange) {
  // The powers lie inside the range, exactly on its lower bound, which is still taken, and above
  // its upper bound.
  for (const double lambda : {0.5, -3.0, 3.5}) {
    SCOPED_TRACE(lambda);
    storedFixture f;
    modelArimaPart* part = ZTSMdlNewArima(f.pool());
    part->kind = kStoredBoxCox;
    part->lambda = lambda;
    f.s.storedFlags.transformation = 1;
    const bool taken = lambda >= -3 && lambda <= 3;
    EXPECT_EQ(x12mdarm(f.s, f.s, f.s, f.s, &part),
              taken ? 0 : kRefusedWithReason);
    EXPECT_EQ(f.s.storedTransform.boxCox, taken ? 1 : 0);
    if (taken) {
      EXPECT_EQ(f.s.storedTransform.lambda, lambda);
    }
    // The reason must be logged exactly when the power is refused, so the comparison also fails on
    // a needless message.
    EXPECT_EQ(f.host.logContains("Box-Cox power"), !taken) << f.host.logText();
  }
}

// Bad MDLINFOIN= data sets: each row that cannot be used gets its message
// naming the row, and the other rows of the model stay in force.
TEST(StoredModels, RowsThatCannotBeUsed) {
  const std::string header =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  // Row 1 is always good: an estimated constant.
  const std::string good =
      "\"SALES\",\"ARIMA\",\"FORECAST\",\"CONSTANT\",\"SCALE\",\"SALES\",.,.,"
      ".,0,0.25\n";
  // Each case adds one bad row after the good one and checks, through logged, that the message
  // carries the right number and arguments.
  struct badCase {
    const char* name;
    std::string row;
    std::function<bool(testing::engineFixture&)> logged;
  };
  // The 2 in the expected arguments is the row, as the bad row follows the good one. Message 5606
  // lists the column, its value, the row and the allowed range: 1 to 36 for factors, periods and
  // AR or MA lags, 1 to 144 for a differencing lag.
  const std::vector<badCase> cases = {
      {"unsupported model type",
       "\"SALES\",\"ESM\",\".\",\".\",\".\",\".\",.,.,.,.,.\n",
       [](testing::engineFixture& f) {
         return f.logged(5601, {msgArg::chars(3, "ESM"), 2});
       }},
      {"unknown model type",
       "\"SALES\",\"FOO\",\".\",\".\",\".\",\".\",.,.,.,.,.\n",
       [](testing::engineFixture& f) {
         return f.logged(5601, {msgArg::chars(3, "FOO"), 2});
       }},
      {"bad component",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"TREND\",\"MA\",\"SALES\",.,1,1,0,"
       ".3\n",
       [](testing::engineFixture& f) {
         return f.logged(
             5603, {msgArg::chars(5, "TREND"), msgArg::chars(5, "ARIMA"), 2});
       }},
      {"bad parameter type",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"XMA\",\"SALES\",.,1,"
       "1,0,.3\n",
       [](testing::engineFixture& f) {
         return f.logged(
             5605, {msgArg::chars(5, "ARIMA"), msgArg::chars(8, "SEASONAL"),
                    msgArg::chars(3, "XMA"), 2});
       }},
      {"bad lag 0",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\",\"SALES\",.,"
       "1,0,0,.3\n",
       [](testing::engineFixture& f) {
         return f.logged(5606, {"_LAG_", 0.0, 2, 1, 36});
       }},
      {"negative lag",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"AR\",\"SALES\",.,"
       "1,-3,0,.3\n",
       [](testing::engineFixture& f) {
         return f.logged(5606, {"_LAG_", -3.0, 2, 1, 36});
       }},
      {"huge lag",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\",\"SALES\",.,"
       ".,1e12,.,.\n",
       [](testing::engineFixture& f) {
         // 1e12 does not fit a 32-bit integer, so the range has to be checked on the double, and
         // the message shows the value as read.
         return f.logged(5606, {"_LAG_", 1e12, 2, 1, 144});
       }},
      {"bad factor",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\",\"SALES\",.,"
       "0,1,0,.3\n",
       [](testing::engineFixture& f) {
         return f.logged(5606, {"_FACTOR_", 0.0, 2, 1, 36});
       }},
      {"period 0",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"AR\",\"SALES\",0,1,1,"
       "0,.3\n",
       [](testing::engineFixture& f) {
         // An explicit period of 0 is an error, whereas a missing _VALUE_ is accepted.
         return f.logged(5606, {"_VALUE_", 0.0, 2, 1, 36});
       }},
      {"bad adjustment operation",
       "\"SALES\",\"ADJUST\",\"PREDEFINED\",\"ADDITIVE\",\"PRIOR\",\"LOM\",.,"
       ".,.,.,.\n",
       [](testing::engineFixture& f) {
         return f.logged(
             5605, {msgArg::chars(6, "ADJUST"), msgArg::chars(8, "ADDITIVE"),
                    msgArg::chars(5, "PRIOR"), 2});
       }},
      // Rows of another part, of another variable or of no series: without
      // them the model read is another one, so each is named.
      {"blank model part",
       "\"SALES\",\"ARIMA\",\"\",\"NONSEASONAL\",\"DIF\",\"SALES\",.,.,1,"
       ".,.\n",
       [](testing::engineFixture& f) { return f.logged(9160, {2}); }},
      {"model part of an input",
       "\"SALES\",\"ARIMA\",\"INPUT\",\"NONSEASONAL\",\"DIF\",\"SALES\",.,.,"
       "1,.,.\n",
       [](testing::engineFixture& f) {
         // The row is well formed apart from its model part, so the message has to quote the part
         // found.
         return f.logged(9161, {msgArg::chars(5, "INPUT"), 2});
       }},
      {"blank variable",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\",\"\",.,.,1,"
       ".,.\n",
       [](testing::engineFixture& f) {
         return f.logged(9162, {msgArg::chars(5, "SALES"), 2});
       }},
      {"another variable",
       "\"SALES\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\",\"PROMO\",.,"
       "1,1,0,.3\n",
       [](testing::engineFixture& f) {
         return f.logged(
             9163, {msgArg::chars(5, "PROMO"), msgArg::chars(5, "SALES"), 2});
       }},
      {"blank series name",
       "\"\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\",\"SALES\",.,.,1,"
       ".,.\n",
       [](testing::engineFixture& f) {
         return f.logged(9164, {msgArg::chars(5, "SALES"), 2});
       }},
      {"regressor without a name",
       "\"SALES\",\"REG\",\"INPUT\",\"SCALE\",\"USER\",\"\",.,.,.,.,1\n",
       [](testing::engineFixture& f) {
         // A blank name reaches the message as zero characters, not as a blank or a dot.
         return f.logged(9165, {msgArg::chars(0, ""), 2});
       }},
      {"regressor type that is no name",
       "\"SALES\",\"REG\",\"INPUT\",\"SCALE\",\"1X\",\"PROMO\",.,.,.,.,1\n",
       [](testing::engineFixture& f) {
         return f.logged(9166, {msgArg::chars(2, "1X"), 2});
       }},
      {"adjustment without a name",
       "\"SALES\",\"ADJUST\",\"PREDEFINED\",\"DIV\",\"PRIOR\",\"\",.,.,.,.,"
       ".\n",
       [](testing::engineFixture& f) {
         return f.logged(9165, {msgArg::chars(0, ""), 2});
       }},
  };
  for (const badCase& c : cases) {
    SCOPED_TRACE(c.name);
    storedFixture f;
    f.lib.write("bad", header + good + c.row);
    f.openInput("bad");
    // One refused row makes the whole read return 1, even though the good row is kept.
    EXPECT_EQ(f.read(), 1);
    EXPECT_TRUE(c.logged(f)) << f.host.logText();
    // The constant comes from row 1 alone: 0.25, estimated. The checks after it make sure that
    // nothing of the bad row has slipped into the factors, the differencing or the adjustments.
    ASSERT_NE(f.s.storedArima, nullptr);
    EXPECT_EQ(f.s.storedArima->constant, 0.25);
    EXPECT_EQ(f.s.storedArima->constantFixed, 0);
    EXPECT_EQ(f.s.storedArima->maCount + f.s.storedArima->arCount, 0);
    EXPECT_EQ(f.s.storedArima->differencing, nullptr);
    // The list may be absent or present without entries; both mean that no adjustment was stored.
    EXPECT_EQ(f.s.storedAdjust == nullptr ? 0 : f.s.storedAdjust->count, 0);
  }

  // Without the columns that name the kind of a row.
  storedFixture f;
  // Here the fault lies in the columns, so the first row already triggers the message and the
  // argument is row 1. Without _MODELTYPE_ it is 5602; with it but without the component column it
  // is 5604.
  f.lib.write("nokind", "_NAME_,_EST_\n\"SALES\",1\n");
  f.openInput("nokind");
  EXPECT_EQ(f.read(), 1);
  EXPECT_TRUE(f.logged(5602, {1}));
  f.lib.write("nocomp", "_NAME_,_MODELTYPE_,_EST_\n\"SALES\",\"ARIMA\",1\n");
  f.openInput("nocomp");
  EXPECT_EQ(f.read(), 1);
  EXPECT_TRUE(f.logged(5604, {1}));
}

TEST(StoredModels, DuplicateRowsAndCandidates) {
  storedFixture f;
  // Model names match without regard to case or trailing blanks, so "b" and "B " are one model.
  // OTHER's model D belongs to another series and is not listed, which leaves B, A and C for
  // SALES.
  f.lib.write("dups",
              "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
              "_DSVAR_,_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n"
              "\"SALES\",\"b\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\","
              "\".\",.,1,1,0,0.1\n"
              "\"SALES\",\"A\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\","
              "\".\",.,1,1,0,0.2\n"
              "\"SALES\",\"B \",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\","
              "\".\",.,1,1,0,0.3\n"
              "\"OTHER\",\"D\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\","
              "\".\",.,1,1,0,0.4\n"
              "\"sales\",\"C\",\"REG\",\"INPUT\",\"SCALE\",\"USER\","
              "\"Promo\",.,.,.,1,2\n"
              "\"SALES\",\"C\",\"REG\",\"INPUT\",\"SCALE\",\"USER\","
              "\"PROMO\",.,.,.,.,3\n");
  f.openInput("dups");
  candidateModelNode* list = nullptr;
  std::int32_t count = -1;
  const storedName series = nameOf("SALES");
  ASSERT_EQ(ZTSMdlReadList(&f.s.mdlInfoInNode, &f.s.mdlInfoInRow, &series,
                           f.pool(), &list, &count),
            0);
  // Seven rows reduce to three candidates, listed in the order in which each model first appears
  // and not by name.
  ASSERT_EQ(count, 3);
  std::vector<std::string> names;
  for (candidateModelNode* n = list; n != nullptr; n = n->next) {
    names.push_back(text(n->name, n->nameLength));
    // Each node repeats the length of the whole list.
    EXPECT_EQ(n->total, 3);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C"}));
  // A data set with _NAME_ read without a series name: -3 and no list.
  EXPECT_EQ(ZTSMdlReadList(&f.s.mdlInfoInNode, &f.s.mdlInfoInRow, nullptr,
                           f.pool(), &list, &count),
            -3);
  EXPECT_EQ(count, 0);

  // Model B: the later of two rows with the same factor and lag wins.
  const storedName b = nameOf("b");
  EXPECT_EQ(x12mdlin(f.s, f.s, f.s, f.s, &series, &b, 0), 0);
  // Rows 1 and 3 both give factor 1, lag 1 for model B, with 0.1 and 0.3. They make one
  // coefficient, not two, and the later value stays.
  ASSERT_EQ(f.s.storedArima->maCount, 1);
  ASSERT_EQ(f.s.storedArima->ma[0].n, 1);
  EXPECT_EQ(f.s.storedArima->ma[0].estimates[0], 0.3);
  // Model C: one regressor with the later row's values (_NOEST_ missing:
  // estimated).
  const storedName cName = nameOf("C");
  EXPECT_EQ(x12mdlin(f.s, f.s, f.s, f.s, &series, &cName, 0), 0);
  // Model C consists of REG rows only, so the ARIMA part left by model B must be gone.
  EXPECT_EQ(f.s.storedArima, nullptr);
  EXPECT_EQ(f.s.storedRegs.status[0], 1);
  // The rows for Promo and PROMO are one regressor. The later row replaces the earlier one
  // entirely: the estimate goes from 2 to 3, and the missing _NOEST_ does not keep the earlier 1.
  EXPECT_EQ(f.s.storedRegs.estimate[0], 3.0);
  EXPECT_EQ(f.s.storedRegs.fixed[0], 0);
}

// Rows of the model types the procedure does not fit: with the type's trace
// switch set, a log line with the row's name and estimate and the row is
// kept; without it, 637/5601 and the row is refused.
TEST(StoredModels, TracedModelTypeRows) {
  storedFixture f;
  f.lib.write("other",
              "_NAME_,_MODELTYPE_,_EST_\n\"SALES\",\"ESM\",0.25\n"
              "\"SALES\",\"UCM\",1.5\n\"SALES\",\"EXM\",2\n");
  f.openInput("other");
  const storedName series = nameOf("SALES");
  // The reader is called directly so that the test can pass its own trace switches; target tells
  // it which pointers in s to fill.
  storedModelTarget target{&f.s.storedAdjust, &f.s.storedParms,
                           &f.s.storedArima, &f.s.storedPeriods,
                           &f.s.storedWork};
  // The EXM row is left without a switch, so a single read shows both outcomes.
  const int traces[5] = {1, 1, 0, 0, 0};  // UCM, ESM
  EXPECT_EQ(ZTSMdlReadSpec(&f.s.mdlInfoInNode, &f.s.mdlInfoInRow, &series,
                           nullptr, &f.s.stepInterval, f.pool(),
                           &f.s.storedFlags, target, traces, 0, "X12"),
            1);
  // The log pads the name to 32 characters: 5 for SALES and 27 blanks. The searches are exact,
  // including the two blanks before EST on the ESM line and the single one on the UCM line.
  const std::string name = "SALES" + std::string(27, ' ');
  EXPECT_TRUE(
      f.host.logContains("Name: " + name + "  MODELTYPE=ESM  EST = 0.250000"))
      << f.host.logText();
  EXPECT_TRUE(
      f.host.logContains("Name: " + name + "  MODELTYPE=UCM EST = 1.500000"))
      << f.host.logText();
  // The traced ESM row, row 1, must not be reported as unsupported; only EXM in row 3 is, and that
  // one row makes the read return 1.
  EXPECT_FALSE(f.logged(5601, {msgArg::chars(3, "ESM"), 1}));
  EXPECT_TRUE(f.logged(5601, {msgArg::chars(3, "EXM"), 3})) << f.host.logText();
}

// AR and MA rows without factor numbers all go to factor 1: rows of one
// component make its one factor, but nonseasonal and seasonal rows together
// would make one factor of lags 1 and 12 where the model has two, so the
// ARIMA part is refused with its reason.
TEST(StoredModels, FactorsWithoutNumbers) {
  // This header has no _FACTOR_ column at all; the later cases include it, once with missing
  // values and once with numbers.
  const std::string header =
      "_NAME_,_MODELTYPE_,_COMPONENT_,_PARMTYPE_,_LAG_,_EST_\n";
  // Lags 1 and 2 without factor numbers form one nonseasonal factor, which is a valid model.
  const std::string nonseasonal =
      "\"SALES\",\"ARIMA\",\"NONSEASONAL\",\"MA\",1,0.4\n"
      "\"SALES\",\"ARIMA\",\"NONSEASONAL\",\"MA\",2,0.1\n";
  const std::string seasonal =
      "\"SALES\",\"ARIMA\",\"SEASONAL\",\"MA\",1,0.6\n";
  struct factorCase {
    const char* name;
    std::string csv;
    bool refused;
  } const cases[] = {
      {"nonseasonal rows only", header + nonseasonal, false},
      {"seasonal rows only", header + seasonal, false},
      {"both without _FACTOR_", header + nonseasonal + seasonal, true},
      {"both with _FACTOR_ missing",
       "_NAME_,_MODELTYPE_,_COMPONENT_,_PARMTYPE_,_FACTOR_,_LAG_,_EST_\n"
       "\"SALES\",\"ARIMA\",\"NONSEASONAL\",\"MA\",.,1,0.4\n"
       "\"SALES\",\"ARIMA\",\"SEASONAL\",\"MA\",.,1,0.6\n",
       true},
      {"both with _FACTOR_",
       "_NAME_,_MODELTYPE_,_COMPONENT_,_PARMTYPE_,_FACTOR_,_LAG_,_EST_\n"
       "\"SALES\",\"ARIMA\",\"NONSEASONAL\",\"MA\",1,1,0.4\n"
       "\"SALES\",\"ARIMA\",\"SEASONAL\",\"MA\",2,1,0.6\n",
       false},
  };
  for (const factorCase& c : cases) {
    SCOPED_TRACE(c.name);
    storedFixture f;
    f.lib.write("ma", c.csv);
    f.openInput("ma");
    EXPECT_EQ(f.read(), c.refused ? 1 : 0) << f.host.logText();
    // Comparing with refused checks both directions: the message appears for the mixed cases and
    // stays away from the others.
    EXPECT_EQ(f.logged(9167, {"MA"}), c.refused) << f.host.logText();
    // Refusal drops the whole ARIMA part, not just the MA factors.
    EXPECT_EQ(f.s.storedArima == nullptr, c.refused);
  }
}

// Eleven differencing rows are read (the arrays grow past their first ten
// places), then refused as the ARIMA statement refuses d = 11: the reason,
// 637/86, and no stored ARIMA part.
TEST(StoredModels, ElevenDifferencingRowsGrowTheArraysAndAreRefused) {
  storedFixture f;
  std::string csv = "_NAME_,_MODELTYPE_,_COMPONENT_,_PARMTYPE_,_LAG_\n";
  // Each row adds another lag 1, so the differencing order reaches 11, one more than the first ten
  // places hold.
  for (int i = 0; i < 11; ++i)
    csv += "\"SALES\",\"ARIMA\",\"NONSEASONAL\",\"DIF\",1\n";
  f.lib.write("difs", csv);
  f.openInput("difs");
  // The rows themselves are usable, so the read returns 0; the refusal shows only in the log and
  // in the ARIMA part being null.
  EXPECT_EQ(f.read(), 0) << f.host.logText();
  EXPECT_TRUE(f.host.logContains("differences the series 11 times at lag 1"))
      << f.host.logText();
  EXPECT_EQ(f.s.storedArima, nullptr);
  EXPECT_EQ(f.s.seriesModelSource, 0);
}

// Checks the record builders alone, with the plain engine fixture and no data set.
TEST(StoredModels, RecordEdges) {
  testing::engineFixture f;
  allocatorOps* ops = f.s.scratchPool;
  auto* list = static_cast<modelParmList*>(
      ops->allocate(ops, sizeof(modelParmList), kStoredModelFlags));
  list->ops = ops;
  int status = 0;
  ZTSMdlSetParm(&list, nameOf("AR1"), nameOf("ar1"), 12, 1, nameOf("."), 1, 1,
                &status);
  // With "." as type the entry is still added; -3 only reports that it has no type name.
  EXPECT_EQ(status, -3);
  // Same name and same key 12, so this finds the first entry and updates it instead of adding
  // another. It keeps the flag and the spelling "ar1" from the first call.
  modelParmEntry* e = ZTSMdlSetParm(&list, nameOf("AR1"), nameOf("AR1"), 12, 1,
                                    nameOf("USER"), 2, 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e->fixed, 1);  // an indicator of 2 leaves the flag
  EXPECT_EQ(text(e->name, e->nameLength), "ar1");
  // A missing key differs from 12, so the same name makes a second entry and the count becomes 2.
  ZTSMdlSetParm(&list, nameOf("AR1"), nameOf("AR1"), kMissing, 1, nameOf(""), 1,
                0, &status);
  EXPECT_EQ(status, -3);
  EXPECT_EQ(list->count, 2);
  // A refused type name leaves the list as it was.
  EXPECT_EQ(ZTSMdlSetParm(&list, nameOf("X"), nameOf("X"), 1, 1,
                          nameOf("no good"), 1, 0, &status),
            nullptr);
  // A type name containing a blank is an error, status 1 with a null result, unlike the empty type
  // above, which gives -3 and still adds its entry.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(list->count, 2);

  // Work nodes come out by factor, then by lag as read.
  modelFactorNode nodes[3];
  // The pairs are factor and lag, given in exactly the reverse of their sorted order, so each
  // insertion has to put its node at the head.
  const int keys[3][2] = {{2, 1}, {1, 2}, {1, 1}};
  modelFactorNode* head = nullptr;
  for (int i = 0; i < 3; ++i) {
    nodes[i].factor = keys[i][0];
    nodes[i].lagAsRead = keys[i][1];
    ZTSMdlInsertFactor(&head, &nodes[i]);
  }
  // The nodes are linked in place, not copied, so the test can compare addresses: (1, 1), then (1,
  // 2), then (2, 1).
  EXPECT_EQ(head, &nodes[2]);
  EXPECT_EQ(head->next, &nodes[1]);
  EXPECT_EQ(head->next->next, &nodes[0]);
}

// Stored regressors: a rejected PREDEFINED entry counts even when a later
// entry is taken; the day of a stock trading-day regressor is checked.
TEST(StoredModels, StoredRegressorStatuses) {
  struct regCase {
    const char* name;
    // The number is the key of the entry: a window, a day or a harmonic, depending on the name.
    std::vector<std::pair<const char*, double>> entries;  // name, key
    const char* type;
    // Only zero against nonzero is compared, so this does not pin down the exact return code.
    int result;
    std::function<bool(testing::engineFixture&)> logged;
  };
  // The keys lie around the limits: an EASTER window runs from 1 to 25, a TDSTOCK day from 1 to
  // 31, and THANK takes -8 and 17 but not -9. SUN is refused without a check on its message.
  const std::vector<regCase> cases = {
      {"rejected then accepted",
       {{"EASTER", 26}, {"EASTER", 8}},
       "EASTER",
       1,
       [](testing::engineFixture& f) { return f.logged(63, {26}); }},
      {"TDSTOCK day 0",
       {{"TDSTOCK", 0}},
       "TDSTOCK",
       1,
       [](testing::engineFixture& f) {
         return f.logged(5607, {msgArg::chars(7, "TDSTOCK"), 0.0});
       }},
      {"TDSTOCK day 32",
       {{"TDSTOCK", 32}},
       "TDSTOCK",
       1,
       [](testing::engineFixture& f) {
         return f.logged(5607, {msgArg::chars(7, "TDSTOCK"), 32.0});
       }},
      {"TDSTOCK day 31", {{"TDSTOCK", 31}}, "TDSTOCK", 0, nullptr},
      {"THANK -8 and 17", {{"THANK", -8}, {"THANK", 17}}, "THANK", 0, nullptr},
      {"THANK -9",
       {{"THANK", -9}},
       "THANK",
       1,
       [](testing::engineFixture& f) { return f.logged(66, {-9}); }},
      {"SUN", {{"SUN", kMissing}}, "TD", 1, nullptr},
      // A window is a whole number: a fraction is named, never cut; a value
      // no int holds is named with the range.
      {"EASTER 8.5",
       {{"EASTER", 8.5}},
       "EASTER",
       1,
       [](testing::engineFixture& f) {
         // The fraction is passed as the text "8.5" together with the range, while the
         // out-of-range keys below go to message 5608 as doubles.
         return f.logged(9597,
                         {msgArg::chars(6, "EASTER"), "8.5", 1, 25});
       }},
      {"EASTER 1e20",
       {{"EASTER", 1e20}},
       "EASTER",
       1,
       [](testing::engineFixture& f) {
         return f.logged(5608, {msgArg::chars(6, "EASTER"), 1e20, 1, 25});
       }},
      {"SIN 1e20",
       {{"SIN", 1e20}},
       "SIN",
       1,
       [](testing::engineFixture& f) {
         // The harmonic stops at 5: with period 12 the sixth sine is zero in every month.
         return f.logged(5608, {msgArg::chars(3, "SIN"), 1e20, 1, 5});
       }},
  };
  for (const regCase& c : cases) {
    SCOPED_TRACE(c.name);
    storedFixture f;
    allocatorOps* ops = f.pool();
    auto* list = static_cast<modelParmList*>(
        ops->allocate(ops, sizeof(modelParmList), kStoredModelFlags));
    list->ops = ops;
    int status = 0;
    // The key is part of an entry's identity, so EASTER 26 and EASTER 8 stay two entries and the
    // refused one comes before the accepted one.
    for (const auto& [name, key] : c.entries)
      ZTSMdlSetParm(&list, nameOf(name), nameOf(name), key, kOriginPredefined,
                    nameOf(c.type), 0.1, 0, &status);
    // Has to run before x12mdreg, which puts the accepted regressors into this specification.
    x12rgdef(&f.s.storedRegs.spec);
    EXPECT_EQ(x12mdreg(f.s, f.s, f.s, f.s, &list) != 0, c.result != 0);
    // Cases without a message check hold an empty function, and calling one would throw.
    if (c.logged) {
      EXPECT_TRUE(c.logged(f)) << f.host.logText();
    }
  }
}

}  // namespace
}  // namespace zov
