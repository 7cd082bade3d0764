// Writers of a set: event data sets (plain and condensed) that reload to
// the same set, dummy data sets whose summary is the sum of the events,
// occurrence data sets, and the names of predefined DATEKEY events.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/session.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

constexpr std::string_view kEvents =
    "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_ENDDATE_,_DATEINTRVL_,_TYPE_,"
    "_VALUE_,_RULE_,_DUR_AFTER_,_LABEL_\n"
    "p,SIMPLE,.,2000-03-15,,,POINT,2,ADD,0,Point\n"
    "p,SIMPLE,.,2000-05-01,2000-07-01,MONTH,POINT,2,ADD,0,Point\n"
    "l,SIMPLE,.,2000-06-01,,,LS,3,ADD,.A,.\n"
    "x,SIMPLE,CHRISTMAS,,,,POINT,1,ADD,0,.\n"
    "sum,COMB,p,,,,,,MAX,,.\n"
    "sum,COMB,l,,,,,,MAX,,.\n"
    "lonely,COMB,.,,,,,,ADD,,.\n";

class EventWrite : public eventFixture {
 protected:
  eventTimeIndex index;
  void SetUp() override {
    zintprs("MONTH", 5, &index.interval.interval);
    index.first = 14610;  // January 2000
    index.count = 12;
  }
  // Lines of a written member.
  std::vector<std::string> lines(std::string_view member) const {
    std::vector<std::string> out;
    std::istringstream in(lib.read(member));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  eventDataSet* output(std::string_view member, int kind) {
    dataSetHandle* h = lib.open(member, kOpenOutput);
    return h == nullptr ? nullptr : evdsaddout(set, h, kind);
  }
  // Writes the events of the set to the event data set `member` and gives
  // the cell of `column` in its first event row ("" when there is none).
  std::string writtenCell(std::string_view member, const std::string& column) {
    eventDataSet* out = output(member, kOutEvents);
    if (out == nullptr) return "";
    evwrsetup(set, nullptr);
    evoutrows(set, out);
    xdsclose(out->request.dataSet, 0);
    out->request.dataSet = nullptr;
    const std::vector<std::string> rows = lines(member);
    EXPECT_EQ(rows.size(), 3u);
    if (rows.size() < 3) return "";
    std::vector<std::string> header, row;
    std::istringstream h(rows[0]), r(rows[2]);
    for (std::string f; std::getline(h, f, ',');) header.push_back(f);
    for (std::string f; std::getline(r, f, ',');) row.push_back(f);
    EXPECT_EQ(header.size(), row.size()) << rows[2];
    const auto at = std::find(header.begin(), header.end(), column);
    EXPECT_NE(at, header.end()) << column;
    const auto k = static_cast<std::size_t>(at - header.begin());
    return at == header.end() || k >= row.size() ? "" : row[k];
  }
  // Writes the events of the set to the event data set `member`.
  void writeEvents(std::string_view member) {
    eventDataSet* out = output(member, kOutEvents);
    ASSERT_NE(out, nullptr);
    evwrsetup(set, nullptr);
    evoutrows(set, out);
    xdsclose(out->request.dataSet, 0);
    out->request.dataSet = nullptr;
  }
  // The cells of `column` in the rows of a written member whose _NAME_ is
  // `name`, in order.
  std::vector<std::string> cells(std::string_view member,
                                 const std::string& name,
                                 const std::string& column) const {
    std::vector<std::string> out;
    const std::vector<std::string> rows = lines(member);
    if (rows.empty()) return out;
    const auto split = [](const std::string& line) {
      std::vector<std::string> fields;
      std::istringstream in(line);
      for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
      if (!line.empty() && line.back() == ',') fields.emplace_back();
      return fields;
    };
    const std::vector<std::string> header = split(rows[0]);
    const auto at = [&](const std::string& c) {
      return static_cast<std::size_t>(
          std::find(header.begin(), header.end(), c) - header.begin());
    };
    const std::size_t n = at("_NAME_"), k = at(column);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string> row = split(rows[i]);
      if (n < row.size() && k < row.size() && row[n] == name)
        out.push_back(row[k]);
    }
    return out;
  }
  // Everything the loader resolved, one text per definition.
  std::vector<std::string> resolved() const {
    std::vector<std::string> out;
    for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
      std::ostringstream s;
      s << std::string(d->name, static_cast<std::size_t>(d->nameLength)) << " c"
        << d->eventClass << " r" << d->rule;
      // Attributes of the classes that use them.
      if (d->eventClass != kClassComb)
        s << " t" << d->type << " v" << d->value << " da" << d->durAfter
          << " db" << d->durBefore << " s" << d->shift << " tc" << d->tcParm;
      for (int i = 0; i < d->timingCount; ++i)
        s << " @" << d->timings[i] << "/" << d->timingKinds[i];
      for (int i = 0; i < d->timingListCount; ++i)
        s << " g" << d->timingListSizes[i];
      for (int i = 0; i < d->keyCount; ++i)
        s << " k"
          << std::string(d->keys[i].text,
                         static_cast<std::size_t>(d->keys[i].length));
      for (const eventName* m = d->members; m != nullptr; m = m->nextName)
        s << " m"
          << std::string(m->name, static_cast<std::size_t>(m->nameLength));
      if (d->g.labelGiven != 0)
        s << " '"
          << std::string(d->g.givenLabelText,
                         static_cast<std::size_t>(d->g.givenLabelLength))
          << "'";
      out.push_back(s.str());
    }
    return out;
  }
};

