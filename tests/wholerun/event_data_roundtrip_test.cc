// Event data sets written by PROC EVENT and read back: the events a program
// defines give the same dummy data set as the events read from the event
// data set it wrote, in full and with CONDENSE, for every shape and timing
// kind, on monthly, quarterly and hourly axes; a PREDEF member is read in
// any case.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::internalFault;
using zov::testing::scratchRun;

// Events of every shape and timing kind: dates, datetimes, observation
// numbers, timing groups, a time of day, holiday keys, a PREDEF event read
// from D.mix, combinations and the attributes that CONDENSE may leave out.
const char* const kEverything =
    "  eventdata in=d.mix;\n"
    "  eventdef a1 = '01jun2000'd;\n"
    "  eventdef a2 = ('01jan2001'd '01feb2001'd '01apr2001'd) / type=ls;\n"
    "  eventdef a3 = '15mar2001:10:00:00'dt / type=ramp"
    " after=(duration=2);\n"
    "  eventdef a4 = 7 / type=tc tcparm=0.7 shift=1;\n"
    "  eventdef a5 = ('01jan2000'd '01jan2001'd '01jan2002'd) / type=linear"
    " value=2;\n"
    "  eventdef a6 = '01jun2001'd / type=quad before=(duration=3)"
    " after=(duration=2 slope=decay);\n"
    "  eventdef a7 = '01jun2001'd / type=cubic;\n"
    "  eventdef a8 = '01jun2001'd / type=inverse;\n"
    "  eventdef a9 = '01jun2001'd / type=log;\n"
    "  eventdef b1 = '01feb2000'd / type=tempramp before=(duration=2)"
    " after=(duration=3);\n"
    "  eventdef b2 = '10:00't / type=linear;\n"
    "  eventdef b3 = '01jul2000'd / pulse=qtr rule=max;\n"
    "  eventdef b4 = easter / value=3;\n"
    "  eventdef b5 = '01jan2000'd / period=year;\n"
    "  eventdef b6 = (3 5) / label='obs pair';\n"
    "  eventcomb c = s1 a1 b4 / rule=mult;\n"
    "  eventcomb c2 = p a2;\n"
    "  eventkey k1 = easter / type=ls;\n"
    "  eventdef l1 = '01feb2000'd / locale='fr' label='French' value=-2.5"
    " tcparm=0.3 type=tc after=(duration=4 slope=growth)"
    " before=(duration=1 slope=decay);\n"
    "  eventdef l2 = ('01jan2000'd '01apr2000'd '01jul2000'd) / type=tr"
    " shift=-1 rule=min pulse=month;\n"
    "  eventdef l3 = '01mar2000'd / type=ls period=qtr;\n"
    "  eventcomb c3 = l1 l2 / rule=minnz label='comb';\n";

struct roundTripCase {
  const char* name;
  const char* series;  // member of D
  const char* id;      // ID statement
  const char* events;  // statements that define the events
};

// Writes the events in full and condensed with the dummy data set A, reads
// each data set back in a step of its own (dummy data sets B and C) and
// compares the three cell by cell.
void expectSameDummies(const scratchRun& run, const roundTripCase& c) {
  SCOPED_TRACE(c.name);
  const std::string head =
      std::string("proc event data=d.") + c.series + "; " + c.id + ";\n";
  std::string log;
  const int exit = run.run(
      head + c.events +
          "  eventdata out=d.full;\n  eventdata out=d.cond condense;\n"
          "  eventdummy out=d.a;\nrun;\n" +
          head + "  eventdata in=d.full;\n  eventdummy out=d.b;\nrun;\n" +
          head + "  eventdata in=d.cond;\n  eventdummy out=d.c;\nrun;\n",
      log);
  ASSERT_EQ(exit, 0) << log;
  EXPECT_FALSE(internalFault(log)) << log;
  const csvTable a = run.read("a");
  ASSERT_GT(a.size(), 1u) << log;
  EXPECT_EQ(run.read("b"), a) << "read back in full\n" << log;
  EXPECT_EQ(run.read("c"), a) << "read back condensed\n" << log;
}

