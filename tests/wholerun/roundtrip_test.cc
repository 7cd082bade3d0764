// A model stored with MDLINFOOUT= and read back with MDLINFOIN= and
// ESTIMATE on the same data is the model that was stored: the same rows
// (kinds, names, lags), the same estimates (those of a converged fit, which
// the estimation keeps when it cannot improve on them beyond its tolerance)
// and the same OUT= tables (prior factors, prior-adjusted series, D10, D11
// and D16), for each transformation, mode and regressor kind.
// A temporary change, whose rate of decay the rows cannot hold, comes back
// with a warning that names it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/isolation.h"
#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::agree;
using zov::testing::columnOf;
using zov::testing::csvTable;
using zov::testing::numberAt;
using zov::testing::scratchRun;

std::string text(const csvTable& t, std::size_t row, const char* name) {
  const int c = columnOf(t, name);
  return c < 0 ? std::string() : t[row][static_cast<std::size_t>(c)];
}

// The identity of each row of a stored model.
std::vector<std::string> rowKeys(const csvTable& t) {
  std::vector<std::string> keys;
  for (std::size_t i = 1; i < t.size(); ++i) {
    std::string k;
    for (const char* c : {"_MODELTYPE_", "_MODELPART_", "_COMPONENT_",
                          "_PARMTYPE_", "_DSVAR_", "_VALUE_", "_FACTOR_",
                          "_LAG_", "_NOEST_"})
      k += text(t, i, c) + "|";
    keys.push_back(k);
  }
  return keys;
}

