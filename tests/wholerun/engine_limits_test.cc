// Options and stored models at the limits of the engine's arrays, in whole
// runs of the log airline series (from January 1949): every row either
// runs or is refused with its message and a nonzero exit status, and none
// writes outside an array, casts an out-of-range double to an integer or
// leaves a non-finite number in OUT= (the sanitizer build of the command
// reports any of these in the log it returns).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::scratchRun;

// What every run must not leave in its log: a sanitizer report, an internal
// message.
void expectSound(const std::string& log) {
  EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("LeakSanitizer"), std::string::npos) << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
}

// Every number of a data set is finite (no INF or NAN cell).
void expectFinite(const csvTable& t) {
  for (std::size_t i = 1; i < t.size(); ++i)
    for (const std::string& c : t[i]) {
      std::string lower;
      for (char ch : c)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(lower.find("inf"), std::string::npos) << "row " << i << ": " << c;
      EXPECT_EQ(lower.find("nan"), std::string::npos) << "row " << i << ": " << c;
    }
}

// The ARMA iterations of the last estimation shown in the listing (-1 when
// none is shown).
int armaIterations(const std::string& listing) {
  const std::string key = "\nARMA Iterations";
  const std::size_t at = listing.rfind(key);
  if (at == std::string::npos) return -1;
  return std::stoi(listing.substr(at + key.size()));
}

// The log airline series as D.AIR.
void writeAirline(const scratchRun& run) {
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
}

// A stored log airline model of the series y (its estimates as this system
// writes them to MDLINFOOUT=), with `extra` rows after it.
std::string storedAirline(const std::string& extra) {
  return "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
         "_VALUE_,_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_,_STDERR_,_TVALUE_,"
         "_PVALUE_,_STATUS_,_SCORE_,_LABEL_\n"
         "y,ARIMA,FORECAST,MODEL,NOISEVAR,y,,,,,,,0.0013480973179582803,,,,,\n"
         "y,ARIMA,FORECAST,TRANSFORM,LOG,y,,,,,,,,,,,,\n"
         "y,ARIMA,FORECAST,NONSEASONAL,DIF,y,,,1,,,,,,,,,\n"
         "y,ARIMA,FORECAST,SEASONAL,DIF,y,,,1,,,,,,,,,\n"
         "y,ARIMA,FORECAST,NONSEASONAL,MA,y,,1,1,,0,0.40180797724815565,"
         "0.07886965988775156,,,,,\n"
         "y,ARIMA,FORECAST,SEASONAL,MA,y,,2,1,,0,0.5569456622181507,"
         "0.07625543007252308,,,,,\n" +
         extra;
}

// Rows of a third factor (factor 3): nonseasonal AR at lags 1..p with
// starting value `start` and _NOEST_ `noest` (1: held fixed).
std::string arFactorRows(int p, const char* start, const char* noest = "0") {
  std::string rows;
  for (int lag = 1; lag <= p; ++lag)
    rows += "y,ARIMA,FORECAST,NONSEASONAL,AR,y,,3," + std::to_string(lag) +
            ",," + noest + "," + start + ",,,,,,\n";
  return rows;
}

