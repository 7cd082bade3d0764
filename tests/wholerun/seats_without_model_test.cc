// SEATSDECOMP on a series that no ARIMA model is given for.  SEATS
// decomposes the model the regARIMA stage fits, so without an ARIMA,
// AUTOMDL or PICKMDL statement (or a stored model) it is refused at the
// set-up with its reason, the series is not extended for it, and X-11
// gives exactly what it gives without SEATSDECOMP: the same OUT= data set
// and the same listing.  (Extended with forecasts and backcasts that no
// model made, the multiplicative X-11 of a positive series met trends at
// or below zero and failed.)
#include <gtest/gtest.h>

#include <string>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::csvTable;
using zov::testing::occurrences;
using zov::testing::scratchRun;

const char* const kRefused =
    "SEATS does not decompose series y: no ARIMA model is given for it";
const char* const kRaised = "The SEATS decomposition needs";

std::string seatsStep(const std::string& statements, const std::string& seats,
                      const std::string& out) {
  return "proc x13 data=d.s date=date; var y;\n" + statements + seats +
         " x11;\n output out=d." + out + " b1 d10 d11 d12 d13 e6;\nrun;\n";
}

TEST(SeatsWithoutModel, RefusedAndX11AsWithoutIt) {
  struct Case {
    const char* name;
    const char* statements;  // besides X11, OUTPUT and SEATSDECOMP
    const char* seats;       // the SEATSDECOMP statement
    bool components;         // SEATSDECOMP names its data set D.C
  } const cases[] = {
      {"X11 alone", "", " seatsdecomp;\n", false},
      {"the component data set named", "", " seatsdecomp out=d.c;\n", true},
      {"LEAD= and BACKCAST= asked of SEATS", "",
       " seatsdecomp lead=36 backcast=36;\n", false},
      {"FORECAST without a model", " forecast lead=12;\n",
       " seatsdecomp out=d.c;\n", true},
      {"REGRESSION without an ARIMA model", " regression predefined=td;\n",
       " seatsdecomp;\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("seatsnomodel");
    run.writeSeries("s", 12,
                    zov::testing::airlineSeries(144, 0.4, 0.6, 0.04, 7));
    std::string plainLog, seatsLog;
    ASSERT_EQ(run.run(seatsStep(c.statements, "", "a"), plainLog), 0)
        << plainLog;
    const std::string plainListing = run.listing();
    ASSERT_EQ(run.run(seatsStep(c.statements, c.seats, "b"), seatsLog), 0)
        << seatsLog;
    EXPECT_FALSE(zov::testing::internalFault(seatsLog)) << seatsLog;
    EXPECT_EQ(occurrences(seatsLog, kRefused), 1u) << seatsLog;
    EXPECT_EQ(occurrences(seatsLog, kRaised), 0u) << seatsLog;
    // The refusal is the one reason given: no second one from the run.
    EXPECT_EQ(occurrences(seatsLog, "SEATS does not decompose"), 1u)
        << seatsLog;
    // X-11 exactly as without SEATSDECOMP.
    const csvTable a = run.read("a"), b = run.read("b");
    ASSERT_EQ(a.size(), 145u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(run.listing(), plainListing);
    if (c.components) {
      // The component data set would hold no result: it is not written,
      // and the one that was there stays as it was.
      EXPECT_FALSE(run.exists("c"));
      EXPECT_NE(seatsLog.find("SEATS decomposed no series of the step, so the "
                              "data set D.C of SEATSDECOMP OUT= holds no "
                              "result"),
                std::string::npos)
          << seatsLog;
      run.writeText("c", "kept\n");
      ASSERT_EQ(run.run(seatsStep(c.statements, c.seats, "b"), seatsLog), 0)
          << seatsLog;
      EXPECT_EQ(zov::testing::readFile(run.folder() / "c.csv"), "kept\n");
    }
  }
}

// Without X11 nothing adjusts a series whose SEATS run is refused: the
// refusal says so, and the spectrum's note does not claim that SEATS
// decomposes the series.
TEST(SeatsWithoutModel, WithoutX11TheRefusalSaysNothingAdjusts) {
  scratchRun run("seatsnox11");
  run.writeSeries("s", 12, zov::testing::airlineSeries(144, 0.4, 0.6, 0.04, 7));
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.s date=date; var y;\n"
                    " seatsdecomp out=d.c;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(occurrences(log, kRefused), 1u) << log;
  EXPECT_EQ(occurrences(log, "X-11 adjusts it as without SEATSDECOMP"), 0u)
      << log;
  EXPECT_EQ(occurrences(log, "the series is not seasonally adjusted"), 1u)
      << log;
  EXPECT_EQ(occurrences(log, "SEATS decomposes the series"), 0u) << log;
  EXPECT_FALSE(run.exists("c"));
}

// With a model SEATS is not refused: the series is extended as far as its
// filters need and decomposed.
TEST(SeatsWithoutModel, ModelGivenIsDecomposed) {
  scratchRun run("seatsmodel");
  run.writeSeries("s", 12, zov::testing::airlineSeries(144, 0.4, 0.6, 0.04, 7));
  std::string log;
  ASSERT_EQ(run.run(seatsStep(" transform function=log;\n arima "
                              "model=((0,1,1)(0,1,1));\n",
                              " seatsdecomp out=d.c;\n", "b"),
                    log),
            0)
      << log;
  EXPECT_EQ(occurrences(log, kRefused), 0u) << log;
  EXPECT_EQ(occurrences(log, kRaised), 2u) << log;
  const csvTable t = run.read("c");
  const int sa = columnOf(t, "y_SA");
  ASSERT_GE(sa, 0);
  ASSERT_GE(t.size(), 145u);
  std::size_t present = 0;
  for (std::size_t i = 1; i < t.size(); ++i)
    present += t[i][static_cast<std::size_t>(sa)].empty() ? 0 : 1;
  EXPECT_GE(present, 144u);
}

TEST(SeatsWithoutModel, SeatsAloneNoteSaysWhoAdjusts) {
  // A step without X11: the seasonal peaks of the unadjusted series are
  // noted, and the note says that SEATS adjusts the series, not that an
  // X-11 adjustment was missed.  SEATS runs only to write its data set:
  // without OUT= nothing adjusts the series, and the WARNING says so.
  for (const char* out : {" out=d.c", ""}) {
    SCOPED_TRACE(out);
    scratchRun run("seatsalone");
    run.writeSeries("s", 12,
                    zov::testing::airlineSeries(144, 0.4, 0.6, 0.04, 7));
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x13 data=d.s date=date; var y;\n"
                                  " transform function=log;\n"
                                  " arima model=((0,1,1)(0,1,1));\n"
                                  " seatsdecomp") +
                          out + ";\nrun;\n",
                      log),
              0)
        << log;
    const bool seats = *out != '\0';
    EXPECT_EQ(occurrences(log, "SEATS, not X-11, adjusts it"), seats ? 1u : 0u)
        << log;
    EXPECT_EQ(occurrences(log, "and no X-11 seasonal adjustment was made"),
              seats ? 0u : 1u)
        << log;
  }
}

}  // namespace
