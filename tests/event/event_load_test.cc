// Loading event data sets and resolving the set.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "numeric/missing.h"

namespace zov::testing {
namespace {

// A fragment of each message's text, to count them in the log.
const std::map<int, const char*> kMessages = {
    {3, "Further event names defined more than once"},
    {460, "has an empty _NAME_"},
    {461, "its attribute columns differ"},
    {467, "(_ENDDATE_) before it starts"},
    {468, "(_ENDDT_) before it starts"},
    {469, "(_ENDOBS_) before it starts"},
    {500, "is defined more than once"},
    {602, "names an event that is not defined"},
    {9640, "the value is not used and the event keeps its default"},
    {9641, "the row is skipped, and gives the event no timing"}};

class EventLoad : public eventFixture {
 protected:
  // Counts of every library message in the log (only those that occur).
  std::map<int, int> messages() const {
    std::map<int, int> out;
    for (const auto& [number, text] : kMessages)
      if (const int n = count(text); n > 0) out[number] = n;
    return out;
  }
};

TEST_F(EventLoad, BadDataSetsAndTheirMessages) {
  std::string duplicates = "_NAME_\n";
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 1; i <= 30; ++i) duplicates += "e" + std::to_string(i) + "\n";
  struct badCase {
    const char* what;
    std::string csv;
    std::map<int, int> expected;
    std::vector<std::string> names;
  };
  const badCase cases[] = {
      {"empty name (passes 1 and 3)",
       "_NAME_,_STARTDATE_\n,1990-01-01\na,1990-01-01\n",
       {{460, 2}},
       {"a"}},
      {"unknown class",
       "_NAME_,_CLASS_\nx,BOGUS\ny,SIMPLE\n",
       {{9641, 1}},
       {"y"}},
      {"differing continuing row",
       "_NAME_,_STARTDATE_,_VALUE_\na,1990-01-01,1\na,1991-01-01,2\n",
       {{461, 1}},
       {"a"}},
      {"end before start, later rows loaded",
       "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_ENDDATE_,_DATEINTRVL_,"
       "_STARTDT_,_ENDDT_,_DTINTRVL_,_STARTOBS_,_ENDOBS_,_OBSINTRVL_\n"
       "a,SIMPLE,.,1990-02-01,1990-01-01,MONTH,,,.,,,\n"
       "b,SIMPLE,.,,,.,1990-01-02T00:00:00,1990-01-01T00:00:00,HOUR,,,\n"
       "c,SIMPLE,.,,,.,,,.,5,2,1\n"
       "d,SIMPLE,.,1990-01-01,,.,,,.,,,\n"
       "p,PREDEF,EASTER,,,.,,,.,,,\n",
       {{467, 1}, {468, 1}, {469, 1}},
       {"d", "p", "EASTER"}},
      {"pulse and period not intervals",
       "_NAME_,_PULSE_,_PERIOD_\na,NOPE,.\nb,.,NOPE\n",
       {{9640, 2}},
       {"a", "b"}},
      // No int holds them: named, never cast.
      {"durations and shift beyond the longest series",
       "_NAME_,_STARTDATE_,_DUR_BEFORE_,_DUR_AFTER_,_SHIFT_\n"
       "a,1990-01-01,1e20,268435456,-1e300\n"
       "b,1990-01-01,268435455,0,-268435455\n",
       {{9640, 3}},
       {"a", "b"}},
      // A decay rate that never decays, or none: named, the rate kept.
      {"decay rates outside (0, 1)",
       "_NAME_,_STARTDATE_,_TYPE_,_TCPARM_\n"
       "a,1990-01-01,TC,2\nb,1990-01-01,TC,0\nc,1990-01-01,TC,0.7\n",
       {{9640, 2}},
       {"a", "b", "c"}},
      {"30 duplicates", duplicates, {{500, 26}, {3, 1}}, {}},
      {"no _NAME_: dropped", "_STARTDATE_\n1990-01-01\n", {}, {}}};
  for (const badCase& c : cases) {
    host.clearLog();
    ASSERT_NE(load("bad", c.csv), nullptr) << c.what;
    EXPECT_EQ(messages(), c.expected) << c.what << "\n" << host.logText();
    if (!c.names.empty() || c.expected.empty()) {
      EXPECT_EQ(names(), c.names) << c.what;
    }
  }
  // The values refused are taken as blank: a duration 0, as its column
  // left out, the shift not given; those at the ends are taken.
  load("bad", cases[5].csv);
  ASSERT_NE(find("a"), nullptr);
  EXPECT_EQ(find("a")->g.durBeforeGiven, 1);
  EXPECT_EQ(find("a")->g.durBeforeValue, 0);
  EXPECT_EQ(find("a")->g.durAfterValue, 0);
  EXPECT_EQ(find("a")->g.shiftGiven, 0);
  ASSERT_NE(find("b"), nullptr);
  EXPECT_EQ(find("b")->g.durBeforeValue, 268435455);
  EXPECT_EQ(find("b")->g.shiftValue, -268435455);
  load("bad", cases[6].csv);
  ASSERT_NE(find("a"), nullptr);
  EXPECT_EQ(find("a")->g.tcParmGiven, 0);
  ASSERT_NE(find("c"), nullptr);
  EXPECT_EQ(find("c")->g.tcParmValue, 0.7);
  // The continuing row still added its timing.
  load("bad", cases[2].csv);
  ASSERT_NE(find("a"), nullptr);
  EXPECT_EQ(find("a")->timingCount, 2);
  EXPECT_EQ(find("a")->timingListCount, 2);
  // The 30 duplicates keep one definition each.
  load("bad", duplicates);
  EXPECT_EQ(set->eventCount, 30);
}

// EVENTDEF VALUE= and TCPARM= are numbers; every other attribute is a
// whole number, and one that no int holds is not set (never cast).
TEST_F(EventLoad, AttributesNoIntHoldsAreNotSet) {
  load("one", "_NAME_,_STARTDATE_\na,1990-01-01\n");
  ASSERT_NE(find("a"), nullptr);
  EXPECT_EQ(evsetattr(set, "a", 3, 1e308), 0);
  EXPECT_EQ(find("a")->g.valueValue, 1e308);
  const int before = find("a")->g.durBeforeValue;
  for (int code : {6, 7, 8, 9, 10, 14, 15})
    EXPECT_EQ(evsetattr(set, "a", code, 1e20), 0) << code;
  EXPECT_EQ(find("a")->g.durBeforeValue, before);
  EXPECT_EQ(find("a")->g.typeGiven, 0);
  EXPECT_EQ(find("a")->g.shiftGiven, 0);
  EXPECT_EQ(evsetattr(set, "a", 15, -3.5), 0);
  EXPECT_EQ(find("a")->g.shiftValue, -3);
}

TEST_F(EventLoad, ColumnsOfAnotherTypeAreConverted) {
  // _CLASS_ is empty (a numeric column): it reads as "."; _STARTDATE_ and
  // _VALUE_ are quoted texts: they read as numbers; _LABEL_ is a number.
  load("types",
       "_NAME_,_CLASS_,_STARTDATE_,_VALUE_,_LABEL_\n"
       "a,,\"1990-01-01\",\"2.5\",17\n");
  EXPECT_TRUE(host.log().empty() || messages().empty()) << host.logText();
  eventDefinition* d = find("a");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->eventClass, kClassSimple);
  ASSERT_EQ(d->timingCount, 1);
  EXPECT_EQ(d->timings[0], 10958);  // (date(1990,1,1)-date(1960,1,1)).days
  EXPECT_EQ(d->value, 2.5);
  EXPECT_EQ(std::string(d->labelText, static_cast<std::size_t>(d->labelLength)),
            "17");
}

