// Statements of PROC EVENT and PROC DATEKEY in a run: a statement given
// twice that adds a data set writes (or reads) both without a warning that
// one replaced the other; a number where an interval name belongs is
// refused; EVENTSELECT lists names and leaves the data sets whole; custom
// seasons and DATEKEY data sets read back; the DATEKEY rows that
// EVENTDATA IN= and INEVENT= pass over are counted in a warning.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::scratchRun;

// The airline passengers as member `air`, the series named y.
void writeAirline(const scratchRun& run) {
  const std::string air = zov::testing::readFile(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
  run.writeText("air", "date,y" + air.substr(air.find('\n')));
}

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

// The last period of the calendar ends on its last day, 31 December 20000,
// though the period after it cannot be reached: an event in it is placed
// on a monthly series that runs to December 20000, and one of a pulse of a
// year covers the year.
TEST(EventStatementsRun, TheCalendarsLastPeriodHoldsItsEvents) {
  scratchRun run("event-calendar-end");
  std::string data = "date,y\n";
  for (int k = 0; k < 24; ++k)
    data += zov::testing::observationDate(12, k, 19999) + ",1\n";
  run.writeText("m", data);
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdef a = '15dec20000'd / pulse=month;\n"
                    "  eventdef b = '15nov20000'd / pulse=month shift=1;\n"
                    "  eventdef c = '15nov20000'd / pulse=month;\n"
                    "  eventdef y = '01jun20000'd / pulse=year;\n"
                    "  eventdummy out=d.dum;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(log.find("zero at every observation"), std::string::npos) << log;
  const auto dum = run.read("dum");
  ASSERT_EQ(dum.size(), 25u) << log;
  for (std::size_t i = 1; i < dum.size(); ++i) {
    SCOPED_TRACE(dum[i][0]);
    const bool year20000 = i > 12;
    EXPECT_EQ(zov::testing::numberAt(dum, i, "a"), i == 24 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "b"), i == 24 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "c"), i == 23 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, i, "y"), year20000 ? 1 : 0);
  }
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

// INEVENT= and EVENTDATA IN= read the events of every class but DATEKEY:
// those rows are passed over (the EVENTDS option and DATEKEYDATA IN= read
// them), and each reader says how many, naming the data set.  The events of
// other classes are read as before.
TEST(EventStatementsRun, EventReadersNameTheDatekeyRowsTheyPassOver) {
  scratchRun run("event-datekey-rows");
  run.writeText("m", monthly24());
  writeAirline(run);
  run.writeText("mix",
                "_NAME_,_CLASS_,_STARTDATE_\n"
                "s1,SIMPLE,2000-03-01\n"
                "k1,DATEKEY,2000-05-01\n"
                "k1,DATEKEY,2001-05-01\n"
                "k2,DATEKEY,1955-07-01\n"
                "ls1,SIMPLE,1955-01-01\n");
  run.writeText("plain", "_NAME_,_CLASS_,_STARTDATE_\ns1,SIMPLE,2000-03-01\n");
  const std::string warning =
      "3 DATEKEY rows of D.MIX are not read: INEVENT= and EVENTDATA IN= read "
      "no DATEKEY events";
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.mix; eventdummy out=d.e;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("WARNING: " + warning), std::string::npos) << log;
  const auto e = run.read("e");
  EXPECT_GE(columnOf(e, "s1"), 0) << log;
  EXPECT_LT(columnOf(e, "k1"), 0) << log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date inevent=d.mix; var y;\n"
                    "  transform function=log; event ls1;\n"
                    "  arima model=((0,1,1)(0,1,1)); estimate; run;\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("WARNING: " + warning), std::string::npos) << log;
  // A data set without DATEKEY rows is read without the warning.
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.plain; eventdummy out=d.p;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(log.find("DATEKEY rows"), std::string::npos) << log;
}

