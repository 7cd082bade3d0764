// Every way a program can make a series fail says so in the log: an ERROR
// names the series, an ERROR gives the reason before the line that the
// series is not adjusted, and no ERROR is repeated.
// One small program per way (the interrupt has its own test).
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// The ERROR lines of a log.
std::vector<std::string> errorLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ERROR", 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<double> ordinarySeries() { return seasonalWalk(144, 12, 31); }

std::vector<double> withOneValue(std::vector<double> v, std::size_t k,
                                 double x) {
  v[k] = x;
  return v;
}

std::vector<double> negated(std::vector<double> v) {
  for (double& x : v) x = -x;
  return v;
}

// A fixed seasonal pattern: differenced once and seasonally it is 0.
std::vector<double> fixedSeasonalPattern() {
  std::vector<double> v;
  for (int k = 0; k < 144; ++k) v.push_back(100.0 + 10.0 * (k % 12));
  return v;
}

// The monthly series y from January 1990 with a regressor u over the same
// months only (an X-11 run needs it a year beyond).
std::string withRegressor(const std::vector<double>& y) {
  std::string text = "date,y,u\n";
  for (std::size_t k = 0; k < y.size(); ++k)
    text += zov::testing::observationDate(12, static_cast<int>(k)) + ',' +
            zov::testing::cell(y[k]) + ',' + (k % 2 == 0 ? "1" : "0") + '\n';
  return text;
}

TEST(FailureReasons, EachFailedSeriesHasAnErrorWithItsNameAndReason) {
  struct Case {
    const char* path;
    std::string data;        // D.S
    const char* statements;  // after VAR
    const char* reason;      // a piece of the ERROR that says why
    const char* never = nullptr;  // a piece the log must not hold
  };
  auto inUnits = [](std::vector<double> v, double unit) {
    for (double& x : v) x *= unit;
    return v;
  };
  auto series = [](const std::vector<double>& v) {
    std::string text = "date,y\n";
    for (std::size_t k = 0; k < v.size(); ++k)
      text += zov::testing::observationDate(12, static_cast<int>(k)) + ',' +
              zov::testing::cell(v[k]) + '\n';
    return text;
  };
  const Case cases[] = {
      {"preparation: a value at or below zero in a multiplicative run",
       series(negated(ordinarySeries())), "transform function=log; x11;",
       "is zero or negative and has no logarithm, which TRANSFORM "
       "FUNCTION=LOG takes of every value."},
      {"preparation: a short series", series(seasonalWalk(30, 12, 32)), "x11;",
       "The series y is shorter than three years: its span holds 30 "
       "observations"},
      {"preparation: every value above 1e13",
       series(std::vector<double>(144, 2e13)), "x11;",
       "Every value of the series y is missing or too large.",
       "Every value of the series y is zero."},
      {"preparation: a leap-year prior adjustment in an additive run",
       series(ordinarySeries()),
       "transform function=log; adjust predefined=lpyear; x11 mode=add;",
       "leap-year prior adjustment cannot be used with the additive"},
      {"specification checks", series(ordinarySeries()), "x11 sigmalim=(3,1);",
       "SIGMALIM=(3, 1) is not valid"},
      // (Values at least 1e-100 times the largest, which the power takes:
      // the series in units of 1e-8 for the overflow.)
      {"the power transformation overflows",
       series(withOneValue(inUnits(ordinarySeries(), 1e-8), 19, 1e-105)),
       "transform power=-3; arima model=((0,1,1)(0,1,1)); x11;",
       "The power transformation (POWER=-3) of the series y overflows at "
       "value 20 (1e-105)"},
      {"a step of the estimation cannot be computed",
       series(withOneValue(ordinarySeries(), 19, 1e-95)),
       "transform power=-3; arima model=((0,1,1)(0,1,1)); x11;",
       "a step of the nonlinear estimation could not be computed"},
      {"the differenced series vanishes under the given model",
       series(fixedSeasonalPattern()), "arima model=((0,1,1)(0,1,1)); x11;",
       "Adjust it with the X11 statement alone"},
      {"the differenced series vanishes under the automatic model",
       series(fixedSeasonalPattern()),
       "transform function=auto; automdl; outlier; x11;",
       "Adjust it with the X11 statement alone"},
      {"a user regressor shorter than the model's span",
       withRegressor(ordinarySeries()),
       "input u; arima model=((0,1,1)(0,1,1)); x11;",
       "after the span of the user regression data"},
      // Three years of a holiday effect that is the same each year: the
      // seasonal difference takes it away, so its AICC test cannot fit the
      // model with it.
      {"the user-regressor test of the automatic model cannot fit",
       series(seasonalWalk(36, 12, 33)),
       "event labor; regression aictest=(user); automdl;",
       "The regression matrix is singular at labor."},
      {"the user-regressor test of a candidate model cannot fit",
       series(seasonalWalk(36, 12, 33)),
       "event labor; regression aictest=(user); pickmdl;",
       "The regression matrix is singular at labor."},
      // No model is being chosen: nothing goes on without the model.
      {"the first fit of the automatic transformation test fails",
       series(ordinarySeries()),
       "transform function=auto; arima model=((0,1,1)(0,1,1));"
       " estimate maxiter=1; x11;",
       "did not converge within MAXITER= iterations",
       "goes on without this model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    scratchRun run("reasons");
    run.writeText("s", c.data);
    std::string log;
    const int status =
        run.run(std::string("proc x13 data=d.s date=date;\n var y;\n ") +
                    c.statements + "\nrun;\n",
                log);
    EXPECT_NE(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const std::vector<std::string> errors = errorLines(log);
    // The reason comes before any line that the series is not adjusted.
    bool named = false, reason = false, reasonLate = false;
    for (const std::string& e : errors) {
      named = named || e.find("series y") != std::string::npos;
      reason = reason || e.find(c.reason) != std::string::npos;
      reasonLate = reasonLate ||
                   (!reason && e.find("is not adjusted") != std::string::npos);
    }
    EXPECT_TRUE(named) << log;
    EXPECT_TRUE(reason) << log;
    if (c.never != nullptr) {
      EXPECT_EQ(log.find(c.never), std::string::npos) << log;
    }
    EXPECT_FALSE(reasonLate) << log;
    EXPECT_EQ(std::set<std::string>(errors.begin(), errors.end()).size(),
              errors.size())
        << "an ERROR is repeated\n"
        << log;
  }
}

// ALPHA= so small that the normal quantile of the critical value cannot be
// computed: either a critical value is found and the series is adjusted,
// or the series fails with an ERROR that says the critical value is
// missing and what to give instead.
TEST(FailureReasons, AnOutlierCriticalValueThatCannotBeComputedIsSaid) {
  scratchRun run("alpha");
  run.writeSeries("s", 12, ordinarySeries());
  std::string log;
  const int status = run.run(
      "proc x13 data=d.s date=date;\n var y;\n transform function=log;"
      " arima model=((0,1,1)(0,1,1)); outlier alpha=1e-16;\nrun;\n",
      log);
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  if (status != 0) {
    EXPECT_NE(log.find("ERROR: No outlier critical value can be computed for "
                       "ALPHA=1e-16"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ERROR: The series y is not adjusted."),
              std::string::npos)
        << log;
  }
}

}  // namespace
