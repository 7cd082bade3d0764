// The statement readers of PROC EVENT and PROC DATEKEY on statements built
// as the host parser builds them: the passes, definitions with timing
// groups and keys, combinations and groups that list themselves, the
// selection listing, output attachment, and failed allocations.
#include "event/event_statements.h"

#include <algorithm>
#include <string>

#include "event_fixture.h"
#include "numeric/missing.h"
#include "tests/common/statement_node.h"
#include "zov/bind/datasets.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

// A statement of PROC EVENT or PROC DATEKEY.
using stmt = node;

// A definition's timing list: dates (class 8) in groups of the sizes.
stmt& dates(stmt& s, std::vector<double> d, std::vector<double> sizes) {
  std::vector<double> kinds(d.size(), kTimeDate * 256.0);
  s.list(2, std::move(d));
  s.list(20, std::move(kinds));
  return s.list(21, std::move(sizes));
}

constexpr double kJan2000 = 14610, kFeb2000 = 14641, kMar2000 = 14670,
                 kJul2000 = 14792;

class EventStatements : public eventFixture {};

TEST_F(EventStatements, DefinitionsKeysCombinationsAndGroupsInPasses) {
  // A stray first date before two dates a month apart is dropped; an evenly
  // spaced group of three is kept; a key statement derives from the
  // definition; the combination is read after everything it names.
  stmt comb("EVENTCOMB");
  comb.names(1, {"both"}).names(2, {"stray", "k2"}).flag2(2).number(14, 1);
  stmt def1("EVENTDEF");
  dates(def1.names(1, {"stray"}), {kJan2000 - 5, kFeb2000, kMar2000}, {3});
  stmt def2("EVENTDEF");
  dates(def2.names(1, {"even"}), {kJan2000, kFeb2000, kMar2000}, {3});
  def2.flag1(0x40).number(8, 2).number(3, 4.5).flag2(4).number(7, 3);
  def2.text(11, std::string(300, 'L')).text(17, std::string(40, 'e'));
  stmt key("EVENTKEY");
  key.names(1, {"k2"}).names(2, {"even"}).number(13, 1);
  stmt none("EVENTDEF");
  none.names(1, {"empty"});
  set = evpars(nullptr, nullptr, chain({&comb, &def1, &def2, &key, &none}));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"stray", "even", "k2", "both"}));
  EXPECT_EQ(set->eventCount, 4);
  EXPECT_EQ(set->regressorEventCount, 4);
  const eventDefinition* s = find("stray");
  ASSERT_EQ(s->timingCount, 2);
  EXPECT_EQ(s->timings[0], kFeb2000);
  EXPECT_EQ(s->timingListSizes[0], 2);
  const eventDefinition* e = find("even");
  EXPECT_EQ(e->timingCount, 3);
  EXPECT_EQ(e->g.typeValue, 2);
  EXPECT_EQ(e->g.valueValue, 4.5);
  EXPECT_EQ(e->g.durAfterGiven, 1);
  EXPECT_EQ(e->g.durAfterValue, 3);
  // A label is cut to 256 characters and a locale to 32, each with a note.
  EXPECT_EQ(e->g.givenLabelLength, 256);
  EXPECT_EQ(e->g.givenLocaleLength, 32);
  EXPECT_EQ(count("is 300 characters long; it is cut to 256"), 1);
  EXPECT_EQ(count("is 40 characters long; it is cut to 32"), 1);
  const eventDefinition* k = find("k2");
  EXPECT_EQ(k->timingCount, 3);  // copied from its key
  EXPECT_EQ(k->g.shiftValue, 1);
  const eventDefinition* b = find("both");
  EXPECT_EQ(b->eventClass, kClassComb);
  EXPECT_EQ(b->g.ruleValue, 1);
  EXPECT_EQ(evselcount(b->members), 2);
  EXPECT_TRUE(host.logContains("empty has neither dates nor a key"));
}

// Group sizes beyond the values given are cut to the values that exist,
// and an option number beyond an int is read as 0.
TEST_F(EventStatements, SizesAndNumbersBeyondTheirRange) {
  stmt def("EVENTDEF");
  dates(def.names(1, {"x"}), {kJan2000, kJul2000}, {1, 5});
  def.number(13, 1e12);  // the shift
  set = evpars(nullptr, nullptr, chain({&def}));
  ASSERT_NE(set, nullptr);
  const eventDefinition* x = find("x");
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->timingListCount, 2);
  EXPECT_EQ(x->timingListSizes[0], 1);
  EXPECT_EQ(x->timingListSizes[1], 1);
  EXPECT_EQ(x->g.shiftGiven, 1);
  EXPECT_EQ(x->g.shiftValue, 0);
}

