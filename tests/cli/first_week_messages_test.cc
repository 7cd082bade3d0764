// The messages a new user meets in a first week: a value the log cannot
// take, a step without BY, dates that are not read, a date given twice, a
// file separated by semicolons.  Each row runs a program on its own data and
// checks the exit status, what the log must say (the value, its date or
// line, the cause) and what it must no longer say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "tests/common/command.h"
#include "tests/common/monthly_csv.h"

namespace zov::cli {
namespace {

namespace fs = std::filesystem;

// 144 months from January 1990 of a seasonal series; value k (from 0) is
// `bad` at position `at` (101st value: May 1998).
std::string series(const std::string& separator = ",", int at = -1,
                   const std::string& bad = "") {
  std::string text = "date" + separator + "x\n";
  for (int k = 0; k < 144; ++k) {
    char value[32];
    std::snprintf(value, sizeof value, "%.2f",
                  100 + 10 * std::sin(2 * M_PI * (k % 12) / 12) + 0.3 * k);
    text += testing::monthDate(1990, k + 1) + separator +
            (k == at ? bad : std::string(value)) + "\n";
  }
  return text;
}

// The lines of `text` from the first to the last (1-based, the header is 1).
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (std::size_t b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    out.push_back(text.substr(a, b - a));
  return out;
}

std::string join(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

// The series with line `line` (1-based) given again after itself, and a
// blank line and a quoted note over two lines before it, so that the line
// is not the observation number plus one.
std::string repeated(int line) {
  std::vector<std::string> rows = lines(series());
  for (std::string& r : rows) r += r == rows[0] ? ",note" : ",";
  rows[3] += "\"two\nlines\"";
  rows.insert(rows.begin() + line, rows[static_cast<std::size_t>(line - 1)]);
  rows.insert(rows.begin() + 5, "");
  return join(rows);
}

// Two BY groups of 36 months; the second repeats its 20th date.
std::string groups() {
  std::string text = "g,date,x\n";
  for (const char* g : {"a", "b"})
    for (int k = 0; k < 36; ++k) {
      const int month = std::string(g) == "b" && k == 20 ? k : k + 1;
      text += std::string(g) + "," + testing::monthDate(1990, month) + "," +
              std::to_string(100 + k % 12 + k) + "\n";
    }
  return text;
}

struct Case {
  const char* name;
  std::string data;     // the file d.csv
  const char* program;  // after the LIBNAME statement; reads ex.d
  int status;
  std::vector<const char*> says;
  std::vector<const char*> saysNot = {};
};

class FirstWeek : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zov-first-week-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void run(const Case& c) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "d.csv", std::ios::binary) << c.data;
    std::ofstream(dir_ / "p.zov") << "libname ex \"" << dir_.string() << "\";\n"
                                  << c.program << "\n";
    std::string output;
    const int status = testing::runCommand(
        "cd " + dir_.string() + " && " + ZOV_COMMAND + " p.zov 2>&1", output);
    EXPECT_EQ(status, c.status) << output;
    for (const char* s : c.says)
      EXPECT_NE(output.find(s), std::string::npos)
          << "missing \"" << s << "\" in\n"
          << output;
    for (const char* s : c.saysNot)
      EXPECT_EQ(output.find(s), std::string::npos) << "\"" << s << "\" in\n"
                                                   << output;
  }

  fs::path dir_;
};

