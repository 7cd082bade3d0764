// The zov command tried as a hostile user would: outputs that would destroy
// inputs, failed writes, values out of range, bad cells.  Each row runs a
// program on its own data in a fresh folder and checks the exit status, a
// fragment of what zov said, the files that must come out unchanged
// (checksums before and after) and, where the run writes one, a fragment of
// a produced file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "tests/common/command.h"
#include "tests/common/failure_causes.h"
#include "tests/common/files.h"
#include "tests/common/monthly_csv.h"

namespace zov::cli {
namespace {

namespace fs = std::filesystem;

using zov::testing::readFile;

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// FNV-1a of a file's bytes; 0 for a file that is not there.
std::uint64_t checksum(const fs::path& p) {
  if (!fs::is_regular_file(p)) return 0;
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : readFile(p)) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string monthly(const std::string& prefix, int first, int count,
                    const std::string& tail = "") {
  return zov::testing::monthlyCsvRows(count, first, prefix, [&](int k) {
    return std::to_string(100 + k) + tail;
  });
}

// A monthly series with a trend, a seasonal pattern and an irregular.
std::string noisyValue(int k) {
  return std::to_string(100 + k + k % 12 * 3 + k * 7919 % 11);
}

// The airline model of x as stored rows, the first of them (its nonseasonal
// differencing) given up to its _VALUE_ cell.
std::string storedAirline(const std::string& firstRow) {
  return "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
         "_VALUE_,_LAG_,_FACTOR_,_EST_\n" +
         firstRow +
         ",1,,\n"
         "x,ARIMA,FORECAST,SEASONAL,DIF,x,,1,,\n"
         "x,ARIMA,FORECAST,NONSEASONAL,MA,x,,1,1,0.4\n"
         "x,ARIMA,FORECAST,SEASONAL,MA,x,,1,2,0.5\n";
}

// The airline model of x in logarithms with one fixed regressor row
// (_PARMTYPE_, _DSVAR_, _EST_) after it.
std::string storedFixed(const std::string& regressor) {
  return "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
         "_LAG_,_FACTOR_,_NOEST_,_EST_\n"
         "x,ARIMA,FORECAST,TRANSFORM,LOG,x,,,,\n"
         "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,,\n"
         "x,ARIMA,FORECAST,SEASONAL,DIF,x,1,,,\n"
         "x,ARIMA,FORECAST,NONSEASONAL,MA,x,1,1,,0.4\n"
         "x,ARIMA,FORECAST,SEASONAL,MA,x,1,2,,0.5\n"
         "x,REG," +
         regressor + "\n";
}

// n months from January 1990 with a trend and a seasonal pattern, every
// other month before month `gapsBefore` (counted from 0) missing: the odd
// months in even years, the even ones in odd years, so that every month of
// the year keeps values.
std::string gappy(int n, int gapsBefore) {
  return zov::testing::monthlyCsvRows(n, 1990, "", [&](int k) {
    return (k + k / 12) % 2 == 1 && k < gapsBefore
               ? std::string()
               : std::to_string(100 + k + 7 * (k % 12));
  });
}

// The data files every case may use (folder data/, library EX).
std::vector<std::pair<std::string, std::string>> commonData() {
  const std::string longA(31, 'a'), longB = std::string(31, 'a');
  return {
      {"data/air.csv", "date,x\n" + monthly("", 1990, 48)},
      {"data/dup.csv", "g,date,x\n" + monthly("a,", 2000, 36) +
                           "a,2000-01-01,5\n" + monthly("b,", 2000, 36) +
                           "b,2000-01-01,5\n"},
      {"data/uns.csv",
       "g,date,x\n" + monthly("b,", 2000, 36) + monthly("a,", 2000, 36)},
      {"data/long.csv",
       "date," + longA + "1," + longB + "2\n" + monthly("", 1990, 36, ",7")},
      {"data/wide.csv",
       "date,x,note\n" + monthly("", 1990, 144, "," + std::string(300, 'n'))},
      // AUXDATA= rows of 41 columns over 70 years: more than a work file
      // takes under a limit that DATA= (data/air.csv) stays within.
      {"data/auxwide.csv",
       [] {
         std::string header = "date";
         for (int j = 1; j <= 40; ++j) header += ",u" + std::to_string(j);
         std::string tail;
         for (int j = 2; j <= 40; ++j) tail += "," + std::to_string(j % 3);
         return header + "\n" + monthly("", 1990, 840, tail);
       }()},
      {"data/bad.csv", "date,x\n1990-01-01,1\n1990-02-01\n"},
      {"data/empty.csv", ""},
      {"data/far.csv", "date,x\n" + monthly("", 2300, 48)},
      {"data/early.csv", "date,x\n" + monthly("", 1650, 48)},
      // 125 years of months from 1700: no whole number of 400-year cycles
      // brings both ends into the range of dates read as days.
      {"data/y1700.csv", "date,x\n" + monthly("", 1700, 1500)},
      // Months that pass February 4000, which has no 29th: on the first of
      // each month, and on the last day of each.
      {"data/y4000.csv", "date,x\n" + monthly("", 3999, 48)},
      {"data/end4000.csv", "date,x\n" + [] {
         std::string rows;
         for (int k = 0; k < 48; ++k) {
           const int y = 3999 + k / 12, m = k % 12 + 1;
           const bool leap = y % 4 == 0 && y % 100 != 0 && y % 4000 != 0;
           const int last[] = {31, leap ? 29 : 28, 31, 30, 31, 30,
                               31, 31, 30, 31, 30, 31};
           char date[16];
           std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m,
                         last[m - 1]);
           rows += std::string(date) + "," + std::to_string(100 + k) + "\n";
         }
         return rows;
       }()},
      // Every other month from January, and half-years from January 9999.
      {"data/bimonth.csv", "date,x\n" + [] {
         std::string rows;
         for (int k = 0; k < 48; ++k)
           rows += zov::testing::monthDate(1990, 1 + 2 * k) + "," +
                   noisyValue(k) + "\n";
         return rows;
       }()},
      {"data/half9999.csv", "date,x\n" + [] {
         std::string rows;
         for (int k = 0; k < 24; ++k)
           rows += zov::testing::monthDate(9999, 1 + 6 * k) + "," +
                   noisyValue(k) + "\n";
         return rows;
       }()},
      // Six years of quarters with a zero in the second quarter of 1961.
      {"data/qzero.csv", "date,x\n" + [] {
         std::string rows;
         for (int k = 0; k < 24; ++k)
           rows += zov::testing::monthDate(1960, 1 + 3 * k) + "," +
                   (k == 5 ? std::string("0") : noisyValue(k)) + "\n";
         return rows;
       }()},
      // Monthly dates on the 1st and the 15th by turns.
      {"data/mixeddays.csv", "date,x\n" + [] {
         std::string rows;
         for (int k = 0; k < 48; ++k) {
           std::string date = zov::testing::monthDate(1990, k + 1);
           if (k % 2 == 1) date.replace(8, 2, "15");
           rows += date + "," + noisyValue(k) + "\n";
         }
         return rows;
       }()},
      // A header field of 200,000 digits.
      {"data/hugename.csv",
       "date," + std::string(200000, '1') + "\n1990-01-01,5\n"},
      // Two stored models of x, told apart by _MODEL_.
      {"data/twomodels.csv", [] {
         std::string rows =
             "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
             "_DSVAR_,_FACTOR_,_LAG_,_EST_\n";
         for (const char* m : {"M1", "M2"})
           rows += std::string("x,") + m + ",ARIMA,FORECAST,NONSEASONAL,DIF,x,,1,\n"
                   "x," + m + ",ARIMA,FORECAST,SEASONAL,DIF,x,,1,\n"
                   "x," + m + ",ARIMA,FORECAST,NONSEASONAL,MA,x,1,1,0.4\n"
                   "x," + m + ",ARIMA,FORECAST,SEASONAL,MA,x,2,1,0.5\n";
         return rows;
       }()},
      // An event data set whose event names are not in _NAME_.
      {"data/notevents.csv", "name,_STARTDATE_\nstrike,1992-07-01\n"},
      {"data/before.csv", "date,x\n" + monthly("", 1500, 48)},
      {"data/after.csv", "date,x\n" + monthly("", 19998, 48)},
      {"data/cells.csv",
       "date,x\n1990-01-01,1\n1990-02-01,abc\n1990-03-01,3\n1990-04-01,4\n"},
      {"data/infs.csv", "date,x\n" + monthly("", 1990, 12) +
                            "1991-01-01,inf\n1991-02-01,nan\n" +
                            monthly("", 1991, 46).substr(30) + "\n"},
      {"data/hdr.csv", "date,x\n"},
      {"data/bad4.csv",
       "date,a,b,c,d\n1990-01-01,1,1,2024-02-01,1\n"
       "1990-02-01,1,1,2024-02-30,\"5\"\n"
       "1990-03-01,3,3,2024-03-01,3\n1990-04-01,4,4,2024-04-01,4\n"},
      {"data/big.csv", "date,a\n1990-01-01,1\n1990-02-01,1e309\n"},
      {"data/hex.csv", "date,a,b\n1990-01-01,1,1\n1990-02-01,1,0x10\n"},
      {"data/nul.csv",
       std::string("date,x\n1990-01-01,1\n1990-02-01,1\0002\n", 35)},
      {"data/nobegin.csv", "start,x\n1990-01-01,1\n"},
      {"data/norows.csv", "BEGIN\n"},
      {"data/latin.csv", "g,date,x\n" + monthly("caf\xE9,", 1990, 36)},
      {"data/many.csv", "date,x1,x2,x3\n" + monthly("", 1990, 36, ",1,2")},
      // Six years of small quarterly values (the first earnings per share
      // of R's JohnsonJohnson): rounded to whole units, some quarters are 0.
      {"data/small.csv",
       "date,x\n1960-01-01,0.71\n1960-04-01,0.63\n1960-07-01,0.85\n"
       "1960-10-01,0.44\n1961-01-01,0.61\n1961-04-01,0.69\n"
       "1961-07-01,0.92\n1961-10-01,0.55\n1962-01-01,0.72\n"
       "1962-04-01,0.77\n1962-07-01,0.92\n1962-10-01,0.6\n"
       "1963-01-01,0.83\n1963-04-01,0.8\n1963-07-01,1\n1963-10-01,0.77\n"
       "1964-01-01,0.92\n1964-04-01,1\n1964-07-01,1.24\n1964-10-01,1\n"
       "1965-01-01,1.16\n1965-04-01,1.3\n1965-07-01,1.45\n"
       "1965-10-01,1.25\n"},
      {"data/noisy.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(72, 1990, "", noisyValue)},
      // A user regressor u with nan in July 1992, and every field quoted
      // with a value no number holds in x.
      {"data/unan.csv",
       "date,x,u\n" + zov::testing::monthlyCsvRows(72, 1990, "", [](int k) {
         return noisyValue(k) +
                (k == 30 ? ",nan" : "," + std::to_string(k % 5));
       })},
      // The same regressor with its July 1992 cell empty, and -Inf.
      {"data/ublank.csv",
       "date,x,u\n" + zov::testing::monthlyCsvRows(72, 1990, "", [](int k) {
         return noisyValue(k) + (k == 30 ? "," : "," + std::to_string(k % 5));
       })},
      {"data/uinf.csv",
       "date,x,u\n" + zov::testing::monthlyCsvRows(72, 1990, "", [](int k) {
         return noisyValue(k) +
                (k == 30 ? ",-Inf" : "," + std::to_string(k % 5));
       })},
      {"data/quoted.csv",
       "\"date\",\"x\"\n\"1990-01-01\",\"100\"\n\"1990-02-01\",\"1e999\"\n"},
      {"data/nodate.csv", "x\n" +
                              [] {
                                std::string v;
                                for (int k = 0; k < 144; ++k)
                                  v += noisyValue(k) + "\n";
                                return v;
                              }()},
      {"data/last.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(48, 19997, "", noisyValue)},
      // A stored airline model whose rows each lack something.
      {"data/blankvar.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,,")},
      {"data/blankpart.csv", storedAirline("x,ARIMA,,NONSEASONAL,DIF,x,")},
      {"data/blankname.csv",
       storedAirline(",ARIMA,FORECAST,NONSEASONAL,DIF,x,")},
      // Two rows for one MA lag; an MA row without its lag; a stored event
      // whose type names no regressor type.
      {"data/twoma.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,ARIMA,FORECAST,NONSEASONAL,MA,x,,1,1,-0.9\n"},
      {"data/blanklag.csv",
       "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
       "_VALUE_,_LAG_,_FACTOR_,_EST_\n"
       "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,,1,,\n"
       "x,ARIMA,FORECAST,SEASONAL,DIF,x,,1,,\n"
       "x,ARIMA,FORECAST,NONSEASONAL,MA,x,,,1,0.4\n"
       "x,ARIMA,FORECAST,SEASONAL,MA,x,,1,2,0.5\n"},
      {"data/oddtype.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,REG,EVENT,SCALE,AOX,AO01JAN1992D,,,,5\n"},
      {"data/bigpower.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,ARIMA,FORECAST,TRANSFORM,BOXCOX,x,1e308,,,\n"},
      // Rows the reader refuses with their reason: an AR lag beyond the
      // model, a holiday window beyond its range before one within it, a
      // stock day and a window beyond theirs, a model type this procedure
      // does not fit; and an adjustment without an origin.
      {"data/farlag.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,ARIMA,FORECAST,NONSEASONAL,AR,x,,40,1,0.1\n"},
      {"data/easters.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,REG,PREDEFINED,SCALE,td,Mon,,,,0.1\n"
           "x,REG,PREDEFINED,SCALE,easter,easter,26,,,0.1\n"
           "x,REG,PREDEFINED,SCALE,easter,easter,8,,,0.1\n"},
      {"data/stockday.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,REG,PREDEFINED,SCALE,tdstock,tdstock,40,,,0.1\n"},
      {"data/hugewindow.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,REG,PREDEFINED,SCALE,easter,easter,1e20,,,0.1\n"},
      {"data/esmrow.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,ESM,.,.,.,.,,,,\n"},
      {"data/dotadjust.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           "x,ADJUST,.,DIV,PRIOR,LOM,,,,\n"},
      // Fixed coefficients whose effects overflow, or that the log
      // transformation cannot take back.
      {"data/fixao308.csv",
       storedFixed("EVENT,SCALE,AO,AO01JAN1992D,,,1,1e308")},
      {"data/fixtd300.csv", storedFixed("PREDEFINED,SCALE,TD,TD,,,1,1e300")},
      {"data/fixao150.csv",
       storedFixed("EVENT,SCALE,AO,AO01JAN1992D,,,1,1e150")},
      {"data/nofactor.csv",
       "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_LAG_,"
       "_EST_\n"
       "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,\nx,ARIMA,FORECAST,SEASONAL,DIF,x,"
       "1,"
       "\nx,ARIMA,FORECAST,NONSEASONAL,MA,x,1,0.4\n"
       "x,ARIMA,FORECAST,SEASONAL,MA,x,1,0.5\n"},
      {"data/fourdifs.csv",
       storedAirline("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,") +
           std::string("x,ARIMA,FORECAST,NONSEASONAL,DIF,x,,1,,\n"
                       "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,,1,,\n"
                       "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,,1,,\n")},
      {"data/two.csv",
       "g,date,x\n" + monthly("a,", 2000, 36) + monthly("b,", 2000, 36)},
      // Every other month missing (72 of 144), and 69 of them missing: each
      // missing value takes a regressor of the model.
      {"data/alt.csv", "date,x\n" + gappy(144, 144)},
      {"data/alt69.csv", "date,x\n" + gappy(144, 138)},
      // One date cell quoted by hand, and a text column of codes that the
      // file quotes while it writes its numbers bare.
      {"data/qdate.csv",
       "date,x,code\n\"" + monthly("", 1990, 48, ",\"02\"").insert(10, "\"")},
      {"data/allmiss.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(
                        36, 1990, "", [](int) { return std::string(); })},
      {"data/numdate.csv", "date,x\n" + [] {
                             std::string rows;
                             for (int k = 0; k < 48; ++k)
                               rows += std::to_string(1969 + k / 12) + "." +
                                       (k % 12 < 9 ? "0" : "") +
                                       std::to_string(k % 12 + 1) + "," +
                                       noisyValue(k) + "\n";
                             return rows;
                           }()},
      {"data/auxgap.csv",
       "date,u\n1990-01-01,1\n1990-03-01,2\n1990-04-01,3\n1990-07-01,4\n"},
      // Every even month missing: six months of the year have no value.
      {"data/halfyear.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(144, 1990, "", [](int k) {
         return k % 2 == 1 ? std::string() : std::to_string(100 + k);
       })},
      // 4000 months with four spikes: the design matrix of the model has
      // room for 13 regressors over its rows.
      {"data/spiky.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(4000, 1800, "", [](int k) {
         const bool spike = k % 1000 == 0 && k > 0;
         return std::to_string(100 + k % 12 * 3 + k * 7919 % 11 +
                               (spike ? 500 : 0));
       })},
      // 144 months, two of every three missing (94 inside the span).
      {"data/thin.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(144, 1990, "", [](int k) {
         return k % 3 != 0 ? std::string()
                           : std::to_string(100 + k + 7 * (k % 12));
       })},
      // Ten months below zero among 48.
      {"data/neg.csv",
       "date,x\n" + zov::testing::monthlyCsvRows(48, 1990, "", [](int k) {
         return std::to_string(k >= 20 && k < 30 ? -5 - k : 100 + k);
       })},
      {"out/old.csv", "old,contents\n1,2\n"},
      {"out/old2.csv", "old,contents\n3,4\n"},
  };
}