TEST_F(EventLoad, ClassesPassesAndMembers) {
  load("classes",
       "_NAME_,_CLASS_,_KEYNAME_\n"
       "c,COMB,a\nc,COMB,b\nc,COMB,zz\n"
       "x,COMPLEX,a\nx,COMPLEX,zz\n"
       "a,SIMPLE,.\nb,SIMPLE,.\n"
       "g,PREDEFCOMP,SEASONAL\n");
  // Pass 1 makes a, b and g; pass 2 c; pass 3 x.
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "g", "c", "x"}));
  std::vector<std::string> comb, complex;
  for (const eventName* n = find("c")->members; n; n = n->nextName)
    comb.emplace_back(n->name, static_cast<std::size_t>(n->nameLength));
  for (const eventName* n = find("x")->members; n; n = n->nextName)
    complex.emplace_back(n->name, static_cast<std::size_t>(n->nameLength));
  // An unknown COMB member is kept; an unknown COMPLEX member is not.
  EXPECT_EQ(comb, (std::vector<std::string>{"A", "B", "ZZ"}));  // keys upper
  EXPECT_EQ(complex, (std::vector<std::string>{"A"}));
  EXPECT_EQ(find("g")->eventClass, kClassPredefComp);
  EXPECT_EQ(set->regressorEventCount, 3);  // a, b and c
}

