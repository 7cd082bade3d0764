// REGRESSION USERVAR= is a group of user variables like INPUT: the same
// variable named either way gives the same model (or the same refusal),
// with its user type and starting value.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zov