struct Case {
  const char* name;
  const char* program;    // after the LIBNAME statements
  const char* arguments;  // besides the program; may use the folder
  const char* wrapper;    // shell text before the command ("" for none)
  int status;             // expected exit status
  const char* says;       // in standard output or error
  std::vector<const char*> unchanged;  // files (relative to the folder)
  const char* produced = nullptr;      // a file the run writes ...
  const char* holds = nullptr;         // ... and a fragment of it
  const char* never = nullptr;         // not in standard output or error
};

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  // A case may leave "out" closed to its owner: opened again, so that the
  // folder can be removed.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "out", fs::perms::owner_all, ec);
  }

  // Runs p.zov of the case folder; its exit status, with what it printed
  // in `output`.
  int runInFolder(std::string& output) const {
    return zov::testing::runCommand(
        "cd " + dir_.string() + " && " + ZOV_COMMAND + " p.zov 2>&1", output);
  }

  std::string runCase(const Case& c) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_ / "out");
    for (const auto& [file, text] : commonData()) writeFile(dir_ / file, text);
    writeFile(dir_ / "p.zov",
              std::string("libname ex \"data\"; libname res \"out\";\n") +
                  c.program + "\n");
    std::vector<std::uint64_t> before;
    for (const char* f : c.unchanged) before.push_back(checksum(dir_ / f));
    std::string command = std::string("cd ") + dir_.string() + " && " +
                          c.wrapper + " " + ZOV_COMMAND + " p.zov " +
                          c.arguments + " 2>&1";
    std::string output;
    const int status = zov::testing::runCommand(command, output);
    EXPECT_EQ(status, c.status) << output;
    // No program reaches a fault of zov's own.
    EXPECT_EQ(output.find("Internal error"), std::string::npos) << output;
    // Every series that fails says why.
    EXPECT_EQ(zov::testing::failureWithoutCause(output), "") << output;
    EXPECT_NE(output.find(c.says), std::string::npos)
        << "missing \"" << c.says << "\" in\n"
        << output;
    for (std::size_t i = 0; i < c.unchanged.size(); ++i) {
      EXPECT_NE(before[i], 0u) << c.unchanged[i] << " was not there";
      EXPECT_EQ(checksum(dir_ / c.unchanged[i]), before[i])
          << c.unchanged[i] << " changed\n"
          << output;
    }
    if (c.never != nullptr) {
      EXPECT_EQ(output.find(c.never), std::string::npos)
          << "\"" << c.never << "\" in\n"
          << output;
    }
    if (c.produced != nullptr) {
      EXPECT_NE(readFile(dir_ / c.produced).find(c.holds), std::string::npos)
          << c.produced << ":\n"
          << readFile(dir_ / c.produced);
    }
    // No temporary file of a data set is left behind.
    for (const auto& e : fs::directory_iterator(dir_ / "out", ec)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
          << e.path();
    }
    return output;
  }

  // Whether the user nobody can enter the case's folder (the folder made
  // open to all, as the case makes it); `why` says why not.
  bool nobodyReachesCaseFolder(std::string* why) const {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::all, ec);
    std::string output;
    const int status = zov::testing::runCommand(
        "runuser -u nobody -- test -x " + dir_.string() + " 2>&1", output);
    if (status == 0) return true;
    *why = "the user nobody cannot enter " + dir_.string() +
           " (a temporary folder inside a folder only root can enter?): " +
           output;
    return false;
  }

  ::zov::testing::TempFolder folder_{"zovhostile"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(Hostile, NothingLost) {
  const Case cases[] = {
      {"log over the program",
       "proc x12 data=ex.air date=date; var x; run;",
       "--log p.zov",
       "",
       kExitUsage,
       "is the program itself",
       {"p.zov"}},
      {"report over the program by another name",
       "proc x12 data=ex.air date=date; var x; run;",
       "--html ./p.zov",
       "",
       kExitUsage,
       "is the program itself",
       {"p.zov"}},
      {"listing over the program through a link",
       "proc x12 data=ex.air date=date; var x; run;",
       "--listing q.zov",
       "ln -s p.zov q.zov &&",
       kExitUsage,
       "is the program itself",
       {"p.zov"}},
      {"the log and the listing onto one file",
       "proc x12 data=ex.air date=date; var x; run;",
       "--listing out/old.csv --log ./out/old.csv",
       "",
       kExitUsage,
       "--log ./out/old.csv and --listing out/old.csv are one file",
       {"out/old.csv"}},
      {"the log and the report onto one file",
       "proc x12 data=ex.air date=date; var x; run;",
       "--log out/old.csv --html out/old.csv",
       "",
       kExitUsage,
       "--log out/old.csv and --html out/old.csv are one file",
       {"out/old.csv"}},
      {"OUT= over DATA=",
       "proc x12 data=ex.air date=date; var x; output out=ex.air a1; run;",
       "",
       "",
       kExitStatements,
       "EX.AIR named by OUT= of the OUTPUT statement is also an input",
       {"data/air.csv"}},
      {"every BY group fails",
       "proc x12 data=ex.dup date=date outstat=res.old2; by g; var x;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitByGroup,
       "produced no observations for the data set RES.OLD,",
       {"out/old.csv", "out/old2.csv"}},
      {"two outputs on one member",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitStatements,
       "RES.OLD is named by OUT= of the OUTPUT statement and by OUTSTAT=",
       {"out/old.csv"}},
      {"SEATS components and OUT= on one member",
       "proc x12 data=ex.air date=date; var x; seatsdecomp out=res.old;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitStatements,
       "and by OUT= of the SEATSDECOMP statement",
       {"out/old.csv"}},
      // X-11 adjusts the series, SEATS decomposes none (its span is longer
      // than SEATS takes): the component data set holds no result.
      {"SEATS components of a step that SEATS decomposed nothing",
       "proc x13 data=ex.spiky date=date outstat=res.st; var x;"
       " arima model=((0,1,1)(0,1,1)); seatsdecomp out=res.old; x11; run;",
       "",
       "",
       kExitByGroup,
       "SEATS decomposed no series of the step, so the data set RES.OLD of "
       "SEATSDECOMP OUT= holds no result",
       {"out/old.csv"},
       "out/st.csv",
       "x,Period"},
      // A failed LIBNAME leaves its library unassigned: the step that uses
      // it is refused rather than writing into the folder it had before.
      {"LIBNAME on a file",
       "libname res \"data/air.csv\"; proc x12 data=ex.air date=date; var x;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitStatements,
       "air.csv is a file, not a folder",
       {"out/old.csv"}},
      {"LIBNAME on a folder that does not exist",
       "libname res \"nowhere\"; proc x12 data=ex.air date=date; var x;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitStatements,
       "The library RES no longer refers to the folder",
       {"out/old.csv"}},
      {"LIBNAME without quotes",
       "libname res nowhere; proc x12 data=ex.air date=date; var x;"
       " output out=res.old a1; run;",
       "",
       "",
       kExitStatements,
       "The library RES is not assigned",
       {"out/old.csv"}},
  };
  for (const Case& c : cases) runCase(c);
}

TEST_F(Hostile, ExitStatusTellsTheTruth) {
  const std::string a31(31, 'a');
  const std::string longNames = "proc x12 data=ex.long date=date; var " + a31 +
                                "1 " + a31 + "2; output out=res.lng a1; run;";
  const Case cases[] = {
      {"a folder in the member's place",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " output out=res.folder a1; run;",
       "",
       "mkdir out/folder.csv &&",
       kExitCannotWrite,
       "could not be written to",
       {"out/old.csv"}},
      {"a write failing part-way names the reason",
       "proc x12 data=ex.wide date=date; var x; id note;"
       " output out=res.wide a1; run;",
       "",
       "trap '' XFSZ; ulimit -f 16;",
       kExitCannotWrite,
       "File too large",
       {}},
      // 1 - ALPHA rounds to 1: the limits would be infinite.  The smallest
      // level the message names gives finite limits.
      {"a forecast level that rounds to 1",
       "proc x12 data=ex.air date=date; var x; arima model=((0,1,1));"
       " forecast lead=12 alpha=1e-300; run;",
       "",
       "",
       kExitStatements,
       "is 1 in the precision of the computer",
       {}},
      {"the smallest forecast level",
       "proc x12 data=ex.air date=date; var x; arima model=((0,1,1));"
       " forecast lead=12 alpha=1e-15 out1step backcast=1; run;",
       "",
       "",
       kExitOk,
       "",
       {}},
      // A trend adjustment has no seasonal factors: a seasonal filter given
      // with it fails the series, with the reason.
      {"a seasonal filter with a trend adjustment",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " x11 type=trend seasonalma=s3x5; run;",
       "",
       "",
       kExitByGroup,
       "SEASONALMA= cannot be given with it",
       {"out/old.csv"}},
      {"sigma limits reversed",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " x11 sigmalim=(3,1); run;",
       "",
       "",
       kExitByGroup,
       "SIGMALIM=(3, 1) is not valid",
       {"out/old.csv"}},
      {"seasonal filters fewer than the periods",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " x11 seasonalma=(s3x3 s3x3); run;",
       "",
       "",
       kExitByGroup,
       "one filter per period",
       {"out/old.csv"}},
      {"a variable listed twice",
       "proc x12 data=ex.air date=date outstat=res.old; var x x; run;",
       "",
       "",
       kExitStatements,
       "the variable x is listed more than once in the VAR statements",
       {"out/old.csv"}},
      {"a variable listed in two VAR statements",
       "proc x12 data=ex.air date=date outstat=res.old; var x; var x; run;",
       "",
       "",
       kExitStatements,
       "the variable x is listed more than once in the VAR statements",
       {"out/old.csv"}},
      {"SEATSDECOMP without a model beside X11",
       "proc x13 data=ex.air date=date; var x; seatsdecomp; x11;"
       " output out=res.sx d11; run;",
       "",
       "",
       kExitOk,
       "SEATS does not decompose series x: no ARIMA model is given for it",
       {},
       "out/sx.csv",
       "1990-01-01,1"},
      {"X11 FORCE=ROUND on small values",
       "proc x12 data=ex.small date=date; var x; x11 force=round;"
       " output out=res.sm e6r; run;",
       "",
       "",
       kExitOk,
       "Table E6R of series x cannot be formed at 1961Q1, 1961Q2, 1962Q2, "
       "1963Q3: ",
       {},
       "out/sm.csv",
       "1961-01-01,\n1961-04-01,\n1961-07-01,0\n"},
      {"long names cut to one column name",
       longNames.c_str(),
       "",
       "",
       kExitOk,
       "RES.LNG has 36 observations and 3 variables",
       {},
       "out/lng.csv",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaa2_A1"},
      // The column numbered so is named in a NOTE.
      {"long names cut to one column name are named in the log",
       longNames.c_str(),
       "",
       "",
       kExitOk,
       "is cut to the same text: its A1 column is named "
       "aaaaaaaaaaaaaaaaaaaaaaaaaaa",
       {}},
      // A TMPDIR that names no folder: the WORK folder is made in the
      // current folder, and the log says so.
      {"a TMPDIR that does not exist",
       "proc x12 data=ex.air date=date; var x; output out=res.t a1; run;",
       "",
       "TMPDIR=/nonexistent/zov-tmp",
       kExitOk,
       "The folder for temporary files named by TMPDIR, "
       "\"/nonexistent/zov-tmp\", cannot be used",
       {}},
      {"a folder as the program",
       "",
       "",
       "rm p.zov && mkdir p.zov &&",
       kExitNoInput,
       "cannot read the program",
       {}},
      {"listing to a full device",
       "proc x12 data=ex.air date=date; var x; run;",
       "--listing /dev/full",
       "",
       kExitCannotWrite,
       "",
       {}},
      // The log on a full device: standard error names each file lost.
      {"the log and the report on a full device",
       "proc x12 data=ex.air date=date; var x; run;",
       "--log /dev/full --html /dev/full",
       "",
       kExitCannotWrite,
       "cannot write the report file /dev/full: No space left on device",
       {}},
      {"standard output full",
       "proc x12 data=ex.air date=date; var x; run;",
       "> /dev/full",
       "",
       kExitCannotWrite,
       "",
       {}},
      {"report in a folder that does not exist",
       "proc x12 data=ex.air date=date outstat=res.old; var x; run;",
       "--html nowhere/r.html",
       "",
       kExitCannotWrite,
       "cannot write the report file nowhere/r.html",
       {"out/old.csv"}},
      {"listing in a folder that does not exist",
       "proc x12 data=ex.air date=date outstat=res.old; var x; run;",
       "--listing nowhere/l.txt",
       "",
       kExitCannotWrite,
       "cannot write the listing file",
       {"out/old.csv"}},
      {"a malformed CSV is a data error",
       "proc x12 data=ex.bad date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "does not have as many fields",
       {"out/old.csv"}},
      {"an empty CSV is a data error",
       "proc x12 data=ex.empty date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "is empty",
       {"out/old.csv"}},
      {"a NUL byte in a number is a data error",
       "proc x12 data=ex.nul date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "line 3, field 2: the value holds a NUL byte",
       {"out/old.csv"}},
      // Statements that contradict each other end as statement errors,
      // once, before any series is read.
      {"MODE= with the automatic transformation",
       "proc x12 data=ex.air date=date outstat=res.old; var x;"
       " transform function=auto; x11 mode=add; run;",
       "",
       "",
       kExitStatements,
       "Remove one of them",
       {"out/old.csv"}},
      {"the conditional likelihood with AUTOMDL",
       "proc x13 data=ex.air date=date outstat=res.old; var x; automdl;"
       " estimate exact=ma; x11; run;",
       "",
       "",
       kExitStatements,
       "ESTIMATE EXACT=MA cannot be given with AUTOMDL",
       {"out/old.csv"}},
      {"an empty DIFFORDER= list",
       "proc x13 data=ex.air date=date outstat=res.old; var x;"
       " automdl difforder=(); run;",
       "",
       "",
       kExitStatements,
       "found ) where a list of two values was expected",
       {"out/old.csv"}},
      {"an event data set without events is named when written",
       "proc event; eventdata out=res.ev; run;"
       " proc x12 data=ex.air date=date inevent=res.ev; var x; run;",
       "",
       "",
       kExitData,
       "holds no event, so it has no observations; INEVENT=",
       {}},
  };
  for (const Case& c : cases) runCase(c);
}

// A data set, the log or the listing that cannot be written: the log says
// which and why (the system's reason, once), a file over the size limit
// fails like a full disk instead of killing the run, and a step replaces
// all of its data sets or none.
TEST_F(Hostile, WritesThatFail) {
  const std::string fiveSteps = [] {
    std::string p;
    for (int k = 0; k < 5; ++k)
      p += "proc x12 data=ex.air date=date; var x; x11; run;\n";
    return p;
  }();
  // As root, the case of a folder that cannot be written runs as the user
  // nobody, from a copy of zov and its module in the case's folder: the
  // build tree may be inside a folder that nobody cannot enter (a home
  // folder of mode 700).  When nobody cannot reach the case's folder either
  // (a temporary folder of root's own), the case is skipped and says why.
  constexpr const char* kReadOnlyFolder = "a folder that cannot be written";
  const std::string asNobody =
      std::string("chmod -R a+rwX . && chmod 555 out && asNobody() { if [ "
                  "\"$(id -u)\" = 0 ]; then mkdir bin && cp \"$1\" \"") +
      ZOV_MODULE +
      "\" bin/ && chmod -R a+rX bin && shift && runuser -u nobody -- "
      "bin/zov \"$@\"; else \"$@\"; fi; } && asNobody";
  std::string why;
  const bool skipReadOnly = ::geteuid() == 0 && !nobodyReachesCaseFolder(&why);
  const Case cases[] = {
      {"a data set over the size limit",
       "proc x12 data=ex.wide date=date outstat=res.old; var x; id note;"
       " output out=res.wide a1; run;",
       "",
       "ulimit -f 16;",
       kExitCannotWrite,
       "RES.WIDE could not be written to",
       {"out/old.csv"},
       nullptr,
       nullptr,
       "was not completed"},
      // Two data sets over the limit: the others are dropped with the one
      // that failed first named, not the later one.
      {"two data sets over the size limit",
       "proc x12 data=ex.wide date=date outstat=res.st mdlinfoout=res.mdl;"
       " var x; id note; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); x11; seatsdecomp out=res.seats;"
       " output out=res.wide a1; run;",
       "",
       "ulimit -f 12;",
       kExitCannotWrite,
       "RES.ST was not written, because the data set RES.WIDE",
       {},
       nullptr,
       nullptr,
       "because the data set RES.SEATS"},
      {"the reason of a data set over the size limit",
       "proc x12 data=ex.wide date=date; var x; id note;"
       " output out=res.wide a1; run;",
       "",
       "ulimit -f 16;",
       kExitCannotWrite,
       "File too large. No data set of that name was there, and none is "
       "made.",
       {}},
      {"the log over the size limit",
       fiveSteps.c_str(),
       "--log l.txt",
       "ulimit -f 2;",
       kExitCannotWrite,
       "cannot write the log file l.txt: File too large",
       {}},
      {"the listing over the size limit",
       "proc x12 data=ex.air date=date; var x; x11; run;",
       "--listing l.lst",
       "ulimit -f 4;",
       kExitCannotWrite,
       "The listing could not be written to l.lst: File too large",
       {}},
      // The step's work file meets the limit before any data set.
      {"a work file over the size limit",
       "proc x12 data=ex.air date=date outstat=res.old; var x; x11;"
       " output out=res.old2 d11; run;",
       "",
       "ulimit -f 1;",
       kExitCannotWrite,
       "The work file of the step could not be written to the work folder ",
       {"out/old.csv", "out/old2.csv"},
       nullptr,
       nullptr,
       "The host reported status"},
      // Each data set fails on its own: the first is the ERROR, the other
      // a WARNING that names it.  (As root, the run is the user nobody's,
      // for whom the permissions hold; see asNobody.)
      {kReadOnlyFolder,
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " output out=res.o a1; run;",
       "",
       asNobody.c_str(),
       kExitCannotWrite,
       "The data set RES.ST was not written, because the data set RES.O of "
       "the same step could not be written",
       {"out/old.csv"},
       nullptr,
       nullptr,
       "RES.ST could not be written to"},
      // A data set that was not there is not said to be left unchanged.
      {kReadOnlyFolder,
       "proc x12 data=ex.air date=date; var x; output out=res.o a1; run;",
       "",
       asNobody.c_str(),
       kExitCannotWrite,
       "RES.O could not be written to",
       {"out/old.csv"},
       nullptr,
       nullptr,
       "The data set that was there is left unchanged"},
      {"a folder in OUT='s place drops the step's other data sets",
       "proc x12 data=ex.air date=date outstat=res.old mdlinfoout=res.old2;"
       " var x; output out=res.folder a1; run;",
       "",
       "mkdir out/folder.csv &&",
       kExitCannotWrite,
       "The data set RES.OLD was not written, because the data set "
       "RES.FOLDER of the same step could not be written",
       {"out/old.csv", "out/old2.csv"},
       nullptr,
       nullptr,
       "RES.OLD was not completed"},
      {"a folder in MDLINFOOUT='s place is reported once, with its reason",
       "proc x12 data=ex.two date=date mdlinfoout=res.mdl outstat=res.old;"
       " by g; var x; run;",
       "",
       "mkdir out/mdl.csv &&",
       kExitCannotWrite,
       "RES.MDL could not be written to",
       {"out/old.csv"},
       nullptr,
       nullptr,
       "Input/output error"},
  };
  for (const Case& c : cases) {
    if (skipReadOnly && std::string(c.name) == kReadOnlyFolder) {
      std::printf("[  SKIPPED ] %s: %s\n", c.name, why.c_str());
      continue;
    }
    runCase(c);
  }
}

TEST_F(Hostile, ValuesTheEngineWouldTrust) {
  struct Row {
    const char* statements;
    const char* says;
  };
  const Row refused[] = {
      {"forecast lead=2147483647 backcast=1;",
       "LEAD=2147483647 in the FORECAST"},
      {"seatsdecomp lead=2147483647;", "LEAD=2147483647 in the SEATSDECOMP"},
      {"forecast lead=-1;", "LEAD=-1 in the FORECAST"},
      {"forecast backcast=-5;", "BACKCAST=-5 in the FORECAST"},
      {"forecast lead=9999999999;", "LEAD=9999999999 in the FORECAST"},
      {"x11 trendma=-1;", "TRENDMA=-1 in the X11"},
      {"x11 trendma=1001;", "TRENDMA=1001 in the X11"},
      {"x11 sigmalim=(1e999,1e999);", "SIGMALIM=inf in the X11"},
  };
  for (const Row& r : refused) {
    const std::string program =
        std::string("proc x12 data=ex.air date=date outstat=res.old; var x; ") +
        r.statements + " run;";
    runCase({r.statements,
             program.c_str(),
             "",
             "",
             kExitStatements,
             r.says,
             {"out/old.csv"}});
  }
  const Case cases[] = {
      {"span ends before it starts",
       "proc x12 data=ex.air date=date outstat=res.old"
       " span=(dec1992,jan1991); var x; run;",
       "",
       "",
       kExitStatements,
       "SPAN= end jan1991 comes before its start dec1992",
       {"out/old.csv"}},
      {"span of date constants",
       "proc x12 data=ex.air date=date outstat=res.old"
       " span=('01jan1991'd,'01dec1992'd); var x; run;",
       "",
       "",
       kExitStatements,
       "SPAN= date '01jan1991'd cannot be read",
       {"out/old.csv"}},
      {"the last MODE= wins",
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " x11 mode=add mode=mult; run;",
       "",
       "",
       kExitOk,
       "MODE= of the X11 statement is given more than once: ADD (line 2), "
       "then MULT (line 2)",
       {},
       "out/st.csv",
       "Mode,CHAR,,MULT"},
      {"the last X11 statement wins, with a warning",
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " x11 mode=mult; x11 mode=add; run;",
       "",
       "",
       kExitOk,
       "MODE= of the X11 statement is given more than once: MULT (line 2), "
       "then ADD (line 2). The later value, ADD, is used",
       {},
       "out/st.csv",
       "Mode,CHAR,,ADD"},
      // Every option given again is named with the value used, in one
      // statement or in a later statement of its kind.
      {"the last TRANSFORM statement wins, with a warning",
       "proc x12 data=ex.noisy date=date outstat=res.st; var x;"
       " transform function=log; transform function=none;"
       " arima model=((0,1,1)(0,1,1)); x11; run;",
       "",
       "",
       kExitOk,
       "FUNCTION= of the TRANSFORM statement is given more than once: LOG",
       {},
       "out/st.csv",
       "Mode,CHAR,,ADD"},
      {"the last LEAD= wins, with a warning",
       "proc x12 data=ex.noisy date=date; var x; arima model=((0,1,1));"
       " forecast lead=2 lead=3 outfcst; output out=res.f b1; run;",
       "",
       "",
       kExitOk,
       "LEAD= of the FORECAST statement is given more than once: 2 (line 2), "
       "then 3 (line 2). The later value, 3, is used",
       {},
       "out/f.csv",
       "1996-03-01"},
      {"the last OUTSTAT= wins, with a warning",
       "proc x12 data=ex.air date=date outstat=res.s1 outstat=res.s2; var x;"
       " x11; run;",
       "",
       "",
       kExitOk,
       "OUTSTAT= of the X12 statement is given more than once: RES.S1",
       {},
       "out/s2.csv",
       "Mode"},
      // One rule for every repeat: a value given again unchanged is named
      // as a data set named twice is (another option or value may have
      // been meant).  The step runs as with the value once.
      {"one value given twice is named",
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " x11 mode=mult; x11 mode=mult; run;",
       "",
       "",
       kExitOk,
       "MODE= of the X11 statement is given more than once: MULT (line 2), "
       "then MULT (line 2). The later value, MULT, is used",
       {},
       "out/st.csv",
       "Mode,CHAR,,MULT"},
      {"a nan cell of a user regressor named with its variable and date",
       "proc x12 data=ex.unan date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); input u; estimate; run;",
       "",
       "",
       kExitByGroup,
       "The user regression variable u of the series x has no value at "
       "JUL1992 in the DATA= data set: its cell there holds nan, which is "
       "no number",
       {}},
      // The cell as it was written, not the missing value it is read as.
      {"an empty cell of a user regressor named as blank",
       "proc x12 data=ex.ublank date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); input u; estimate; run;",
       "",
       "",
       kExitByGroup,
       "The user regression variable u of the series x has no value at "
       "JUL1992 in the DATA= data set: its cell there is blank",
       {}},
      {"a -Inf cell of a user regressor named as written",
       "proc x12 data=ex.noisy auxdata=ex.uinf date=date; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1)); input u;"
       " estimate; run;",
       "",
       "",
       kExitByGroup,
       "has no value at JUL1992 in the AUXDATA= data set EX.UINF: its cell "
       "there holds -Inf, which is no number",
       {}},
      {"the same cell read through AUXDATA= names that data set",
       "proc x12 data=ex.noisy auxdata=ex.unan date=date; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1)); input u;"
       " estimate; run;",
       "",
       "",
       kExitByGroup,
       "The user regression variable u of the series x has no value at "
       "JUL1992 in the AUXDATA= data set EX.UNAN: its cell there holds nan",
       {}},
      {"a quoted number no value holds, in a file that quotes every field",
       "proc x12 data=ex.quoted date=date; var x; x11; run;",
       "",
       "",
       kExitData,
       "line 3, field 2: 1e999 is written as a number that no value can hold",
       {}},
      {"FUNCTION=LOG given twice is named",
       "proc x12 data=ex.air date=date; var x;"
       " transform function=log function=log; x11; run;",
       "",
       "",
       kExitOk,
       "FUNCTION= of the TRANSFORM statement is given more than once: LOG "
       "(line 2), then LOG (line 2)",
       {},
       nullptr,
       nullptr},
      {"the same SEATSDECOMP OUT= twice, with a warning",
       "proc x13 data=ex.noisy date=date; var x; arima model=((0,1,1)(0,1,1));"
       " seatsdecomp out=res.sc; seatsdecomp out=res.sc; run;",
       "",
       "",
       kExitOk,
       "OUT= of the SEATSDECOMP statement is given more than once: RES.SC "
       "(line 2), then RES.SC (line 2). The later value, RES.SC, is used",
       {},
       "out/sc.csv",
       "date,x_OS"},
      // Each definition statement of PROC EVENT makes an event of its own:
      // a later one replaces nothing, while an option given twice in one
      // statement is still named.
      {"event definitions are statements of their own",
       "proc event data=ex.air; id date interval=month;"
       " eventdef a = '01jan1991'd / type=tc after=(duration=4);"
       " eventdef b = '01mar1991'd / type=ramp before=(duration=2)"
       " after=(duration=3);"
       " eventkey k = easter / type=ls; eventcomb c = a b / rule=max;"
       " eventgroup g = a b; eventdummy out=res.d; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/d.csv",
       "date,a,b,k,c",
       "given more than once"},
      {"an option given twice in one event definition",
       "proc event data=ex.air; id date interval=month;"
       " eventdef a = '01jan1991'd / type=tc type=ls; eventdef b = '01mar1991'd;"
       " eventdummy out=res.d; run;",
       "",
       "",
       kExitOk,
       "TYPE= of the EVENTDEF statement is given more than once: TC",
       {},
       "out/d.csv",
       "date,a,b"},
      {"the last SEASONALMA= wins, its list too",
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " x11 seasonalma=(s3x3 s3x3) seasonalma=s3x9; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "Mode"},
      {"grouped but unsorted with NOTSORTED",
       "proc x12 data=ex.uns date=date outstat=res.st; by g notsorted; var x;"
       " run;",
       "",
       "",
       kExitOk,
       "has 16 observations",
       {},
       "out/st.csv",
       "a,x,Period"},
  };
  for (const Case& c : cases) runCase(c);
}

// Statements that add to the regARIMA model fit nothing without its ARIMA
// part: a warning names them once in the step, OUT= gets no row that no
// model computed, and missing values are not left to X-11.  Messages that
// name what the step asked for, not an option nobody gave.
TEST_F(Hostile, StatementsSayWhatRuns) {
  struct Row {
    Case run;
    int outRows;  // lines of out/f.csv (header included); 0: not checked
  };
  const Row rows[] = {
      {{"FORECAST without a model",
        "proc x12 data=ex.two date=date; by g; var x;"
        " forecast lead=24 outfcst; x11; output out=res.f a1 b1 d11; run;",
        "", "", kExitOk, "so nothing comes of FORECAST: no regressor", {}},
       73},
      {{"REGRESSION and OUTLIER without a model",
        "proc x12 data=ex.air date=date; var x; transform function=log;"
        " regression predefined=(td easter(8)); outlier; x11;"
        " output out=res.f a1 b1 d11; run;",
        "", "", kExitOk,
        "so of REGRESSION and OUTLIER only the leap year of the trading day "
        "comes into effect",
        {}},
       49},
      {{"OUTLIER alone without a model",
        "proc x12 data=ex.air date=date; var x; transform function=log;"
        " outlier; x11; output out=res.f a1 b1 d11; run;",
        "", "", kExitOk, "so nothing comes of OUTLIER: no regressor", {}},
       49},
      {{"EVENT without a model",
        "proc x12 data=ex.air date=date; var x; event easter; x11;"
        " output out=res.f a1 b1 d11; run;",
        "", "", kExitOk, "so nothing comes of EVENT", {}},
       49},
      {{"missing values and a regressor without a model",
        "proc x12 data=ex.alt69 date=date; var x; regression predefined=td;"
        " x11; run;",
        "", "", kExitByGroup,
        "a regARIMA model is needed to estimate them", {}},
       0},
      {{"FORECAST with a model",
        "proc x12 data=ex.air date=date; var x; arima model=((0,1,1));"
        " forecast lead=24 outfcst; x11; output out=res.f a1 b1 d11; run;",
        "", "", kExitOk, "", {}, nullptr, nullptr, "nothing comes of"},
       73},
      {{"a leap-year adjustment after missing months forced the additive "
        "decomposition",
        "proc x12 data=ex.halfyear date=date; var x; transform function=log;"
        " adjust predefined=lpyear; arima model=((0,1,1)(0,1,1)); x11; run;",
        "", "", kExitByGroup,
        "The leap-year prior adjustment cannot be used here: a month of the "
        "series without any valid value forced the additive X-11 "
        "decomposition", {}},
       0},
      {{"a length-of-month adjustment after missing months forced the "
        "additive decomposition",
        "proc x12 data=ex.halfyear date=date; var x; transform function=log;"
        " adjust predefined=lom; arima model=((0,1,1)(0,1,1)); x11; run;",
        "", "", kExitByGroup,
        "The length-of-month prior adjustment cannot be used here: a month "
        "of the series without any valid value forced the additive X-11 "
        "decomposition", {}},
       0},
      {{"SEATS forecasts past the calendar",
        "proc x12 data=ex.last date=date; var x;"
        " arima model=((0,1,1)(0,1,1)); seatsdecomp; run;",
        "", "", kExitByGroup,
        "SEATSDECOMP needs 24 forecasts of the series", {}},
       0},
      {{"an ARIMA model the set-up refuses is not called missing",
        "proc x12 data=ex.air date=date; var x;"
        " arima model=((36,0,0)(1,0,0)); estimate; run;",
        "", "", kExitData,
        "The AR operator of the ARIMA model has a degree above 36", {},
        nullptr, nullptr, "No ARIMA model is given"},
       0},
      // Each MA factor within its limit, together of degree 39 (3 + 36):
      // the set-up refuses the model before the exact likelihood's
      // pre-sample matrix, which has room for 36, is reached.
      {{"an MA operator of degree above 36 is refused by the set-up",
        "proc x12 data=ex.air date=date; var x;"
        " arima model=((0,0,3)(0,0,3)); estimate; run;",
        "", "", kExitData,
        "The MA operator of the ARIMA model has a degree above 36", {},
        nullptr, nullptr, "No ARIMA model is given"},
       0},
      {{"FORCE=ROUND names the tables it makes",
        "proc x12 data=ex.air date=date; var x; x11 force=round;"
        " output out=res.f d11 d11a d11r; run;",
        "", "", kExitOk, "X11 FORCE=ROUND makes tables D11R and E6R", {}},
       0},
  };
  for (const Row& r : rows) {
    const std::string output = runCase(r.run);
    const std::string said = r.run.says;
    if (!said.empty()) {
      const auto first = output.find(said);
      EXPECT_EQ(output.find(said, first + 1), std::string::npos)
          << r.run.name << ": said more than once\n"
          << output;
    }
    if (r.outRows == 0) continue;
    const std::string f = readFile(dir_ / "out/f.csv");
    EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), r.outRows)
        << r.run.name << "\n"
        << f;
    // No cell of a row past the data holds a value that nothing computed.
    EXPECT_EQ(f.find(",0\n"), std::string::npos) << r.run.name << "\n" << f;
  }
}

// Each row of a stored model that is not used is named with its reason, so
// that the model fitted is never silently another one.
TEST_F(Hostile, StoredModelRowsThatAreNotUsed) {
  struct Row {
    const char* model;
    const char* says;
    const char* never = nullptr;
  };
  const Row rows[] = {
      {"blankvar",
       "Row 1 of the MDLINFOIN= group is skipped: its _DSVAR_ is blank"},
      {"blankpart",
       "Row 1 of the MDLINFOIN= group is skipped: its _MODELPART_ is blank"},
      {"blankname",
       "Row 1 of the MDLINFOIN= group is skipped: its _NAME_ is blank, so it "
       "belongs to no series; the stored model of x"},
      {"nofactor",
       "its nonseasonal and seasonal MA rows would be read as one factor, "
       "since a row without _FACTOR_ goes to factor 1"},
      // Repeated differencing rows add up, as far as the ARIMA statement
      // goes.
      {"fourdifs", "differences the series 4 times at lag 1"},
      {"twoma",
       "Row 5 of the MDLINFOIN= group gives the MA coefficient of lag 1 in "
       "factor 1 again; it replaces the earlier row, which is not used"},
      {"blanklag",
       "Row 3 of the MDLINFOIN= group has no _LAG_; its MA term is read at "
       "lag 1"},
      {"oddtype",
       "The stored regressor AO01JAN1992D has the _PARMTYPE_ \"AOX\", which "
       "is not a regressor type name; it is read as a user regressor"},
      // A power out of range refuses the ARIMA part for that reason alone:
      // its factors and lags are ones the model holds.
      {"bigpower",
       "The ARIMA part of the stored model is not used, for the reason just "
       "given",
       "it needs at most one nonseasonal and one seasonal AR and MA factor"},
      {"farlag",
       "Row 5 of the MDLINFOIN= group is skipped: _LAG_=40 is outside 1 to "
       "36."},
      // The window refused is said, and so is what comes of the rest: the
      // trading day and the window of 8 days stay in the model.
      {"easters",
       "EASTER(26) is skipped: the Easter window must be 1 to 25 days.\n"
       "WARNING: Some stored regressors could not be used (PROC X12); the "
       "other regressors of the stored model are used.",
       "are not used"},
      {"stockday",
       "The stored regressor TDSTOCK is skipped: the day of the month 40 is "
       "outside 1 to 31."},
      {"hugewindow",
       "The stored regressor EASTER is skipped: its _VALUE_ 1e+20 is outside "
       "1 to 25."},
      {"esmrow",
       "Row 5 of the MDLINFOIN= group is skipped: _MODELTYPE_=ESM is not a "
       "model type of this procedure."},
      // An adjustment without an origin is read and named: nothing says
      // where its variable comes from, so it is not used.
      {"dotadjust",
       "The stored prior adjustment LOM is skipped: its row gives no origin "
       "in _MODELPART_"},
  };
  for (const Row& r : rows) {
    const std::string program =
        std::string("proc x12 data=ex.noisy date=date mdlinfoin=ex.") +
        r.model + "; var x; estimate; run;";
    const std::string input = std::string("data/") + r.model + ".csv";
    runCase({r.model,
             program.c_str(),
             "",
             "",
             kExitOk,
             r.says,
             {input.c_str()},
             nullptr,
             nullptr,
             r.never});
  }
}

// What a message says agrees with what the run did: a refusal is said once
// with its reason, a statement that comes to nothing fails nothing, a
// conflict of the statements is refused when they are read, and a value
// refused is named once with the count of its kind.
TEST_F(Hostile, MessagesAgreeWithWhatHappened) {
  const char* const airline = " arima model=((0,1,1)(0,1,1));";
  const std::string seasonal = std::string(
      "proc x12 data=ex.noisy date=date; var x;"
      " regression predefined=(seasonal);") + airline + " estimate; run;";
  const std::string td = std::string(
      "proc x12 data=ex.noisy date=date; var x;") + airline +
      " regression predefined=(td); x11; run;";
  const std::string sqrtTd = std::string(
      "proc x12 data=ex.noisy date=date; var x; transform function=sqrt;") +
      airline + " regression predefined=(td); estimate; run;";
  const std::string logAddOutliers = std::string(
      "proc x12 data=ex.noisy date=date; var x; transform function=log;") +
      airline + " outlier; x11 mode=add; run;";
  const std::string ljung = std::string(
      "proc x12 data=ex.noisy date=date; var x; transform function=log;") +
      airline + " outlier cvmethod=ljung span=(jan1991,jan1991); run;";
  const Case cases[] = {
      {"a prior adjustment named in two ADJUST statements",
       "proc x12 data=ex.air date=date; var x; transform function=log;"
       " adjust predefined=lom; adjust predefined=lom; x11;"
       " output out=res.adj d11; run;",
       "", "", kExitOk,
       "LOM is given more than once in the ADJUST statements; its prior "
       "adjustment is applied once", {}},
      {"seasonal regressors with seasonal differencing",
       seasonal.c_str(), "", "", kExitData,
       "seasonal differencing together with seasonal regressors", {},
       nullptr, nullptr, "No ARIMA model is given"},
      {"an event of a huge value without a model",
       "proc event data=ex.air; id date interval=month;"
       " eventdef ev1 = '01jan1991'd / value=1e308;"
       " eventdata out=res.ev; run;"
       " proc x13 data=ex.noisy date=date inevent=res.ev; var x; event ev1;"
       " x11; output out=res.o d11; run;",
       "", "", kExitOk, "so nothing comes of EVENT", {}, "out/o.csv",
       "x_D11", "The regressor ev1"},
      {"trading-day regressors before X-11 without a transformation",
       td.c_str(), "", "", kExitStatements,
       "REGRESSION PREDEFINED=TD gives regression effects that are taken out "
       "of the series before X-11, and the multiplicative X-11 "
       "decomposition (the default) can take them out only of a series "
       "modelled in logarithms, but no TRANSFORM statement is given",
       {}, nullptr, nullptr, "is not adjusted"},
      // AUTOMDL and PICKMDL choose only the ARIMA part: any model they
      // choose carries TD, so the statements are refused as with ARIMA.
      {"trading-day regressors with AUTOMDL before X-11 without a "
       "transformation",
       "proc x12 data=ex.noisy date=date; var x; regression predefined=(td);"
       " automdl; x11; run;",
       "", "", kExitStatements,
       "REGRESSION PREDEFINED=TD gives regression effects that are taken out "
       "of the series before X-11, and the multiplicative X-11 "
       "decomposition (the default)",
       {}, nullptr, nullptr, "is not adjusted"},
      {"trading-day regressors with PICKMDL before X-11 without a "
       "transformation",
       "proc x12 data=ex.noisy date=date; var x; regression predefined=(td);"
       " pickmdl; x11; run;",
       "", "", kExitStatements,
       "REGRESSION PREDEFINED=TD gives regression effects that are taken out "
       "of the series before X-11, and the multiplicative X-11 "
       "decomposition (the default)",
       {}},
      // Without a model statement no effect is taken out: nothing to refuse.
      {"trading-day regressors without a model before X-11",
       "proc x12 data=ex.noisy date=date; var x; regression predefined=(td);"
       " x11; output out=res.o d11; run;",
       "", "", kExitOk, "", {}, "out/o.csv", "x_D11",
       "taken out of the series before X-11"},
      {"outliers before an additive X-11 of a log series",
       logAddOutliers.c_str(), "", "", kExitStatements,
       "OUTLIER gives regression effects that are taken out of the series "
       "before X-11, and the additive X-11 decomposition (X11 MODE=ADD) can "
       "take them out only of a series that is not transformed",
       {}},
      {"the leap year of TD under a square root",
       sqrtTd.c_str(), "", "", kExitByGroup,
       "Under the transformation FUNCTION=SQRT the leap year leaves the "
       "model and becomes a leap-year prior adjustment (no ADJUST statement "
       "asked for one)",
       {}},
      // Under the log the leap year of TD becomes a prior adjustment, which
      // the pseudo-additive decomposition cannot take: the message names
      // the regressors written, not an ADJUST statement nobody wrote.
      {"the leap year of TD under the log with PSEUDOADD",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " regression predefined=(td); arima model=((0,1,1)(0,1,1));"
       " x11 mode=pseudoadd; run;",
       "", "", kExitByGroup,
       "The trading day TD of the series x includes the leap year. Under the "
       "log the leap year leaves the model and becomes a leap-year prior "
       "adjustment (no ADJUST statement asked for one), and the "
       "pseudo-additive decomposition (X11 MODE=PSEUDOADD) cannot use",
       {}, nullptr, nullptr, "A length-of-period prior adjustment"},
      {"the leap year of TD1COEF under the log with PSEUDOADD",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " regression predefined=(td1coef); arima model=((0,1,1)(0,1,1));"
       " x11 mode=pseudoadd; run;",
       "", "", kExitByGroup,
       "Use TD1NOLPYEAR in place of TD1COEF, or X11 MODE=MULT or MODE=LOGADD",
       {}, nullptr, nullptr, "A length-of-period prior adjustment"},
      // A data set without _NAME_ gives no event, and the log says why
      // before the events it would have held are found missing.
      {"INEVENT= without _NAME_",
       "proc x12 data=ex.noisy date=date inevent=ex.notevents; var x;"
       " transform function=log; event strike;"
       " arima model=((0,1,1)(0,1,1)); x11; run;",
       "", "", kExitOk,
       "The data set EX.NOTEVENTS has no variable _NAME_, which names the "
       "event of each row of an event data set, so it is not an event data "
       "set",
       {}},
      {"EVENTDS without _NAME_",
       "options eventds=(ex.notevents);"
       " proc x12 data=ex.noisy date=date; var x;"
       " transform function=log; event strike;"
       " arima model=((0,1,1)(0,1,1)); x11; run;",
       "", "", kExitOk,
       "The data set EX.NOTEVENTS has no variable _NAME_", {}},
      {"several stored models without PICKMDL",
       "proc x12 data=ex.noisy date=date mdlinfoin=ex.twomodels; var x;"
       " estimate; x11; run;",
       "", "", kExitOk,
       "Several stored models exist for the series x and no PICKMDL "
       "statement is given", {}},
      {"a Ljung critical value over one observation",
       ljung.c_str(), "", "", kExitByGroup,
       "for ALPHA=0.05 over 1 observation of the outlier span of the series "
       "x: CVMETHOD=LJUNG needs a span of at least two observations",
       {}, nullptr, nullptr, "ALPHA=."},
      {"PICKMDL over twelve quarters",
       "proc x13 data=ex.small date=date span=(1960q1,1962q4); var x;"
       " pickmdl; x11; run;",
       "", "", kExitByGroup,
       "No PICKMDL candidate model could be used for the series x", {}},
      {"a square root of ten negative values",
       "proc x13 data=ex.neg date=date; var x; transform power=0.5;"
       " arima model=((0,1,1)(0,1,1)); x11 mode=add; run;",
       "", "", kExitByGroup, "10 values of the series x are outside the domain",
       {}, nullptr, nullptr, "cannot be taken back"},
      // What is given and not used is named, and the run goes on.
      {"B= values past the regressors",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1));"
       " regression predefined=(easter(8)) / b=(0.1 0.2 0.3); x11; run;",
       "", "", kExitOk,
       "gives 3 values, and the regressors of its PREDEFINED= list take 1: "
       "the 2 values from 0.2 on are not used", {}},
      {"a regressor twice in one list",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); regression predefined=(td td);"
       " x11; run;",
       "", "", kExitOk,
       "TD is given more than once in one PREDEFINED= list", {}},
      {"an OUTPUT keyword twice",
       "proc x12 data=ex.noisy date=date; var x; x11;"
       " output out=res.o d11 d11; run;",
       "", "", kExitOk,
       "D11 is given more than once in the OUTPUT statement at line 2", {}},
      {"X-11 tables without X11",
       "proc x13 data=ex.noisy date=date; var x;"
       " arima model=((0,1,1)(0,1,1)); tables d1 b7 e2; run;",
       "", "", kExitOk,
       "The TABLES statement names D1, B7, E2, tables of the X-11 "
       "decomposition, and the step has no X11 statement", {}},
      // A fixed coefficient too large for the model is named with where it
      // was fixed, once, before the model is estimated.
      {"a stored AO fixed at 1e308",
       "proc x13 data=ex.noisy date=date mdlinfoin=ex.fixao308; var x;"
       " estimate; x11; run;",
       "", "", kExitByGroup,
       "The coefficient 1e+308 of the regressor AO01JAN1992D of the series x "
       "is fixed by the row of MDLINFOIN= with _DSVAR_=AO01JAN1992D and "
       "_PARMTYPE_=AO, and its effect at JAN1992 (1e+308) is too large for "
       "the log transformation",
       {}, nullptr, nullptr, "holds a value that is not a finite number"},
      {"a stored TD fixed at 1e300",
       "proc x13 data=ex.noisy date=date mdlinfoin=ex.fixtd300; var x;"
       " estimate; x11; run;",
       "", "", kExitByGroup,
       "The coefficient 1e+300 of the regressor Mon of the series x is fixed "
       "by the row of MDLINFOIN= with _DSVAR_=TD and _PARMTYPE_=TD",
       {}, nullptr, nullptr, "a division had no finite result"},
      {"a stored AO fixed at 1e150",
       "proc x13 data=ex.noisy date=date mdlinfoin=ex.fixao150; var x;"
       " estimate; forecast lead=24; x11; run;",
       "", "", kExitByGroup,
       "The coefficient 1e+150 of the regressor AO01JAN1992D of the series x "
       "is fixed by the row of MDLINFOIN= with _DSVAR_=AO01JAN1992D and "
       "_PARMTYPE_=AO, and its effect at JAN1992 (1e+150) is too large for "
       "the log transformation",
       {}, nullptr, nullptr, "cannot be taken back"},
      {"TD fixed at 1e300 by B= without a transformation",
       "proc x13 data=ex.noisy date=date; var x;"
       " arima model=((0,1,1)(0,1,1)); x11 mode=add;"
       " regression predefined=(td) / b=(1e300 F 0.1 0.1 0.1 0.1 0.1 0.1);"
       " run;",
       "", "", kExitByGroup,
       "The coefficient 1e+300 of the regressor Mon of the series x is fixed "
       "with F in the B= list of the statement that gives the regressor, and "
       "its effect at",
       {}, nullptr, nullptr, "a division had no finite result"},
      {"unit-root tests that DIFFORDER= leaves out, printed by default",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " automdl print=(best5model) difforder=(1,1); run;",
       "", "", kExitOk,
       "so no unit-root tests are run and PRINT= shows none", {}, nullptr,
       nullptr, "PRINT=UNITROOTTEST"},
      {"a DEBUG value that names no trace",
       "proc x12 data=ex.noisy date=date; var x; x11; run;",
       "-o DEBUG=NOSUCH", "", kExitOk,
       "The DEBUG option (NOSUCH) names no trace", {}},
      // A fit stopped at MAXITER= says so, once, whichever fit it was.
      {"the trading-day test's fit stopped at MAXITER=",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " regression aictest=(td); arima model=((0,1,1)(0,1,1));"
       " estimate maxiter=1; x11; run;",
       "", "", kExitByGroup,
       "could not be estimated: the nonlinear estimation did not converge "
       "within MAXITER= iterations",
       {}},
      {"the fit before the outlier search stopped at MAXITER=",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " outlier; arima model=((0,1,1)(0,1,1)); estimate maxiter=1; x11;"
       " run;",
       "", "", kExitByGroup, "did not converge within MAXITER= iterations",
       {}},
      // Statements that add, repeated: each repeat is named.
      {"a regressor in two REGRESSION statements",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); regression predefined=(td);"
       " regression predefined=(td); run;",
       "", "", kExitOk,
       "TD is given in more than one REGRESSION statement; the model holds "
       "it once",
       {}},
      {"a table in two OUTPUT statements",
       "proc x12 data=ex.noisy date=date; var x; x11;"
       " output out=res.o d11 d13; output d11; run;",
       "", "", kExitOk,
       "D11 is named in more than one OUTPUT statement; its table goes to "
       "OUT= once",
       {}},
      {"OUT= in two OUTPUT statements",
       "proc x12 data=ex.noisy date=date; var x; x11;"
       " output out=res.o d11; output out=res.o d13; run;",
       "", "", kExitOk,
       "OUT= of the OUTPUT statement is given more than once: RES.O (line "
       "2), then RES.O (line 2)",
       {}},
      {"a table in two TABLES statements",
       "proc x12 data=ex.noisy date=date; var x; x11; tables b7; tables b7;"
       " run;",
       "", "", kExitOk,
       "B7 is named more than once in the TABLES statements; its table is "
       "printed once",
       {}},
      // A later TABLES statement adds its tables to the earlier ones.
      {"two TABLES statements print the tables of both",
       "proc x12 data=ex.noisy date=date; var x; x11; tables b7; tables c1;"
       " run;",
       "", "", kExitOk, "B7  Preliminary trend-cycle", {}},
      {"two names of one setting",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " automdl diffid=cond exactdiff=yes; run;",
       "", "", kExitOk,
       "DIFFID=COND (line 2) and EXACTDIFF=YES (line 2) of the AUTOMDL "
       "statement set one setting, so only one of them can hold: the later, "
       "EXACTDIFF=YES, is used",
       {}},
      // Trading day under the log without a model: its leap year is still
      // taken out before X-11.
      {"trading day under the log without a model",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " regression predefined=(td); x11; run;",
       "", "", kExitOk,
       "so of REGRESSION only the leap year of the trading day comes into "
       "effect: under the log it is taken out of the series before X-11 as a "
       "leap-year prior adjustment (table A2)",
       {}, nullptr, nullptr, "nothing comes of REGRESSION"},
      // An EVENT naming a group read from INEVENT= selects its members.
      {"an event group read from INEVENT=",
       "proc event data=ex.noisy; id date interval=month;"
       " eventdef e1 = '01jan1992'd / type=ls; eventdef e2 = '01jul1991'd;"
       " eventgroup both = e1 e2; eventdata out=res.ev; run;"
       " proc x12 data=ex.noisy date=date inevent=res.ev; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1)); event both;"
       " output out=res.o d11; run;",
       "", "", kExitOk, "User-Defined  e1", {}, "out/o.csv", "date,e1,e2,",
       "cannot be computed for the dates"},
      {"an unknown _TYPE_ of INEVENT=",
       "proc x12 data=ex.noisy date=date inevent=ex.ev; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1)); event wave;"
       " run;",
       "",
       "printf '_NAME_,_CLASS_,_STARTDATE_,_TYPE_,_RULE_\\nwave,SIMPLE,"
       "1992-01-01,WAVE,ADD\\n' > data/ev.csv &&",
       kExitOk,
       "(the event wave): the _TYPE_ is WAVE, which is not one of POINT, LS, "
       "RAMP, TR, TEMPRAMP, TC, LINEAR, QUAD, CUBIC, INVERSE or LOG; the "
       "value is not used and the event keeps its default",
       {}},
      {"an unknown _RULE_ of INEVENT=",
       "proc x12 data=ex.noisy date=date inevent=ex.ev; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1)); event xr;"
       " run;",
       "",
       "printf '_NAME_,_CLASS_,_STARTDATE_,_TYPE_,_RULE_\\nxr,SIMPLE,"
       "1992-01-01,POINT,XOR\\n' > data/ev.csv &&",
       kExitOk, "(the event xr): the _RULE_ is XOR, which is not one of ADD", {}},
      // Each EVENTDATA statement adds its data sets: both are read.
      {"two EVENTDATA IN= data sets",
       "proc event data=ex.noisy; id date interval=month;"
       " eventdef e1 = '01jan1992'd; eventdata out=res.ev1; run;"
       " proc event data=ex.noisy; id date interval=month;"
       " eventdef e2 = '01jan1993'd; eventdata out=res.ev2; run;"
       " proc event data=ex.noisy; id date interval=month;"
       " eventdata in=res.ev1; eventdata in=res.ev2; eventdata out=res.both;"
       " run;",
       "", "", kExitOk, "The data set RES.BOTH has 2 observations", {},
       "out/both.csv", ",e2,SIMPLE,", "The later value"},
      // Values beyond an int are named as written.
      {"an Easter window beyond an int",
       "proc x12 data=ex.noisy date=date; var x; transform function=log;"
       " regression predefined=(easter(1e20)); arima model=((0,1,1)(0,1,1));"
       " run;",
       "", "", kExitOk, "EASTER(1e+20) is skipped", {}},
      {"a model period beyond an int",
       "proc x12 data=ex.noisy date=date; var x;"
       " arima model=((0,1,1)(0,1,1)1e300); run;",
       "", "", kExitStatements,
       "The ARIMA model's seasonal period 1e+300 is no period a series can have",
       {}},
      {"a name with a letter outside ASCII",
       "proc x12 data=ex.noisy date=date; var p\xC3\xA4ssengers; run;", "",
       "", kExitStatements,
       "found p\xC3\xA4ssengers (a name holds only the letters A to Z, the "
       "digits and _)",
       {}},
      {"a NUL byte in a header cell",
       "proc x12 data=ex.nulhead date=date; var x; run;", "",
       "printf 'date,x\\000y\\n1990-01-01,1\\n' > data/nulhead.csv &&",
       kExitData, "\"x<NUL>y\" is not a valid variable name", {}},
      {"a comment inside a comment",
       "proc x12 data=ex.noisy date=date; var x;"
       " /* a /* b */ x11; */ arima model=((0,1,1)(0,1,1)); run;",
       "", "", kExitStatements,
       "*/ (which closes no comment here: comments do not nest, and the "
       "comment that begins at line 2",
       {}},
      // Stored rows of one BY group in two blocks, and of a group DATA=
      // does not have: each block not read is named with its reason.
      {"stored rows of one group in two blocks",
       "proc x12 data=ex.two date=date mdlinfoin=ex.msplit; by g; var x;"
       " estimate; run;",
       "",
       "printf 'g,_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
       "_DSVAR_,_LAG_,_FACTOR_,_EST_\\n"
       "a,x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,\\n"
       "b,x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,\\n"
       "a,x,ARIMA,FORECAST,SEASONAL,DIF,x,1,,\\n"
       "a,x,ARIMA,FORECAST,SEASONAL,MA,x,1,2,0.5\\n"
       "z,x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,\\n' > data/msplit.csv &&",
       kExitOk,
       "Observations 3 to 4 of the data set EX.MSPLIT (g=a) were not read: "
       "the rows of one BY group must follow one another, and the rows of "
       "that group read were observations 1 to 1",
       {}},
      {"stored rows of a group that DATA= does not have",
       "proc x12 data=ex.two date=date mdlinfoin=ex.msplit; by g; var x;"
       " estimate; run;",
       "",
       "printf 'g,_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
       "_DSVAR_,_LAG_,_FACTOR_,_EST_\\n"
       "a,x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,\\n"
       "z,x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,\\n' > data/msplit.csv &&",
       kExitOk,
       "Observations 2 to 2 of the data set EX.MSPLIT (g=z) were not read: "
       "no BY group of EX.TWO has those BY values",
       {}},
      {"an AR factor held at 1 by the stored model",
       "proc x12 data=ex.noisy date=date mdlinfoin=ex.arfix; var x;"
       " estimate; run;",
       "",
       "printf '_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
       "_DSVAR_,_LAG_,_FACTOR_,_NOEST_,_EST_\\n"
       "x,ARIMA,FORECAST,TRANSFORM,LOG,x,,,,\\n"
       "x,ARIMA,FORECAST,NONSEASONAL,DIF,x,1,,,\\n"
       "x,ARIMA,FORECAST,SEASONAL,DIF,x,1,,,\\n"
       "x,ARIMA,FORECAST,NONSEASONAL,AR,x,1,1,1,1\\n"
       "x,ARIMA,FORECAST,SEASONAL,MA,x,1,2,,0.5\\n' > data/arfix.csv &&",
       kExitByGroup,
       "its Nonseasonal AR factor is held fixed (by _NOEST_=1 of the stored "
       "model, or by coefficients marked F)",
       {}, nullptr, nullptr, "the starting values"},
  };
  for (const Case& c : cases) {
    const std::string output = runCase(c);
    // Each refusal is said once.
    for (const char* once :
         {"cannot use its specification", "outside the domain",
          "is zero or negative", "is fixed",
          "ERROR: The regARIMA model of the series x could not be estimated"}) {
      std::size_t n = 0;
      for (std::size_t at = output.find(once); at != std::string::npos;
           at = output.find(once, at + 1))
        ++n;
      EXPECT_LE(n, 1u) << c.name << ": \"" << once << "\" in\n" << output;
    }
  }
}

