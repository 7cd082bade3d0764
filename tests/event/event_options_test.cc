// The predefined set: EVENTDS data sets, their DATEKEY rows, the option's
// tokens; and the failing-allocation switch over load, resolution and
// selection.
#include <fstream>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "host/data/data_service.h"
#include "host/data/engine.h"

namespace zov::testing {
namespace {

constexpr const char* kDatekeys =
    "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_PULSE_,_PERIOD_\n"
    "STRIKE,DATEKEY,.,1990-03-01,.,.\n"
    "STRIKE,DATEKEY,.,1991-03-01,.,.\n"
    "ALIAS,DATEKEY,STRIKE,,.,.\n"
    "SELF,DATEKEY,SELF,,.,.\n"
    "FAIR,,.,1992-06-01,NOPE,NOPE2\n"
    "SKIPPED,SIMPLE,.,1993-01-01,.,.\n";

class EventOptions : public eventFixture {
 protected:
  host::data::engine& engine() { return *host::data::current(); }
  void work(const std::string& member, const std::string& text) {
    std::ofstream(engine().workFolder() / (member + ".csv")) << text;
  }
  std::vector<std::string> predefinedNames() const {
    std::vector<std::string> out;
    for (const eventDefinition* d = set->predefined->first; d; d = d->next)
      out.emplace_back(d->name, static_cast<std::size_t>(d->nameLength));
    return out;
  }
};

TEST_F(EventOptions, DatekeyDataSetsBecomePredefinedEvents) {
  lib.write("dk", kDatekeys);
  host.setOption("EVENTDS", "NODEFAULTS EVLIB.DK");
  ASSERT_NE(newSet(), nullptr);
  ASSERT_NE(set->predefined, nullptr);
  // DATEKEY rows and rows without a class; other classes are not loaded.
  EXPECT_EQ(predefinedNames(),
            (std::vector<std::string>{"STRIKE", "ALIAS", "SELF", "FAIR"}));
  EXPECT_EQ(count("(the event FAIR): the _PULSE_ is NOPE, which is not the "
                  "name of an interval"),
            1);
  EXPECT_EQ(count("(the event FAIR): the _PERIOD_ is NOPE2, which is not the "
                  "name of an interval"),
            1);
  // The SIMPLE row is counted in a warning of its own.
  EXPECT_EQ(count("1 rows of EVLIB.DK are of a class other than DATEKEY"), 1);
  EXPECT_EQ(count("WARNING"), 3) << host.logText();
  int st = 0;
  const eventDefinition* strike = evfind(set->predefined, "STRIKE", &st);
  EXPECT_EQ(strike->eventClass, kClassDatekey);
  EXPECT_EQ(strike->timingCount, 2);
  // A key naming another DATEKEY event is classified against the
  // predefined set itself.
  const eventDefinition* alias = evfind(set->predefined, "ALIAS", &st);
  ASSERT_EQ(alias->keyCount, 1);
  EXPECT_EQ(alias->keyCodes[0], kCodeInSet);
  // A key naming its own event does not refer to itself.
  EXPECT_EQ(evfind(set->predefined, "SELF", &st)->keyCodes[0], 0);

  // The EVENT statement takes the name: a SIMPLE event keyed by it.
  eventStatement statement({"strike"});
  eventName* list = nullptr;
  ASSERT_EQ(evselect(statement.node, set, &list), 0);
  EXPECT_EQ(evselcount(list), 1);
  const eventDefinition* d = find("strike");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->eventClass, kClassSimple);
  ASSERT_EQ(d->keyCount, 1);
  EXPECT_EQ(d->keyCodes[0], kCodeInSet);
  EXPECT_EQ(set->predefined->mode, eventSetMode::kOrdinary);
  evsetfix(set, nullptr);
  EXPECT_EQ(set->predefined->mode, eventSetMode::kPredefined);
  // The predefined set was resolved as an ordinary set; from the next
  // resolution on its defaults are those of a set of predefined events.
  EXPECT_EQ(strike->rule, 1);
  evsetfix(set, nullptr);
  EXPECT_EQ(strike->rule, 8);
}

TEST_F(EventOptions, OptionTokens) {
  host::data::testing::tempLibrary longer("EVLIBLON");
  lib.write("one", "_NAME_,_CLASS_,_STARTDATE_\nONE,DATEKEY,1990-01-01\n");
  longer.write("two", "_NAME_,_CLASS_,_STARTDATE_\nTWO,DATEKEY,1990-01-01\n");
  work("three", "_NAME_,_CLASS_,_STARTDATE_\nTHREE,DATEKEY,1990-01-01\n");
  // DEFAULTS is passed over; a member alone is in WORK; a library name is
  // cut to 8 characters; a data set that does not open is skipped silently.
  host.setOption("EVENTDS",
                 "DEFAULTS EVLIB.ONE NOSUCH.DS EVLIBLONGER.TWO THREE");
  host.clearLog();
  ASSERT_NE(newSet(), nullptr);
  EXPECT_EQ(predefinedNames(),
            (std::vector<std::string>{"ONE", "TWO", "THREE"}));
  const eventDataSet* ds = set->predefined->inputs;
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(std::string(ds->node.library, 8), "EVLIB   ");
  EXPECT_EQ(count("WARNING"), 0) << host.logText();

  char* text = nullptr;
  int length = 0;
  EXPECT_EQ(evoptnod(&text, &length), 0);
  host.setOption("EVENTDS", "(NODEFAULTS EVLIB.ONE)");
  EXPECT_EQ(evoptnod(&text, &length), 1);
  int first = 0, last = 0;
  EXPECT_EQ(evopttok(&text, &length, 0, &first, &last), 1);
  EXPECT_EQ(evopttok(&text, &length, last + 1, &first, &last), 2);
  EXPECT_EQ(
      std::string(text + first, static_cast<std::size_t>(last - first + 1)),
      "EVLIB.ONE");
  EXPECT_EQ(evopttok(&text, &length, last + 1, &first, &last), -1);
  xoprel(host.session(), text);
  // The keywords are read in any case: "defaults" is no data set name.
  text = nullptr;
  host.setOption("EVENTDS", "nodefaults EVLIB.ONE");
  EXPECT_EQ(evoptnod(&text, &length), 1);
  EXPECT_EQ(evopttok(&text, &length, 0, &first, &last), 1);
  xoprel(host.session(), text);
  text = nullptr;
  host.setOption("EVENTDS", "defaults EVLIB.ONE");
  host.clearLog();
  ASSERT_NE(newSet(), nullptr);
  EXPECT_EQ(predefinedNames(), std::vector<std::string>{"ONE"})
      << host.logText();
  // Only the frame: no token.
  char frame[] = "()";
  char* f = frame;
  int two = 2;
  EXPECT_EQ(evopttok(&f, &two, 0, &first, &last), -1);
}

TEST_F(EventOptions, StepsDoNotLeaveDataSetsOpen) {
  lib.write("dk", kDatekeys);
  host.setOption("EVENTDS", "EVLIB.DK");
  const std::size_t before = engine().openCount();
  for (int step = 0; step < 5; ++step) {
    ASSERT_NE(newSet(), nullptr);
    EXPECT_EQ(engine().openCount(), before + 1);
    evsetfree(set);
    set = nullptr;
  }
  EXPECT_EQ(engine().openCount(), before);
}

// Each allocation of loading, resolving and selecting fails in turn: the
// step's return code becomes 1016 and nothing crashes.
TEST_F(EventOptions, EveryFailingAllocationIsReported) {
  lib.write("ev",
            "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_ENDDATE_,_DATEINTRVL_,"
            "_LABEL_\n"
            "a,SIMPLE,EASTER,1990-01-01,1990-06-01,MONTH,A label\n"
            "a,SIMPLE,.,1991-01-01,,.,A label\n"
            "c,COMB,a,,,.,.\nc,COMB,b,,,.,.\nx,COMPLEX,a,,,.,.\n"
            "p,PREDEF,EASTER,,,.,.\n");
  // (No interval that is not a name: looking one up among the custom
  // intervals allocates, and a failure there reads as "not an interval".)
  lib.write("dk",
            "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_\n"
            "STRIKE,DATEKEY,.,1990-03-01\nSTRIKE,DATEKEY,.,1991-03-01\n"
            "ALIAS,DATEKEY,STRIKE,\n");
  host.setOption("EVENTDS", "EVLIB.DK");
  int failures = 0;
  for (int n = 1; n <= 400; ++n) {
    host.newStep();
    host.clearLog();
    host.failAllocation(n);
    eventSet* s = evsetnew(nullptr);
    if (s != nullptr) {
      s->inputGiven = 1;
      evdsadd(s, lib.open("ev"), 1, s->pool);
      evdsbind(s);
      for (eventDataSet* d = s->inputs; d != nullptr; d = d->nextDataSet)
        evdsload(s, d);
      evsetfix(s, nullptr);
      eventStatement statement(
          {"a", "EASTER", "AO01JAN1990D", "WEASTER", "STRIKE", "c"});
      eventName* list = nullptr;
      evselect(statement.node, s, &list);
      evsetfree(s);  // closes the data sets
    }
    host.failAllocation(0);
    if (host.returnCode() == 0) break;  // every allocation has been tried
    EXPECT_EQ(host.returnCode(), 1016) << "allocation " << n << "\n"
                                       << host.logText();
    ++failures;
  }
  EXPECT_GT(failures, 40);
}

}  // namespace
}  // namespace zov::testing