TEST(EventDataRoundTrip, WrittenEventsReadBackToTheSameRegressors) {
  scratchRun run("event-data-roundtrip");
  std::string monthly = "date,y\n", quarterly = "date,y\n", hourly = "t,y\n";
  for (int k = 0; k < 36; ++k)
    monthly += zov::testing::observationDate(12, k, 2000) + ",1\n";
  for (int k = 0; k < 16; ++k)
    quarterly += zov::testing::observationDate(4, k, 2000) + ",1\n";
  for (int k = 0; k < 48; ++k)
    hourly += "2001-03-" + std::to_string(14 + k / 24) + "T" +
              (k % 24 < 10 ? "0" : "") + std::to_string(k % 24) + ":00:00,1\n";
  run.writeText("m", monthly);
  run.writeText("q", quarterly);
  run.writeText("h", hourly);
  run.writeText("mix",
                "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_\n"
                "p,PREDEF,WEASTER,\ns1,SIMPLE,.,2000-03-01\n");
  const roundTripCase cases[] = {
      // A PREDEF event first among those that are not SIMPLE: its member
      // and the members of the later combination need _KEYNAME_.
      {"predef first", "m", "id date interval=month",
       "  eventdata in=d.mix;\n  eventdef s2 = '01may2000'd;\n"
       "  eventcomb c = s1 s2;\n"},
      // A time of day places nothing; read back as a datetime of 1 January
      // 1960 a trend would run from there.
      {"time of day", "m", "id date interval=month",
       "  eventdef tod = '10:00:00't;\n"
       "  eventdef tlin = '10:00't / type=linear;\n"
       "  eventdef tinv = ('10:00't '11:00't) / type=inverse;\n"
       "  eventdef d = '01feb2000'd;\n"},
      {"every shape, monthly", "m", "id date interval=month", kEverything},
      {"every shape, quarterly", "q", "id date interval=qtr", kEverything},
      {"every shape, hourly", "h", "id t interval=hour", kEverything},
  };
  for (const roundTripCase& c : cases) expectSameDummies(run, c);
}

// The WEASTER member of a PREDEF row in lower, upper or mixed case places
// the event at the months of Easter Sunday: 23 April 2000, 15 April 2001,
// 31 March 2002.
TEST(EventDataRoundTrip, PredefMemberInAnyCaseIsEaster) {
  scratchRun run("event-predef-case");
  std::string monthly = "date,y\n";
  for (int k = 0; k < 36; ++k)
    monthly += zov::testing::observationDate(12, k, 2000) + ",1\n";
  run.writeText("m", monthly);
  run.writeText("pe",
                "_NAME_,_CLASS_,_KEYNAME_\nlow,PREDEF,weaster\n"
                "up,PREDEF,WEASTER\nmixed,PREDEF,WEaster\n");
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.pe; eventdummy out=d.dum;\nrun;\n",
                    log),
            0)
      << log;
  const csvTable dum = run.read("dum");
  ASSERT_EQ(dum.size(), 37u) << log;
  for (std::size_t i = 1; i < dum.size(); ++i) {
    SCOPED_TRACE(dum[i][0]);
    const bool easter = dum[i][0] == "2000-04-01" ||
                        dum[i][0] == "2001-04-01" || dum[i][0] == "2002-03-01";
    for (const char* name : {"low", "up", "mixed"})
      EXPECT_EQ(zov::testing::numberAt(dum, i, name), easter ? 1 : 0) << name;
  }
}

// A combination or PREDEF row of an event data set whose member names no
// event gives a column of zeros: the step says why, not only that the
// column is zero.  An EVENTCOMB statement's member that names no event is
// left out instead, with a WARNING, as the guide says.
TEST(EventDataRoundTrip, MembersThatNameNoEventAreNamed) {
  scratchRun run("event-unknown-member");
  std::string monthly = "date,y\n";
  for (int k = 0; k < 12; ++k)
    monthly += zov::testing::observationDate(12, k, 2000) + ",1\n";
  run.writeText("m", monthly);
  run.writeText("bad",
                "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_\n"
                "s,SIMPLE,.,2000-03-01\nc,COMB,s,\nc,COMB,nosuch,\n"
                "p,PREDEF,XEASTER,\n");
  std::string log;
  // A statement's member that names no event is left out when the
  // statement is read: the column is that of the other members.
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.bad; eventdummy out=d.dum;\n"
                    "  eventcomb c1 = s nosuch;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("WARNING: nosuch is not an event of the step"),
            std::string::npos)
      << log;
  for (const char* name : {"c", "p"})
    EXPECT_NE(log.find(std::string("The regressor of event ") + name +
                       " cannot be built: a member names no event"),
              std::string::npos)
        << name << "\n"
        << log;
  EXPECT_EQ(log.find("The regressor of event s cannot"), std::string::npos);
  // The columns the warnings speak of are 0 at every month, the one where
  // s occurs included.
  const csvTable dum = run.read("dum");
  ASSERT_EQ(dum.size(), 13u);
  for (std::size_t r = 1; r < dum.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "s"), r == 3 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "c"), 0);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "p"), 0);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "c1"), r == 3 ? 1 : 0);
  }
}