TEST_F(Hostile, DatesAndCells) {
  const Case cases[] = {
      // Two files for one member, told apart only by case: the one read is
      // named.
      {"files that differ only by case",
       "proc x12 data=ex.air date=date; var x; run;",
       "",
       "cp data/air.csv data/Air.csv &&",
       kExitOk,
       "/data/air.csv; other files of its folder differ from that name only "
       "by case (Air.csv) and are not used",
       {"data/air.csv"}},
      {"monthly dates after 2196 are days",
       "proc x12 data=ex.far date=date outstat=res.st; var x; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "End,CHAR,,\"DEC2303\""},
      {"monthly dates before 1723 with INTERVAL=MONTH",
       "proc x12 data=ex.early date=date interval=month outstat=res.st;"
       " var x; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "Start,CHAR,,\"JAN1650\""},
      {"monthly dates from 1700 to 1824",
       "proc x12 data=ex.y1700 date=date outstat=res.st; var x; x11; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "End,CHAR,,\"DEC1824\""},
      {"monthly dates through February 4000",
       "proc x12 data=ex.y4000 date=date outstat=res.st; var x; x11; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "End,CHAR,,\"DEC4002\""},
      {"monthly dates on the last day through February 4000",
       "proc x12 data=ex.end4000 date=date outstat=res.st; var x; x11; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "Start,CHAR,,\"JAN3999\""},
      // Interval names and quarters in messages as a user writes them.
      {"every other month",
       "proc x12 data=ex.bimonth date=date; var x; run;", "", "",
       kExitByGroup, "INTERVAL=MONTH2 is not supported", {}, nullptr,
       nullptr, "MONTH2."},
      {"half-years from January 9999",
       "proc x12 data=ex.half9999 date=date; var x; run;", "", "",
       kExitByGroup, "INTERVAL=SEMIYEAR is not supported", {}, nullptr,
       nullptr, "SEMIYEAR."},
      {"a quarter of a zero under the log",
       "proc x12 data=ex.qzero date=date; var x; transform function=log;"
       " arima model=((0,1,1)(0,1,1)); run;",
       "", "", kExitByGroup, "(0, at 1961Q2) is zero or negative", {}},
      // The guide: every date of the column is the same day of its period.
      {"monthly dates on the 1st and the 15th by turns",
       "proc x12 data=ex.mixeddays date=date interval=month; var x; x11; run;",
       "", "", kExitByGroup,
       "The interval of the time ID variable date cannot be determined", {}},
      // A cell quoted by a message is cut, with its length said.
      {"a header field of 200,000 digits",
       "proc x12 data=ex.hugename date=date; var x; run;", "", "",
       kExitData,
       "1111111111... (200000 characters)\" is not a valid variable name",
       {}, nullptr, nullptr,
       "11111111111111111111111111111111111111111111111111111111111111111"},
      {"dates before the calendar",
       "proc x12 data=ex.before date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "line 2, field 1: the date 1500-01-01 is outside the calendar",
       {"out/old.csv"}},
      {"dates after the calendar",
       "proc x12 data=ex.after date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "line 38, field 1: the date 20001-01-01 is outside the calendar",
       {"out/old.csv"}},
      // Every date a group's rows carry must be one the calendar holds.
      {"START= runs past the calendar",
       "proc x12 data=ex.nodate start=dec19999 outstat=res.old; var x; x11;"
       " output out=res.old2 a1; run;",
       "",
       "",
       kExitByGroup,
       "would need 131 dates outside the calendar of the data sets, which "
       "holds the years 1582 to 20000; the nearest of them is JAN20001",
       {"out/old.csv", "out/old2.csv"}},
      {"backcasts before the calendar",
       "proc x12 data=ex.nodate start=jan1582 outstat=res.old; var x;"
       " arima model=((0,1,1)(0,1,1)); forecast backcast=12 outfcst; run;",
       "",
       "",
       kExitByGroup,
       "the nearest of them is DEC1581",
       {"out/old.csv"}},
      {"forecasts past the calendar",
       "proc x12 data=ex.last date=date outstat=res.old; var x;"
       " arima model=((0,1,1)(0,1,1)); x11; run;",
       "",
       "",
       kExitByGroup,
       "would be extended by 12 dates outside the calendar of the data sets, "
       "which holds the years 1582 to 20000; the first of them is JAN20001",
       {"out/old.csv"}},
      // SEATSDECOMP's forecasts are counted from the series' end, not from
      // its backcasts: forecasts that end with the calendar are made.
      {"SEATS forecasts that end with the calendar",
       "proc x13 data=ex.nodate start=jan19987 outstat=res.st; var x;"
       " arima model=((0,1,1)(0,1,1)); seatsdecomp; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "End,CHAR,,\"DEC19998\""},
      {"SEATS forecasts past the calendar",
       "proc x13 data=ex.nodate start=jan19988 outstat=res.old; var x;"
       " arima model=((0,1,1)(0,1,1)); seatsdecomp; run;",
       "",
       "",
       kExitByGroup,
       "would be extended by 12 dates outside the calendar of the data sets, "
       "which holds the years 1582 to 20000; the first of them is JAN20001. "
       "SEATSDECOMP needs 24 forecasts",
       {"out/old.csv"}},
      {"no forecasts at the end of the calendar",
       "proc x12 data=ex.last date=date outstat=res.st; var x;"
       " arima model=((0,1,1)(0,1,1)); forecast lead=0; x11; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "x,Period"},
      {"one bad cell is named",
       "proc x12 data=ex.cells date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitStatements,
       "line 3, field 2: \"abc\" is not a number, so the variable x",
       {"out/old.csv"}},
      // Numbers that no double holds are malformed data.
      {"a number too large is named",
       "proc x12 data=ex.big date=date outstat=res.old; var a; run;",
       "",
       "",
       kExitData,
       "line 3, field 2: 1e309 is written as a number that no value can hold",
       {"out/old.csv"}},
      {"a hexadecimal number is named",
       "proc x12 data=ex.hex date=date outstat=res.old; var a; run;",
       "",
       "",
       kExitData,
       "line 3, field 3: 0x10 is written as a number that no value can hold",
       {"out/old.csv"}},
      {"a day that does not exist is named",
       "proc x12 data=ex.bad4 date=date outstat=res.old; var c; run;",
       "",
       "",
       kExitStatements,
       "line 3, field 4: \"2024-02-30\" is not a number",
       {"out/old.csv"}},
      {"a quoted number is named",
       "proc x12 data=ex.bad4 date=date outstat=res.old; var d; run;",
       "",
       "",
       kExitStatements,
       "line 3, field 5: \"5\" is not a number",
       {"out/old.csv"}},
      // The missing values inside the span need a regARIMA model.
      {"infinities are missing values with a note",
       "proc x12 data=ex.infs date=date outstat=res.st; var x;"
       " arima model=((0,1,1)(0,1,1)); run;",
       "",
       "",
       kExitOk,
       "line 14, field 2: \"inf\" of the variable x is read as a missing",
       {},
       "out/st.csv",
       "x,Period"},
      {"a byte-order mark before the program",
       "proc x12 data=ex.air date=date outstat=res.st; var x; run;",
       "",
       "printf '\\357\\273\\277' > b.zov && cat p.zov >> b.zov && mv b.zov"
       " p.zov &&",
       kExitOk,
       "Library EX refers",
       {},
       "out/st.csv",
       "x,Period"},
      {"a header without observations",
       "proc x12 data=ex.hdr date=date outstat=res.old; var x; run;",
       "",
       "",
       kExitData,
       "has no observations",
       {"out/old.csv"}},
      {"BY values in another encoding keep the report UTF-8",
       "proc x12 data=ex.latin date=date; by g; var x; run;",
       "--html r.html",
       "",
       kExitOk,
       "",
       {},
       "r.html",
       "caf\xC3\xA9"},
      {"an interval data set without BEGIN",
       "options intervalds=(myint=ex.nobegin);"
       " proc x12 data=ex.air date=date interval=myint; var x; run;",
       "",
       "",
       kExitStatements,
       "needs a BEGIN variable",
       {}},
      {"an interval data set without rows",
       "options intervalds=(myint=ex.norows);"
       " proc x12 data=ex.air date=date interval=myint; var x; run;",
       "",
       "",
       kExitStatements,
       "EX.NOROWS",
       {}},
      {"a numbered range far larger than the data set",
       "proc x12 data=ex.many date=date outstat=res.old; var x1-x999999999;"
       " run;",
       "",
       "",
       kExitStatements,
       "x1-x999999999",
       {"out/old.csv"}},
      {"a quoted date cell is a date",
       "proc x12 data=ex.qdate date=date; var x; output out=res.q a1; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/q.csv",
       "1990-01-01,100"},
      // Quotes around numbers mark a text where the file writes its numbers
      // bare: the codes stay text, so they cannot be the series.
      {"quoted codes among bare numbers are text",
       "proc x12 data=ex.qdate date=date; var code; run;",
       "",
       "",
       kExitStatements,
       "code",
       {}},
      // Without BY the messages of the data speak of the step's series.
      {"no value in a step without BY",
       "proc x12 data=ex.allmiss date=date; var x; run;",
       "",
       "",
       kExitByGroup,
       "No observation read for these series has a value",
       {},
       nullptr,
       nullptr,
       "BY group"},
      {"a span outside the data without BY",
       "proc x12 data=ex.air date=date span=(jan1980,dec1985); var x; run;",
       "",
       "",
       kExitByGroup,
       "The span from JAN1980 to DEC1985 lies outside the observations read "
       "for these series, which run from JAN1990 to DEC1993.",
       {},
       nullptr,
       nullptr,
       "BY group"},
      // Each row goes to its own date: a date without a row has no value,
      // and the values after the gap are not moved up into it.
      {"AUXDATA= dates with gaps",
       "proc x12 data=ex.air date=date auxdata=ex.auxgap; var x; input u;"
       " run;",
       "",
       "",
       kExitByGroup,
       "ERROR: The user regression variable u of the series x has no value "
       "at FEB1990",
       {},
       nullptr,
       nullptr,
       "BY group"},
      {"a date column of plain numbers",
       "proc x12 data=ex.numdate date=date; var x; run;",
       "",
       "",
       kExitByGroup,
       "The DATE= variable date holds plain numbers (1969.01 is the first), "
       "not dates.",
       {}},
      // A word that no data set has: a statement's name after a missing
      // semicolon, or a name the data sets do not have.
      {"a semicolon missing after VAR",
       "proc x12 data=ex.air date=date; var x\n transform function=log;"
       " run;",
       "",
       "",
       kExitStatements,
       "transform is the name of a statement: a semicolon is probably "
       "missing at the end of the VAR statement, before transform.",
       {}},
      {"a VAR name that no data set has",
       "proc x12 data=ex.air date=date; var y; run;",
       "",
       "",
       kExitStatements,
       "The input data sets of the step have the variables date x.",
       {}},
      {"a semicolon missing after LIBNAME",
       "libname o \"out\"\nproc x12 data=ex.air date=date; var x; x11;\nrun;",
       "",
       "",
       kExitStatements,
       "the folder \"out\" is followed by proc. A semicolon is probably "
       "missing after the folder",
       {},
       nullptr,
       nullptr,
       "not valid outside a procedure step"},
      // Without INTERVAL= or SEASONS= a series dated by START= is monthly.
      {"a quarterly START= without an interval",
       "proc x12 data=ex.nodate start=1990q1; var x; run;",
       "",
       "",
       kExitStatements,
       "START=1990q1 is a quarterly date, but the step takes its series as "
       "monthly",
       {},
       nullptr,
       nullptr,
       "Write a monthly start"},
      {"a monthly START= with INTERVAL=QTR",
       "proc x12 data=ex.nodate start=jan1990 interval=qtr; var x; run;",
       "",
       "",
       kExitStatements,
       "START=jan1990 is not a date of the series' interval",
       {}},
      {"a numbered range inside the data set",
       "proc x12 data=ex.many date=date outstat=res.st; var x2-x3; run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "x3,Period"},
      // Data from 1990, the model span from 1991: an outlier span that
      // starts inside the data but before the model span is named against
      // the model span, as one outside the data is.
      {"outlier span before the model span",
       "proc x12 data=ex.air date=date span=(jan1991,dec1993); var x;"
       " arima model=((0,1,1)(0,1,1)); outlier span=(jan1990,dec1992); run;",
       "",
       "",
       kExitByGroup,
       "The outlier span starts at JAN1990, before the model span, which"
       " starts at JAN1991.",
       {}},
      // A quarter on a monthly series: the series is refused, its outliers
      // are not searched over the whole series.
      {"outlier span date of another interval",
       "proc x12 data=ex.air date=date outstat=res.st; var x;"
       " transform function=log; arima model=((0,1,1)(0,1,1));"
       " outlier span=(1990q3,dec1992); x11; run;",
       "",
       "",
       kExitByGroup,
       "of the OUTLIER span cannot be read as a date of the series' interval",
       {},
       nullptr,
       nullptr,
       "the span starts with the series"},
      // The same for the PROC statement's SPAN=, which only the series'
      // dates can tell is of the wrong interval.
      {"span date of another interval",
       "proc x12 data=ex.air date=date outstat=res.st span=(1991q1,); var x;"
       " run;",
       "",
       "",
       kExitByGroup,
       "The SPAN= date 1991q1 cannot be read as a date of the series'"
       " interval",
       {},
       nullptr,
       nullptr,
       "the span starts with the series"},
  };
  for (const Case& c : cases) runCase(c);
}

// Dates with a five-digit year are written whole: the period labels of
// OUTSTAT= and the names of the outliers a model stores, which the next step
// reads back as the same outliers.
TEST_F(Hostile, FiveDigitYearsKeptWhole) {
  const Case c{"a stored model dated after the year 9999",
               "proc x12 data=ex.nodate start=jan10000 mdlinfoout=res.m;"
               " var x; transform function=log; arima model=((0,1,1)(0,1,1));"
               " outlier cv=3; x11; run;"
               " proc x12 data=ex.nodate start=jan10000 mdlinfoin=res.m"
               " outstat=res.st; var x; x11; run;",
               "",
               "",
               kExitOk,
               "",
               {},
               "out/m.csv",
               "AO01APR10008D",
               "cannot be computed"};
  runCase(c);
  const std::string stat = readFile(dir_ / "out/st.csv");
  EXPECT_NE(stat.find("Start,CHAR,,\"JAN10000\""), std::string::npos) << stat;
  EXPECT_NE(stat.find("End,CHAR,,\"DEC10011\""), std::string::npos) << stat;
}

// A file written with its fields quoted (every field, or every text field,
// by the common writers, with CRLF line ends and a byte-order mark) reads as
// the same file with quotes only where a field needs them: the same OUT=.
TEST_F(Hostile, QuotedFieldsReadAsTheirContent) {
  const fs::path fixtures =
      fs::path(ZOV_SOURCE_DIR) / "tests" / "cli" / "quoted_csv";
  const char* const files[] = {"plain",         "pandas_nonnumeric",
                               "python_nonnumeric", "python_all",
                               "bom_all",       "r_write"};
  std::string expected;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "out");
    fs::copy_file(fixtures / (std::string(name) + ".csv"),
                  dir_ / "data" / "in.csv");
    writeFile(dir_ / "p.zov",
              "libname ex \"data\"; libname res \"out\";\n"
              "proc x12 data=ex.in date=date; var passengers; id note; x11;\n"
              " output out=res.o a1 d11; run;\n");
    std::string output;
    EXPECT_EQ(runInFolder(output), kExitOk) << output;
    const std::string result = readFile(dir_ / "out" / "o.csv");
    if (expected.empty()) {
      expected = result;
      EXPECT_NE(expected.find("\"a, \"\"b\"\"\""), std::string::npos)
          << expected;
    } else {
      EXPECT_EQ(result, expected);
    }
  }
}