TEST_F(EventWrite, EventDataSetsReloadToTheSameSet) {
  ASSERT_NE(load("ev", kEvents), nullptr);
  const std::vector<std::string> before = resolved();
  // A predefined-date event without members has nothing to be written by.
  evnewpre(set, nullptr, "bare", nullptr);
  ASSERT_NE(find("bare"), nullptr);
  find("bare")->members = nullptr;
  eventDataSet* plain = output("plain", kOutEvents);
  eventDataSet* condensed = output("cond", kOutEvents);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(condensed, nullptr);
  condensed->condense = 1;
  evwrsetup(set, nullptr);
  evoutrows(set, plain);
  evoutrows(set, condensed);
  xdsclose(plain->request.dataSet, 0);
  xdsclose(condensed->request.dataSet, 0);
  plain->request.dataSet = condensed->request.dataSet = nullptr;
  // The combination without members is not written, with a note.
  EXPECT_EQ(count("lonely is a group or combination without members"), 2);
  EXPECT_EQ(count("bare is a group or combination without members"), 2);

  const std::vector<std::string> rows = lines("plain");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].rfind("_LOCALE_,_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_", 0),
            0u)
      << rows[0];
  EXPECT_NE(rows[0].find("_PERIOD_,_LABEL_"), std::string::npos);
  // p: two timing groups; l: one; x: one key; sum: two members.
  EXPECT_EQ(rows.size(), 1u + 2 + 1 + 1 + 2);
  // The condensed copy leaves out the columns nothing needs.
  const std::vector<std::string> cond = lines("cond");
  ASSERT_FALSE(cond.empty());
  EXPECT_EQ(cond[0].find("_PULSE_"), std::string::npos) << cond[0];
  EXPECT_EQ(cond[0].find("_STARTOBS_"), std::string::npos);
  EXPECT_NE(cond[0].find("_ENDDATE_"), std::string::npos);

  // Both reload to the set they were written from (the combination
  // without members excepted: it was never written).
  std::vector<std::string> want = before;
  want.pop_back();
  for (const char* member : {"plain", "cond"}) {
    SCOPED_TRACE(member);
    ASSERT_NE(reload(member), nullptr);
    EXPECT_EQ(resolved(), want);
  }
  // The written data set read in and written out again is the same, row
  // for row.
  ASSERT_NE(reload("plain"), nullptr);
  eventDataSet* again = output("again", kOutEvents);
  ASSERT_NE(again, nullptr);
  evwrsetup(set, nullptr);
  evoutrows(set, again);
  xdsclose(again->request.dataSet, 0);
  EXPECT_EQ(lines("again"), rows);
}

// A timing given as a time of day has no column: written into the datetime
// columns it would read back as a datetime of 1 January 1960.
TEST_F(EventWrite, TimeOfDayTimingIsLeftOut) {
  ASSERT_NE(load("tod", "_NAME_,_STARTDATE_\nd,2000-01-01\n"), nullptr);
  const double oneHour = 3600;
  evnewsmp(set, nullptr, "tod", &oneHour, 1, kTimeOfDay, nullptr);
  evfixone(set, "tod");
  EXPECT_TRUE(writtenCell("todout", "_STARTDT_").empty());
}

