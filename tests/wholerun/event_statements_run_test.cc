// Statements of PROC EVENT and PROC DATEKEY in a run: a statement given
// twice that adds a data set writes (or reads) both without a warning that
// one replaced the other; a number where an interval name belongs is
// refused; EVENTSELECT lists names and leaves the data sets whole; custom
// seasons and DATEKEY data sets read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::scratchRun;

std::string monthly24() {
  std::string text = "date,y\n";
  for (int k = 0; k < 24; ++k)
    text += zov::testing::observationDate(12, k, 2000) + ",1\n";
  return text;
}

TEST(EventStatementsRun, RepeatedOutputStatementsWriteEveryDataSet) {
  scratchRun run("event-repeated-outputs");
  run.writeText("m", monthly24());
  run.writeText("dk1", "_NAME_,_CLASS_,_STARTDATE_\nx1,DATEKEY,2000-02-01\n");
  run.writeText("dk2", "_NAME_,_CLASS_,_STARTDATE_\nx2,DATEKEY,2000-06-01\n");
  std::string log;
  const int exit = run.run(
      "proc event data=d.m; id date interval=month;\n"
      "  eventdef a = '01mar2000'd;\n"
      "  eventdummy out=d.d1;\n  eventdummy out=d.d2 summary=s;\nrun;\n"
      "proc datekey data=d.m; id date interval=month;\n"
      "  datekeydef a = '01mar2000'd;\n"
      "  datekeydata out=d.k1;\n  datekeydata out=d.k2 condense;\n"
      "  datekeycalendar out=d.c1;\n  datekeycalendar out=d.c2;\n"
      "  datekeylist out=d.l1;\n  datekeylist out=d.l2;\n"
      "  datekeypositions out=d.p1;\n  datekeypositions out=d.p2;\nrun;\n"
      "proc datekey data=d.m; id date interval=month;\n"
      "  datekeydata in=d.dk1;\n  datekeydata in=d.dk2;\n"
      "  datekeycalendar out=d.both;\nrun;\n",
      log);
  ASSERT_EQ(exit, 0) << log;
  EXPECT_EQ(log.find("more than once"), std::string::npos) << log;
  EXPECT_EQ(log.find("is used"), std::string::npos) << log;
  for (const char* member :
       {"d1", "d2", "k1", "k2", "c1", "c2", "l1", "l2", "p1", "p2"})
    EXPECT_TRUE(run.exists(member)) << member << "\n" << log;
  // Each statement's own options: the summary of the second only.
  EXPECT_LT(columnOf(run.read("d1"), "s"), 0);
  EXPECT_GE(columnOf(run.read("d2"), "s"), 0);
  // Both IN= data sets are read.
  const auto both = run.read("both");
  EXPECT_GE(columnOf(both, "x1"), 0) << log;
  EXPECT_GE(columnOf(both, "x2"), 0) << log;
}

TEST(EventStatementsRun, NumbersWhereAnIntervalBelongsAreRefused) {
  const struct {
    const char* statements;
    const char* found;
  } cases[] = {
      {"id date interval=3; eventdef a = '01mar2000'd;", "found 3 where"},
      {"id date interval=month; eventdef a = '01mar2000'd / pulse=3;",
       "found 3 where"},
      {"id date interval=month; eventdef a = '01mar2000'd / period=12;",
       "found 12 where"},
      {"id date interval=month; eventkey k = easter / pulse=2;",
       "found 2 where"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    scratchRun run("event-interval-numbers");
    run.writeText("m", monthly24());
    std::string log;
    const int exit = run.run(std::string("proc event data=d.m; ") +
                                 c.statements + " eventdummy out=d.dum; run;\n",
                             log);
    EXPECT_NE(exit, 0) << log;
    EXPECT_NE(log.find(c.found), std::string::npos) << log;
    EXPECT_NE(log.find("an interval name"), std::string::npos) << log;
    EXPECT_FALSE(run.exists("dum"));
  }
}

// EVENTSELECT writes its list to the log; the dummy data set keeps every
// event of the step.
TEST(EventStatementsRun, EventSelectListsNamesAndChoosesNothing) {
  scratchRun run("event-select");
  run.writeText("m", monthly24());
  std::string log;
  const int exit = run.run(
      "proc event data=d.m; id date interval=month;\n"
      "  eventdef a = '01mar2000'd;\n  eventdef b = '01apr2000'd;\n"
      "  eventselect a;\n  eventdummy out=d.dum;\nrun;\n",
      log);
  ASSERT_EQ(exit, 0) << log;
  EXPECT_NE(log.find("Current List:"), std::string::npos) << log;
  EXPECT_NE(log.find("a required=0"), std::string::npos) << log;
  const auto dum = run.read("dum");
  EXPECT_GE(columnOf(dum, "a"), 0);
  EXPECT_GE(columnOf(dum, "b"), 0);
}

}  // namespace

