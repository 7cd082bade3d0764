// The range of every numeric option, walked from the grammar tables of
// PROC X12/X13, PROC EVENT and PROC DATEKEY: each option in a program with
// its least and its greatest accepted value, and just outside each end.  A
// value inside passes the statement readers; a value outside is refused
// with 637/8304 (the step ends with 3000), or, for a range the reader checks
// itself, with the reader's own message.  A numeric option without a range
// fails the test, so a new option cannot miss its rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "entry/event_step.h"
#include "entry/parse.h"
#include "run_fixture.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/grammar.h"

namespace zov {
namespace {

using namespace grammar;

struct recordedMessage {
  int catalogue;
  int number;
};
std::vector<recordedMessage>& recorded() {
  static std::vector<recordedMessage> messages;
  return messages;
}
int recordMessage(hostSession*, int catalogue, int number, msgArgs) {
  recorded().push_back({catalogue, number});
  return 0;
}

std::string canonical(std::string_view names) {
  return std::string(names.substr(0, names.find('|')));
}

// One numeric value of the grammar: the statement text with "{}" where the
// value goes, and its range.
struct optionRow {
  std::string procedure;  // X12, EVENT, DATEKEY
  std::string statement;  // canonical statement name
  std::string option;     // canonical option (or item) name
  std::string text;       // the statement as written, "{}" for the value
  range values;
  bool integer = false;
};

// A value inside a range, for the elements of a tuple that are not tested.
double inside(const range& r) {
  if (!r.limited) return 0;
  if (r.lowOpen) return r.high >= kLargestFinite ? r.low + 1 : r.high;
  return r.low;
}

std::string numberText(double v) {
  if (std::isinf(v)) return v > 0 ? "1e999" : "-1e999";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// What stands before the options of a statement that has a positional value
// or whose slash options need something before the "/".
const std::map<std::string, std::string> kLeads = {
    {"INPUT", "u"},
    {"REGRESSION", "predefined=(const)"},
    {"EVENT", "e"},
    {"EVENTDEF", "e = '01jan2000'd"},
    {"DATEKEYDEF", "e = '01jan2000'd"},
    {"EVENTKEY", "k = easter"},
    {"DATEKEYKEY", "k = easter"},
    {"ID", "date"},
};

class rowMaker {
 public:
  rowMaker(std::string procedure, std::vector<optionRow>& rows,
           std::vector<std::string>& unlimited)
      : procedure_(std::move(procedure)), rows_(rows), unlimited_(unlimited) {}

  void walkStatement(const grammar::statement& st) {
    statement_ = canonical(st.names);
    std::string lead;
    if (auto it = kLeads.find(statement_); it != kLeads.end())
      lead = it->second;
    for (const grammar::option& o : st.options)
      walkOption(o, st.procedure ? "" : lead, "");
    for (const grammar::option& o : st.slashOptions)
      walkOption(o, lead, " /");
  }

 private:
  // Leaves of option o, each as "NAME=..." with "{}" for the value.
  void walkOption(const grammar::option& o, const std::string& lead,
                  const std::string& slash) {
    const std::string name = canonical(o.names);
    auto add = [&](const std::string& text, const std::string& leafName,
                   const range& r, bool integer) {
      if (!r.limited) {
        unlimited_.push_back(procedure_ + " " + statement_ + " " + leafName);
        return;
      }
      std::string full = statement_;
      if (!lead.empty()) full += " " + lead;
      full += slash + " " + text;
      rows_.push_back({procedure_, statement_, leafName, full, r, integer});
    };
    switch (o.kind) {
      case valueKind::number:
      case valueKind::integer:
      case valueKind::numberList:
        add(name + "={}", name, o.values, o.kind == valueKind::integer);
        break;
      case valueKind::interval:
        // Only an interval option with a slot for a number takes one.
        if (o.slot2 >= 0) add(name + "={}", name, o.values, true);
        break;
      case valueKind::subOptions:
        for (const grammar::option& sub : o.subOptions) {
          const std::size_t before = rows_.size();
          walkOption(sub, "", "");
          for (std::size_t i = before; i < rows_.size(); ++i) {
            // "STATEMENT NAME=v" becomes "STATEMENT lead / O=(NAME=v)".
            std::string& t = rows_[i].text;
            std::string inner = t.substr(statement_.size() + 1);
            t = statement_ + (lead.empty() ? "" : " " + lead) + slash + " " +
                name + "=(" + inner + ")";
          }
        }
        break;
      case valueKind::tuple: {
        const int leaves = countLeaves(o.elements);
        for (int k = 0; k < leaves; ++k) {
          int at = 0;
          const element* leaf = nullptr;
          const std::string text =
              name + "=" + tuple(o.elements, k, at, leaf);
          add(text, name, leaf->values, leaf->kind == valueKind::integer);
        }
        break;
      }
      case valueKind::items:
        for (const choice& c : o.choices)
          if (c.parameters != 0)
            add(name + "=(" + canonical(c.names) + "({}))", canonical(c.names),
                c.values, true);
        break;
      default:
        break;
    }
  }

  static int countLeaves(std::span<const element> list) {
    int n = 0;
    for (const element& e : list)
      n += e.kind == valueKind::tuple ? countLeaves(e.sub)
           : e.kind == valueKind::number || e.kind == valueKind::integer ? 1
                                                                          : 0;
    return n;
  }
  // The tuple with leaf `target` as "{}" and the others inside their ranges.
  static std::string tuple(std::span<const element> list, int target, int& at,
                           const element*& leaf) {
    std::string text = "(";
    for (const element& e : list) {
      if (text.size() > 1) text += " ";
      if (e.kind == valueKind::tuple) {
        text += tuple(e.sub, target, at, leaf);
      } else if (e.kind == valueKind::number || e.kind == valueKind::integer) {
        if (at == target) {
          text += "{}";
          leaf = &e;
        } else {
          text += numberText(inside(e.values));
        }
        ++at;
      }
    }
    return text + ")";
  }

  std::string procedure_;
  std::string statement_;
  std::vector<optionRow>& rows_;
  std::vector<std::string>& unlimited_;
};

// The program of one row with its value.
std::string program(const optionRow& row, const std::string& value) {
  std::string text = row.text;
  text.replace(text.find("{}"), 2, value);
  if (row.procedure == "X12") {
    if (row.statement == "X12")
      return "proc x12 data=t.s start=jan2000 " + text.substr(4) +
             "; var y; run;";
    return "proc x12 data=t.s start=jan2000; var y; " + text + "; run;";
  }
  const std::string proc = row.procedure == "EVENT" ? "event" : "datekey";
  return "proc " + proc + " data=t.s; " + text + "; run;";
}

// The messages that refuse a value outside a range the reader checks itself.
const std::map<std::string, std::set<int>> kReaderMessages = {
    {"X12 SEASONS", {18}},     {"X12 INTERVAL", {18}},
    {"X11 TRENDMA", {42, 8304}}, {"FORECAST ALPHA", {2706}},
    {"ARIMA MODEL", {39, 9939}}, {"OUTLIER ALMOST", {2003}},
    {"OUTLIER TCRATE", {2002}}, {"OUTLIER ALPHA", {2001}},
    {"REGRESSION EASTER", {63}}, {"REGRESSION SCEASTER", {64}},
    {"REGRESSION LABOR", {65}}, {"REGRESSION THANK", {66}},
    {"REGRESSION SINCOS", {82}}};

class OptionRanges : public ::testing::Test {
 protected:
  OptionRanges() {
    f_.host().rt().install<xmsput_fn>(grpSupervisor, slot::xmsput,
                                      &recordMessage);
    f_.host().rt().install<xmsput2_fn>(grpSupervisor, slot::xmsput2,
                                       &recordMessage);
    // No value of y: the statements are read, and the group ends before
    // the engine (the engine's own tests run the series).
    f_.csv("s", "date,y,u\n" + testing::monthlyCsvRows(
                                   3, 2000, "", [](int) { return ".,1"; }));
  }

  struct outcome {
    bool refused = false;
    int returnCode = 0;
  };
  outcome run(const std::string& text, const std::set<int>& refusals) {
    recorded().clear();
    const auto out = f_.run(text);
    outcome o;
    o.returnCode = out.steps.empty() ? -1 : out.steps[0].returnCode;
    for (const recordedMessage& m : recorded())
      if (m.catalogue == kCatX12 && refusals.count(m.number) != 0)
        o.refused = true;
    return o;
  }

  static std::vector<optionRow> allRows(std::vector<std::string>& unlimited) {
    std::vector<optionRow> rows;
    const std::pair<const char*, const grammar::tables*> grammars[] = {
        {"X12", &kX12Grammar},
        {"EVENT", &kEventGrammar},
        {"DATEKEY", &kDatekeyGrammar}};
    for (const auto& [name, g] : grammars) {
      rowMaker make(name, rows, unlimited);
      for (const grammar::statement& st : g->statements)
        make.walkStatement(st);
    }
    return rows;
  }

  testing::programFixture f_;
};

TEST_F(OptionRanges, EveryNumericOptionHasARange) {
  std::vector<std::string> unlimited;
  const std::vector<optionRow> rows = allRows(unlimited);
  EXPECT_TRUE(unlimited.empty()) << unlimited.front();
  // The walk reaches the options of every kind of place.
  std::set<std::string> seen;
  for (const optionRow& r : rows)
    seen.insert(r.procedure + " " + r.statement + " " + r.option);
  for (const char* name :
       {"X12 X12 SEASONS", "X12 X12 INTERVAL", "X12 INPUT B",
        "X12 AUTOMDL MAXDIFF", "X12 ARIMA MODEL", "X12 REGRESSION TDSTOCK",
        "X12 REGRESSION B", "EVENT EVENTDEF TCPARM", "EVENT EVENTDEF DURATION",
        "DATEKEY DATEKEYDEF TCPARM"})
    EXPECT_EQ(seen.count(name), 1u) << name;
}

// Each range at its ends and just outside them.
TEST_F(OptionRanges, EachEndIsInsideAndItsNeighbourOutside) {
  std::vector<std::string> unlimited;
  for (const optionRow& row : allRows(unlimited)) {
    const range& r = row.values;
    const bool anyLow = r.low <= -kLargestFinite;
    const bool anyHigh = r.high >= kLargestFinite;
    const double step = row.integer ? 1.0 : 0.0;
    auto near = [&](double v, double toward) {
      return row.integer ? v + (toward > v ? step : -step)
                         : std::nextafter(v, toward);
    };
    const double lowIn = r.lowOpen ? near(r.low, r.high) : r.low;
    const double lowOut =
        r.lowOpen ? r.low : anyLow ? -HUGE_VAL : near(r.low, -HUGE_VAL);
    const double highIn = r.highOpen ? near(r.high, r.low) : r.high;
    const double highOut =
        r.highOpen ? r.high : anyHigh ? HUGE_VAL : near(r.high, HUGE_VAL);
    std::set<int> refusals = {8304};
    if (r.byReader) {
      const auto it = kReaderMessages.find(row.statement + " " + row.option);
      ASSERT_NE(it, kReaderMessages.end())
          << row.statement << " " << row.option
          << ": its reader's message is not known to this test";
      refusals = it->second;
    }
    const struct {
      double value;
      bool refused;
    } kValues[] = {
        {lowIn, false}, {lowOut, true}, {highIn, false}, {highOut, true}};
    for (const auto& v : kValues) {
      const std::string text = program(row, numberText(v.value));
      SCOPED_TRACE(text);
      const outcome o = run(text, refusals);
      EXPECT_EQ(o.refused, v.refused);
      if (v.refused && !r.byReader) {
        EXPECT_EQ(o.returnCode, kRcStatements);
      }
    }
  }
}

// A whole-number option given a fraction: the statement's grammar refuses
// it as a syntax error (the step ends with 2000) before any range is
// checked, so no 637/8304 comes.  Walked from the same rows: a whole-number
// option added later is covered too.
TEST_F(OptionRanges, AFractionForAWholeNumberIsASyntaxError) {
  std::vector<std::string> unlimited;
  int tried = 0;
  for (const optionRow& row : allRows(unlimited)) {
    if (!row.integer) continue;
    const std::string text = program(row, numberText(inside(row.values) + 0.5));
    SCOPED_TRACE(text);
    recorded().clear();
    const auto out = f_.run(text);
    ASSERT_FALSE(out.steps.empty());
    EXPECT_EQ(out.steps[0].returnCode, kRcParse);
    bool range = false;
    for (const recordedMessage& m : recorded())
      range = range || (m.catalogue == kCatX12 && m.number == 8304);
    EXPECT_FALSE(range);
    ++tried;
  }
  EXPECT_GT(tried, 10);
}

// The values that the issue found accepted: each refused at its statement.
TEST_F(OptionRanges, HostileValuesAreRefusedAtTheStatement) {
  const char* kPrograms[] = {
      "proc x13 data=t.s start=jan2000; var y; automdl maxdiff=(-1,-1); run;",
      "proc x13 data=t.s start=jan2000; var y; automdl difforder=(-1,0); run;",
      "proc x13 data=t.s start=jan2000; var y; automdl maxorder=(100,100);"
      " run;",
      "proc x12 data=t.s start=jan2000; var y; estimate maxiter=-1; run;",
      "proc x12 data=t.s start=jan2000; var y; outlier cv=-1; run;",
      "proc x12 data=t.s start=jan2000; var y; outlier cv=0; run;",
      "proc x12 data=t.s start=jan2000; var y; transform power=1e300; run;",
      "proc x12 data=t.s start=jan2000; var y; transform power=-1e300; run;",
      "proc x12 data=t.s start=jan2000; var y; arima model=((0,11,1)(0,1,1));"
      " run;",
      "proc x12 data=t.s start=jan2000; var y; x11 sigmalim=(1e999,2); run;",
      "proc event data=t.s; eventdef e = '01jul1957'd / type=tc tcparm=2;"
      " run;",
  };
  for (const char* text : kPrograms) {
    SCOPED_TRACE(text);
    const outcome o = run(text, {8304});
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.returnCode, kRcStatements);
  }
}

// Statements that contradict each other.  TRENDMA=1 is no trend filter;
// LOGADD has no trend adjustment; MODE= with the automatic transformation,
// and the conditional likelihood with an automatic choice, cannot run for
// any series: each is refused when the statements are read (3000), once,
// not series by series.  Combinations that run but are seldom meant are
// named in a warning and the step goes on.
TEST_F(OptionRanges, StatementCombinationsRefusedWithTheirReasons) {
  struct combination {
    const char* program;
    int message;
    bool refused = true;  // else a warning and the step goes on
  };
  const combination kCombinations[] = {
      {"proc x12 data=t.s start=jan2000; var y; x11 trendma=1; run;", 8304,
       true},
      {"proc x12 data=t.s start=jan2000; var y; x11 mode=logadd type=trend;"
       " run;",
       8342, true},
      {"proc x12 data=t.s start=jan2000; var y; transform function=auto;"
       " x11 mode=add; run;",
       872, true},
      {"proc x12 data=t.s start=jan2000; var y; x11 mode=mult;"
       " transform function=auto; run;",
       872, true},
      {"proc x13 data=t.s start=jan2000; var y; automdl; estimate exact=ma;"
       " run;",
       9204, true},
      {"proc x13 data=t.s start=jan2000; var y; estimate exact=none; automdl;"
       " run;",
       9204, true},
      {"proc x12 data=t.s start=jan2000; var y; transform function=auto;"
       " estimate exact=ma; run;",
       9204, true},
      {"proc x12 data=t.s start=jan2000; var y;"
       " regression predefined=(td) aictest=(td); estimate exact=ma; run;",
       9204, true},
      {"proc x12 data=t.s start=jan2000; var y; transform function=log;"
       " x11 mode=add; run;",
       9202, false},
      {"proc x12 data=t.s start=jan2000; var y; transform power=0;"
       " x11 mode=add; run;",
       9202, false},
      {"proc x12 data=t.s date=date start=jan2000; var y; run;", 9200, false},
      {"proc x12 data=t.s date=nosuch start=jan2000; var y; run;", 9201,
       false},
      {"proc x12 data=t.s date=nosuch; var y; run;", 9520, true},
      {"proc x12 data=t.s; var y; run;", 9800, true},
      {"proc x13 data=t.s seasons=12; var y; x11; run;", 9800, true},
  };
  for (const combination& c : kCombinations) {
    SCOPED_TRACE(c.program);
    const outcome o = run(c.program, {c.message});
    EXPECT_TRUE(o.refused) << "no message " << c.message;
    if (c.refused)
      EXPECT_EQ(o.returnCode, kRcStatements);
    else
      EXPECT_NE(o.returnCode, kRcStatements);
  }
  // What each message must not catch.
  const combination kAccepted[] = {
      {"proc x12 data=t.s start=jan2000; var y; x11 mode=logadd type=sa;"
       " run;",
       8342},
      {"proc x12 data=t.s start=jan2000; var y; transform function=log;"
       " x11 mode=add; run;",
       872},
      {"proc x13 data=t.s start=jan2000; var y; automdl; estimate exact=arma;"
       " run;",
       9204},
      {"proc x12 data=t.s start=jan2000; var y; arima model=((0,1,1));"
       " estimate exact=ma; run;",
       9204},
      {"proc x12 data=t.s start=jan2000; var y; transform function=log;"
       " x11 mode=mult; run;",
       9202},
      {"proc x12 data=t.s date=date; var y; run;", 9200},
      {"proc x12 data=t.s date=date; var y; run;", 9520},
      {"proc x12 data=t.s date=nosuch start=jan2000; var y; run;", 9520},
      {"proc x12 data=t.s start=jan2000; var y; run;", 9800},
      {"proc x12 data=t.s date=date; var y; run;", 9800},
  };
  for (const combination& c : kAccepted) {
    SCOPED_TRACE(c.program);
    EXPECT_FALSE(run(c.program, {c.message}).refused);
  }
}

// The AUTOMDL pairs take two values each: an empty or half list is a
// syntax error of the statement, never read as zeros past the ranges.
TEST_F(OptionRanges, AutomdlPairsNeedBothValues) {
  for (const char* option :
       {"difforder=()", "difforder=(1)", "difforder=(,1)", "maxdiff=()",
        "maxdiff=(2)", "maxorder=()", "maxorder=(3)"}) {
    SCOPED_TRACE(option);
    const std::string program =
        std::string("proc x13 data=t.s start=jan2000; var y; automdl ") +
        option + "; run;";
    EXPECT_EQ(run(program, {}).returnCode, kRcParse);
  }
  EXPECT_NE(run("proc x13 data=t.s start=jan2000; var y;"
                " automdl difforder=(1,1) maxorder=(3,1); run;",
                {})
                .returnCode,
            kRcParse);
}

}  // namespace
}  // namespace zov
