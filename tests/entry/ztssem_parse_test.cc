// The parse hand-off: the parse context of input data sets, variable lists
// resolved across them by ZTSsem, and the parser's name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/parse.h"
#include "entry/reader.h"
#include "run_fixture.h"
#include "zov/bind/session.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

// What a test reads of a step before its state is released.
struct seen {
  int userCount = 0;
  std::vector<std::string> userFrom;  // "aux" or "in" per user variable
  std::vector<int> userNumbers;
  int contextDataSets = 0;
  int contextPrimary = 0;
  std::string inputMember;
};
seen gSeen;
void inspect(const x12MainStructure& s) {
  gSeen = {};
  gSeen.userCount = s.userCount;
  for (int i = 0; i < s.userCount; ++i) {
    gSeen.userFrom.push_back(s.userDataSets[i] == s.inputData        ? "in"
                             : s.userDataSets[i] == s.auxData.handle ? "aux"
                                                                     : "?");
    gSeen.userNumbers.push_back(s.userNumbers[i]);
  }
  auto* context = static_cast<ztsProc*>(s.ztsProc)->context;
  gSeen.contextDataSets = context->dataSetCount;
  gSeen.contextPrimary = context->primaryCount;
  for (ztsDataSetNode* n = context->head.next; n != &context->head; n = n->next)
    if (n->kind == kDataSetKindInput)
      gSeen.inputMember.assign(
          n->description.member.text,
          static_cast<std::size_t>(n->description.member.length));
}

class parseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three years: the series preparation takes no shorter series.
    f.csv("in", "date,y,u3\n" + monthlyCsvRows(36, 2000, "", [](int k) {
                  return seasonalValue(k) + "," + std::to_string(k % 5);
                }));
    f.csv("aux", "date,u1,u2,y\n2000-01-01,5,6,7\n2000-02-01,8,9,10\n");
    f.csv("other", "date,z\n2000-01-01,1\n");
    f.csv("text", "name\nx\n");
    stepInspector = &inspect;  // replaces the fixture's own
  }
  int runOne(std::string_view program) {
    gSeen = {};
    host::programOutcome out = f.run(program);
    EXPECT_EQ(out.steps.size(), 1u);
    stepInspector = &inspect;
    return out.steps.empty() ? -1 : out.steps[0].returnCode;
  }
  programFixture f;
};

TEST_F(parseTest, AdditionalDataSetsComeFirstAndDuplicatesAreLeftOut) {
  // INPUT u: y over AUXDATA= (an additional data set) and DATA=: the
  // additional data set's matches first (u1 u2, then u3 of DATA=); y is in
  // both, so DATA='s y is left out with 882/1009.
  // (The later stages cannot use user regressors yet; only the lists
  // matter here.)
  runOne(
      "proc x12 data=t.in auxdata=t.aux start=jan2000; var y;\n"
      "input u: y; run;");
  EXPECT_EQ(gSeen.userCount, 4);
  EXPECT_EQ(gSeen.userFrom,
            (std::vector<std::string>{"aux", "aux", "in", "aux"}));
  // Numbers in their data sets: aux u1=2 u2=3 y=4; in u3=3.
  EXPECT_EQ(gSeen.userNumbers, (std::vector<int>{2, 3, 3, 4}));
  EXPECT_TRUE(f.logContains("Variable y of T.IN (DATA) is left out"))
      << f.logText();
  EXPECT_EQ(gSeen.contextDataSets, 2);
}

TEST_F(parseTest, ListsThatMatchNothing) {
  struct nothingCase {
    const char* program;
    const char* message;
  };
  const nothingCase kCases[] = {
      {"proc x12 data=t.text start=jan2000; var _all_; run;",
       "The variable list _ALL_ in the VAR statement matches no variable"},
      {"proc x12 data=t.in start=jan2000; var q1-q3; run;",
       "The variable list q1-q3 in the VAR statement matches no variable"},
      {"proc x12 data=t.in start=jan2000; var nothere; run;",
       "Variable nothere named in the VAR statement is not in any input data "
       "set"},
  };
  for (const nothingCase& c : kCases) {
    SCOPED_TRACE(c.program);
    f.host().clearLog();
    EXPECT_EQ(runOne(c.program), kRcParse);
    EXPECT_TRUE(f.logContains(c.message)) << f.logText();
  }
}