// FORECAST LEAD= and BACKCAST= at the edges of the 240 places kept after
// each series, with and without X11.  The prior factors need the backcasts
// and at least a year ahead; X11 also starts the layout on a whole year (up
// to 11 places) and extends its seasonal factors a year beyond the
// forecasts, so it holds 217.  Beyond that the statement refuses the
// counts (8102; 8101 when even the two counts exceed 240), exit status 3.
TEST(EngineLimits, LeadAndBackcastEdges) {
  struct Case {
    int lead, backcast;
    bool x11;
    int exit;
    const char* message;
  } const cases[] = {
      {0, 0, true, 0, ""},
      {239, 0, true, 3, "add up to more than 217"},
      {240, 0, true, 3, "add up to more than 217"},
      {0, 239, true, 3, "add up to more than 217"},
      {0, 240, true, 3, "add up to more than 217"},
      {239, 1, true, 3, "add up to more than 217"},
      {120, 109, true, 3, "add up to more than 217"},  // the first report
      {240, 240, true, 3, "do not fit the 240 places"},
      {205, 12, true, 0, ""},  // 217, whole years of backcasts
      {204, 13, true, 0, ""},  // 217, the backcasts start in December
      {206, 12, true, 3, "add up to more than 217"},
      {0, 0, false, 0, ""},
      {240, 0, false, 0, ""},
      {239, 0, false, 0, ""},
      {0, 228, false, 0, ""},
      {0, 229, false, 3, "add up to more than 240"},
      {0, 239, false, 3, "add up to more than 240"},
      {0, 240, false, 3, "add up to more than 240"},
      {120, 120, false, 0, ""},
      // 240 counts, but the backcasts start in December: the series itself
      // refuses the eleven places more.
      {239, 1, false, 1, "The extended series needs 395 positions"},
      {240, 240, false, 3, "do not fit the 240 places"},
  };
  scratchRun run("lead-backcast");
  writeAirline(run);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lead " << c.lead << " backcast "
                                      << c.backcast << (c.x11 ? " x11" : ""));
    std::filesystem::remove(run.folder() / "out.csv");
    const std::string step =
        "proc x12 data=d.air date=date; var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n"
        " forecast lead=" +
        std::to_string(c.lead) + " backcast=" + std::to_string(c.backcast) +
        ";\n" + (c.x11 ? " x11;\n output out=d.out d10 d11 d12 d13;\n" : "") +
        "run;\n";
    std::string log;
    EXPECT_EQ(run.run(step, log), c.exit) << log;
    expectSound(log);
    if (*c.message != '\0') {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    if (c.exit == 0) {
      EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
      if (c.x11) {
        ASSERT_TRUE(run.exists("out"));
        const csvTable out = run.read("out");
        EXPECT_EQ(out.size(), 145u);
        expectFinite(out);
      }
    }
  }
}

// SEATSDECOMP gives each series as many backcasts as its LEAD= asks
// forecasts (and at least 70), so a long SEATS lead needs the places on
// both sides of the series: 120 and 120 fit the 240 places, 140 and 140 do
// not and are refused at the statement (8101, exit status 3).
TEST(EngineLimits, SeatsLeadsTakeBackcastsToo) {
  struct Case {
    const char* statements;
    int exit;
    const char* message;
  } const cases[] = {
      {"seatsdecomp lead=120;", 0, ""},
      {"seatsdecomp lead=140;", 3, "140 backcasts and 140 forecasts"},
      {"forecast backcast=200; seatsdecomp;", 0, ""},
      {"forecast backcast=200 lead=48; seatsdecomp;", 3,
       "200 backcasts and 48 forecasts"},
  };
  scratchRun run("seats-leads");
  writeAirline(run);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::string step =
        "proc x13 data=d.air date=date; var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n " +
        std::string(c.statements) + "\nrun;\n";
    std::string log;
    EXPECT_EQ(run.run(step, log), c.exit) << log;
    expectSound(log);
    if (*c.message != '\0') {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
  }
}

// High AR orders start from stationary values (0.1 each up to nine, else
// 0.9 shared) and are estimated, with forecasts and with X11; a start
// that the ARMA filter cannot take (ten stored AR values of 0.1: a unit
// root) is an ERROR, never its starting values reported as estimates, and
// so is a start the root check refuses.
// Orders beyond what SEATS treats are said so before any array is written,
// from the ARIMA statement and from a stored model.
struct ArmaOrderCase {
  const char* name;
  const char* model;  // extra rows of a stored airline model, or null
  const char* statements;
  int exit;
  const char* message;
  bool estimated;  // the listing shows ARMA iterations
};