// A timing group whose values give no interval (a date repeated) writes no
// interval name: not the name of an empty interval, which the loader would
// read as a daily step between the first and the last date, but one row
// per date, each a start alone, so that the repeated date stays twice.
TEST_F(EventWrite, GroupWithoutAnIntervalWritesNone) {
  ASSERT_NE(load("rep", "_NAME_,_STARTDATE_\nd,2000-01-01\n"), nullptr);
  const double dates[] = {14610, 14614, 14614};
  evnewsmp(set, nullptr, "rep", dates, 3, kTimeDate, nullptr);
  evfixone(set, "rep");
  writeEvents("repout");
  using texts = std::vector<std::string>;
  EXPECT_EQ(cells("repout", "rep", "_STARTDATE_"),
            (texts{"2000-01-01", "2000-01-05", "2000-01-05"}));
  EXPECT_EQ(cells("repout", "rep", "_ENDDATE_"), (texts{"", "", ""}));
  EXPECT_EQ(cells("repout", "rep", "_DATEINTRVL_"),
            (texts{"\".\"", "\".\"", "\".\""}));
}

// A written timing group reads back as the values it was written from, in
// order and with their repeats: one row (start, end and interval) when that
// row gives back exactly those values, else one row per value.
TEST_F(EventWrite, TimingGroupsReloadToTheirOwnValues) {
  constexpr double kDay = 86400;
  // 1 January 2000 is day 14610.
  struct Case {
    const char* name;
    int kind;
    std::vector<double> values;
    std::size_t rows;
  } const cases[] = {
      // A day past a shorter month's end is that month's last second: no
      // interval gives these back.
      {"dtmonth31", kTimeDatetime,
       {14640 * kDay + 36000, 14670 * kDay - 1, 14700 * kDay + 36000,
        14731 * kDay - 1},
       4},
      {"dtqtr31", kTimeDatetime,
       {14640 * kDay + 36000, 14731 * kDay - 1, 14822 * kDay + 36000},
       3},
      {"samedate", kTimeDate, {14670, 14670}, 2},
      {"sameobs", kTimeObs, {5, 5}, 2},
      // January, February, April, May: a monthly row would add March.
      {"gap", kTimeDate, {14610, 14641, 14701, 14731}, 4},
      // Groups that one row gives back keep their one row.
      {"monthly", kTimeDate, {14731, 14762, 14792}, 1},
      {"everyother", kTimeObs, {3, 5, 7}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(load("one", "_NAME_,_STARTDATE_\nd,2000-01-01\n"), nullptr);
    evnewsmp(set, nullptr, c.name, c.values.data(),
             static_cast<std::int64_t>(c.values.size()), c.kind, nullptr);
    evfixone(set, c.name);
    const std::string member = std::string("w") + c.name;
    writeEvents(member);
    EXPECT_EQ(cells(member, c.name, "_NAME_").size(), c.rows);
    ASSERT_NE(reload(member), nullptr);
    const eventDefinition* d = find(c.name);
    ASSERT_NE(d, nullptr);
    std::vector<double> back(d->timings, d->timings + d->timingCount);
    EXPECT_EQ(back, c.values);
    for (int i = 0; i < d->timingCount; ++i)
      EXPECT_EQ(d->timingKinds[i] / 256, c.kind) << i;
  }
}

// On an hourly axis the occurrence rows give the start in the datetime
// column, the column the data set has for that axis.
TEST_F(EventWrite, OccurrencesOnADatetimeAxis) {
  ASSERT_NE(load("hours", "_NAME_,_STARTDT_\nh,2000-01-01T02:00:00\n"),
            nullptr);
  eventTimeIndex hourly;
  zintprs("HOUR", 4, &hourly.interval.interval);
  hourly.first = 14610 * 86400.0;
  hourly.count = 6;
  eventDataSet* occ = output("hocc", kOutOccurrences);
  ASSERT_NE(occ, nullptr);
  eventInput input;
  input.idKind = kKindDatetime;
  evwrsetup(set, &input);
  evoccrows(set, &hourly);
  xdsclose(occ->request.dataSet, 0);
  occ->request.dataSet = nullptr;
  const std::vector<std::string> rows = lines("hocc");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "_LOCALE_,_TIMEID_,_NAME_,_STARTDT_");
  EXPECT_NE(rows[1].back(), ',') << rows[1];
  EXPECT_NE(rows[1].find("02:00"), std::string::npos) << rows[1];
}

