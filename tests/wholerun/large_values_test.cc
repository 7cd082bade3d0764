// Values above 1e13 in magnitude are treated as missing: each of the first
// ten is named in a WARNING with its date and value, the others are counted
// in one line, and a series the rule refuses (every value, or more than 80
// of them, above 1e13) is told to take a larger unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + 1))
    ++n;
  return n;
}

// 144 months near 1e12 times `factor`, with `large` values from the 50th
// on set above 1e13.
std::vector<double> series(double factor, int large) {
  std::vector<double> v = seasonalWalk(144, 12, 11);
  for (double& x : v) x *= 1e10 * factor;
  for (int k = 0; k < large; ++k) v[static_cast<std::size_t>(50 + k)] = 2e13;
  return v;
}

// 144 months with a value in January only: 132 missing values.
std::vector<double> onlyJanuaries() {
  std::vector<double> v = series(1.0, 0);
  for (std::size_t k = 0; k < v.size(); ++k)
    if (k % 12 != 0) v[k] = zov::testing::kMissing;
  return v;
}

const char* const kLargeValuesProgram =
    "proc x13 data=d.s date=date;\n var y;\n transform function=log;"
    " arima model=((0,1,1)(0,1,1)); x11;\nrun;\n";

TEST(LargeValues, EachIsNamedOrCountedAndARefusedSeriesIsToldToRescale) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int exitStatus;
    std::size_t named;  // WARNINGs naming one value
    const char* rest;   // the line that counts the others ("" none)
    bool rescale;       // the series is refused with the advice
  } cases[] = {
      {"four values", series(1.0, 4), 0, 4, "", false},
      {"ten values", series(1.0, 10), 0, 10, "", false},
      {"fifteen values", series(1.0, 15), 0, 10,
       "5 more values of the series y are larger than 1e13", false},
      {"more than 80 values", series(1.0, 90), 1, 0, "", true},
      {"every value", series(100.0, 0), 1, 0, "", true},
      // Missing values alone are no matter of unit.
      {"more than 80 missing values", onlyJanuaries(), 1, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("large");
    run.writeSeries("s", 12, c.values);
    std::string log;
    EXPECT_EQ(run.run(kLargeValuesProgram, log), c.exitStatus) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(count(log, "WARNING: The value "), c.named) << log;
    if (c.named > 0) {
      // The 51st month of a series from January 1990: March 1994.
      EXPECT_NE(log.find("WARNING: The value 2e+13 of the series y at MAR1994 "
                         "is larger than 1e13 in magnitude"),
                std::string::npos)
          << log;
    }
    if (*c.rest != '\0')
      EXPECT_EQ(count(log, c.rest), 1u) << log;
    else
      EXPECT_EQ(count(log, "more values of the series"), 0u) << log;
    // A refused series gets no verdict on its periods.
    EXPECT_EQ(count(log, "has no valid value"), 0u) << log;
    EXPECT_EQ(count(log, "divide the series by a power of ten"),
              c.rescale ? 1u : 0u)
        << log;
    if (c.rescale) {
      EXPECT_NE(log.find("ERROR: PROC X13 cannot prepare the series y"),
                std::string::npos)
          << log;
    }
  }
}

}  // namespace

