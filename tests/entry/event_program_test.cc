// PROC EVENT and PROC DATEKEY in a program: definitions with timing
// groups, keys and attributes reach the event data set; statements the
// grammar refuses end the step with a message; the dummy rows follow each
// BY group of DATA= with the VAR variables carried; DATEKEYDATA writes the
// predefined rows or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/data_testing.h"
#include "run_fixture.h"
#include "tests/common/files.h"

namespace zov {
namespace {

using testing::programFixture;
using table = std::vector<std::vector<std::string>>;

table readCsv(const programFixture& f, const std::string& member) {
  std::ifstream in(f.folder() / (member + ".csv"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return host::data::testing::csvRows(text.str());
}

TEST(EventProgram, DefinitionsReachTheEventDataSet) {
  programFixture f;
  const auto out = f.run(
      "proc event;\n"
      "  eventdef g3 = ('01jan2000'd '01feb2000'd '01mar2000'd) / type=ls;\n"
      "  eventdef stray = ('15jun1999'd '01feb2000'd '01mar2000'd);\n"
      "  eventdef two = '01jan2000'd '01jul2000'd;\n"
      "  eventdef obs = 5 / before=(duration=2 slope=decay) shift=1;\n"
      "  eventdef dt = '01jan2000:12:00:00'dt / pulse=hour;\n"
      "  eventdef tod = ('10:30't '11:30't '12:30't);\n"
      "  eventdef k = easter / value=2 rule=max period=year;\n"
      "  eventkey holy = easter / type=tc tcparm=0.7;\n"
      "  eventcomb c = g3 obs / rule=mult label='Both';\n"
      "  eventdata out=t.ev;\n"
      "run;");
  ASSERT_EQ(out.steps.size(), 1u);
  ASSERT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table t = readCsv(f, "ev");
  // name, class, key, start date, end date, date interval, start datetime,
  // start obs, type, value, pulse, duration before, slope before, shift,
  // TC parameter, rule, period, label
  const std::vector<int> columns = {1,  2,  3,  4,  5,  6,  7,  10, 13,
                                    14, 15, 16, 18, 20, 21, 22, 23, 24};
  const table expected = {
      {"g3", "SIMPLE", ".", "2000-01-01", "2000-03-01", "MONTH", "", "", "LS",
       "1", ".", "0", "GROWTH", "0", "0.5", "ADD", ".", "."},
      // The first date of a group of three is a stray when the others have
      // an interval the whole group has not.
      {"stray", "SIMPLE", ".", "2000-02-01", "2000-03-01", "MONTH", "", "",
       "POINT", "1", ".", "0", "GROWTH", "0", "0.5", "ADD", ".", "."},
      // Two items: two timings, each a group of its own.
      {"two", "SIMPLE", ".", "2000-01-01", "", ".", "", "", "POINT", "1", ".",
       "0", "GROWTH", "0", "0.5", "ADD", ".", "."},
      {"two", "SIMPLE", ".", "2000-07-01", "", ".", "", "", "POINT", "1", ".",
       "0", "GROWTH", "0", "0.5", "ADD", ".", "."},
      {"obs", "SIMPLE", ".", "", "", ".", "", "5", "POINT", "1", ".", "2",
       "DECAY", "1", "0.5", "ADD", ".", "."},
      {"dt", "SIMPLE", ".", "", "", ".", "2000-01-01T12:00:00", "", "POINT",
       "1", "HOUR", "0", "GROWTH", "0", "0.5", "ADD", ".", "."},
      // Times of day place nothing and no column holds them: the row
      // keeps the event without a timing.
      {"tod", "SIMPLE", ".", "", "", ".", "", "", "POINT", "1", ".", "0",
       "GROWTH", "0", "0.5", "ADD", ".", "."},
      // A holiday name in a definition is a key of the predefined event.
      {"k", "SIMPLE", "EASTER", "", "", ".", "", "", "POINT", "2", ".", "0",
       "GROWTH", "0", "0.5", "MAX", "YEAR", "."},
      {"holy", "SIMPLE", "EASTER", "", "", ".", "", "", "TC", "1", "DAY", "0",
       "GROWTH", "0", "0.7", "ADD", ".", "."},
      {"c", "COMB", "g3", "", "", ".", "", "", ".", "", ".", "", ".", "", "",
       "MULT", ".", "Both"},
      {"c", "COMB", "obs", "", "", ".", "", "", ".", "", ".", "", ".", "", "",
       "MULT", ".", "Both"}};
  ASSERT_EQ(t.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t c = 0; c < columns.size(); ++c)
      EXPECT_EQ(t[i + 1][columns[c]], expected[i][c])
          << expected[i][0] << " " << t[0][columns[c]];
  EXPECT_EQ(t[7][8], "");
  EXPECT_EQ(t[7][9], ".");
  EXPECT_NE(f.logText().find("The event tod has a time of day among its "
                             "timings"),
            std::string::npos)
      << f.logText();
}

TEST(EventProgram, RefusedStatementsEndTheStep) {
  struct fault {
    const char* program;
    int returnCode;
    const char* message;
  };
  const fault faults[] = {
      {"proc event; eventdef x; run;", 2000, "= after the event name"},
      {"proc event; eventdef x = 'abc'; run;", 2000,
       "found 'abc' where a date, time or datetime literal or an integer"},
      {"proc event; eventdef x = (5 1.5); run;", 2000, "found 1.5 where"},
      {"proc event; eventdef x = (); run;", 2000, "found ) where"},
      // A combination with no members, with or without its "=", makes
      // nothing: both forms are the one syntax error; so is a second name
      // before the "=" of a group.
      {"proc event; eventcomb c; run;", 2000,
       "found the end of the statement where = and its members"},
      {"proc event; eventcomb c = ; run;", 2000,
       "found the end of the statement where a name after ="},
      {"proc event; eventgroup g h = e; run;", 2000,
       "Syntax error in the EVENTGROUP statement at line 2"},
      {"proc datekey; datekeycomb c; run;", 2000,
       "found the end of the statement where = and its members"},
      {"proc event; eventdef x = 5 / before=(slope=up); run;", 2000,
       "found up where one of DECAY, GROWTH"},
      {"proc event; datekeydef x = 5; run;", 2000,
       "DATEKEYDEF at line 2, column 13 is not a statement of PROC EVENT"},
      {"proc datekey; eventdef x = 5; run;", 2000,
       "is not a statement of PROC DATEKEY"},
      {"proc event; eventdummy out=t.d; eventdef x = 5; run;", 3000,
       "Dummy and occurrence data sets need the DATA= data set"},
      {"proc event data=t.s; id nosuch; eventdef x = 5; run;", 3000,
       "The variable nosuch is not in the DATA= data set"},
  };
  for (const fault& c : faults) {
    SCOPED_TRACE(c.program);
    programFixture f;
    f.csv("s", "date,y\n2000-01-01,1\n2000-02-01,2\n");
    const auto out = f.run(c.program);
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, c.returnCode);
    EXPECT_NE(f.logText().find(c.message), std::string::npos) << f.logText();
  }
}

TEST(EventProgram, DummyRowsFollowEachByGroup) {
  programFixture f;
  std::string data = "region,date,sales\n";
  for (const char* region : {"east", "west"})
    data +=
        testing::monthlyCsvRows(4, 2000, std::string(region) + ",",
                                [](int k) { return std::to_string(100 + k); });
  f.csv("s", data);
  const auto out = f.run(
      "proc event data=t.s; by region; id date interval=month; var sales;\n"
      "  eventdef p = '01mar2000'd;\n"
      "  eventdef r = '01feb2000'd / type=ramp after=(duration=2);\n"
      "  eventdummy out=t.d summary=total;\n"
      "run;");
  ASSERT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table t = readCsv(f, "d");
  const table expected = {{"region", "date", "sales", "p", "r", "total"},
                          {"east", "2000-01-01", "100", "0", "0", "0"},
                          {"east", "2000-02-01", "101", "0", "0", "0"},
                          {"east", "2000-03-01", "102", "1", "0.5", "1.5"},
                          {"east", "2000-04-01", "103", "0", "1", "1"},
                          {"west", "2000-01-01", "100", "0", "0", "0"},
                          {"west", "2000-02-01", "101", "0", "0", "0"},
                          {"west", "2000-03-01", "102", "1", "0.5", "1.5"},
                          {"west", "2000-04-01", "103", "0", "1", "1"}};
  EXPECT_EQ(t, expected);
}

// GROUP=, or the group statement's own name given alone, names a group of
// predefined events: the trends, days, months, a spelled seasonal interval,
// or one kept whole until a series is known (SEASONAL, WEEKDAYS, an
// interval of one season).  Other names, HOLIDAYS among them, are refused
// with a warning and the group is left out.
TEST(EventProgram, GroupStatementsListTheirPredefinedMembers) {
  struct group {
    const char* name;
    const char* written;  // class and members, "" when left out
  };
  const group groups[] = {
      {"cubictrend", "COMPLEX LINEAR QUAD CUBIC"},
      {"quadtrend", "COMPLEX LINEAR QUAD"},
      {"days",
       "COMPLEX SUNDAY MONDAY TUESDAY WEDNESDAY THURSDAY FRIDAY SATURDAY"},
      {"months",
       "COMPLEX JANUARY FEBRUARY MARCH APRIL MAY JUNE JULY AUGUST SEPTEMBER "
       "OCTOBER NOVEMBER DECEMBER"},
      {"dtqtrs", "COMPLEX DTQTR_1 DTQTR_2 DTQTR_3 DTQTR_4"},
      {"seasonal", "PREDEFCOMP SEASONAL"},
      {"weekdays", "PREDEFCOMP WEEKDAYS"},
      {"years", "PREDEFCOMP YEARS"},
      {"holidays", ""},
      {"dayx", ""},
      // NONE is an interval with no seasons: NONES names no group.
      {"nones", ""},
  };
  std::string program = "proc event;\n";
  // Each group by GROUP= and by its own name alone.
  for (const group& g : groups)
    program += std::string("  eventgroup g_") + g.name + " group=" + g.name +
               ";\n  eventgroup " + g.name + ";\n";
  programFixture f;
  const auto out = f.run(program + "  eventdata out=t.ev;\nrun;");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  std::map<std::string, std::string> written;
  for (const auto& row : readCsv(f, "ev")) {
    std::string& w = written[row[1]];
    if (w.empty()) w = row[2];
    w += " " + row[3];
  }
  for (const group& g : groups) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(written[std::string("g_") + g.name], g.written);
    EXPECT_EQ(written[g.name], g.written);
    const bool warned =
        f.logText().find(std::string("WARNING: ") + g.name +
                         " does not name a group") != std::string::npos;
    EXPECT_EQ(warned, *g.written == 0);
  }
}

// A statement as given runs as the statement it stands for, with a
// WARNING that says so: the event and dummy data sets of the two are the
// same.  Each program defines the events e (March 2000) and f (May 2001).
struct givenAndUsed {
  const char* proc;
  const char* given;  // the statement as given
  const char* used;   // the statement it runs as
  const char* says;   // a WARNING of the given form
};

void runsAsUsed(std::span<const givenAndUsed> cases) {
  for (const givenAndUsed& c : cases) {
    SCOPED_TRACE(c.given);
    programFixture f;
    f.csv("s", "date,y\n" + testing::monthlyCsvRows(24, 2000, "", [](int k) {
                 return std::to_string(100 + k);
               }));
    const std::string own =
        std::string(c.proc) == "event" ? "eventdef" : "datekeydef";
    auto program = [&](const char* statement, const char* tag) {
      const std::string p = c.proc, t = tag;
      const std::string data = p == "event" ? "eventdata" : "datekeydata";
      const std::string dummy = p == "event" ? "eventdummy" : "datekeycalendar";
      return "proc " + p + " data=t.s; id date interval=month;\n  " + own +
             " e = '01mar2000'd;\n  " + own + " f = '01may2001'd;\n  " +
             statement + ";\n  " + data + " out=t.ev" + t + ";\n  " + dummy +
             " out=t.dum" + t + ";\nrun;\n";
    };
    const auto out = f.run(program(c.given, "g") + program(c.used, "u"));
    ASSERT_EQ(out.steps.size(), 2u);
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    EXPECT_EQ(out.steps[1].returnCode, 0) << f.logText();
    EXPECT_NE(f.logText().find(c.says), std::string::npos) << f.logText();
    EXPECT_EQ(readCsv(f, "evg"), readCsv(f, "evu"));
    const table dummies = readCsv(f, "dumg");
    EXPECT_EQ(dummies, readCsv(f, "dumu"));
    ASSERT_FALSE(dummies.empty());
    // The group's members have columns beside date, e and f.
    if (std::string_view(c.used).find("group=") != std::string_view::npos) {
      EXPECT_GT(dummies[0].size(), 4u);
    }
  }
}

// GROUP= names one group.  Given twice, the later group is used, as the
// WARNING of the repeat says (the earlier one was: the dummies were the
// QUADTREND trends under "The later value, MONTHS, is used"); a name after
// it and GROUP= beside listed members are named and not used.
TEST(EventProgram, GroupGivenAgainUsesTheLaterGroup) {
  const givenAndUsed cases[] = {
      {"event", "eventgroup g group=quadtrend group=months",
       "eventgroup g group=months", "The later value, MONTHS, is used"},
      {"event", "eventgroup g group=months group=quadtrend",
       "eventgroup g group=quadtrend", "The later value, QUADTREND, is used"},
      {"datekey", "datekeygroup g group=quadtrend group=months",
       "datekeygroup g group=months", "The later value, MONTHS, is used"},
      {"event", "eventgroup g group=quadtrend months",
       "eventgroup g group=quadtrend",
       "The name months in the group statement of g is not used"},
      {"event", "eventgroup g = e f group=months", "eventgroup g = e f",
       "lists its members and names the group months in GROUP="},
  };
  runsAsUsed(cases);
}

// A timing, group of timings or key given again in one definition is one
// occurrence (a date given twice made the dummy 2 there), and a member
// named again in a combination or group is one member (EVENTGROUP g = e e
// ended the step with return code 4 and no ERROR).
TEST(EventProgram, NameGivenAgainInADefinitionIsUsedOnce) {
  const givenAndUsed cases[] = {
      {"event", "eventdef g = '01jan2001'd '01jan2001'd",
       "eventdef g = '01jan2001'd",
       "WARNING: 01jan2001 is given more than once in the EVENTDEF statement"},
      {"datekey", "datekeydef g = easter '01jun2000'd EASTER",
       "datekeydef g = easter '01jun2000'd",
       "EASTER is given more than once in the DATEKEYDEF statement"},
      {"event",
       "eventdef g = ('01jan2001'd '01feb2001'd) ('01jan2001'd, '01feb2001'd)",
       "eventdef g = ('01jan2001'd '01feb2001'd)",
       "(01jan2001 01feb2001) is given more than once"},
      {"event", "eventcomb g = e f e", "eventcomb g = e f",
       "E is given more than once in the EVENTCOMB statement"},
      {"event", "eventgroup g = e e", "eventgroup g = e",
       "E is given more than once in the EVENTGROUP statement"},
      {"datekey", "datekeygroup g = f e f", "datekeygroup g = f e",
       "F is given more than once in the DATEKEYGROUP statement"},
  };
  runsAsUsed(cases);
}

// The occurrence rows of DATEKEYPOSITIONS fill the start column of the
// axis that the ID statement's interval sets, or that the ID values give
// without one: `_STARTOBS_` on an axis of observation numbers (it was an
// empty `_STARTDATE_` on every row), `_STARTDT_` on one of datetimes,
// `_STARTDATE_` on one of dates.
TEST(EventProgram, OccurrenceRowsFillTheStartOfTheirAxis) {
  struct Case {
    const char* id;      // the ID statement
    const char* column;  // the ID's CSV column, five rows of which follow
    const char* values[5];
    const char* timing;  // the event's one timing, on the third row
    const char* start;   // the start column and its value
    const char* value;
  };
  const Case cases[] = {
      {"id n interval=obs",
       "n",
       {"1", "2", "3", "4", "5"},
       "3",
       "_STARTOBS_",
       "3"},
      {"id t interval=hour",
       "t",
       {"2000-01-01T00:00:00", "2000-01-01T01:00:00", "2000-01-01T02:00:00",
        "2000-01-01T03:00:00", "2000-01-01T04:00:00"},
       "'01jan2000:02:00:00'dt",
       "_STARTDT_",
       "2000-01-01T02:00:00"},
      {"id date interval=month",
       "date",
       {"2000-01-01", "2000-02-01", "2000-03-01", "2000-04-01", "2000-05-01"},
       "'01mar2000'd",
       "_STARTDATE_",
       "2000-03-01"},
      // Without an interval the axis is inferred, its kind from the ID
      // variable's format: none for plain numbers, DATE for dates.
      {"id n", "n", {"1", "2", "3", "4", "5"}, "3", "_STARTOBS_", "3"},
      {"id date",
       "date",
       {"2000-01-01", "2000-02-01", "2000-03-01", "2000-04-01", "2000-05-01"},
       "'01mar2000'd",
       "_STARTDATE_",
       "2000-03-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    programFixture f;
    std::string data = std::string(c.column) + ",y\n";
    for (int i = 0; i < 5; ++i)
      data += std::string(c.values[i]) + "," + std::to_string(5 + i) + "\n";
    f.csv("s", data);
    const auto out = f.run(std::string("proc datekey data=t.s; ") + c.id +
                           ";\n  datekeydef p = " + c.timing +
                           ";\n  datekeypositions out=t.occ;\nrun;\n");
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    const table occ = readCsv(f, "occ");
    ASSERT_EQ(occ.size(), 2u) << f.logText();
    ASSERT_EQ(occ[0].size(), 4u);
    EXPECT_EQ(occ[0][1], c.column);
    EXPECT_EQ(occ[0][3], c.start);
    EXPECT_EQ(occ[1][1], c.values[2]);
    EXPECT_EQ(occ[1][2], "p");
    EXPECT_EQ(occ[1][3], c.value);
  }
}

// A LOCALE= value longer than its 32-character field is named once, whole
// and with its length, in every statement that takes one (DATEKEYDEF and
// DATEKEYKEY named it twice, the second time quoting the cut field), and
// the event data set holds its first 32 characters.
TEST(EventProgram, ALongLocaleIsNamedOnceAsGiven) {
  const std::string given = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  const std::string warning = "WARNING: The locale value " + given +
                              " is 40 characters long; it is cut to 32";
  for (const char* statement :
       {"eventdef a = '01jan2000'd", "eventkey a = easter",
        "datekeydef a = '01jan2000'd", "datekeykey a = easter"}) {
    SCOPED_TRACE(statement);
    const bool event = std::string_view(statement).starts_with("event");
    programFixture f;
    const auto out =
        f.run(std::string("proc ") + (event ? "event" : "datekey") + ";\n  " +
              statement + " / locale='" + given + "';\n  " +
              (event ? "eventdata" : "datekeydata") + " out=t.ev;\nrun;\n");
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    const std::string log = f.logText();
    const std::size_t at = log.find(warning);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("The locale value", at + warning.size()),
              std::string::npos)
        << log;
    bool written = false;
    for (const auto& row : readCsv(f, "ev"))
      written = written || (row[1] == "a" && row[0] == given.substr(0, 32));
    EXPECT_TRUE(written);
  }
}

TEST(EventProgram, DatekeyDataWritesThePredefinedRowsOrNone) {
  programFixture f;
  const auto out = f.run(
      "proc datekey; datekeydata out=t.all predefined; run;\n"
      "proc datekey; datekeydata out=t.own nopredefined;\n"
      "  datekeydef mine = '04jul2000'd; run;");
  ASSERT_EQ(out.steps.size(), 2u);
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  EXPECT_EQ(out.steps[1].returnCode, 0) << f.logText();
  const table all = readCsv(f, "all");
  ASSERT_EQ(all.size(), 26u);
  EXPECT_EQ(all[1][1], "EASTER");
  const table own = readCsv(f, "own");
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1][1], "mine");
}