TEST_F(EventLoad, ResolutionDefaults) {
  load("defaults",
       "_NAME_,_TYPE_,_PULSE_,_DUR_BEFORE_,_DUR_AFTER_,_SLOPE_AFT_,_RULE_,"
       "_LABEL_\n"
       "point,.,.,,0,.,.,.\n"
       "tc,TC,.,0,0,.,.,.\n"
       "ls,LS,.,0,0,.,.,.\n"
       "linear,LINEAR,.,0,0,.,.,.\n"
       "pulsed,LS,MONTH,0,0,.,MAX,Label text\n"
       "given,LS,.,3,2,GROWTH,.,.\n"
       "toend,LS,.,.,.A,.,.,.\n");
  // A blank _DUR_BEFORE_ is 0, as the column left out (resolved 1); only
  // .A, as the writers write it, is the given -1 (resolved 0, to the end).
  struct expected {
    const char* name;
    int type, durBefore, durAfter, slopeBefore, slopeAfter, rule;
  };
  const expected cases[] = {
      {"point", 1, 1, 1, 2, 2, 1},  {"tc", 5, 1, 1, 2, 1, 1},
      {"ls", 2, 1, 1, 2, 2, 1},     {"linear", 6, 1, 1, 2, 2, 1},
      {"pulsed", 2, 1, 1, 2, 2, 2}, {"given", 2, 4, 3, 2, 2, 1},
      {"toend", 2, 1, 0, 2, 2, 1}};
  for (const expected& c : cases) {
    const eventDefinition* d = find(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->type, c.type) << c.name;
    EXPECT_EQ(d->durBefore, c.durBefore) << c.name;
    EXPECT_EQ(d->durAfter, c.durAfter) << c.name;
    EXPECT_EQ(d->slopeBefore, c.slopeBefore) << c.name;
    EXPECT_EQ(d->slopeAfter, c.slopeAfter) << c.name;
    EXPECT_EQ(d->rule, c.rule) << c.name;
    EXPECT_EQ(d->value, 1.0) << c.name;
    EXPECT_EQ(d->tcParm, 0.5) << c.name;
    EXPECT_EQ(d->shift, 0) << c.name;
  }
  EXPECT_EQ(find("pulsed")->pulse.code, kIntMonth);
  const eventDefinition* p = find("point");
  EXPECT_EQ(std::string(p->labelText, static_cast<std::size_t>(p->labelLength)),
            "Event point");
  const eventDefinition* l = find("pulsed");
  EXPECT_EQ(std::string(l->labelText, static_cast<std::size_t>(l->labelLength)),
            "Label text");

  // Without durations or pulse, by type (a definition made directly).
  newSet();
  for (const char* n : {"p", "l", "q"})
    evnewsmp(set, nullptr, n, nullptr, 0, 0, nullptr);
  evsetattr(set, "l", 8, 2);
  evsetattr(set, "q", 8, 7);
  evsetfix(set, nullptr);
  EXPECT_EQ(find("p")->durAfter, 1);
  EXPECT_EQ(find("l")->durBefore, 1);
  EXPECT_EQ(find("l")->durAfter, 0);
  EXPECT_EQ(find("q")->durBefore, 0);
  EXPECT_EQ(find("q")->durAfter, 0);
  // In a set of predefined events the default rule is OR.
  set->mode = eventSetMode::kPredefined;
  evsetfix(set, nullptr);
  EXPECT_EQ(find("p")->rule, 8);
}