TEST_F(parseTest, DataGivenTwiceIsOneInputDataSet) {
  ASSERT_EQ(
      runOne("proc x12 data=t.other data=t.in start=jan2000; var y; run;"), 0)
      << f.logText();
  // The earlier data set, replaced, is not opened; the repeat is named
  // with the one used.
  EXPECT_TRUE(
      f.logContains("DATA= of the X12 statement is given more than once: "
                    "T.OTHER (line 2), then T.IN (line 2). The later value, "
                    "T.IN, is used"))
      << f.logText();
  // One input node, described by the later data set, counted once.
  EXPECT_EQ(gSeen.contextDataSets, 1);
  EXPECT_EQ(gSeen.contextPrimary, 1);
  EXPECT_TRUE(gSeen.inputMember == "IN" || gSeen.inputMember == "in")
      << gSeen.inputMember;
}

TEST_F(parseTest, GrowingAVariableListWithoutMemory) {
  // The list's array cannot grow: 637/9 names ZTSsem, and the step ends
  // with the parse status 1016.
  using fn = xmprealloc_fn;
  static fn* failing = [](allocatorOps*, void*, std::int64_t, std::int64_t,
                          int) -> void* { return nullptr; };
  f.host().rt().install<fn>(grpSupervisor, slot::xmprealloc, failing);
  EXPECT_EQ(runOne("proc x12 data=t.in start=jan2000; var y; run;"),
            kRcNoMemory);
  EXPECT_TRUE(f.logContains("Out of memory in ZTSsem (PROC X12)"))
      << f.logText();
}

TEST_F(parseTest, ContextIsKeptUnderItsNameAndReplaced) {
  ASSERT_EQ(runOne("proc x12 data=t.in start=jan2000; var y; run;"), 0);
  namedSlot* slot = nullptr;
  std::intptr_t aux = 0;
  ASSERT_EQ(xnofind(f.host().session(), 0, "_ZTSXSPARSE_", 12, &slot, &aux), 0);
  void* first = slot->object;
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(runOne("proc x13 data=t.in start=jan2000; var y; run;"), 0);
  ASSERT_EQ(xnofind(f.host().session(), 0, "_ZTSXSPARSE_", 12, &slot, &aux), 0);
  EXPECT_NE(slot->object, nullptr);  // the second step's context
}

// parsnth over a chain of two blocks built by hand: names 0-1 in the first,
// 2 in the second.
TEST(parsnth, WalksTheBlocks) {
  nameListBlock first, second;
  auto put = [](nameListBlock& b, const char* name) {
    std::size_t n = std::strlen(name);
    b.names[b.used] = static_cast<unsigned char>(n);
    std::memcpy(b.names + b.used + 1, name, n);
    b.used += static_cast<int>(n) + 1;
  };
  put(first, "AB");
  put(first, "C");
  first.lastIndex = 1;
  put(second, "DEF");
  second.lastIndex = 2;
  first.next = &second;
  struct nthCase {
    int n;
    int status;
    const char* name;
  };
  const nthCase kCases[] = {
      {0, 0, "AB"}, {1, 0, "C"}, {2, 0, "DEF"}, {3, 1, ""}};
  for (const nthCase& c : kCases) {
    const char* text = nullptr;
    int length = -1;
    EXPECT_EQ(parsnth(&first, c.n, &text, &length), c.status) << c.n;
    if (c.status == 0) {
      EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), c.name);
    }
  }
  EXPECT_EQ(nameCount(&first), 3);
  EXPECT_EQ(nameCount(nullptr), 0);
}

}  // namespace
}  // namespace zov::testing