TEST_F(EventStatements, SelfListingCombinationAndGroupAreRemoved) {
  stmt def("EVENTDEF");
  dates(def.names(1, {"a"}), {kJan2000}, {1});
  stmt comb("EVENTCOMB");
  comb.names(1, {"c"}).names(2, {"a", "c", "a"});
  stmt grp("EVENTGROUP");
  grp.names(1, {"g"}).flag1(0x40).names(2, {"g"});
  stmt keyless("EVENTKEY");
  keyless.names(1, {"nosuchkey"});
  set = evpars(nullptr, nullptr, chain({&def, &comb, &grp, &keyless}));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(names(), std::vector<std::string>{"a"});
  EXPECT_EQ(set->eventCount, 1);
  EXPECT_EQ(set->regressorEventCount, 1);
  EXPECT_TRUE(host.logContains("combined event c lists itself"));
  EXPECT_TRUE(host.logContains("group event g lists itself"));
  EXPECT_TRUE(host.logContains("NOSUCHKEY names no event"));
}

// A group member that names nothing is left out and the group stays: the
// warning must not say that the statement defined nothing.
TEST_F(EventStatements, UnknownGroupMemberIsLeftOutOfAGroupThatStays) {
  stmt def("EVENTDEF");
  dates(def.names(1, {"a"}), {kJan2000}, {1});
  stmt grp("EVENTGROUP");
  grp.names(1, {"g"}).flag1(0x40).names(2, {"a", "zz"});
  set = evpars(nullptr, nullptr, chain({&def, &grp}));
  ASSERT_NE(set, nullptr);
  ASSERT_NE(find("g"), nullptr);
  EXPECT_EQ(evselcount(find("g")->members), 1);
  EXPECT_EQ(count("zz names no event"), 1);
  EXPECT_EQ(count("defines nothing"), 0);
}

TEST_F(EventStatements, SelectionListingIsBoundedByEachNameLength) {
  // The names are blank-padded fields without a terminator: the listing
  // shows each name and nothing after it.
  stmt def("EVENTDEF");
  dates(def.names(1, {"alpha"}), {kJan2000}, {1});
  stmt sel1("EVENTSELECT");
  sel1.names(1, {"alpha"}).number(12, 2);
  stmt sel2("EVENTSELECT");
  sel2.flag1(0x40);
  set = evpars(nullptr, nullptr, chain({&def, &sel1, &sel2}));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(count("Current List:"), 2);
  // The second statement selects alpha again, with its own value.
  EXPECT_EQ(count("alpha required=2"), 1);
  EXPECT_EQ(count("alpha required=0"), 1);
  for (const std::string& l : host.log())
    if (l.find("required=") != std::string::npos) {
      EXPECT_EQ(l.rfind("alpha required=", 0), 0u) << l;
    }
  EXPECT_TRUE(host.logContains("alpha is named twice"));
}

TEST_F(EventStatements, FailedTimingAllocationLeavesNoDefinition) {
  // Each allocation of the statement fails in turn: the definition is
  // either whole or gone, never linked with a count and no arrays.  The
  // allocations: definition, timings, kinds, sizes, keys, key codes.
  for (int n = 1; n <= 6; ++n) {
    newSet();
    ASSERT_NE(set, nullptr);
    stmt def("EVENTDEF");
    dates(def.names(1, {"x"}), {kJan2000, kJul2000}, {1, 1});
    def.list(15, {24});
    host.failAllocation(n);
    evpars(set, nullptr, &def.get());
    host.failAllocation(0);
    for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
      EXPECT_TRUE(d->timingCount == 0 || d->timings != nullptr) << n;
      EXPECT_TRUE(d->keyCount == 0 || d->keys != nullptr) << n;
    }
    EXPECT_EQ(set->eventCount, set->first == nullptr ? 0 : 1) << n;
  }
}

TEST_F(EventStatements, OutputsGetTheirDefaultLabelsAndForms) {
  stmt data("EVENTDATA");
  data.flag1(0x20 | 0x10).dataSet(2, lib.open("evout", kOpenOutput));
  stmt dummy("EVENTDUMMY");
  dummy.flag1(0x20).dataSet(2, lib.open("dum", kOpenOutput)).text(3, "total");
  set = evpars(nullptr, nullptr, chain({&data, &dummy}));
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->outputs, nullptr);
  EXPECT_EQ(set->outputs->condense, 1);
  EXPECT_EQ(
      std::string(set->outputs->node.label.text,
                  static_cast<std::size_t>(set->outputs->node.label.length)),
      "Event definitions");
  ASSERT_NE(set->dummyOutputs, nullptr);
  EXPECT_EQ(set->dummyOutputs->summaryGiven, 1);
  EXPECT_EQ(std::string(set->dummyOutputs->summaryName, 5), "total");
  EXPECT_EQ(set->dummyOutputGiven, 1);
  EXPECT_EQ(set->dummyStatementSeen, 1);
}