TEST_F(EventLoad, DuplicatesAndRepeatedResolution) {
  load("dups", "_NAME_,_VALUE_\nA,1\nB,2\nA,3\nStrike,4\nSTRIKE,5\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "STRIKE"}));
  EXPECT_EQ(find("A")->value, 3);
  EXPECT_EQ(find("strike")->value, 5);
  EXPECT_EQ(count("is defined more than once"), 2);
  // Resolving again recomputes the same attributes.
  const eventDefinition before = *find("B");
  evsetfix(set, nullptr);
  const eventDefinition& after = *find("B");
  EXPECT_EQ(after.value, before.value);
  EXPECT_EQ(after.durBefore, before.durBefore);
  EXPECT_EQ(after.rule, before.rule);
  EXPECT_EQ(set->eventCount, 3);
  // A data set is loaded once per set.
  evdsload(set, set->inputs);
  EXPECT_EQ(set->eventCount, 3);
}

TEST_F(EventLoad, CopiedLabelOutlivesItsSource) {
  load("labels", "_NAME_,_LABEL_\nsrc,A label of the source\ncopy,.\n");
  eventDefinition* src = find("src");
  eventDefinition* copy = find("copy");
  ASSERT_EQ(evcopy(set, src, copy), 0);
  evunlink(set, src, 7);  // the source goes (as a dropped duplicate would)
  EXPECT_EQ(
      std::string(copy->labelText, static_cast<std::size_t>(copy->labelLength)),
      "A label of the source");
}

TEST_F(EventLoad, KeyWhoseTargetIsGoneDropsItsEvent) {
  newSet();
  set->mode =
      eventSetMode::kPredefined;  // keys are classified against the set itself
  evnewsmp(set, nullptr, "T", nullptr, 0, 0, nullptr);
  eventKey key;
  key.length = 1;
  std::memset(key.text, ' ', 32);
  key.text[0] = 'T';
  evnewsmp(set, nullptr, "A", nullptr, 0, 0, &key);
  ASSERT_EQ(find("A")->keyCodes[0], kCodeInSet);
  evunlink(set, find("T"), 7);
  evsetfix(set, nullptr);
  EXPECT_EQ(messages(), (std::map<int, int>{{602, 1}}));
  EXPECT_EQ(set->eventCount, 0);
}

}  // namespace
}  // namespace zov::testing

namespace zov::testing {
namespace {

TEST_F(EventLoad, ColumnsAWriterNeeds) {
  load("plain", "_NAME_,_STARTDATE_\na,1990-01-01\nb,1991-01-01\n");
  int flags[25];
  evcolneed(set, 0, flags);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(flags[i], i == 1 || i == 4 ? 0 : 1) << "column " << i;
  load("richer",
       "_NAME_,_STARTDATE_,_ENDDATE_,_DATEINTRVL_,_TYPE_,_RULE_\n"
       "a,1990-01-01,1990-03-01,MONTH,LS,MAX\n");
  evcolneed(set, 0, flags);
  for (int i : {4, 5, 6, 13, 21}) EXPECT_EQ(flags[i], 0) << i;
  EXPECT_EQ(flags[17], 1);  // durations given as 0 (absent columns)
}

TEST_F(EventLoad, PredefinedGroupsForASeries) {
  newSet();
  eventTimeIndex index;
  zintprs("MONTH", 5, &index.interval.interval);
  index.first = 10958;  // 1 January 1990
  // A PREDEFCOMP definition without a member names no group: skipped.
  int st = 0;
  evnew(set, nullptr, "empty", kClassPredefComp, &st);
  eventKey key;
  key.length = 8;
  std::memcpy(key.text, "SEASONAL                        ", 32);
  evnewpre(set, nullptr, "g", &key);
  find("g")->eventClass = kClassPredefComp;
  EXPECT_EQ(evpdcomp(set, &index, nullptr), 0);
  const eventDefinition* months = find("MONTHS");
  ASSERT_NE(months, nullptr);
  EXPECT_EQ(months->eventClass, kClassComplex);
  EXPECT_EQ(evselcount(months->members), 12);
  EXPECT_EQ(std::string(months->members->name, 7), "JANUARY");
}

TEST_F(EventLoad, NoPoolForThePredefinedSet) {
  host.failAllocation(1);
  EXPECT_EQ(evpdset(nullptr), nullptr);
  EXPECT_EQ(host.returnCode(), 1016);
}

}  // namespace
}  // namespace zov::testing

