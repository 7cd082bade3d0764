// REGRESSION USERVAR= is a group of user variables like INPUT: the same
// variable named either way gives the same model (or the same refusal),
// with its user type and starting value.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/airline_regressors.h"
#include "whole_run.h"

namespace zov {
namespace {

using testing::scratchRun;

// The log without the lines that name the step or its folders.
std::string messages(const std::string& log) {
  std::string kept;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.find("refers to the folder") == std::string::npos &&
        line.find("ended with return code") == std::string::npos)
      kept += line + '\n';
    at = end + 1;
  }
  return kept;
}

TEST(UserVariableForms, UservarGivesTheModelOfInput) {
  scratchRun run("uservar");
  // The airline passengers with user variables: a dummy for November 1954,
  // all missing, the dummy with one value of 1e14, and the series itself.
  const std::string airline = zov::testing::readFile(
      std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string data = "date,y,u,m,h,c\n";
  int row = 0;
  for (std::size_t at = airline.find('\n') + 1; at < airline.size(); ++row) {
    std::size_t end = airline.find('\n', at);
    if (end == std::string::npos) end = airline.size();
    const std::string line = airline.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const std::string date = line.substr(0, line.find(','));
    const std::string y = line.substr(line.find(',') + 1);
    const std::string u = date == "1954-11-01" ? "1" : "0";
    data += date + "," + y + "," + u + ",," + (row == 30 ? "1e14" : u) + "," +
            y + "\n";
  }
  run.writeText("s", data);
  const struct Case {
    const char* what;
    const char* variable;
    const char* options;  // after "/"
  } kCases[] = {{"a dummy", "u", ""},
                {"with a user type and a starting value", "u",
                 " / usertype=(ao) b=(0.05)"},
                {"with a fixed value", "u", " / b=(0.05 f)"},
                {"all missing", "m", ""},
                {"a huge value", "h", ""},
                {"a copy of the series", "c", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string result[2], logs[2];
    int status[2];
    const std::string forms[2] = {
        std::string("input ") + c.variable + c.options + ";",
        std::string("regression uservar=(") + c.variable + ")" + c.options +
            ";"};
    for (int f = 0; f < 2; ++f) {
      const std::string member = "model";
      status[f] = run.run(
          "proc x13 data=d.s date=date mdlinfoout=d." + member +
              "; var y;\n  " + forms[f] +
              "\n  transform function=log; arima model=((0,1,1)(0,1,1));\n"
              "  estimate;\nrun;\n",
          logs[f]);
      EXPECT_FALSE(testing::internalFault(logs[f])) << logs[f];
      result[f] = run.exists(member)
                      ? zov::testing::readFile(run.folder() / (member + ".csv"))
                      : "<none>";
      std::filesystem::remove(run.folder() / (member + ".csv"));
    }
    EXPECT_EQ(status[1], status[0]);
    EXPECT_EQ(messages(logs[1]), messages(logs[0]));
    EXPECT_EQ(result[1], result[0]);
    // The model holds the variable when the series is adjusted.
    if (status[0] == 0) {
      EXPECT_NE(result[0].find(std::string(",") + c.variable + ","),
                std::string::npos)
          << result[0];
    }
  }
}

// A USERDEFINED column joins the user regressors of INPUT (or USERVAR=)
// when the step has them, as if INPUT had named it; without them it is no
// regressor.  Each pair of programs gives the same model and messages, but
// for the WARNING that says a USERDEFINED column alone makes nothing (it
// made nothing without a word, while OUT= carried the column).
TEST(UserVariableForms, UserdefinedJoinsTheUserRegressors) {
  scratchRun run("userdefined");
  // The passengers as y, with a pulse u in November 1954 and v in March
  // 1957.
  std::string data = zov::testing::airlineWith(
      ",u,v", [](const std::string& date, int) {
        return std::string(date == "1954-11-01" ? ",1" : ",0") +
               (date == "1957-03-01" ? ",1" : ",0");
      });
  data.replace(data.find("passengers"), 10, "y");
  run.writeText("s", data);
  const struct Case {
    const char* what;
    const char* given;
    const char* same;    // the program it must equal
    const char* holds;   // a variable the model holds, or nullptr
    const char* lacks;   // a variable the model does not hold
    const char* says;    // the WARNING the given form adds, or nullptr
  } kCases[] = {
      {"beside INPUT", "input u; userdefined v;", "input u v;", "v", nullptr,
       nullptr},
      {"beside USERVAR=", "regression uservar=(u); userdefined v;",
       "input u v;", "v", nullptr, nullptr},
      {"alone", "userdefined v;", "", nullptr, "v",
       "WARNING: PROC X13: USERDEFINED names v, but the step has no INPUT or "
       "REGRESSION USERVAR= regressors and reads no stored model "
       "(MDLINFOIN=), so no regressor is made of these columns"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string result[2], logs[2];
    int status[2];
    const std::string forms[2] = {c.given, c.same};
    for (int f = 0; f < 2; ++f) {
      status[f] = run.run(
          "proc x13 data=d.s date=date mdlinfoout=d.model; var y;\n  " +
              forms[f] +
              "\n  transform function=log; arima model=((0,1,1)(0,1,1));\n"
              "  estimate;\nrun;\n",
          logs[f]);
      EXPECT_EQ(status[f], 0) << logs[f];
      result[f] = run.exists("model")
                      ? zov::testing::readFile(run.folder() / "model.csv")
                      : "<none>";
      std::filesystem::remove(run.folder() / "model.csv");
    }
    std::string given = messages(logs[0]);
    if (c.says != nullptr) {
      const std::size_t at = given.find(c.says);
      ASSERT_NE(at, std::string::npos) << given;
      given.erase(at, given.find('\n', at) + 1 - at);
    } else {
      EXPECT_EQ(given.find("USERDEFINED names"), std::string::npos) << given;
    }
    EXPECT_EQ(given, messages(logs[1]));
    EXPECT_EQ(result[0], result[1]);
    if (c.holds != nullptr) {
      EXPECT_NE(result[0].find(std::string(",") + c.holds + ","),
                std::string::npos)
          << result[0];
    }
    if (c.lacks != nullptr) {
      EXPECT_EQ(result[0].find(std::string(",") + c.lacks + ","),
                std::string::npos)
          << result[0];
    }
  }
}

// AUXDATA= variables fill the backcast slots their dates reach: one that
// covers the backcasts is used, one that starts or ends too soon is
// refused by name, and a DATA= variable (no values ahead of the first
// observation) still refuses backcasts.
TEST(UserVariableForms, AuxdataAcrossTheBackcasts) {
  scratchRun run("auxback");
  const std::string airline = zov::testing::readFile(
      std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string series = "date,y,v\n";
  for (std::size_t at = airline.find('\n') + 1; at < airline.size();) {
    std::size_t end = airline.find('\n', at);
    if (end == std::string::npos) end = airline.size();
    const std::string line = airline.substr(at, end - at);
    at = end + 1;
    if (!line.empty()) series += line + "," + std::to_string(at % 7) + "\n";
  }
  run.writeText("s", series);
  // x from October 1948 (month k after it), `rows` rows from `from`.
  auto aux = [&](const std::string& member, int from, int rows) {
    std::string text = "date,x\n";
    for (int k = from; k < from + rows; ++k) {
      const int m = 9 + k;
      const int month = m % 12 + 1;
      text += std::to_string(1948 + m / 12) + (month < 10 ? "-0" : "-") +
              std::to_string(month) + "-01," + std::to_string((k * k) % 11) +
              "\n";
    }
    run.writeText(member, text);
  };
  aux("full", 0, 160);  // Oct 1948 to Jan 1962
  aux("late", 4, 156);  // from Feb 1949
  aux("short", 0, 140);  // to May 1960
  const struct Case {
    const char* what;
    const char* member;
    const char* variables;
    const char* backcast;
    int exit;
    const char* message;  // in the log; null: no span refusal at all
  } kCases[] = {
      {"covers the backcasts", "full", "x", " backcast=2", 0, nullptr},
      {"starts after the backcasts", "late", "x", " backcast=2", 1,
       "before the span of the values of X"},
      {"ends before the forecasts", "short", "x", "", 1,
       "after the span of the values of X"},
      {"with a DATA= variable", "full", "x v", " lead=0 backcast=2", 1,
       "before the span of the user regression data"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string log;
    const int status = run.run(
        std::string("proc x12 data=d.s date=date auxdata=d.") + c.member +
            "; var y;\n  transform function=log; regression uservar=(" +
            c.variables + ");\n  arima model=((0,1,1)(0,1,1)); forecast" +
            c.backcast + ";\n  x11;\nrun;\n",
        log);
    EXPECT_FALSE(testing::internalFault(log)) << log;
    EXPECT_EQ(status, c.exit) << log;
    if (c.message != nullptr)
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    else
      EXPECT_EQ(log.find("span of"), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace zov