namespace {

// A DATEKEY key of a custom interval (MYINT_k) occurs in the periods whose
// SEASON value is k, however large k is.
TEST(EventStatementsRun, CustomIntervalSeasonsMatchTheirKeysAtAnySize) {
  scratchRun run("event-custom-seasons");
  run.writeText("m", monthly24());
  std::string custom = "begin,season\n";
  for (int year = 1999; year <= 2002; ++year)
    for (int month = 1; month <= 12; ++month)
      custom += std::to_string(year) + (month < 10 ? "-0" : "-") +
                std::to_string(month) + "-01," +
                (month == 1   ? std::string("2147473647")
                 : month == 2 ? std::string("1500000000")
                              : std::to_string(month)) +
                "\n";
  run.writeText("myint", custom);
  run.writeText("ev",
                "_NAME_,_KEYNAME_\nlargest,MYINT_2147473647\n"
                "big,MYINT_1500000000\nsmall,MYINT_3\n");
  std::string log;
  ASSERT_EQ(run.run("options intervalds=(myint=d.myint);\n"
                    "proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.ev; eventdummy out=d.dum;\nrun;\n",
                    log),
            0)
      << log;
  const auto dum = run.read("dum");
  ASSERT_EQ(dum.size(), 25u) << log;
  for (std::size_t i = 1; i < dum.size(); ++i) {
    const int month = static_cast<int>((i - 1) % 12) + 1;
    SCOPED_TRACE(dum[i][0]);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "largest"), month == 1 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "big"), month == 2 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "small"), month == 3 ? 1 : 0);
  }
}

// A custom interval follows the INTERVALDS option in force: a later OPTIONS
// statement that points the name at another data set, or names another
// interval, is used by the steps after it as by a run that gave it first.
TEST(EventStatementsRun, CustomIntervalsFollowTheOptionInForce) {
  scratchRun run("event-custom-option");
  run.writeText("m", monthly24());
  std::string months = "begin,season\n", quarters = "begin,season\n";
  for (int year = 1999; year <= 2002; ++year)
    for (int month = 1; month <= 12; ++month) {
      const std::string begin = std::to_string(year) +
                                (month < 10 ? "-0" : "-") +
                                std::to_string(month) + "-01,";
      months += begin + std::to_string(month) + "\n";
      if (month % 3 == 1)
        quarters += begin + std::to_string(month / 3 + 1) + "\n";
    }
  run.writeText("months", months);
  run.writeText("quarters", quarters);
  const auto step = [](const char* interval, const char* out) {
    return std::string("proc event data=d.m; id date interval=") + interval +
           ";\n  eventdef a = '01apr2000'd;\n  eventdummy out=d." + out +
           ";\nrun;\n";
  };
  std::string log;
  ASSERT_EQ(run.run("options intervalds=(myint=d.quarters);\n" +
                        step("myint", "alone"),
                    log),
            0)
      << log;
  const auto alone = run.read("alone");
  ASSERT_EQ(alone.size(), 9u) << log;
  ASSERT_EQ(run.run("options intervalds=(myint=d.months);\n" +
                        step("myint", "first") +
                        "options intervalds=(myint=d.quarters);\n" +
                        step("myint", "again") +
                        "options intervalds=(other=d.quarters);\n" +
                        step("other", "other"),
                    log),
            0)
      << log;
  EXPECT_EQ(run.read("first").size(), 25u);
  EXPECT_EQ(run.read("again"), alone);
  EXPECT_EQ(run.read("other"), alone);
}

// An event repeated every period of a custom interval keeps its place in
// the period: over a custom interval of calendar months it occurs where the
// same event over MONTH2 and YEAR occurs, in March and April of each year.
TEST(EventStatementsRun, CustomPeriodsKeepTheEventsPlace) {
  scratchRun run("event-custom-period");
  run.writeText("m", monthly24());
  std::string months = "begin\n";
  for (int year = 1999; year <= 2002; ++year)
    for (int month = 1; month <= 12; ++month)
      months += std::to_string(year) + (month < 10 ? "-0" : "-") +
                std::to_string(month) + "-01\n";
  run.writeText("months", months);
  std::string log;
  ASSERT_EQ(run.run("options intervalds=(myint=d.months);\n"
                    "proc event data=d.m; id date interval=month;\n"
                    "  eventdef c = '01mar2000'd / pulse=myint2 period=myint12;\n"
                    "  eventdef k = '01mar2000'd / pulse=month2 period=year;\n"
                    "  eventdummy out=d.dum;\nrun;\n",
                    log),
            0)
      << log;
  const auto dum = run.read("dum");
  ASSERT_EQ(dum.size(), 25u) << log;
  for (std::size_t i = 1; i < dum.size(); ++i) {
    const int month = static_cast<int>((i - 1) % 12) + 1;
    SCOPED_TRACE(dum[i][0]);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "k"),
              month == 3 || month == 4 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "c"),
              zov::testing::numberAt(dum, i, "k"));
  }
}

