// A user variable with a fixed coefficient is held out of the fit and
// returned once after it, whatever user type it carries: the series is
// adjusted, the coefficient stands as given, and its effect lands in the
// table of its user type, a free untyped companion's effect in A9.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "whole_run.h"

namespace zov {
namespace {

using testing::columnOf;
using testing::csvTable;
using testing::numberAt;
using testing::scratchRun;

// The airline passengers and 12 months past them with the series missing;
// u is 1 in July 1951 and 0 elsewhere, v is a free companion (a step from
// 1956 on).
std::string airlineWithDummy() {
  std::string data = "date,y,u,v\n";
  int rows = 0;
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv")) {
    const std::string date = line.substr(0, line.find(','));
    data += line + (date == "1951-07-01" ? ",1" : ",0") +
            (date >= "1956-01-01" ? ",1\n" : ",0\n");
    ++rows;
  }
  for (int k = 0; k < 12; ++k)
    data += testing::observationDate(12, rows + k, 1949) + ",,0,1\n";
  return data;
}

TEST(FixedUserTypes, FixedUserVariableIsReturnedOnceInItsTable) {
  scratchRun run("fixedusertype");
  run.writeText("s", airlineWithDummy());
  const struct Case {
    const char* userType;  // USERTYPE= value, "" for none
    const char* table;     // the OUT= column that holds its effect
  } kCases[] = {{"", "y_A9"},
                {"ao", "y_A8AO"},
                {"ls", "y_A8LS"},
                {"tc", "y_A8TC"},
                {"easter", "y_A7"}};
  const std::string withV[2] = {"", " v"};
  for (const Case& c : kCases) {
    for (int form = 0; form < 2; ++form) {
      for (int free = 0; free < 2; ++free) {
        const std::string variables = "u" + withV[free];
        std::string options = " /";
        if (*c.userType != '\0')
          options += std::string(" usertype=(") + c.userType +
                     (free ? " user" : "") + ")";
        options += free ? " b=(0.05 f 0.1)" : " b=(0.05 f)";
        const std::string statement =
            form == 0
                ? "input " + variables + options + ";"
                : "regression uservar=(" + variables + ")" + options + ";";
        SCOPED_TRACE(statement);
        std::string log;
        const int status =
            run.run("proc x13 data=d.s date=date mdlinfoout=d.mi; var y;\n  " +
                        statement +
                        "\n  transform function=log;"
                        " arima model=((0,1,1)(0,1,1));\n  estimate; x11;\n"
                        "  output out=d.out a7 a8 a8ao a8ls a8tc a9;\nrun;\n",
                    log);
        EXPECT_FALSE(testing::internalFault(log)) << log;
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("already in the model"), std::string::npos) << log;
        EXPECT_EQ(log.find("is not adjusted"), std::string::npos) << log;

        // The coefficient of u stands as given and is marked not estimated;
        // v, when there, is estimated.
        const csvTable mi = run.read("mi");
        const int var = columnOf(mi, "_DSVAR_"), est = columnOf(mi, "_EST_"),
                  noest = columnOf(mi, "_NOEST_");
        ASSERT_GE(var, 0);
        ASSERT_GE(est, 0);
        ASSERT_GE(noest, 0);
        int seenU = 0, seenV = 0;
        for (std::size_t i = 1; i < mi.size(); ++i) {
          const auto& row = mi[i];
          const std::string& name = row[static_cast<std::size_t>(var)];
          if (name == "u") {
            ++seenU;
            EXPECT_DOUBLE_EQ(std::stod(row[static_cast<std::size_t>(est)]),
                             0.05);
            EXPECT_EQ(row[static_cast<std::size_t>(noest)], "1");
          } else if (name == "v") {
            ++seenV;
            EXPECT_EQ(row[static_cast<std::size_t>(noest)], "0");
          }
        }
        EXPECT_EQ(seenU, 1);
        EXPECT_EQ(seenV, free);

        // Its effect, exp(0.05) in July 1951 (row 31 of the data set), is
        // in the table of its user type.
        const csvTable out = run.read("out");
        ASSERT_GT(out.size(), 32u);
        EXPECT_NEAR(numberAt(out, 31, c.table), std::exp(0.05), 1e-9);
        EXPECT_NEAR(numberAt(out, 30, c.table), 1.0, 1e-9);
        // v's step from January 1956 (row 85) is in A9, not in u's table.
        if (free) {
          EXPECT_GT(std::fabs(numberAt(out, 85, "y_A9") - 1.0), 1e-6);
          if (std::string(c.table) != "y_A9") {
            EXPECT_NEAR(numberAt(out, 85, c.table), 1.0, 1e-9);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zov