TEST_F(EventWrite, DummyAndOccurrenceDataSets) {
  ASSERT_NE(load("ev", kEvents), nullptr);
  eventDataSet* dummy = output("dummy", kOutDummy);
  eventDataSet* occ = output("occ", kOutOccurrences);
  ASSERT_NE(dummy, nullptr);
  ASSERT_NE(occ, nullptr);
  dummy->summaryGiven = 1;
  eventInput input;  // no ID variable: _TIMEID_
  evwrsetup(set, &input);
  evdumrows(set, &index, &input);
  evoccrows(set, &index);
  xdsclose(dummy->request.dataSet, 0);
  xdsclose(occ->request.dataSet, 0);
  const std::vector<std::string> rows = lines("dummy");
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "_TIMEID_,p,l,x,sum,lonely,_SUMMARY_");
  // Month begins of 2000 (see event_expand_test.cc).
  const double kMonths[12] = {14610, 14641, 14670, 14701, 14731, 14762,
                              14792, 14823, 14854, 14884, 14915, 14945};
  // March: p 2; May-July: p 2; June on: l 3; December: x 1.
  const double p[12] = {0, 0, 2, 0, 2, 2, 2, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) {
    std::istringstream in(rows[static_cast<std::size_t>(i) + 1]);
    std::vector<double> v;
    for (std::string f; std::getline(in, f, ',');) v.push_back(std::stod(f));
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], kMonths[i]);
    EXPECT_EQ(v[1], p[i]) << i;
    EXPECT_EQ(v[2], i >= 5 ? 3 : 0) << i;
    EXPECT_EQ(v[3], i == 11 ? 1 : 0) << i;
    EXPECT_EQ(v[4], std::max(v[1], v[2])) << i;
    EXPECT_EQ(v[5], 0) << i;
    EXPECT_EQ(v[6], v[1] + v[2] + v[3] + v[4] + v[5]) << i;
  }
  EXPECT_EQ(count("lonely is zero at every observation"), 1);
  // Occurrences: one row per nonzero observation of each event.
  const std::vector<std::string> occRows = lines("occ");
  ASSERT_FALSE(occRows.empty());
  EXPECT_EQ(occRows[0], "_LOCALE_,_TIMEID_,_NAME_,_STARTDATE_");
  EXPECT_EQ(occRows.size(), 1u + 4 + 7 + 1 + 9);
  EXPECT_EQ(occRows[1], "\".\",14670,p,2000-03-01");
}

TEST_F(EventWrite, SummaryBeyondTheLargestNumberFailsTheStep) {
  // Events whose values are each finite but whose sum is not: no INF is
  // written (the summary cell of those rows is missing), one error names the
  // events, the first such date and the largest value, and the step fails so
  // that its data sets are not kept.
  constexpr std::string_view kHead =
      "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_ENDDATE_,_DATEINTRVL_,_TYPE_,"
      "_VALUE_,_RULE_,_DUR_AFTER_,_LABEL_\n";
  const struct Case {
    std::string rows;
    std::vector<int> missing;  // the months (1-12) without a summary
    const char* message;
  } cases[] = {
      {"a,SIMPLE,.,2000-03-01,,,POINT,1e308,ADD,0,.\n"
       "b,SIMPLE,.,2000-03-01,,,POINT,1e308,ADD,0,.\n"
       "c,SIMPLE,.,2000-05-01,,,POINT,-2,ADD,0,.\n",
       {3},
       "The events a, b add up at 01MAR2000 to more than the largest number "
       "a data set can hold (the largest of their values is 1e+308), so the "
       "_SUMMARY_ value of that row cannot be written and the step writes "
       "none of its data sets."},
      {"l,SIMPLE,.,2000-03-01,,,LS,-1e308,ADD,.A,.\n"
       "m,SIMPLE,.,2000-03-01,,,LS,-1e308,ADD,.A,.\n",
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "The events l, m add up at 01MAR2000 to more than the largest number "
       "a data set can hold (the largest of their values is -1e+308), as they "
       "do on 9 later rows, so the _SUMMARY_ value of those rows cannot be "
       "written and the step writes none of its data sets."},
  };
  int member = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string name = "big" + std::to_string(member++);
    ASSERT_NE(load("ev" + name, std::string(kHead) + c.rows), nullptr);
    eventDataSet* dummy = output(name, kOutDummy);
    ASSERT_NE(dummy, nullptr);
    dummy->summaryGiven = 1;
    eventInput input;
    evwrsetup(set, &input);
    evdumrows(set, &index, &input);
    xdsclose(dummy->request.dataSet, 0);
    const std::vector<std::string> rows = lines(name);
    ASSERT_EQ(rows.size(), 13u);
    for (int i = 1; i <= 12; ++i) {
      const std::string& row = rows[static_cast<std::size_t>(i)];
      const bool missing =
          std::find(c.missing.begin(), c.missing.end(), i) != c.missing.end();
      EXPECT_EQ(row.back() == ',', missing) << row;
      EXPECT_EQ(row.find("INF"), std::string::npos) << row;
    }
    EXPECT_EQ(count(c.message), 1);
    EXPECT_EQ(host.returnCode(), kRcDataError);
  }
}