// A combination stops at a member for which no event is made (SEASONAL):
// its column holds what the members before it merged to by the rule,
// missing where none was merged under ADD and 1 under MULT, the members
// after it are not merged, and a warning names the member.
TEST(EventDataRoundTrip, CombinationStopsAtAMemberThatMakesNothing) {
  scratchRun run("event-comb-stops");
  std::string monthly = "date,y\n";
  for (int k = 0; k < 12; ++k)
    monthly += zov::testing::observationDate(12, k, 2000) + ",1\n";
  run.writeText("m", monthly);
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdef s = '01mar2000'd;\n"
                    "  eventdef t = '01jun2000'd;\n"
                    "  eventcomb mixa = s seasonal t / rule=add;\n"
                    "  eventcomb mixb = seasonal s / rule=add;\n"
                    "  eventcomb mixm = seasonal s / rule=mult;\n"
                    "  eventcomb whole = s t / rule=add;\n"
                    "  eventcomb outer = mixb t / rule=add;\n"
                    "  eventdummy out=d.dum summary=total;\nrun;\n"
                    // The DATEKEY form, with its occurrence data set.
                    "proc datekey data=d.m; id date interval=month;\n"
                    "  datekeydef s = '01mar2000'd;\n"
                    "  datekeydef t = '01jun2000'd;\n"
                    "  datekeycomb mixa = s seasonal t / rule=add;\n"
                    "  datekeycomb mixb = seasonal s / rule=add;\n"
                    "  datekeycomb mixm = seasonal s / rule=mult;\n"
                    "  datekeycalendar out=d.cal summary=total;\n"
                    "  datekeypositions out=d.pos;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_FALSE(internalFault(log)) << log;
  for (const char* name : {"mixa", "mixb", "mixm"})
    EXPECT_NE(log.find(std::string("The combination ") + name +
                       " stops at its member seasonal, for which no event is "
                       "made"),
              std::string::npos)
        << name << "\n"
        << log;
  EXPECT_EQ(log.find("The combination whole"), std::string::npos) << log;
  // A member combination that stops is named with the event that holds it,
  // which merges it as it stands: missing values take the other operand.
  EXPECT_NE(log.find("The combination mixb, a member of the event outer, "
                     "stops at its member seasonal"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("its column is 0"), std::string::npos) << log;
  const csvTable dum = run.read("dum");
  ASSERT_EQ(dum.size(), 13u);
  for (std::size_t r = 1; r < dum.size(); ++r) {
    SCOPED_TRACE(r);
    // s alone: t, after SEASONAL, is not merged.
    EXPECT_EQ(zov::testing::numberAt(dum, r, "mixa"), r == 3 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "whole"),
              r == 3 || r == 6 ? 1 : 0);
    EXPECT_TRUE(std::isnan(zov::testing::numberAt(dum, r, "mixb")));
    EXPECT_EQ(zov::testing::numberAt(dum, r, "mixm"), 1);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "outer"), r == 6 ? 1 : 0);
    // A missing value adds nothing to the summary variable: s, mixa and
    // whole in March, t, whole and outer in June, and mixm's 1 throughout.
    EXPECT_EQ(zov::testing::numberAt(dum, r, "total"),
              r == 3 || r == 6 ? 4 : 1);
  }
  // The same in the DATEKEY step, whose occurrence rows are the months
  // where an event is neither 0 nor missing: mixb, missing throughout, has
  // none, mixm (1 throughout) one a month.
  const csvTable cal = run.read("cal");
  ASSERT_EQ(cal.size(), 13u);
  for (std::size_t r = 1; r < cal.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(std::isnan(zov::testing::numberAt(cal, r, "mixb")));
    EXPECT_EQ(zov::testing::numberAt(cal, r, "total"), r == 3   ? 3
                                                       : r == 6 ? 2
                                                                : 1);
  }
  const csvTable pos = run.read("pos");
  const int name = zov::testing::columnOf(pos, "_NAME_");
  ASSERT_GE(name, 0);
  std::map<std::string, int> occurrences;
  for (std::size_t r = 1; r < pos.size(); ++r)
    ++occurrences[pos[r][static_cast<std::size_t>(name)]];
  const std::map<std::string, int> expected = {
      {"s", 1}, {"t", 1}, {"mixa", 1}, {"mixm", 12}};
  EXPECT_EQ(occurrences, expected);
}

// A holiday key of an event data set is taken in any case, on the event's
// first row and on a row that continues it, as every event name is, and
// is written back upper-cased: each event is 1 in the month of its keys
// (Easter Sunday 2000 is April 23) and 0 elsewhere.
TEST(EventDataRoundTrip, HolidayKeysInAnyCaseAreTaken) {
  scratchRun run("event-key-case");
  std::string monthly = "date,y\n";
  for (int k = 0; k < 12; ++k)
    monthly += zov::testing::observationDate(12, k, 2000) + ",1\n";
  run.writeText("m", monthly);
  run.writeText("keys",
                "_NAME_,_CLASS_,_KEYNAME_\n"
                "k,SIMPLE,EASTER\nk,SIMPLE,christmas\n"
                "k2,SIMPLE,Christmas\n");
  std::string log;
  ASSERT_EQ(run.run("proc event data=d.m; id date interval=month;\n"
                    "  eventdata in=d.keys; eventdata out=d.back;\n"
                    "  eventdummy out=d.dum;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  const csvTable dum = run.read("dum");
  ASSERT_EQ(dum.size(), 13u);
  for (std::size_t r = 1; r < dum.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "k"), r == 4 || r == 12 ? 1 : 0);
    EXPECT_EQ(zov::testing::numberAt(dum, r, "k2"), r == 12 ? 1 : 0);
  }
  const csvTable back = run.read("back");
  const int key = zov::testing::columnOf(back, "_KEYNAME_");
  ASSERT_GE(key, 0);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[2][static_cast<std::size_t>(key)], "CHRISTMAS");
  EXPECT_EQ(back[3][static_cast<std::size_t>(key)], "CHRISTMAS");
}

}  // namespace