TEST_F(FirstWeek, ValuesTheDecompositionCannotTake) {
  const Case cases[] = {
      {"log with X-11: the value, its date and the log are named",
       series(",", 100, "-12.5"),
       "proc x12 data=ex.d date=date; var x; transform function=log; x11;"
       " output out=ex.o a1; run;",
       kExitByGroup,
       {"ERROR: Value 101 of the series x (-12.5, at MAY1998) is zero or "
        "negative and has no logarithm, which TRANSFORM FUNCTION=LOG takes",
        // No BY statement: the failed step speaks of its series.
        "WARNING: The step adjusted no series, so the data set EX.O holds no "
        "result"},
       {"multiplicative decomposition needs", "BY group"}},
      {"log without X-11: the same words, and the series (not the step)"
       " fails",
       series(",", 100, "-12.5"),
       "proc x12 data=ex.d date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); estimate; run;",
       kExitByGroup,
       {"ERROR: Value 101 of the series x (-12.5, at MAY1998) is zero or "
        "negative and has no logarithm, which TRANSFORM FUNCTION=LOG takes"}},
      {"a zero under a power transformation",
       series(",", 0, "0"),
       "proc x12 data=ex.d date=date; var x; transform power=0.5; x11; run;",
       kExitByGroup,
       {"Value 1 of the series x (0, at JAN1990) is zero or negative, and "
        "the power transformation (TRANSFORM POWER=0.5)"}},
      {"no transformation, multiplicative mode (the default)",
       series(",", 143, "-1"),
       "proc x12 data=ex.d date=date; var x; x11; run;",
       kExitByGroup,
       {"Value 144 of the series x (-1, at DEC2001) is zero or negative, "
        "which neither the multiplicative decomposition (MODE=MULT, the X-11 "
        "default) nor the log-additive one (MODE=LOGADD) can use."}},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(FirstWeek, DatesAndSteps) {
  const char* x11 = "proc x12 data=ex.d date=date; var x; x11; run;";
  std::vector<std::string> backwards = lines(series());
  std::swap(backwards[10], backwards[11]);
  const Case cases[] = {
      {"a date twice without BY: the date and its line, the series",
       repeated(50),
       "proc x12 data=ex.d date=date outstat=ex.st; var x; x11; run;",
       kExitByGroup,
       {"ERROR: The date 01JAN1994 of the time ID variable date appears "
        "twice: line 53 of the file of EX.D has the date of the observation "
        "before it.",
        "the series of the step are not adjusted."},
       {"BY group"}},
      {"a date twice in a BY group: the line, the group",
       groups(),
       "proc x12 data=ex.d date=date; by g; var x; x11; run;",
       kExitByGroup,
       {"ERROR: The date 01AUG1991 of the time ID variable date appears "
        "twice: line 58 of the file of EX.D",
        "the BY group is skipped."}},
      {"dates out of order without BY",
       join(backwards),
       x11,
       kExitByGroup,
       {"are not in ascending order. Sort the data by it; the series of the "
        "step are not adjusted."},
       {"BY group"}},
      {"dates no form reads: the forms, the first value and its line",
       [] {
         std::string text = "date,x\n";
         for (int k = 0; k < 36; ++k)
           text += std::to_string(k % 12 + 1) + "/" +
                   std::to_string(1990 + k / 12) + "," +
                   std::to_string(100 + k) + "\n";
         return text;
       }(),
       x11,
       kExitData,
       {"ERROR: The DATE= variable date holds text that is not a date: "
        "\"1/1990\" on line 2 of the file of EX.D is the first such value.",
        "2005-01 (a month)"}},
      {"one bad date among good ones",
       [] {
         std::vector<std::string> rows = lines(series());
         rows[6].replace(0, 10, "June 1990");
         return join(rows);
       }(),
       x11,
       kExitData,
       {"\"June 1990\" on line 7 of the file of EX.D is the first such "
        "value"}},
      {"year-month dates, as the message says, are read",
       [] {
         std::string text = "date,x\n";
         for (int k = 0; k < 48; ++k)
           text += testing::monthDate(1990, k + 1).substr(0, 7) + "," +
                   std::to_string(100 + k % 12 + k) + "\n";
         return text;
       }(),
       x11,
       kExitOk,
       {"ended with return code 0."}},
      {"fields separated by semicolons",
       series(";"),
       x11,
       kExitData,
       {"line 1: the header row \"date;x\" is one field holding semicolons "
        "or tabs, but the fields of a CSV file are separated by commas"},
       {"is not a valid variable name"}},
  };
  for (const Case& c : cases) run(c);
}

}  // namespace
}  // namespace zov::cli