// A custom interval of datetimes named after twenty other pairs of
// INTERVALDS is read as the same interval named first: the kind of its
// DATEKEY occurrences comes from its BEGIN format, found through its pair
// wherever the pair stands.
TEST(EventStatementsRun, CustomIntervalPairsCountWhereverTheyStand) {
  scratchRun run("event-custom-pairs");
  std::string hours = "t,y\n", begins = "begin,season\n";
  char text[48];
  for (int k = 0; k < 48; ++k) {
    std::snprintf(text, sizeof text, "2000-01-%02dT%02d:00:00,1\n",
                  1 + k / 24, k % 24);
    hours += text;
  }
  // Three-hour periods from 22:00 of 31 December 1999, eight seasons a day.
  for (int i = 0, h = 46; h < 108; ++i, h += 3) {
    std::snprintf(text, sizeof text, "%s-%02dT%02d:00:00,%d\n",
                  h < 48 ? "1999-12" : "2000-01",
                  h < 48 ? 30 + h / 24 : (h - 48) / 24 + 1, h % 24,
                  i % 8 + 1);
    begins += text;
  }
  run.writeText("h", hours);
  run.writeText("three", begins);
  run.writeText("ev", "_NAME_,_KEYNAME_\nk2,SHIFT3_2\n");
  std::string others;
  for (int i = 1; i <= 20; ++i)
    others += " c" + std::to_string(i) + "=d.three";
  const auto step = [&](const std::string& pairs, const char* out) {
    return "options intervalds=(" + pairs + ");\n"
           "proc event data=d.h; id t interval=dthour;\n"
           "  eventdata in=d.ev; eventdummy out=d." + out + ";\nrun;\n";
  };
  std::string log;
  ASSERT_EQ(run.run(step("shift3=d.three" + others, "first") +
                        step(others + " shift3=d.three", "last"),
                    log),
            0)
      << log;
  const auto first = run.read("first");
  ASSERT_EQ(first.size(), 49u) << log;
  // Season 2 begins at 01:00 of each day.
  for (std::size_t i = 1; i < first.size(); ++i)
    EXPECT_EQ(zov::testing::numberAt(first, i, "k2"), i == 2 || i == 26 ? 1 : 0)
        << first[i][0];
  EXPECT_EQ(run.read("last"), first);
}

// A DATEKEY data set written by DATEKEYDATA OUT= (in full and condensed)
// and read back by DATEKEYDATA IN= gives the calendar of its DATEKEY events
// again; its combination rows, which a DATEKEY step does not read, are
// named in a warning with their data set.
TEST(EventStatementsRun, DatekeyDataReadsBackItsDatekeyEventsAndNamesTheRest) {
  scratchRun run("datekey-roundtrip");
  run.writeText("m", monthly24());
  std::string log;
  const std::string head = "proc datekey data=d.m; id date interval=month;\n";
  ASSERT_EQ(
      run.run(head +
                  "  datekeydef a = '01mar2000'd;\n"
                  "  datekeydef b = ('01feb2001'd '01mar2001'd '01apr2001'd)"
                  " / after=(duration=1);\n"
                  "  datekeydef c = easter / before=(duration=1);\n"
                  "  datekeydef e = '15mar2001:10:00:00'dt / pulse=week;\n"
                  "  datekeydef f = 5 / shift=2;\n"
                  "  datekeydef g = '01jun2000'd / period=year rule=add;\n"
                  "  datekeykey k = thanksgiving;\n"
                  "  datekeycomb cc = a f / rule=max;\n"
                  "  datekeydata out=d.full;\n"
                  "  datekeydata out=d.cond condense;\n"
                  "  datekeycalendar out=d.a;\nrun;\n" +
                  head +
                  "  datekeydata in=d.full; datekeycalendar out=d.b;\nrun;\n" +
                  head +
                  "  datekeydata in=d.cond; datekeycalendar out=d.c;\nrun;\n",
              log),
      0)
      << log;
  for (const char* member : {"FULL", "COND"})
    EXPECT_NE(log.find(std::string("2 rows of D.") + member +
                       " are of a class other than DATEKEY and are not read"),
              std::string::npos)
        << member << "\n"
        << log;
  const auto a = run.read("a");
  ASSERT_GT(a.size(), 1u) << log;
  for (const char* back : {"b", "c"}) {
    const auto t = run.read(back);
    ASSERT_EQ(t.size(), a.size()) << back;
    EXPECT_LT(columnOf(t, "cc"), 0) << back;
    for (const char* name : {"a", "b", "c", "e", "f", "g", "k"})
      for (std::size_t i = 1; i < a.size(); ++i)
        EXPECT_EQ(zov::testing::numberAt(t, i, name),
                  zov::testing::numberAt(a, i, name))
            << back << " " << name << " " << a[i][0];
  }
}

}  // namespace