// The listing and the log agree with themselves: each test of the
// regressors is titled for what it chooses, and shown under AUTOMDL as in a
// specified model's run; an outlier found in an earlier pass is not called
// untested; an outlier a choice table counts is said to go before the
// search that finds none; every message of a BY group follows the note
// naming the group.
TEST_F(Hostile, ListingAgreesWithItself) {
  const std::string drivers = readFile(fs::path(ZOV_SOURCE_DIR) / "tests" /
                                       "cli" / "listing_csv" / "drivers.csv");
  std::string by = "series,date,value\n";
  for (const char* group : {"a", "b"}) {
    std::istringstream rows(drivers.substr(drivers.find('\n') + 1));
    for (std::string row; std::getline(rows, row);)
      by += std::string(group) + "," + row + "\n";
  }
  struct listingCase {
    const char* name;
    const char* program;
    std::vector<const char*> holds, never;
    const char* first = nullptr;  // comes before ...
    const char* then = nullptr;   // ... this
  };
  // A critical value of 3.7: the model that fails the Ljung-Box check has
  // one outlier, which the fallback model's search does not find again.
  const char* const spec =
      " transform function=log; regression aictest=(td easter); automdl;"
      " outlier cv=3.7; check; x11; run;";
  const listingCase cases[] = {
      {"AICTEST with AUTOMDL",
       "proc x13 data=ex.drivers date=date; var drivers;",
       {"Automatic choice of the trading-day regressors",
        "Regression Model                  No trading day  Trading Day",
        "Automatic choice of the holiday regressor",
        "No outlier is left in the model: none was identified, or the "
        "backward deletion removed those identified before."},
       {"Automatic choice between no transformation and the log",
        "cannot be told apart"},
       // The outlier the choice table counts is said to go with the model
       // that fails the Ljung-Box check, before the search finds none.
       "The model fails the Ljung-Box check, so the fallback model replaces "
       "it: the outliers identified with the model (1) are removed",
       "No outlier is left in the model"},
      {"the first BY group's note",
       "proc x13 data=ex.by date=date; by series; var value;",
       {},
       {},
       "NOTE: The messages that follow are for the BY group series=a.",
       "NOTE: For value, the estimation met"},
  };
  for (const listingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    writeFile(dir_ / "data" / "drivers.csv", drivers);
    writeFile(dir_ / "data" / "by.csv", by);
    writeFile(dir_ / "p.zov", std::string("libname ex \"data\";\n") +
                                  c.program + spec + "\n");
    std::string output;
    EXPECT_EQ(runInFolder(output), kExitOk) << output;
    for (const char* text : c.holds)
      EXPECT_NE(output.find(text), std::string::npos) << text;
    for (const char* text : c.never)
      EXPECT_EQ(output.find(text), std::string::npos) << text;
    if (c.first != nullptr) {
      const std::size_t first = output.find(c.first);
      EXPECT_NE(first, std::string::npos) << c.first;
      EXPECT_LT(first, output.find(c.then)) << output;
    }
  }
}