TEST_F(EventWrite, PredefinedDatekeyNames) {
  ASSERT_TRUE(host.setOption("LOCALE", "en_US"));
  ASSERT_NE(newSet(), nullptr);
  const double easter = 14723;  // 23 April 2000
  evnewsmp(set, nullptr, "EASTER", &easter, 1, kTimeDate, nullptr);
  find("EASTER")->eventClass = kClassDatekey;
  // A names-only output of the DATEKEY form with the predefined names.
  const auto write = [&](const char* member) {
    eventDataSet* out = output(member, kOutEvents);
    if (out == nullptr) return;
    out->datekeyForm = 2;
    out->predefinedKeysOption = 1;
    out->withPredefinedKeys = 1;
    evoutcols(set, out);
    evoutrows(set, out);
    xdsclose(out->request.dataSet, 0);
  };
  write("names");
  const std::vector<std::string> rows = lines("names");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "_LOCALE_,_NAME_,_LABEL_");
  // 24 predefined rows (the set's own EASTER suppresses that one) and the
  // set's own event.
  EXPECT_EQ(rows.size(), 1u + 24 + 1);
  EXPECT_EQ(rows[1], "en_US,THANKSGIVING,Thanksgiving Day (United States)");
  EXPECT_EQ(rows.back(), "\".\",EASTER,\".\"");
  // Without the locale option the predefined rows have none.
  host.setOption("LOCALE", "");
  write("names2");
  EXPECT_EQ(lines("names2")[1].rfind("\".\",THANKSGIVING", 0), 0u);
}

TEST_F(EventWrite, StepDriverFollowsTheInputsTimeAxis) {
  ASSERT_NE(load("ev", kEvents), nullptr);
  // 2000 monthly with April missing from the input: its row still comes,
  // with the carried value missing.
  lib.write("series",
            "date,sales\n2000-01-01,10\n2000-02-01,11\n2000-03-01,12\n"
            "2000-05-01,14\n2000-06-01,15\n2000-07-01,16\n2000-08-01,17\n"
            "2000-09-01,18\n2000-10-01,19\n2000-11-01,20\n2000-12-01,21\n");
  eventDataSet* dummy = output("dummy", kOutDummy);
  ASSERT_NE(dummy, nullptr);
  dummy->summaryGiven = 1;
  eventStepInput in;
  in.data = lib.open("series");
  ASSERT_NE(in.data, nullptr);
  xdsvnum(in.data, "date", 4, &in.idNumber);
  int sales = 0;
  xdsvnum(in.data, "sales", 5, &sales);
  in.varCount = 1;
  in.varNumbers = &sales;
  EXPECT_EQ(evdrive(set, &in), 0);
  xdsclose(dummy->request.dataSet, 0);
  xdsclose(in.data, 0);
  const std::vector<std::string> rows = lines("dummy");
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "date,sales,p,l,x,sum,lonely,_SUMMARY_");
  EXPECT_EQ(rows[3].rfind("2000-03-01,12,2,0,0,2,0,4", 0), 0u) << rows[3];
  EXPECT_EQ(rows[4].rfind("2000-04-01,,0,0,0,0,0,0", 0), 0u) << rows[4];
  // Each event column is the event's regressor.
  allocatorOps* pool = xmpmake(0, 1024, 6);
  allocatorOps* slot = pool;
  int status = 0;
  eventRegressor* l = evregr("l", set, &index, &slot, &status);
  ASSERT_NE(l, nullptr);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::istringstream row(rows[i]);
    std::vector<std::string> f;
    for (std::string x; std::getline(row, x, ',');) f.push_back(x);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(std::stod(f[3]), l->values[i - 1]) << i;
  }
  xmpdel(pool);

  // Dummy rows without an input axis: a message and 3000.
  newSet();
  output("again", kOutOccurrences);
  EXPECT_EQ(evdrive(set, nullptr), kRcStatements);
  EXPECT_EQ(count("need the DATA= data set"), 1);
}

}  // namespace
}  // namespace zov::testing