TEST_F(EventStatements, DatekeyFormLocaleAndPredefinedOption) {
  stmt loc("DATEKEYDS");
  loc.text(11, "FR");
  stmt data("DATEKEYDATA");
  data.flag1(0x20 | 8).dataSet(2, lib.open("dk", kOpenOutput));
  stmt occ("DATEKEYPOSITIONS");
  occ.flag1(0x20).dataSet(2, lib.open("pos", kOpenOutput));
  stmt def("DATEKEYDEF");
  dates(def.names(1, {"sale"}), {kJan2000}, {1});
  stmt other("DATEKEYDEF");
  dates(other.names(1, {"elsewhere"}), {kJan2000}, {1}).text(17, "DE");
  stmt empty("DATEKEYDEF");
  empty.names(1, {"nothing"});
  set = dkpars(nullptr, nullptr,
               chain({&data, &occ, &def, &other, &empty, &loc}));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->mode, eventSetMode::kPredefined);
  EXPECT_EQ(set->localeOn, 1);
  EXPECT_EQ(std::string(set->locale, 2), "FR");
  ASSERT_NE(set->outputs, nullptr);
  EXPECT_EQ(set->outputs->datekeyForm, 2);
  EXPECT_EQ(set->outputs->predefinedKeysOption, 1);
  EXPECT_EQ(set->outputs->withPredefinedKeys, 1);
  ASSERT_NE(set->occurrenceOutputs, nullptr);
  EXPECT_EQ(set->occurrenceStatementSeen, 1);
  EXPECT_EQ(std::string(set->occurrenceOutputs->node.label.text,
                        static_cast<std::size_t>(
                            set->occurrenceOutputs->node.label.length)),
            "Event occurrences");
  const eventDefinition* d = find("sale");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->eventClass, kClassDatekey);
  EXPECT_EQ(find("elsewhere"), nullptr);
  EXPECT_TRUE(host.logContains("date key event nothing has neither"));
}

TEST_F(EventStatements, StepWritesAnEventDataSetThatCopiesRowForRow) {
  {
    stmt def("EVENTDEF");
    dates(def.names(1, {"p"}), {kJan2000, kMar2000}, {1, 1});
    def.flag1(0x40).number(8, 1).number(3, 2);
    stmt comb("EVENTCOMB");
    comb.names(1, {"c"}).names(2, {"p", "EASTER"});
    stmt data("EVENTDATA");
    dataSetHandle* out = lib.open("ev", kOpenOutput);
    data.flag1(0x20).dataSet(2, out);
    EXPECT_EQ(evstep("event", chain({&def, &comb, &data}), nullptr), 0);
    xdsclose(out, 0);
  }
  const std::string first = lib.read("ev");
  EXPECT_NE(first.find("_NAME_"), std::string::npos);
  EXPECT_NE(first.find("\n\".\",p,SIMPLE,"), std::string::npos) << first;
  EXPECT_NE(first.find("\n\".\",c,COMB,p,"), std::string::npos) << first;
  {
    stmt data("EVENTDATA");
    dataSetHandle* out = lib.open("copy", kOpenOutput);
    data.flag1(0x40 | 0x20).dataSet(1, lib.open("ev")).dataSet(2, out);
    EXPECT_EQ(evstep("EVENT", &data.get(), nullptr), 0);
    xdsclose(out, 0);
  }
  // Loading orders the definitions and upper-cases member names; from
  // then on a copy is the same row for row.
  const std::string copy = lib.read("copy");
  EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'),
            std::count(first.begin(), first.end(), '\n'));
  {
    stmt data("EVENTDATA");
    dataSetHandle* out = lib.open("copy2", kOpenOutput);
    data.flag1(0x40 | 0x20).dataSet(1, lib.open("copy")).dataSet(2, out);
    EXPECT_EQ(evstep("EVENT", &data.get(), nullptr), 0);
    xdsclose(out, 0);
  }
  EXPECT_EQ(lib.read("copy2"), copy);
}

TEST_F(EventStatements, StepStatuses) {
  stmt occ("DATEKEYPOSITIONS");
  occ.flag1(0x20).dataSet(2, lib.open("pos", kOpenOutput));
  // Occurrences follow a series' time axis: without DATA= there is none.
  EXPECT_EQ(evstep("datekey", &occ.get(), nullptr), kRcStatements);
  EXPECT_EQ(evstep("X12", nullptr, nullptr), kRcStatements);
  EXPECT_EQ(evstep(nullptr, nullptr, nullptr), kRcStatements);
}

}  // namespace
}  // namespace zov::testing