// The model holds 80 regressors, and each missing value takes one: a series
// that would need more fails with its reason (exit status 1, as for any
// failed series), never with an internal error.
TEST_F(Hostile, RegressorLimit) {
  const char* const tooMany =
      "each of its 72 missing values takes a regressor, and with the 11 other "
      "regressors of the model that is more than the 80 a model can hold";
  const Case cases[] = {
      {"missing values beside seasonal regressors",
       "proc x13 data=ex.alt date=date; var x;"
       " regression predefined=(seasonal); arima model=((0,1,1)); run;",
       "",
       "",
       kExitByGroup,
       tooMany,
       {}},
      {"missing values beside seasonal regressors, with outliers",
       "proc x13 data=ex.alt date=date; var x;"
       " regression predefined=(seasonal); arima model=((0,1,1)); outlier;"
       " run;",
       "",
       "",
       kExitByGroup,
       tooMany,
       {}},
      {"missing values and seasonal regressors fill the model",
       "proc x13 data=ex.alt69 date=date outstat=res.st; var x;"
       " regression predefined=(seasonal); arima model=((0,1,1)); outlier;"
       " run;",
       "",
       "",
       kExitOk,
       "",
       {},
       "out/st.csv",
       "x,Period"},
      // The model is full before the tests add their regressors: the first
      // refused one is named, and the series fails.
      {"a trading-day test in a full model",
       "proc x13 data=ex.alt69 date=date; var x;"
       " regression predefined=(seasonal) aictest=(td);"
       " arima model=((0,1,1)); run;",
       "",
       "",
       kExitByGroup,
       "The model cannot hold more than 80 regressors: Leap Year is not added.",
       {}},
      {"the automatic model in a full model",
       "proc x13 data=ex.alt69 date=date; var x;"
       " regression predefined=(seasonal); automdl; run;",
       "",
       "",
       kExitByGroup,
       "The model cannot hold more than 80 regressors: Constant is not added.",
       {}},
  };
  for (const Case& c : cases) runCase(c);
}