// An event named again in PROC X12's EVENT takes the USERTYPE= and B= of the
// later mention and keeps the F of the earlier, and the warning says so: a
// value fixed at first stays fixed at the later value, a value first
// estimated stays estimated from the later one.
TEST(EventStatementsRun, AnEventNamedAgainSaysWhichOptionsHold) {
  scratchRun run("event-named-again");
  writeAirline(run);
  const struct Case {
    const char* events;
    bool fixed;  // the coefficient held out of the fit
  } kCases[] = {
      {"event LS01JAN1955D / b=0.05 F; event LS01JAN1955D / b=0.07;", true},
      {"event LS01JAN1955D; event LS01JAN1955D / b=0.07 F;", false},
      {"event LS01JAN1955D LS01JAN1955D / b=(0.05 F 0.07);", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.events);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.air date=date; var y;\n"
                                  "  transform function=log; ") +
                          c.events +
                          "\n  arima model=((0,1,1)(0,1,1)); estimate; run;\n",
                      log),
              0)
        << log;
    EXPECT_NE(log.find("WARNING: The event LS01JAN1955D is named twice; it is "
                       "used once: the USERTYPE= and B= values of the later "
                       "mention replace those of the earlier, and whether its "
                       "B= value is fixed (F) stays as the earlier mention "
                       "gave it."),
              std::string::npos)
        << log;
    const std::string listing = run.listing();
    EXPECT_EQ(listing.find("Held out of the fit (fixed)  LS01JAN1955D") !=
                  std::string::npos,
              c.fixed)
        << listing;
    if (c.fixed) {
      EXPECT_NE(listing.find("LS01JAN1955D      1      0.07"), std::string::npos)
          << listing;
    }
  }
}