namespace zov::testing {
namespace {

TEST_F(EventLoad, SetOperations) {
  newSet();
  for (int i = 0; i < 3; ++i)
    evnewsmp(set, nullptr, "dup", nullptr, 0, 0, nullptr);
  evsetattr(set, "dup", 3, 7);  // the last of the name
  int n = 0, st = 0;
  EXPECT_EQ(evfindn(set, "DUP", &n, &st), set->last);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(set->last->g.valueValue, 7);
  n = 2;
  EXPECT_EQ(evfindn(set, "dup", &n, &st), set->first->next);
  n = 0;
  EXPECT_EQ(evfindn(set, "none", &n, &st), nullptr);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(n, 0);
  // Codes outside the table change nothing.
  const eventDefinition::given before = set->last->g;
  EXPECT_EQ(evsetattr(set, "dup", 13, 1), 0);
  EXPECT_EQ(std::memcmp(&before, &set->last->g, sizeof before), 0);
  // A name is measured up to its first blank, at most 32 characters.
  EXPECT_EQ(evnmlen("abcdef ghi"), 6);
  EXPECT_EQ(evnmlen(std::string(40, 'x').c_str()), 32);
  EXPECT_EQ(evnmlen(""), 0);
  // COMPLEX definitions count as events, not as regressors.
  const int regressors = set->regressorEventCount;
  eventKey none;
  std::memset(none.text, ' ', 32);
  evnewcpx(set, nullptr, "cx", &none);
  EXPECT_EQ(set->eventCount, 4);
  EXPECT_EQ(set->regressorEventCount, regressors);
  evunlink(set, find("cx"), 7);
  EXPECT_EQ(set->regressorEventCount, regressors);
  newSet();
  evnewsmp(set, nullptr, "only", nullptr, 0, 0, nullptr);
  evunlink(set, set->first, 7);
  EXPECT_EQ(set->first, nullptr);
  EXPECT_EQ(set->last, nullptr);
  EXPECT_EQ(set->eventCount, 0);
  // Member lists: the case first given stays; a repeat in another case is
  // refused.
  eventName* members = nullptr;
  EXPECT_EQ(evmbraddc(set, &members, "Unknown"), 0);
  EXPECT_EQ(evmbraddc(set, &members, "UNKNOWN"), 4);
  EXPECT_EQ(evmbradd(set, &members, "other"), 3);
  EXPECT_EQ(evselcount(members), 1);
  EXPECT_EQ(std::string(members->name, 7), "Unknown");
  evnmfree(&members);
  EXPECT_EQ(members, nullptr);
}

// A COMB row that repeats a member keeps its event going: one definition
// with every member, no duplicate dropped.  A key that names the event that
// holds it is no reference to an event.
TEST_F(EventLoad, RepeatedMembersAndSelfKeys) {
  load("repeat",
       "_NAME_,_CLASS_,_KEYNAME_\n"
       "c,COMB,a\nc,COMB,a\nc,COMB,.\nc,COMB,b\n"
       "x,COMPLEX,a\nx,COMPLEX,.\nx,COMPLEX,b\n"
       "a,SIMPLE,.\nb,SIMPLE,.\n");
  EXPECT_EQ(messages().count(500), 0u) << host.logText();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "x"}));
  // A continuing row whose _KEYNAME_ is "." names no member.
  for (const char* event : {"c", "x"}) {
    std::vector<std::string> members;
    for (const eventName* n = find(event)->members; n; n = n->nextName)
      members.emplace_back(n->name, static_cast<std::size_t>(n->nameLength));
    EXPECT_EQ(members, (std::vector<std::string>{"A", "B"})) << event;
  }

  newSet();
  set->mode = eventSetMode::kPredefined;
  eventKey key;
  key.length = 4;
  std::memset(key.text, ' ', 32);
  std::memcpy(key.text, "SELF", 4);
  evnewsmp(set, nullptr, "self", nullptr, 0, 0, &key);
  EXPECT_NE(find("self")->keyCodes[0], kCodeInSet);
  evsetfix(set, nullptr);
  ASSERT_NE(find("self"), nullptr);
  EXPECT_NE(find("self")->keyCodes[0], kCodeInSet);
}

// A definition whose record cannot be had is not counted in its set.
TEST_F(EventLoad, UnmadeDefinitionIsNotCounted) {
  newSet();
  ASSERT_NE(set, nullptr);
  host.failAllocation(1);
  evnewsmp(set, nullptr, "x", nullptr, 0, 0, nullptr);
  host.failAllocation(0);
  EXPECT_EQ(set->first, nullptr);
  EXPECT_EQ(set->eventCount, 0);
  EXPECT_EQ(set->regressorEventCount, 0);
}

TEST_F(EventLoad, SeasonalGroupNeedsSeasons) {
  eventTimeIndex index;
  zintprs("QTR", 3, &index.interval.interval);
  char group[33] = {};
  EXPECT_EQ(evgrpnm("SEASONAL", group, &index), 0);
  EXPECT_STREQ(group, "QTRS");
  zintprs("YEAR", 4, &index.interval.interval);
  EXPECT_EQ(evgrpnm("SEASONAL", group, &index), 23);
}

}  // namespace
}  // namespace zov::testing