// A positive value too small for the ratios that a decomposition or a
// transformation forms (below 1e-100 times the largest value of the
// series, or a subnormal number below 2.2250738585072014e-308) is a value,
// but what divides the other values by it cannot use it: the series is
// refused with an ERROR that names the value, its date and what forms the
// ratios (not a table of the passes at another date, nor "not a finite
// number" with no date), with X-11 and without it; FUNCTION=AUTO takes no
// transformation and the additive decomposition, with a WARNING that names
// it; the additive decomposition of the untransformed series adjusts it,
// and A1 holds it.  A value just above the bound is adjusted by each.
TEST(LargeValues, ValueTooSmallForRatiosIsNamedWhereRatiosAreFormed) {
  struct taker {
    const char* statements;
    const char* named;  // what forms the ratios, as the ERROR names it
  } takers[] = {
      {" x11;\n", "the multiplicative decomposition"},
      {" x11 mode=pseudoadd;\n", "the pseudo-additive decomposition"},
      {" x11 mode=logadd;\n", "the log-additive decomposition"},
      {" transform function=log;\n arima model=((0,1,1)(0,1,1));\n"
       " outlier;\n forecast lead=12;\n",
       "the log (TRANSFORM FUNCTION=LOG)"},
      {" transform power=0.5;\n arima model=((0,1,1)(0,1,1));\n estimate;\n",
       "the power transformation"},
      {" transform function=log;\n arima model=((0,1,1)(0,1,1));\n"
       " seatsdecomp;\n",
       "the log (TRANSFORM FUNCTION=LOG)"},
  };
  // The monthly series in units of 1e10 (its largest about 1e12) and
  // summed to quarters; the planted value and how the log prints it.
  struct value {
    const char* cell;
    const char* printed;
  } tiny[] = {{"1e-100", "1e-100"},
              {"1e-150", "1e-150"},
              {"1e-300", "1e-300"},
              {"5e-324", "4.940656458e-324"}};
  for (const int period : {12, 4}) {
    const std::vector<double> months = series(1.0, 0);
    std::vector<double> v = months;
    if (period == 4) {
      v.clear();
      for (std::size_t k = 0; k + 2 < months.size(); k += 3)
        v.push_back(months[k] + months[k + 1] + months[k + 2]);
    }
    const std::size_t at = period == 12 ? 50 : 17;
    const std::string date = period == 12 ? "MAR1994" : "1994Q2";
    for (const value& t : tiny) {
      SCOPED_TRACE(std::string(t.cell) +
                   (period == 12 ? " monthly" : " quarterly"));
      scratchRun run("tiny");
      {
        const char* cell = t.cell;
        std::string text = "date,y\n";
        for (std::size_t k = 0; k < v.size(); ++k)
          text +=
              zov::testing::observationDate(period, static_cast<int>(k)) + ',' +
              (k == at ? std::string(cell) : zov::testing::cell(v[k])) + '\n';
        run.writeText("s", text);
      }
      for (const taker& k : takers) {
        SCOPED_TRACE(k.statements);
        std::string log;
        EXPECT_EQ(
            run.run(std::string("proc x12 data=d.s date=date;\n var y;\n") +
                        k.statements + "run;\n",
                    log),
            1)
            << log;
        EXPECT_FALSE(zov::testing::internalFault(log)) << log;
        const std::string named = std::string("ERROR: The value ") + t.printed +
                                  " of the series y at " + date + " is below ";
        EXPECT_NE(log.find(named), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("the smallest value that ") + k.named),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
      }
      // FUNCTION=AUTO: untransformed and additive, with the WARNING.
      std::string log;
      EXPECT_EQ(run.run("libname o \"" + run.folder().string() +
                            "\";\nproc x12 data=d.s date=date;\n var y;\n"
                            " transform function=auto;\n"
                            " arima model=((0,1,1)(0,1,1));\n x11;\n"
                            " output out=o.auto a1 d11;\nrun;\n",
                        log),
                0)
          << log;
      EXPECT_NE(log.find(std::string("WARNING: The value ") + t.printed +
                         " of the series y at " + date + " is below "),
                std::string::npos)
          << log;
      EXPECT_EQ(zov::testing::numberAt(run.read("auto"), at + 1, "y_A1"),
                std::strtod(t.cell, nullptr));
      // The additive decomposition of the untransformed series.
      EXPECT_EQ(run.run("libname o \"" + run.folder().string() +
                            "\";\nproc x12 data=d.s date=date;\n var y;\n"
                            " x11 mode=add;\n output out=o.out a1 d11;\nrun;\n",
                        log),
                0)
          << log;
      EXPECT_EQ(zov::testing::numberAt(run.read("out"), at + 1, "y_A1"),
                std::strtod(t.cell, nullptr));
    }
    // Just above the bound: a value that no taker refuses for its size
    // (the power transformation may still find no inverse of the model's
    // value there, which its own message says).
    scratchRun run("tiny-above");
    std::string text = "date,y\n";
    for (std::size_t k = 0; k < v.size(); ++k)
      text +=
          zov::testing::observationDate(period, static_cast<int>(k)) + ',' +
          zov::testing::cell(
              k == at ? 2e-100 * *std::max_element(v.begin(), v.end()) : v[k]) +
          '\n';
    run.writeText("s", text);
    for (const taker& k : takers) {
      SCOPED_TRACE(std::string("above the bound: ") + k.statements);
      std::string log;
      const int status =
          run.run(std::string("proc x12 data=d.s date=date;\n var y;\n") +
                      k.statements + "run;\n",
                  log);
      EXPECT_EQ(log.find(" is below "), std::string::npos) << log;
      EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
      if (std::string(k.named).find("power") == std::string::npos) {
        EXPECT_EQ(status, 0) << log;
      }
    }
  }
}

// An event whose VALUE= is a subnormal number (5e-324, 1e-310) is a
// regressor whose coefficient, the effect over that value, is no number:
// the series is refused with an ERROR that names the regressor, the value
// and its date; 1e-300 is a value of an ordinary fit.
TEST(LargeValues, RegressorOfSubnormalValuesIsNamed) {
  scratchRun run("subnormal-event");
  const std::vector<double> v = series(1e-10, 0);
  run.writeSeries("s", 12, v, 1990);
  const struct {
    const char* value;
    const char* printed;  // "" when the run adjusts the series
  } cases[] = {
      {"5e-324", "4.940656458e-324"}, {"1e-310", "1e-310"}, {"1e-300", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string log;
    const int status = run.run(
        std::string("proc event data=d.s; id date interval=month;\n"
                    " eventdef ev1 = '01mar1994'd / type=point value=") +
            c.value +
            ";\n eventdata out=d.evo;\nrun;\n"
            "proc x12 data=d.s date=date inevent=d.evo;\n var y;\n"
            " transform function=log;\n arima model=((0,1,1)(0,1,1));\n"
            " event ev1;\n x11;\nrun;\n",
        log);
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
    if (*c.printed == 0) {
      EXPECT_EQ(status, 0) << log;
      continue;
    }
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find(std::string("ERROR: The regressor ev1 of the series y "
                                   "has no value of at least "
                                   "2.2250738585072014E-308 in magnitude: its "
                                   "largest is ") +
                       c.printed + ", at MAR1994"),
              std::string::npos)
        << log;
  }
}