// PROC DATEKEY over a series: an own event named like a predefined one
// takes its row's place; DATEKEYPOSITIONS writes a row for each observation
// an event marks; the notes of zero, constant and unplaceable regressors
// stop after the set's limit (26 notes).  EVENTDS=NODEFAULTS, in any case,
// leaves the predefined rows out.
TEST(EventProgram, DatekeyStepsWritePositionsAndThrottleTheirNotes) {
  programFixture f;
  f.csv("s", "date,y\n" + testing::monthlyCsvRows(12, 2000, "", [](int k) {
               return std::to_string(100 + k);
             }));
  std::string program =
      "proc datekey data=t.s; id date interval=month;\n"
      "  datekeydef sale = ('15mar2000'd '15apr2000'd '15may2000'd);\n"
      "  datekeydef easter = '01aug2000'd;\n"
      "  datekeydef whole = '01jan2000'd / after=(duration=11);\n"
      "  datekeydef bad = 5000000000000000000;\n";
  for (int i = 1; i <= 30; ++i)
    program += "  datekeydef z" + std::to_string(i) + " = '01jan1990'd;\n";
  program +=
      "  datekeydata out=t.all predefined;\n"
      "  datekeypositions out=t.pos;\n"
      "  datekeycalendar out=t.cal;\n"
      "run;\n"
      "options eventds=(nodefaults);\n"
      "proc datekey; datekeydata out=t.none predefined; run;";
  const auto out = f.run(program);
  ASSERT_EQ(out.steps.size(), 2u);
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  EXPECT_EQ(out.steps[1].returnCode, 0) << f.logText();
  // 24 predefined rows (EASTER is the step's own) and the 34 own events.
  const table all = readCsv(f, "all");
  ASSERT_EQ(all.size(), 1u + 24 + 34);
  int easter = 0;
  for (const auto& row : all)
    easter += row[1] == "EASTER" || row[1] == "easter";
  EXPECT_EQ(easter, 1);
  // Positions: the three sale months, the own Easter date and the whole
  // year of `whole`.
  const table pos = readCsv(f, "pos");
  std::map<std::string, int> rows;
  for (std::size_t i = 1; i < pos.size(); ++i) ++rows[pos[i][2]];
  EXPECT_EQ(rows, (std::map<std::string, int>{
                      {"sale", 3}, {"easter", 1}, {"whole", 12}}));
  EXPECT_EQ(pos[1][1], "2000-03-01");
  EXPECT_EQ(pos[1][3], "2000-03-01");
  // Notes: constant, unplaceable, then zero ones up to the limit.
  const std::string log = f.logText();
  const auto notes = [&](const char* text) {
    int n = 0;
    for (auto p = log.find(text); p != std::string::npos;
         p = log.find(text, p + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(notes("The regressor of event whole is constant."), 1) << log;
  EXPECT_EQ(notes("The regressor of event bad cannot be built"), 1);
  EXPECT_EQ(notes("is zero at every observation."), 24);
  EXPECT_EQ(notes("The regressor of event z25 is"), 0);
  const table none = readCsv(f, "none");
  EXPECT_EQ(none.size(), 1u);
}

// Events that give no regressor in a PROC X12 step: one whose timing lies
// beyond any axis, and a combination with it as a member, are reported
// (637/118) and left out of the model; a good event and a DATEKEY event of
// EVENTDS (made by its name from the predefined set) are not.
TEST(EventProgram, EventsWithoutARegressorAreReportedInTheStep) {
  programFixture f;
  f.csv("s", "date,y\n" + testing::monthlyCsvRows(48, 2000, "", [](int k) {
               return std::to_string(100 + k + 7 * (k % 12) + (k * k) % 5);
             }));
  const auto out = f.run(
      "proc event; eventdef bad = 5000000000000000000;\n"
      "  eventdef good = '01jan2002'd / type=ls;\n"
      "  eventcomb both = good bad; eventdata out=t.ev; run;\n"
      "proc datekey; datekeydef dk = '01jun2001'd; datekeydata out=t.dk; run;\n"
      "options eventds=(t.dk);\n"
      "proc x12 data=t.s date=date inevent=t.ev; var y;\n"
      "  event bad good both dk; arima model=((0,1,1)(0,1,1)); estimate;\n"
      "run;");
  ASSERT_EQ(out.steps.size(), 3u);
  EXPECT_EQ(out.steps[2].returnCode, 0) << f.logText();
  const std::string log = f.logText();
  for (const char* name : {"bad", "both", "good", "dk"}) {
    SCOPED_TRACE(name);
    const bool failed =
        std::string_view(name) == "bad" || std::string_view(name) == "both";
    EXPECT_EQ(log.find(std::string("The regressor of the event ") + name +
                       " cannot be computed") != std::string::npos,
              failed)
        << log;
    EXPECT_EQ(log.find(std::string("The event ") + name + " cannot be made") !=
                  std::string::npos,
              failed);
  }
}

// The data set PROC DATEKEY writes, named in the EVENTDS option, gives PROC
// X12 and PROC EVENT the regressors of PROC DATEKEY's own calendar: each
// event is 1 over its date widened by its durations, counted in months of
// the series, and 0 elsewhere.  (A key without a pulse had its date read as
// an observation number: the level shift and the TC from their dates were 1
// over the whole series, and the events with durations of 3 were 0.)
TEST(EventProgram, DatekeyEventsReadThroughEventdsKeepTheirWindows) {
  programFixture f;
  f.csv("air", testing::readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                                 "tests/corpus/series/airpassengers.csv"));
  const std::string model = "  arima model=((0,1,1)(0,1,1));\n  estimate;\n";
  const auto out = f.run(
      "proc datekey data=t.air; id date interval=month;\n"
      "  datekeydef dkao = '01mar1953'd;\n"
      "  datekeydef dkls = '01jan1956'd / type=ls;\n"
      "  datekeydef dktc = '01jun1957'd / type=tc;\n"
      "  datekeydef dkd3 = '15jan1955'd / after=(duration=3);\n"
      "  datekeydef dkb3 = '01jan1958'd / before=(duration=3);\n"
      "  datekeydata out=t.dk;\n  datekeycalendar out=t.dkcal;\nrun;\n"
      "options eventds=(t.dk);\n"
      "proc event data=t.air; id date interval=month;\n"
      "  eventdef kd3 = dkd3;\n  eventdef kb3 = dkb3 / shift=2;\n"
      "  eventdummy out=t.evcal;\nrun;\n"
      // Coefficients held at 1: the regressors reach OUT= whatever they are.
      "proc x12 data=t.air date=date; var airpassengers;\n"
      "  event dkao dkls dktc dkd3 dkb3 / b=(1 F 1 F 1 F 1 F 1 F);\n" +
      model + "  x11 mode=add;\n  output out=t.x a9;\nrun;\n" +
      "proc x12 data=t.air date=date; var airpassengers;\n"
      "  transform function=log;\n  event dkao dkls dktc dkd3 dkb3;\n" +
      model + "run;\n");
  ASSERT_EQ(out.steps.size(), 4u) << f.logText();
  for (const auto& step : out.steps) EXPECT_EQ(step.returnCode, 0);
  const std::string log = f.logText();
  EXPECT_EQ(log.find("singular"), std::string::npos) << log;
  EXPECT_EQ(log.find("is 0 at every observation"), std::string::npos) << log;

  // Each event with the first and last month it covers.
  struct Window {
    const char *data, *name, *first, *last;
  };
  const Window windows[] = {
      {"x", "dkao", "1953-03-01", "1953-03-01"},
      {"x", "dkls", "1956-01-01", "1960-12-01"},
      {"x", "dktc", "1957-06-01", "1960-12-01"},
      {"x", "dkd3", "1955-01-01", "1955-04-01"},
      {"x", "dkb3", "1957-10-01", "1958-01-01"},
      {"evcal", "kd3", "1955-01-01", "1955-04-01"},
      {"evcal", "kb3", "1957-12-01", "1958-03-01"},
  };
  const table calendar = readCsv(f, "dkcal");
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    const table t = readCsv(f, w.data);
    ASSERT_EQ(t.size(), 145u);
    const auto at = [&](const table& u, const char* name) {
      const auto c = std::find(u[0].begin(), u[0].end(), name);
      return static_cast<std::size_t>(c - u[0].begin());
    };
    const std::size_t c = at(t, w.name);
    ASSERT_LT(c, t[0].size());
    int ones = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
      const std::string& date = t[i][0];
      const bool inside = date >= w.first && date <= w.last;
      EXPECT_EQ(t[i][c], inside ? "1" : "0") << date;
      ones += inside ? 1 : 0;
    }
    EXPECT_GT(ones, 0);
    // PROC DATEKEY's calendar column of the same event, row by row.
    if (std::string_view(w.data) == "x") {
      const std::size_t k = at(calendar, w.name);
      ASSERT_LT(k, calendar[0].size());
      for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_EQ(calendar[i][k], t[i][c]) << t[i][0];
    }
  }
}

}  // namespace
}  // namespace zov