TEST(RoundTrip, StoredModelReadBackGivesTheSameResults) {
  struct Case {
    const char* file;
    int period, firstYear;
    const char* fit;      // statements of the run that stores the model
    const char* reuse;    // statements of the run that reads it back
    bool tcWarning;       // the model holds a temporary change
  } const cases[] = {
      // A transformation chosen as none reads back as none: additive.
      {"airline.csv", 12, 1949,
       "transform function=none; arima model=((0,1,1)(1,1,0)); x11;",
       "estimate; x11;", false},
      {"airline.csv", 12, 1949,
       "transform function=none; regression predefined=(td);"
       " arima model=((2,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      // The automatic test's choice, with outliers.
      {"usaccdeaths.csv", 12, 1973,
       "transform function=auto; arima model=((0,1,1)(0,1,1));"
       " outlier type=(ao ls); x11;",
       "estimate; x11;", false},
      {"airline.csv", 12, 1949,
       "transform function=log; regression predefined=(td easter(8));"
       " arima model=((0,1,1)(0,1,1)); outlier; x11;",
       "estimate; x11;", false},
      // Powers, a tiny innovation variance among them.
      {"airline.csv", 12, 1949,
       "transform power=-3; arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      {"jj_earnings.csv", 4, 1960,
       "transform power=0.25; arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      // The square root and the inverse: the stored model names the first
      // by its kind and the second by its power.
      {"airline.csv", 12, 1949,
       "transform function=sqrt; arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      {"airline.csv", 12, 1949,
       "transform function=inverse; arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      // A C-pass irregular of the first forecast lies 2e-4 beyond the
      // 2.5-sigma limit: estimates that moved within the tolerance turned
      // it and D10 moved by 4%.
      {"ukgas.csv", 4, 1960,
       "transform power=0.5; arima model=((2,1,1)(0,1,1)); x11 mode=add;",
       "estimate; x11 mode=add;", false},
      // A series with no transformation given stays multiplicative.
      {"ukgas.csv", 4, 1960, "arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      {"ukgas.csv", 4, 1960,
       "transform function=log; arima model=((0,1,1)(0,1,1));"
       " outlier type=(tc) cv=3; x11;",
       "estimate; x11;", true},
      // A length-of-month prior adjustment under the log stays with the
      // trading day its AICC test adds (or that goes again): the model is
      // fitted to the series over those factors and stores them.
      {"airline.csv", 12, 1949,
       "transform function=log; adjust predefined=lom;"
       " regression aictest=(td); arima model=((0,1,1)(0,1,1)); x11;",
       "estimate; x11;", false},
      {"airline.csv", 12, 1949,
       "transform function=log; adjust predefined=lom;"
       " regression aictest=(td); automdl; x11;",
       "estimate; x11;", false},
      {"airline.csv", 12, 1949,
       "transform function=log; adjust predefined=lom;"
       " regression aictest=(td); pickmdl; x11;",
       "estimate; x11;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << ": " << c.fit);
    scratchRun run("roundtrip");
    run.writeSeries("s", c.period, zov::testing::sampleSeries(c.file),
                    c.firstYear);
    std::string log;
    const int exit = run.run(
        std::string("proc x13 data=d.s date=date mdlinfoout=d.m1; var y; ") +
            c.fit + " output out=d.o1 a6 b1 d10 d11 d16; run;\n" +
            "proc x13 data=d.s date=date mdlinfoin=d.m1 mdlinfoout=d.m2;"
            " var y; " +
            c.reuse + " output out=d.o2 a6 b1 d10 d11 d16; run;\n",
        log);
    ASSERT_EQ(exit, 0) << log;
    EXPECT_EQ(log.find("temporary change") != std::string::npos, c.tcWarning)
        << log;
    const csvTable m1 = run.read("m1"), m2 = run.read("m2");
    EXPECT_EQ(rowKeys(m1), rowKeys(m2));
    for (std::size_t i = 1; i < m1.size() && i < m2.size(); ++i) {
      const double e1 = numberAt(m1, i, "_EST_"), e2 = numberAt(m2, i, "_EST_");
      // The stored estimates are those of a converged fit: read back, the
      // estimation keeps them.
      if (!std::isnan(e1) && !c.tcWarning) {
        EXPECT_TRUE(agree(e1, e2, 1e-9)) << "row " << i << ": " << e1 << " "
                                         << e2;
      }
      // A variance however small is a variance: its estimates have
      // standard errors.
      const double se = numberAt(m1, i, "_STDERR_");
      if (!std::isnan(e1)) {
        EXPECT_TRUE(se > 0) << "row " << i;
      }
    }
    if (c.tcWarning) continue;
    // OUT= cell for cell: the prior factors, the prior-adjusted series and
    // the decomposition.
    const csvTable o1 = run.read("o1"), o2 = run.read("o2");
    ASSERT_EQ(o1.size(), o2.size());
    ASSERT_FALSE(o1.empty());
    EXPECT_EQ(o1[0], o2[0]);
    for (std::size_t i = 1; i < o1.size(); ++i)
      for (std::size_t k = 1; k < o1[0].size(); ++k) {
        const char* column = o1[0][k].c_str();
        const double a = numberAt(o1, i, column), b = numberAt(o2, i, column);
        EXPECT_TRUE(agree(a, b, 1e-9) || (std::isnan(a) && std::isnan(b)))
            << column << " row " << i << ": " << a << " " << b;
      }
  }
}

// An event read back from the event data set PROC EVENT wrote is the event
// it was given: a monthly timing from the 31st, whose later values are
// month ends, gives the model the same estimate either way.
TEST(RoundTrip, WrittenEventDataGivesTheSameEstimate) {
  scratchRun run("event-roundtrip");
  run.writeSeries("s", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  run.writeText("ev",
                "_NAME_,_CLASS_,_STARTDT_,_ENDDT_,_DTINTRVL_\n"
                "strike,SIMPLE,1955-01-31T10:00:00,1955-06-01T00:00:00,"
                "DTMONTH\n");
  const std::string model =
      " var y; transform function=log; event strike;"
      " arima model=((0,1,1)(0,1,1)); estimate; run;\n";
  std::string log;
  const int exit = run.run(
      "proc event data=d.s; id date interval=month;"
      " eventdata in=d.ev out=d.written; run;\n"
      "proc x12 data=d.s date=date inevent=d.ev mdlinfoout=d.m1;" +
          model +
          "proc x12 data=d.s date=date inevent=d.written mdlinfoout=d.m2;" +
          model,
      log);
  ASSERT_EQ(exit, 0) << log;
  EXPECT_EQ(log.find("strike"), std::string::npos) << log;
  const auto estimate = [](const csvTable& t) {
    for (std::size_t i = 1; i < t.size(); ++i)
      if (text(t, i, "_DSVAR_") == "strike") return numberAt(t, i, "_EST_");
    return std::nan("");
  };
  const double e1 = estimate(run.read("m1")), e2 = estimate(run.read("m2"));
  ASSERT_FALSE(std::isnan(e1));
  EXPECT_EQ(e1, e2);
}

// A series run with SEATSDECOMP, X11 and a model statement, its model
// stored with MDLINFOOUT=, and the same step with the model read back with
// MDLINFOIN= in place of the statement: every cell of OUTSTAT=, OUT= and
// the SEATS data set of the two steps.
struct seatsCase {
  const char* name;
  std::vector<double> values;
  int period, firstYear;
  const char* model;  // of the run that stores it
  const char* x11;
  const char* seats;  // SEATSDECOMP options
};

void expectSeatsOfTheStoredModel(const seatsCase& c) {
  SCOPED_TRACE(c.name);
  scratchRun run("roundtrip-seats");
  run.writeSeries("s", c.period, c.values, c.firstYear);
  auto step = [&](const std::string& n, const std::string& in,
                  const std::string& model) {
    return "proc x13 data=d.s date=date outstat=d.stat" + n +
           " mdlinfoout=d.m" + n + in + ";\n var y;\n " + model +
           " forecast outfcst; " + c.x11 + "\n seatsdecomp out=d.seats" + n +
           c.seats + ";\n output out=d.out" + n +
           " a1 b1 d10 d11 d12 d13;\nrun;\n";
  };
  std::string log;
  ASSERT_EQ(
      run.run(step("1", "", c.model) + step("2", " mdlinfoin=d.m1", ""), log),
      0)
      << log;
  zov::testing::outputCells first, stored;
  for (const char* kind : {"stat", "seats", "out"}) {
    const std::string k(kind);
    zov::testing::addSeriesCells(run.read(k + "1"), k, "y", "y", "", "",
                                 first);
    zov::testing::addSeriesCells(run.read(k + "2"), k, "y", "y", "", "",
                                 stored);
  }
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(zov::testing::firstDifference(first, stored, "first", "stored"),
            "");
}

// SEATS on a model given in the ARIMA statement and on the same model
// stored with MDLINFOOUT= and read back with MDLINFOIN=: the same number of
// forecasts and backcasts (OUTSTAT= NbFcst and NbBcst), the same forecast
// rows of X-11 in OUT= and the same SEATS components, cell for cell; with
// LEAD= and BACKCAST= the component rows past the series too.  The models
// are those whose filters reach past two years: (0 1 1)(0 1 1) of a
// monthly series (26 places) and of a quarterly one (10), and (0 1 1)(0 1
// 2) of a monthly series (50).
TEST(RoundTrip, SeatsOfAStoredModelAsOfTheModelStated) {
  // A made-up monthly series of the model (0 1 1)(0 1 2): the innovations
  // are sums of three uniform draws of a fixed generator; the first year
  // starts the recursion and is left out.
  std::vector<double> made, shocks;
  std::uint32_t state = 12345;
  auto uniform = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / (1 << 24) - 0.5;
  };
  for (int t = 0; t < 132; ++t) {
    const double a0 = 4 * (uniform() + uniform() + uniform());
    shocks.push_back(a0);
    auto a = [&](int k) { return t >= k ? shocks[t - k] : 0.0; };
    auto y = [&](int k) { return t >= k ? made[t - k] : 0.0; };
    made.push_back(y(1) + y(12) - y(13) + a0 - 0.5 * a(1) - 0.4 * a(12) +
                   0.2 * a(13) - 0.1 * a(24) + 0.05 * a(25));
  }
  std::vector<double> madeUp;
  for (int t = 12; t < 132; ++t) madeUp.push_back(300 + made[t]);
  const std::vector<double> airline = zov::testing::sampleSeries("airline.csv");
  const seatsCase cases[] = {
      {"airline", airline, 12, 1949,
       "transform function=log; arima model=((0,1,1)(0,1,1));", "x11;", ""},
      {"airline with LEAD= and BACKCAST=", airline, 12, 1949,
       "transform function=log; arima model=((0,1,1)(0,1,1));", "x11;",
       " lead=12 backcast=6"},
      {"ukgas", zov::testing::sampleSeries("ukgas.csv"), 4, 1960,
       "transform function=log; arima model=((0,1,1)(0,1,1));", "x11;", ""},
      {"made up", madeUp, 12, 1990,
       "transform function=none; arima model=((0,1,1)(0,1,2));",
       "x11 mode=add;", ""},
  };
  for (const seatsCase& c : cases) expectSeatsOfTheStoredModel(c);
}

// SEATS on the model that AUTOMDL chooses and on that model stored and
// read back: the run that chose it extends the series by what the model
// read back gets (two years, or LEAD= and BACKCAST= beyond them), not by
// what the largest model of the search would reach, so NbFcst and NbBcst,
// the X-11 tables of the same step and the SEATS components agree cell for
// cell.  The default search of a monthly series would reach 42 places, of
// a quarterly one 18, with MAXORDER=(3,1) 44.  The forecasts of the run
// that estimated the model filter with the pre-sample terms of its
// estimates, not those of the last step of the Jacobian of its standard
// errors: the AR pre-sample of the (1 0 2)(0 1 0) model of ukgas, the
// MA pre-sample of the (0 0 0)(0 1 1) model of ldeaths with an outlier.
TEST(RoundTrip, SeatsOfTheAutomaticModelAsOfItsModelStored) {
  const std::vector<double> airline = zov::testing::sampleSeries("airline.csv");
  const seatsCase cases[] = {
      {"airline", airline, 12, 1949, "transform function=log; automdl;",
       "x11;", ""},
      {"airline, MAXORDER=(3,1) and LEAD=30", airline, 12, 1949,
       "transform function=log; automdl maxorder=(3,1);", "x11;", " lead=30"},
      {"ukgas", zov::testing::sampleSeries("ukgas.csv"), 4, 1960,
       "transform function=log; automdl;", "x11;", ""},
      {"ldeaths with outliers",
       zov::testing::sampleSeries("tests/corpus/series/ldeaths.csv"), 12,
       1974, "transform function=log; automdl; outlier;", "x11;", ""},
  };
  for (const seatsCase& c : cases) expectSeatsOfTheStoredModel(c);
}

}  // namespace