// A series that fails says why in its own messages (runCase checks that
// for every row): here failures that once gave only "is not adjusted" or a
// message that named nothing of the user's.
TEST_F(Hostile, EveryFailedSeriesSaysWhy) {
  const Case cases[] = {
      {"an outlier the design matrix has no room for",
       "proc x13 data=ex.spiky date=date; var x;"
       " regression predefined=(seasonal); arima model=((0,1,1)); outlier;"
       " run;",
       "",
       "",
       kExitByGroup,
       "over its 4000 rows (the 4000 observations of the model span with its "
       "backcasts and forecasts) the model has room for 13 regressors",
       {}},
      {"missing values alone over the limit",
       "proc x13 data=ex.thin date=date; var x; arima model=((0,1,1)); run;",
       "",
       "",
       kExitByGroup,
       "The series x has too many missing values for a regARIMA model: each "
       "of its 94 missing values takes a regressor, and that is more than "
       "the 80",
       {},
       nullptr,
       nullptr,
       "Missing or Extreme Values is not added"},
      {"an event value whose square overflows",
       "proc event data=ex.air; id date interval=month;"
       " eventdef ev1 = '01jan1991'd / type=ls value=-1e308;"
       " eventdata out=res.ev; run;"
       " proc x13 data=ex.air date=date inevent=res.ev outstat=res.old;"
       " var x; event ev1; arima model=((0,1,1)); run;",
       "",
       "",
       kExitByGroup,
       "The regressor ev1 of the series x has the value -1e+308 at JAN1991",
       {"out/old.csv"},
       nullptr,
       nullptr,
       "not a finite number"},
      {"a model too long for the series in the Easter window test",
       "proc x12 data=ex.many date=date; var x1; regression aictest=(easter);"
       " arima model=((0,1,1)(0,1,2)); run;",
       "",
       "",
       kExitByGroup,
       "The model of x1 cannot be estimated: 23 effective observations, at "
       "least 26 needed",
       {},
       nullptr,
       nullptr,
       "passed over"},
  };
  for (const Case& c : cases) runCase(c);
  // The rule itself: a generic failure line needs an ERROR of its series
  // before it.
  using zov::testing::failureWithoutCause;
  EXPECT_EQ(failureWithoutCause("NOTE: The X13 statements were read\n"
                                "ERROR: The series y is not adjusted.\n"),
            "ERROR: The series y is not adjusted.");
  EXPECT_EQ(failureWithoutCause("ERROR: The outlier AO1 is not added.\n"
                                "ERROR: The series y is not adjusted.\n"
                                "ERROR: No regARIMA model could be chosen "
                                "for series y.\n"),
            "");
  EXPECT_EQ(failureWithoutCause("ERROR: A cause.\n"
                                "ERROR: The series y is not adjusted.\n"
                                "ERROR: The series z is not adjusted.\n"),
            "ERROR: The series z is not adjusted.");
  EXPECT_EQ(failureWithoutCause(
                "ERROR: The series y would be extended by 12 dates outside "
                "the calendar; the series is not adjusted.\n"),
            "");
  // A warning alone is no cause; the refusal of a specification is a
  // generic line, not its own cause.
  EXPECT_EQ(failureWithoutCause("NOTE: The X13 statements were read\n"
                                "WARNING: No candidate model passed.\n"
                                "ERROR: The series y is not adjusted.\n"),
            "ERROR: The series y is not adjusted.");
  EXPECT_EQ(failureWithoutCause("ERROR: PROC X12 cannot use its specification "
                                "for the series y; it and the series listed "
                                "after it are not adjusted.\n"),
            "ERROR: PROC X12 cannot use its specification for the series y; "
            "it and the series listed after it are not adjusted.");
}

