// Values above 1e13 in magnitude are treated as missing: each of the first
// ten is named in a WARNING with its date and value, the others are counted
// in one line, and a series the rule refuses (every value, or more than 80
// of them, above 1e13) is told to take a larger unit.
#include <gtest/gtest.h>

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

// A subnormal value (below 2.2250738585072014e-308 in magnitude) is a value,
// but a decomposition that divides the other values by it cannot use it:
// the series is refused with an ERROR that names the value and its date
// (not a table of the passes at another date), and the additive
// decomposition adjusts it.
TEST(LargeValues, SubnormalValueIsNamedWhereADecompositionDividesByIt) {
  struct Case {
    const char* cell;
    const char* named;
  } cases[] = {
      {"5e-324", "The value 4.940656458e-324 of the series y at MAR1994"},
      {"2.2e-308", "The value 2.2e-308 of the series y at MAR1994"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    scratchRun run("subnormal");
    const std::vector<double> v = series(1e-10, 0);
    std::string text = "date,y\n";
    for (std::size_t k = 0; k < v.size(); ++k)
      text += zov::testing::observationDate(12, static_cast<int>(k)) + ',' +
              (k == 50 ? std::string(c.cell) : zov::testing::cell(v[k])) + '\n';
    run.writeText("s", text);
    for (const char* mode : {"", " mode=pseudoadd", " mode=logadd"}) {
      std::string log;
      EXPECT_EQ(run.run(std::string("proc x12 data=d.s date=date;\n var y;\n"
                                    " x11") +
                            mode + ";\nrun;\n",
                        log),
                1)
          << mode << log;
      EXPECT_FALSE(zov::testing::internalFault(log)) << log;
      EXPECT_NE(log.find(std::string("ERROR: ") + c.named +
                         " is below 2.2250738585072014E-308"),
                std::string::npos)
          << mode << log;
      EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
    }
    std::string log;
    EXPECT_EQ(run.run("libname o \"" + run.folder().string() +
                          "\";\nproc x12 data=d.s date=date;\n var y;\n"
                          " x11 mode=add;\n output out=o.out a1 d11;\nrun;\n",
                      log),
              0)
        << log;
    const auto out = run.read("out");
    EXPECT_EQ(zov::testing::numberAt(out, 51, "y_A1"),
              std::strtod(c.cell, nullptr));
  }
}