// Each case is a test of its own: the high orders' searches are long,
// and ctest runs the cases side by side.
const ArmaOrderCase kArmaOrderCases[] = {
    {"ar10_forecast", nullptr,
     " arima model=((10,1,0)(0,1,1)); forecast lead=12;\n", 0, "", true},
    {"ar10_x11", nullptr, " arima model=((10,1,0)(0,1,1)); x11;\n", 0, "",
     true},
    {"ar11_forecast", nullptr,
     " arima model=((11,1,0)(0,1,1)); forecast lead=12;\n", 0, "", true},
    {"ar12_x11", nullptr, " arima model=((12,1,0)(0,1,1)); x11;\n", 0, "",
     true},
    {"ar10_stored_unit_root", "ar10", " estimate; forecast lead=12;\n", 1,
     "The ARMA filter failed during the estimation", false},
    {"ar6_seats", nullptr,
     " arima model=((6,1,0)(0,1,1)); seatsdecomp out=d.seats;\n", 0,
     "SEATS does not decompose series y", true},
    {"ma5_seats", nullptr,
     " arima model=((0,1,5)(0,1,1)); seatsdecomp out=d.seats;\n", 0,
     "SEATS does not decompose series y", true},
    {"ar6_stored_seats", "ar6", " estimate; seatsdecomp out=d.seats;\n", 0,
     "SEATS does not decompose series y", true},
    // Stored starting values 0.6 and 0.6: not stationary, so the
    // estimation does not start, and the log says it with an ERROR.
    {"ar2_stored_explosive", "ar2", " estimate; forecast lead=12;\n", 1,
     "ERROR: The regARIMA model of the series y cannot be estimated: the "
     "starting values of its ARMA coefficients are not stationary",
     false},
    // The same values held fixed (_NOEST_=1): no other start can help, and
    // the ERROR names the factor and what to do in place of 867.
    {"ar2_stored_explosive_fixed", "ar2fixed",
     " estimate; forecast lead=12;\n", 1,
     "ERROR: The regARIMA model of the series y cannot be estimated: its "
     "Nonseasonal AR factor is held fixed (by _NOEST_=1 of the stored "
     "model, or by coefficients marked F) at values that are not "
     "stationary",
     false},
};

class ArmaOrdersAndStarts : public ::testing::TestWithParam<int> {};