// The logit needs every value inside 0 to 1: a series with one outside fails
// once, named, before the automatic model transforms it for each candidate.
TEST_F(Hostile, LogisticOutsideItsDomain) {
  const Case c = {"a logistic transformation of values above 1",
                  "proc x13 data=ex.air date=date; var x;"
                  " transform function=logistic; automdl; run;",
                  "",
                  "",
                  kExitByGroup,
                  "The value 100 of the series x at JAN1990 is outside 0 to 1",
                  {}};
  runCase(c);
  // Without a model nothing is transformed, and the series is adjusted.
  runCase({"a logistic transformation without a model",
           "proc x13 data=ex.air date=date outstat=res.st; var x;"
           " transform function=logistic; x11; run;",
           "",
           "",
           kExitOk,
           "",
           {},
           "out/st.csv",
           "x,Period"});
}

// Nothing the user had is lost to zov's own files, and every failure has
// its true status: the log, the listing or the report over a data set of
// the program is refused before anything is written; a data set that holds
// no result leaves the earlier one; a listing that cannot be written keeps
// the step's data sets; a work folder that cannot be written, and memory
// that runs out, are one ERROR each with their own exit status.  `errors`
// is the number of ERROR lines the run logs (-1: not counted).
TEST_F(Hostile, LossesAndStatuses) {
  const std::string asNobodyWithTmp =
      std::string("chmod -R a+rwX . && mkdir rotmp && chmod 555 rotmp && "
                  "export TMPDIR=$PWD/rotmp && asNobody() { if [ \"$(id -u)\" "
                  "= 0 ]; then mkdir bin && cp \"$1\" \"") +
      ZOV_MODULE +
      "\" bin/ && chmod -R a+rX bin && shift && runuser -u nobody -- env "
      "TMPDIR=$TMPDIR bin/zov \"$@\"; else \"$@\"; fi; } && asNobody";
  struct Row {
    Case c;
    int errors;
  };
  const Row rows[] = {
      {{"the listing over the program's input",
        "proc x12 data=ex.air date=date; var x; run;",
        "--listing data/air.csv",
        "",
        kExitUsage,
        "--listing data/air.csv is the data set EX.AIR of the program",
        {"data/air.csv"}},
       -1},
      {{"the log over the program's input",
        "proc x12 data=ex.air date=date; var x; run;",
        "--log data/air.csv",
        "",
        kExitUsage,
        "is the data set EX.AIR of the program",
        {"data/air.csv"}},
       -1},
      {{"the report over a data set the program writes",
        "proc x12 data=ex.air date=date outstat=res.old; var x; run;",
        "--html out/old.csv",
        "",
        kExitUsage,
        "is the data set RES.OLD of the program",
        {"out/old.csv"}},
       -1},
      {{"MDLINFOOUT= of a step that stored no model",
        "proc x13 data=ex.noisy date=date mdlinfoout=res.old; var x; pickmdl;"
        " x11; run;",
        "",
        "",
        kExitOk,
        "No series of the step has a model to store, so the data set RES.OLD "
        "of MDLINFOOUT= holds no result",
        {"out/old.csv"}},
       0},
      {{"a listing that cannot be written keeps the step's data sets",
        "proc x12 data=ex.air date=date outstat=res.st; var x; x11; run;",
        "--listing /dev/full",
        "",
        kExitCannotWrite,
        "The listing could not be written to /dev/full",
        {},
        "out/st.csv",
        "x,",
        "was not completed"},
       1},
      {{"a work folder that cannot be written",
        "proc x12 data=ex.air date=date outstat=res.old; var x; x11;"
        " seatsdecomp out=res.old2; arima model=((0,1,1)(0,1,1)); run;",
        "",
        asNobodyWithTmp.c_str(),
        kExitCannotWrite,
        "The work file of the step could not be written to the work folder ",
        {"out/old.csv", "out/old2.csv"},
        nullptr,
        nullptr,
        "The host reported status"},
       1},
      {{"a work file over the size limit says it once",
        "proc x12 data=ex.air date=date outstat=res.old; var x; x11; run;",
        "",
        "ulimit -f 1;",
        kExitCannotWrite,
        "The work file of the step could not be written to the work folder ",
        {"out/old.csv"},
        nullptr,
        nullptr,
        "zttrans"},
       1},
      // The group's rows (144 of them) reach the limit when the reader
      // turns them into series: the group is not read on from a partly
      // written file (no second ERROR about its dates), and nothing of it
      // is written.
      // The AUXDATA= rows of the group reach the limit while they are
      // copied: the group is not read on as if AUXDATA= had no rows (no
      // word of an interval that cannot be determined), and nothing of it
      // is written.
      {{"AUXDATA= rows over the size limit of a work file",
        "proc x12 data=ex.air auxdata=ex.auxwide date=date outstat=res.old;"
        " var x; input u1-u40; x11; run;",
        "",
        "ulimit -f 100;",
        kExitCannotWrite,
        "The work file of the step could not be written to the work folder ",
        {"out/old.csv"},
        nullptr,
        nullptr,
        "fewer than three values"},
       1},
      {{"a group's rows over the size limit of a work file",
        "proc x12 data=ex.wide date=date outstat=res.old; var x; x11;"
        " output out=res.old2 d11; run;",
        "",
        "ulimit -f 1;",
        kExitCannotWrite,
        "The work file of the step could not be written to the work folder ",
        {"out/old.csv", "out/old2.csv"},
        nullptr,
        nullptr,
        "The host reported status"},
       1},
  };
  std::string why;
  const bool skipNobody = ::geteuid() == 0 && !nobodyReachesCaseFolder(&why);
  for (const Row& r : rows) {
    if (skipNobody && r.c.wrapper == asNobodyWithTmp.c_str()) {
      std::printf("[  SKIPPED ] %s: %s\n", r.c.name, why.c_str());
      continue;
    }
    const std::string output = runCase(r.c);
    if (r.errors < 0) continue;
    int errors = 0;
    for (std::size_t at = output.find("ERROR"); at != std::string::npos;
         at = output.find("ERROR", at + 1))
      ++errors;
    EXPECT_EQ(errors, r.errors) << r.c.name << "\n" << output;
  }
}