// The EVENTDS option reads the DATEKEY rows of its data sets (and their rows
// without a class); the rows of other classes are counted in a warning that
// names the data set, so that EVENT of such a name, "not defined in an
// INEVENT= or EVENTDS data set", has its reason in the log.  A listed data
// set that does not exist is refused by the host (ERROR, return code 1012):
// the step runs with the events of the others and ends with exit 3.
TEST(EventStatementsRun, EventdsNamesTheRowsItDoesNotRead) {
  scratchRun run("eventds-rows");
  writeAirline(run);
  run.writeText("eds",
                "_NAME_,_CLASS_,_STARTDATE_\n"
                "s1,SIMPLE,1955-01-01\n"
                "k1,DATEKEY,1955-07-01\n"
                "k2,,1956-07-01\n");
  const std::string step =
      "proc x12 data=d.air date=date; var y;\n"
      "  transform function=log; event k1 k2 s1;\n"
      "  arima model=((0,1,1)(0,1,1)); estimate; run;\n";
  std::string log;
  ASSERT_EQ(run.run("options eventds=(d.eds);\n" + step, log), 0) << log;
  EXPECT_NE(log.find("WARNING: 1 rows of D.EDS are of a class other than "
                     "DATEKEY and are not read: the EVENTDS option reads "
                     "DATEKEY events only"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("WARNING: s1 is not an event of the step"),
            std::string::npos)
      << log;
  std::string listing = run.listing();
  for (const char* name : {"User-Defined  k1 ", "User-Defined  k2 "})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
  ASSERT_EQ(run.run("options eventds=(d.nosuch d.eds);\n" + step, log), 3)
      << log;
  EXPECT_NE(log.find("ERROR: The data set D.NOSUCH does not exist"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ended with return code 1012"), std::string::npos) << log;
  listing = run.listing();
  EXPECT_NE(listing.find("User-Defined  k1 "), std::string::npos) << listing;
  // PROC DATEKEY reads the EVENTDS data sets as its own inputs: its warning
  // names both of its sources.
  run.writeText("m", "date,y\n1955-01-01,1\n1955-02-01,1\n");
  ASSERT_EQ(run.run("options eventds=(d.eds);\n"
                    "proc datekey data=d.m; id date interval=month;\n"
                    "  datekeycalendar out=d.c;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("WARNING: 1 rows of D.EDS are of a class other than "
                     "DATEKEY and are not read: a DATEKEY step reads DATEKEY "
                     "events only, from DATEKEYDATA IN= and from the data sets "
                     "of the EVENTDS option."),
            std::string::npos)
      << log;
}

// EVENT _ALL_ names the events of INEVENT= that stand alone: a combination
// (class COMB) is left out, its members being events of their own.
TEST(EventStatementsRun, AllEventsLeaveOutCombinations) {
  scratchRun run("event-all");
  writeAirline(run);
  run.writeText("ev",
                "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_TYPE_\n"
                "ls1,SIMPLE,.,1955-01-01,LS\n"
                "ao1,SIMPLE,.,1957-03-01,POINT\n"
                "cb,COMB,ls1,,\n"
                "cb,COMB,ao1,,\n");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date inevent=d.ev; var y;\n"
                    "  transform function=log; event _all_;\n"
                    "  arima model=((0,1,1)(0,1,1)); estimate; run;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  for (const char* name : {"User-Defined  ls1 ", "User-Defined  ao1 "})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
  EXPECT_EQ(listing.find("User-Defined  cb "), std::string::npos) << listing;
  EXPECT_EQ(log.find("cb"), std::string::npos) << log;
}

}  // namespace

// The order of EVENT statements is the order of their regressors: of the
// OUT= columns and the MDLINFOOUT= rows.  The estimates agree beyond
// rounding (the sums of the fit are formed in that order), and a model read
// back with MDLINFOIN= is fitted in its stored order whatever the order of
// the later step's EVENT statements, which sets only its OUT= columns.
TEST(EventStatementsRun, EventStatementOrderIsTheRegressorOrder) {
  scratchRun run("event-statement-order");
  writeAirline(run);
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.air; id date interval=month;\n"
                    "  eventdef e1 = '01jul1955'd / type=point;\n"
                    "  eventdef e2 = '01mar1957'd / type=ls;\n"
                    "  eventdata out=d.evs;\nrun;\n",
                    log),
            0)
      << log;
  const struct Case {
    const char* tag;
    const char* events;
    const char* stored;  // MDLINFOIN= of the step, or ""
    const char* first;   // the event written first
  } kCases[] = {{"ab", "event e1; event e2;", "", "e1"},
                {"ba", "event e2; event e1;", "", "e2"},
                {"back", "event e2; event e1;", " mdlinfoin=d.mdl_ab", "e2"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.events);
    ASSERT_EQ(run.run(std::string("proc x12 data=d.air date=date "
                                  "inevent=d.evs mdlinfoout=d.mdl_") +
                          c.tag + c.stored + "; var y;\n  " + c.events +
                          (*c.stored != 0 ? "\n"
                                          : "\n  transform function=log; "
                                            "arima model=((0,1,1)(0,1,1));\n") +
                          "  x11; output out=d.out_" + c.tag + " d11;\nrun;\n",
                      log),
              0)
        << log;
    const auto out = run.read(std::string("out_") + c.tag);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0][1], c.first);
    const auto mdl = run.read(std::string("mdl_") + c.tag);
    const int dsvar = columnOf(mdl, "_DSVAR_");
    ASSERT_GE(dsvar, 0);
    ASSERT_GT(mdl.size(), 2u);
    // A model read back is stored again in the order it was read.
    EXPECT_EQ(mdl[1][static_cast<std::size_t>(dsvar)],
              *c.stored != 0 ? "e1" : c.first);
  }
  const auto ab = run.read("out_ab"), ba = run.read("out_ba"),
             back = run.read("out_back");
  ASSERT_EQ(ab.size(), ba.size());
  ASSERT_EQ(ab.size(), back.size());
  for (std::size_t i = 1; i < ab.size(); ++i) {
    const double a = zov::testing::numberAt(ab, i, "y_D11");
    EXPECT_TRUE(
        zov::testing::agree(a, zov::testing::numberAt(ba, i, "y_D11"), 1e-9))
        << i;
    EXPECT_EQ(a, zov::testing::numberAt(back, i, "y_D11")) << i;
  }
}