TEST_P(ArmaOrdersAndStarts, EstimatedOrRefused) {
  const ArmaOrderCase& c = kArmaOrderCases[GetParam()];
  scratchRun run(c.name);
  writeAirline(run);
  std::string proc = "proc x13 data=d.air date=date";
  if (c.model != nullptr) {
    const std::string kind = c.model;
    run.writeText("model",
                  storedAirline(
                      kind == "ar10"       ? arFactorRows(10, "0.1")
                      : kind == "ar2"      ? arFactorRows(2, "0.6")
                      : kind == "ar2fixed" ? arFactorRows(2, "0.6", "1")
                                           : arFactorRows(6, "0.05")));
    proc += " mdlinfoin=d.model";
  }
  std::string log;
  const std::string statements =
      c.model != nullptr ? c.statements
                         : std::string(" transform function=log;\n") +
                               c.statements;
  EXPECT_EQ(run.run(proc + ";\n var y;\n" + statements + "run;\n", log),
            c.exit)
      << log;
  expectSound(log);
  if (*c.message != '\0') {
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
  const int iterations = armaIterations(run.listing());
  if (c.estimated) {
    EXPECT_GT(iterations, 0);
  } else {
    EXPECT_LE(iterations, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EngineLimits, ArmaOrdersAndStarts,
    ::testing::Range(0, static_cast<int>(std::size(kArmaOrderCases))),
    [](const ::testing::TestParamInfo<int>& i) {
      return std::string(kArmaOrderCases[i.param].name);
    });

// SEATSDECOMP extends the series by two years (24 forecasts and backcasts
// of a monthly series) for a model stored, given in the ARIMA statement or
// chosen by AUTOMDL alike, also for a model whose filters reach further and
// for the largest model the search may choose (SEATS makes the forecasts
// of its filters itself), so that a model read back gives the rows of the
// run it was stored from.
TEST(EngineLimits, SeatsExtensionsOfAStoredModel) {
  struct Case {
    const char* name;
    bool stored;
    const char* model;  // the statement model, when not stored
    const char* count;
  } const cases[] = {
      {"stored", true, "", "24"},
      {"statement", false, "arima model=((0,1,1)(0,1,1));", "24"},
      // (0 1 1)(0 1 2): 2 (1 + 24) = 50 places of SEATS's own forecasts.
      {"stored_q2", true, "", "24"},
      {"statement_q2", false, "arima model=((0,1,1)(0,1,2));", "24"},
      // The largest models of the search would reach 42, 41, 41 and 44.
      {"automdl", false, "automdl;", "24"},
      {"automdl_maxdiff", false, "automdl maxdiff=(1,1);", "24"},
      {"automdl_difforder", false, "automdl difforder=(1,1);", "24"},
      {"automdl_maxorder", false, "automdl maxorder=(3,1);", "24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run(std::string("seats-ext-") + c.name);
    writeAirline(run);
    std::string proc = "proc x13 data=d.air date=date";
    std::string statements = " estimate; seatsdecomp;\n";
    if (c.stored) {
      run.writeText("model",
                    storedAirline(std::string(c.name) == "stored_q2"
                                      ? "y,ARIMA,FORECAST,SEASONAL,MA,y,,2,24,,"
                                        "0,0.1,,,,,,\n"
                                      : ""));
      proc += " mdlinfoin=d.model";
    } else {
      statements = std::string(" transform function=log; ") + c.model +
                   "\n" + statements;
    }
    std::string log;
    EXPECT_EQ(run.run(proc + ";\n var y;\n" + statements + "run;\n", log), 0)
        << log;
    expectSound(log);
    for (const char* what : {" forecasts;", " backcasts;"})
      EXPECT_NE(log.find(std::string("The SEATS decomposition needs ") +
                         c.count + what),
                std::string::npos)
          << log;
  }
}

// Stored models that reach past the engine's limits: the standard errors
// of MDLINFOOUT= are those the listing prints, from the covariance of the
// fit, for a model of 30 free coefficients too, and a stored value beyond
// the range of an int skips its row with its value named.
TEST(EngineLimits, StoredModelRows) {
  struct Case {
    const char* name;
    std::string rows;
    const char* message;
  } const cases[] = {
      {"airline", "", ""},
      {"ar28", arFactorRows(28, "0.01"), ""},
      {"easter_1e20",
       "y,REG,PREDEFINED,SCALE,easter,easter,1e20,,,,0,0.01,,,,,,\n",
       "The stored regressor EASTER is skipped: its _VALUE_ 1e+20 is outside "
       "1 to 25."},
      {"easter_minus_1e20",
       "y,REG,PREDEFINED,SCALE,easter,easter,-1e20,,,,0,0.01,,,,,,\n",
       "The stored regressor EASTER is skipped: its _VALUE_ -1e+20 is outside "
       "1 to 25."},
      {"labor_3e9", "y,REG,PREDEFINED,SCALE,labor,labor,3e9,,,,0,0.01,,,,,,\n",
       "The stored regressor LABOR is skipped: its _VALUE_ 3000000000 is outside "
       "1 to 25."},
      {"easter_30", "y,REG,PREDEFINED,SCALE,easter,easter,30,,,,0,0.01,,,,,,\n",
       "EASTER(30) is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run(c.name);
    writeAirline(run);
    run.writeText("model", storedAirline(c.rows));
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.air date=date mdlinfoin=d.model "
                      "mdlinfoout=d.model2;\n var y;\n estimate;\nrun;\n",
                      log),
              0)
        << log;
    expectSound(log);
    if (*c.message != '\0') {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    ASSERT_TRUE(run.exists("model2"));
    const csvTable out = run.read("model2");
    const int part = zov::testing::columnOf(out, "_PARMTYPE_"),
              se = zov::testing::columnOf(out, "_STDERR_");
    ASSERT_GE(part, 0);
    ASSERT_GE(se, 0);
    int withError = 0, arma = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
      const std::string& type = out[i][static_cast<std::size_t>(part)];
      if (type != "AR" && type != "MA") continue;
      ++arma;
      const std::string& e = out[i][static_cast<std::size_t>(se)];
      if (e.empty()) continue;
      ++withError;
      const double v = std::stod(e);
      EXPECT_TRUE(std::isfinite(v) && v > 0 && v < 1) << "row " << i << ": " << e;
    }
    // Every free coefficient has its standard error: the airline model's
    // two, and the 30 of the model with a third AR factor of 28 lags.
    if (c.rows.empty()) {
      EXPECT_EQ(withError, 2);
    }
    if (std::string(c.name) == "ar28") {
      EXPECT_EQ(arma, 30);
      EXPECT_EQ(withError, 30);
    }
  }
}

}  // namespace