// Memory that runs out under an address-space limit (ulimit -v) is return
// code 1016 and exit status 5, wherever it happens: in the module's
// allocations, in the host's own, while the listing is drawn.  The limits
// are those of the Release build; the sanitizer build reserves far more
// address space than any of them, so there the rows are skipped.
TEST_F(Hostile, MemoryThatRunsOut) {
  if (zov::testing::kAddressSanitizer)
    GTEST_SKIP() << "the sanitizer build cannot run under an "
                    "address-space limit";
  // Forty series of twelve years: the listing and the report of the step
  // grow with each.
  std::string header = "date";
  for (int v = 0; v < 40; ++v) header += ",c" + std::to_string(v);
  const std::string wide =
      header + "\n" +
      zov::testing::monthlyCsvRows(144, 1990, "", [](int k) {
        std::string row;
        for (int v = 0; v < 40; ++v)
          row += (v > 0 ? "," : "") +
                 std::to_string(100 + k + k % 12 * 3 +
                                (k + 1) * (v + 7) * 7919 % 23);
        return row;
      });
  for (const int limit : {14000, 16000, 20000, 28000, 40000, 60000}) {
    SCOPED_TRACE(limit);
    std::string output;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    for (const auto& [file, text] : commonData()) writeFile(dir_ / file, text);
    writeFile(dir_ / "data/wide40.csv", wide);
    writeFile(dir_ / "p.zov",
              "libname ex \"data\"; libname res \"out\";\n"
              "proc x12 data=ex.wide40 date=date outstat=res.st; var c0-c39;"
              " arima model=((0,1,1)(0,1,1)); x11; run;\n");
    const int status = zov::testing::runCommand(
        "cd " + dir_.string() + " && ulimit -v " + std::to_string(limit) +
            "; " + ZOV_COMMAND + " p.zov --listing l.lst 2>&1",
        output);
    // Under the smallest limits the module itself cannot be loaded.
    if (status == kExitNoModule) continue;
    // Never an abort or an internal error: the run ends, adjusted or with
    // series that failed, or for want of memory.
    EXPECT_TRUE(status == kExitOk || status == kExitByGroup ||
                status == kExitNoMemory)
        << status << "\n"
        << output;
    EXPECT_EQ(output.find("return code -"), std::string::npos) << output;
    EXPECT_EQ(output.find("return code 9999"), std::string::npos) << output;
    EXPECT_EQ(output.find("return code is 9999"), std::string::npos)
        << output;
    // Memory that runs out is said, and exit 5 says it too.
    EXPECT_EQ(status == kExitNoMemory,
              output.find("Out of memory") != std::string::npos)
        << status << "\n"
        << output;
    // Each out-of-memory message once, and no status of a handle that is
    // bad only because its object could not be made.
    EXPECT_EQ(output.find("The host reported status"), std::string::npos)
        << output;
    for (const char* once :
         {"could not obtain a block", "could not make every table",
          "the memory the step needed", "while the listing was written"}) {
      const std::size_t first = output.find(once);
      EXPECT_TRUE(first == std::string::npos ||
                  output.find(once, first + 1) == std::string::npos)
          << "\"" << once << "\" more than once in\n"
          << output;
    }
  }
}

}  // namespace
}  // namespace zov::cli
