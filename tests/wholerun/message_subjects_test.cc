// What a message is about is named in it: the value as the user wrote it,
// the series, its value and date, its length; and what a message says of
// the outputs is what the step then does with them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + 1))
    ++n;
  return n;
}

// A date longer than the eight characters a SPAN= end keeps is quoted as
// written, and is refused even where its first eight characters would read
// as a date (JAN100000 is not January 10000).
TEST(MessageSubjects, SpanDatesAreQuotedAsWritten) {
  struct Case {
    const char* proc;        // options of the PROC statement
    const char* statements;  // after VAR
    const char* quoted;      // the text of the ERROR
  };
  const Case cases[] = {
      {" span=(jan100000)", "x11;", "the SPAN= date jan100000 cannot be read"},
      {"",
       "transform function=log; arima model=((0,1,1)(0,1,1));"
       " outlier span=('01jan1991'd);",
       "The start date '01jan1991'd of the OUTLIER span cannot be read"},
      {"", "arima model=((0,1,1)(0,1,1)); outlier span=(jan1991, dec1000000);",
       "The end date dec1000000 of the OUTLIER span cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    scratchRun run("spantext");
    run.writeSeries("s", 12, seasonalWalk(144, 12, 41));
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.s date=date") +
                                   c.proc + ";\n var y;\n " + c.statements +
                                   "\nrun;\n",
                               log);
    EXPECT_NE(status, 0) << log;
    EXPECT_NE(log.find(c.quoted), std::string::npos) << log;
  }
}

// A series shorter than three years is named with its length.  A series
// that is not adjusted gets no note that its OUT= columns hold missing
// values: when the step adjusts no series OUT= is not written at all, and
// when another group is adjusted, the failed group's rows are missing as
// its ERROR says.  A table that an adjusted series does not produce is
// still noted.
TEST(MessageSubjects, ShortSeriesIsNamedAndOutputsAreSaidOnce) {
  scratchRun run("short");
  run.writeSeries("alone", 12, seasonalWalk(30, 12, 43));
  run.writeText("groups", "g,date,y\n" +
                              zov::testing::groupRows(
                                  "1", 12, seasonalWalk(30, 12, 43)) +
                              zov::testing::groupRows(
                                  "2", 12, seasonalWalk(144, 12, 44)));
  const std::string model =
      " transform function=log; arima model=((0,1,1)(0,1,1)); x11;\n";
  std::string log;
  int status = run.run(
      "proc x12 data=d.alone date=date;\n var y;\n" + model +
          " output out=d.o1 d11;\nrun;\n",
      log);
  EXPECT_EQ(status, 1) << log;
  EXPECT_NE(log.find("ERROR: The series y is shorter than three years: its "
                     "span holds 30 observations, and at least 36 are "
                     "needed."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("its OUT= column holds missing values"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("D.O1 holds no result and was not written"),
            std::string::npos)
      << log;
  EXPECT_FALSE(run.exists("o1"));

  status = run.run(
      "proc x12 data=d.groups date=date;\n by g;\n var y;\n" + model +
          " output out=d.o2 d11 d18;\nrun;\n",
      log);
  EXPECT_EQ(status, 1) << log;
  EXPECT_EQ(occurrences(log, "Table D11 of the series y was not produced"), 0)
      << log;
  // D18 (no calendar regressors) of the adjusted group only.
  EXPECT_EQ(occurrences(log, "Table D18 of the series y was not produced"), 1)
      << log;
  ASSERT_TRUE(run.exists("o2"));
  const zov::testing::csvTable out = run.read("o2");
  int withD11 = 0, rows = 0;
  for (std::size_t r = 1; r < out.size(); ++r) {
    ++rows;
    if (!std::isnan(zov::testing::numberAt(out, r, "y_D11"))) ++withD11;
  }
  EXPECT_EQ(withD11, 144);
  EXPECT_GT(rows, 144);
}

// A long series whose outliers fill the design matrix's room: 250 years
// of months with 40 spikes of sizes 40 down to 8.8, as D.S.
void writeRoomSeries(const scratchRun& run) {
  std::vector<double> y = seasonalWalk(3000, 12, 45);
  unsigned state = 12345;
  for (int i = 0; i < 40; ++i) {
    state = state * 1103515245u + 12345u;
    const std::size_t at = 50 + (state >> 8) % 2900;
    y[at] += (40.0 - 0.8 * i) * (i % 2 == 0 ? 1 : -1);
  }
  run.writeSeries("s", 12, y, 1750);
}

std::string roomStep(const std::string& statements) {
  return "proc x12 data=d.s date=date;\n var y;\n " + statements + "\nrun;\n";
}

// The critical value the ERROR below gives: the run with it is a test of
// its own, which ctest runs beside the first (each run of the series takes
// seconds, and tens of seconds under the sanitizers).
constexpr const char* kAdvisedCv = "23.92";

// The ERROR gives the room, and for a given model a critical value with
// which the same program adjusts the series (the next test); under
// AUTOMDL, whose choice depends on the critical value too, it gives none.
TEST(MessageSubjects, NoRoomForAnOutlierGivesAdvice) {
  scratchRun run("room");
  writeRoomSeries(run);
  std::string log;
  EXPECT_EQ(run.run(roomStep("arima model=((0,1,1)(0,1,1)); outlier;"), log),
            1);
  EXPECT_NE(log.find("over its 3000 rows (the 3000 observations of the model "
                     "span with its backcasts and forecasts) the model has "
                     "room for 18 regressors"),
            std::string::npos)
      << log;
  const std::size_t at = log.find("with OUTLIER CV=");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(at + 16, log.find(' ', at + 16) - at - 16), kAdvisedCv);
}

TEST(MessageSubjects, NoRoomForAnOutlierAdviceWorks) {
  scratchRun run("room");
  writeRoomSeries(run);
  std::string log;
  EXPECT_EQ(run.run(roomStep(std::string("arima model=((0,1,1)(0,1,1));"
                                         " outlier cv=") +
                             kAdvisedCv + ";"),
                    log),
            0)
      << log;
}

TEST(MessageSubjects, NoRoomForAnOutlierUnderAutomdlGivesNoCriticalValue) {
  scratchRun run("room");
  writeRoomSeries(run);
  std::string log;
  EXPECT_EQ(run.run(roomStep("automdl; outlier;"), log), 1);
  EXPECT_NE(log.find("has room for"), std::string::npos) << log;
  EXPECT_EQ(log.find("OUTLIER CV="), std::string::npos) << log;
}

}  // namespace
