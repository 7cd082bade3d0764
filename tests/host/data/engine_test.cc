// The data engine through its services: libraries, CSV round trips, failed
// inputs and outputs, BY groups, descriptions and attributes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "host/data/host_missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov::host::data {
namespace {

class HostDataEngine : public ::testing::Test {
 protected:
  zov::host::testing::liveHost host{&installDataServices};
  testing::tempLibrary lib;
  engine& e() { return *current(); }

  // Reads the next observation the way the module's read step does.
  static unsigned char* next(dataSetRequest* block) {
    dataSetHandle* ds = block->dataSet;
    if ((ds->flags & kDataSetByReader) != 0) {
      XBYGET(block);
      return ds->byObservation;
    }
    block->requestCode = kRequestNext;
    const int status = ds->requestRoutines[kRoutineRead](block);
    ds->currentObservation = status == 0 ? block->observation : nullptr;
    return ds->currentObservation;
  }
  static void write(dataSetHandle* ds) {
    dataSetRequest block;
    block.dataSet = ds;
    const int status = ds->requestRoutines[kRoutineWrite](&block);
    if (status != 0) xdsrqst(&block, status, 4);
  }
};

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Every numeric value of every observation, as bits, and every text.
struct snapshot {
  std::vector<std::uint64_t> numbers;
  std::vector<std::string> texts;
  std::vector<std::string> formats;
};

snapshot readAll(dataSetHandle* ds) {
  snapshot s;
  std::int32_t nvars = 0;
  xdsattr(ds, kAttrVariables, &nvars);
  std::vector<variableDescription> d(static_cast<std::size_t>(nvars));
  transferList* list = nullptr;
  EXPECT_EQ(xdsilst(ds, nvars, &list), 0);
  std::vector<std::vector<unsigned char>> buffers;
  for (int k = 0; k < nvars; ++k) {
    EXPECT_EQ(xdsvinfo(ds, k + 1, &d[static_cast<std::size_t>(k)]), 0);
    buffers.emplace_back(
        static_cast<std::size_t>(d[static_cast<std::size_t>(k)].length));
    EXPECT_EQ(xdsbind(list, k + 1, 0, buffers.back().data(),
                      d[static_cast<std::size_t>(k)].length),
              0);
    s.formats.emplace_back(
        d[static_cast<std::size_t>(k)].formatName,
        static_cast<std::size_t>(
            d[static_cast<std::size_t>(k)].formatNameLength));
  }
  xdsidone(list);
  dataSetRequest block;
  block.dataSet = ds;
  while (true) {
    block.requestCode = kRequestNext;
    if (ds->requestRoutines[kRoutineRead](&block) != 0) break;
    ds->currentObservation = block.observation;
    EXPECT_EQ(xdsmvin(list), 0);
    for (int k = 0; k < nvars; ++k) {
      const auto& b = buffers[static_cast<std::size_t>(k)];
      if (d[static_cast<std::size_t>(k)].type == kNumeric) {
        double v;
        std::memcpy(&v, b.data(), 8);
        s.numbers.push_back(bits(v));
      } else {
        s.texts.emplace_back(reinterpret_cast<const char*>(b.data()), b.size());
      }
    }
  }
  return s;
}

TEST_F(HostDataEngine, CsvRoundTripKeepsEveryBit) {
  // Numbers that need all 17 digits, the smallest subnormal, the largest
  // double, -0; ordinary and special missing values; dates, months and
  // datetimes with fractions of a second; texts with separators and quotes
  // and texts that look like numbers.
  lib.write("source",
            "id,x,day,month,stamp,note\n"
            "1,0.1,2000-02-29,2000-02,2021-07-04T23:59:59.123456,\"a,b\"\n"
            "2,0.3333333333333333,01JAN1960,JAN1960,1960-01-01T00:00:00,\"say "
            "\"\"hi\"\"\"\n"
            "3,-0,,,,\"01\"\n"
            "4,5e-324,1582-01-01,,01JAN1960:12:30:15.5,JAN1960\n"
            "5,1.7976931348623157e308,20000-12-31,20000-12,,\n"
            "6,.A,.Z,._,.,\n"
            "7,,,,,East\n");
  dataSetHandle* in = lib.open("source");
  ASSERT_NE(in, nullptr) << host.logText();
  const snapshot first = readAll(in);
  ASSERT_EQ(first.numbers.size(), 7u * 5);

  // Copy through transfer lists: every variable defined from its input
  // description and bound to the same buffer as the input list.
  e().xbyrwnd(in, kRewindGroup);
  dataSetHandle* out = nullptr;
  ASSERT_EQ(e().open(lib.name(), "copy", kOpenOutput, &out), 0);
  std::int32_t nvars = 0;
  xdsattr(in, kAttrVariables, &nvars);
  transferList* inList = nullptr;
  transferList* outList = nullptr;
  ASSERT_EQ(xdsilst(in, nvars, &inList), 0);
  ASSERT_EQ(xdsolst(out, nvars, 32, &outList), 0);
  std::vector<std::vector<unsigned char>> buffers;
  for (int k = 1; k <= nvars; ++k) {
    variableDescription d;
    ASSERT_EQ(xdsvinfo(in, k, &d), 0);
    buffers.emplace_back(static_cast<std::size_t>(d.length));
    ASSERT_EQ(xdsbind(inList, k, 0, buffers.back().data(), d.length), 0);
    ASSERT_EQ(xdsdefv(outList, &d, 0, buffers.back().data(), d.length), 0);
  }
  ASSERT_EQ(xdsidone(inList), 0);
  ASSERT_EQ(xdsodone(outList), 0);
  dataSetRequest block;
  block.dataSet = in;
  int rows = 0;
  while (next(&block) != nullptr) {
    ASSERT_EQ(xdsmvin(inList), 0);
    ASSERT_EQ(xdsmvout(outList), 0);
    write(out);
    ++rows;
  }
  EXPECT_EQ(rows, 7);
  ASSERT_EQ(xdsclose(out, 0), 0);
  EXPECT_TRUE(
      host.logContains("TESTLIB.COPY has 7 observations and 6 variables"));

  dataSetHandle* again = lib.open("copy");
  ASSERT_NE(again, nullptr) << lib.read("copy") << host.logText();
  const snapshot second = readAll(again);
  EXPECT_EQ(second.numbers, first.numbers) << lib.read("copy");
  EXPECT_EQ(second.texts, first.texts) << lib.read("copy");
  EXPECT_EQ(second.formats, first.formats) << lib.read("copy");
  // The written file uses ISO 8601 for date and datetime variables.
  const std::string text = lib.read("copy");
  EXPECT_NE(text.find("2000-02-29,2000-02,2021-07-04T23:59:59.123456"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(".A,.Z,._,,"), std::string::npos) << text;
  xdsclose(in, 0);
  xdsclose(again, 0);
}

TEST_F(HostDataEngine, MalformedFilesAreRefusedWithTheirPlace) {
  struct badFile {
    const char* content;
    const char* where;
  };
  // The place each message names, counted by hand.
  const badFile kFiles[] = {
      {"a,b\n1,2\n3\n", "line 3"},
      {"a,b\n1,\"x\n", "line 2, field 2"},
      {"a,a\n", "line 1, field 2"},
      {"a,b c\n", "line 1, field 2"},
  };
  for (const badFile& f : kFiles) {
    SCOPED_TRACE(f.content);
    host.clearLog();
    lib.write("bad", f.content);
    dataSetHandle* ds = nullptr;
    EXPECT_LT(e().open(lib.name(), "bad", kOpenInput, &ds), 0);
    EXPECT_EQ(ds, nullptr);
    EXPECT_TRUE(host.logContains(f.where)) << host.logText();
    EXPECT_TRUE(host.logContains(lib.file("bad").string())) << host.logText();
  }
  EXPECT_EQ(host.returnCode(), 1012);  // the step that reads it fails
}

TEST_F(HostDataEngine, AnUnfinishedOutputLeavesTheDataSetThatWasThere) {
  lib.write("out", "x\n1\n");
  const int entriesBefore = lib.entries();
  for (bool failStep : {true, false}) {
    dataSetHandle* out = nullptr;
    ASSERT_EQ(e().open(lib.name(), "out", kOpenOutput, &out), 0);
    transferList* l = nullptr;
    ASSERT_EQ(xdsolst(out, 1, 32, &l), 0);
    variableDescription d;
    xdsvinit(&d);
    std::memcpy(d.name, "y", 1);
    d.nameLength = 1;
    double value = 42;
    ASSERT_EQ(xdsdefv(l, &d, 0, &value, 8), 0);
    ASSERT_EQ(xdsodone(l), 0);
    xdsmvout(l);
    write(out);
    EXPECT_EQ(lib.read("out"),
              "x\n1\n");  // nothing replaced while it is written
    if (failStep) {
      e().abandonOutputs();
      EXPECT_EQ(lib.read("out"), "x\n1\n");
      EXPECT_EQ(lib.entries(), entriesBefore);  // no temporary file left
      EXPECT_TRUE(host.logContains("left unchanged")) << host.logText();
    } else {
      ASSERT_EQ(xdsclose(out, 0), 0);
      EXPECT_EQ(lib.read("out"), "y\n42\n");
    }
  }
  // Closing a handle twice, or one that was never opened, is refused.
  EXPECT_LT(xdsclose(nullptr, 0), 0);
}

// A LIBNAME that fails leaves its library unassigned, whatever folder it
// had: a file is named as a file, a missing folder as missing.
TEST_F(HostDataEngine, AFailedLibnameUnassigns) {
  lib.write("plain", "v\n1\n");
  struct failure {
    std::filesystem::path path;
    const char* says;
  } const failures[] = {
      {lib.file("plain"), "is a file, not a folder"},
      {lib.folder() / "nowhere", "does not exist"},
  };
  for (const failure& f : failures) {
    SCOPED_TRACE(f.says);
    host.clearLog();
    ASSERT_EQ(e().assignLibrary("again", lib.folder()), 0);
    EXPECT_LT(e().assignLibrary("again", f.path), 0);
    EXPECT_TRUE(host.logContains(f.says)) << host.logText();
    EXPECT_TRUE(host.logContains("The library AGAIN no longer refers to"))
        << host.logText();
    std::filesystem::path folder;
    EXPECT_FALSE(e().libraryFolder("again", &folder)) << folder;
  }
  // A library that was not assigned has no earlier folder to drop.
  host.clearLog();
  EXPECT_LT(e().assignLibrary("fresh", lib.file("plain")), 0);
  EXPECT_FALSE(host.logContains("no longer refers")) << host.logText();
}

TEST_F(HostDataEngine, NamesNeverLeaveTheirFolder) {
  dataSetHandle* ds = nullptr;
  host.clearLog();
  EXPECT_LT(e().open(lib.name(), "../x", kOpenInput, &ds), 0);
  EXPECT_LT(e().open(lib.name(), std::string(33, 'a'), kOpenOutput, &ds), 0);
  EXPECT_LT(e().open("TOOLONGNM", "x", kOpenInput, &ds), 0);
  EXPECT_LT(e().open("NOLIB", "x", kOpenInput, &ds), 0);
  EXPECT_LT(e().assignLibrary("WORK", lib.folder()), 0);
  EXPECT_LT(e().assignLibrary("A/B", lib.folder()), 0);
  EXPECT_LT(e().openByName("a.b.c", kOpenInput, &ds), 0);
  EXPECT_TRUE(host.logContains("not assigned")) << host.logText();
  // A member file named in another case is found.
  lib.write("MiXeD", "v\n1\n");
  std::filesystem::rename(lib.file("mixed"), lib.folder() / "MiXeD.csv");
  ASSERT_EQ(e().open(lib.name(), "mixed", kOpenInput, &ds), 0);
  xdsclose(ds, 0);
  // WORK is the default library of a one-level name.
  dataSetHandle* w = nullptr;
  ASSERT_EQ(e().openByName("scratch", kOpenOutput, &w), 0);
  attributeText full;
  xdsattr(w, kAttrFullName, &full);
  EXPECT_EQ(std::string(full.text, static_cast<std::size_t>(full.length)),
            "WORK.SCRATCH");
  xdsclose(w, 0);
}

TEST_F(HostDataEngine, DescriptionsAttributesAndAnalysisVariables) {
  lib.write("d", "region,year,sales,note\nEast,1990,1.5,x\nEast,1991,2,y\n");
  dataSetHandle* ds = lib.open("d");
  ASSERT_NE(ds, nullptr);
  std::int64_t count = 0;
  xdsattr(ds, kAttrObservations, &count);
  EXPECT_EQ(count, 2);
  char library[8];
  xdsattr(ds, kAttrLibrary, library);
  EXPECT_EQ(std::string(library, 8), "TESTLIB ");
  attributeText member;
  xdsattr(ds, kAttrMember, &member);
  EXPECT_EQ(std::string(member.text, static_cast<std::size_t>(member.length)),
            "D");
  int number = -1;
  EXPECT_EQ(xdsvnum(ds, "SALES   ", 8, &number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(xdsvnum(ds, "price", 5, &number), kNoSuchVariable);
  variableDescription d;
  ASSERT_EQ(xdsvinfo(ds, 1, &d), 0);
  EXPECT_EQ(d.type, kCharacter);
  EXPECT_EQ(d.length, 4);
  EXPECT_EQ(std::string(d.name, static_cast<std::size_t>(d.nameLength)),
            "region");
  EXPECT_EQ(xdsvinfo(ds, 5, &d), kNoSuchVariable);
  // The default analysis list: numeric variables not excluded (year is a
  // BY variable here).
  int byVars[] = {1, 2};
  variableNumberList excluded{2, byVars};
  variableNumberList var;
  ASSERT_EQ(xdsvres(ds, 1, &var, &excluded, 1), 0);
  ASSERT_EQ(var.count, 1);
  EXPECT_EQ(var.numbers[0], 3);
  int textVar[] = {4};
  variableNumberList given{1, textVar};
  EXPECT_LT(xdsvres(ds, 1, &given, nullptr, 0), 0);
  // Direct access and the current observation's number.
  dataSetRequest block;
  block.dataSet = ds;
  block.requestCode = kRequestLast;
  ASSERT_EQ(xdsreq(&block), 0);
  double v = 0;
  ASSERT_EQ(xdsvget(ds, 3, &v), 0);
  EXPECT_EQ(v, 2.0);
  block.requestCode = kRequestQuery;
  xdsqry(&block);
  EXPECT_EQ(block.directAccess, 2);
  block.requestCode = kRequestByNumber;
  block.directAccess = 3;
  EXPECT_NE(xdsreq(&block), 0);
  xdsclose(ds, 0);
}

// BY groups over a file sorted by region and year.
TEST_F(HostDataEngine, ByGroupsVisitEachGroupOnce) {
  lib.write("panel",
            "region,year,x\nEast,1990,1\nEast,1990,2\nEast,1991,3\nWest,1990,"
            "4\nWest,1990,5\n");
  dataSetHandle* ds = lib.open("panel");
  ASSERT_NE(ds, nullptr);
  const std::string names[] = {"region", "year"};
  const bool descending[] = {false, false};
  ASSERT_EQ(e().setByNames(ds, names, descending, false), 0);
  dataSetRequest block;
  block.dataSet = ds;
  auto group = [&]() {
    std::vector<int> seen;
    while (unsigned char* obs = next(&block)) {
      double x;
      std::memcpy(&x, obs + 4 + 8, 8);  // region is 4 bytes, then year
      seen.push_back(static_cast<int>(x));
    }
    return seen;
  };
  struct step {
    int changed;
    std::vector<int> rows;
    const char* line;
  };
  const step kSteps[] = {
      {1, {1, 2}, "region=East year=1990"},
      {2, {3}, "region=East year=1991"},
      {1, {4, 5}, "region=West year=1990"},
  };
  for (const step& s : kSteps) {
    ASSERT_EQ(xbynext(ds), s.changed);
    EXPECT_EQ(group(), s.rows);
    const char* line = nullptr;
    const int length = xbyline(ds, &line);
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)), s.line);
    // Rewinding reads the same group again.
    ASSERT_EQ(xbyrwnd(ds, kRewindGroup), 0);
    EXPECT_EQ(group(), s.rows);
  }
  EXPECT_EQ(xbynext(ds), 0);
  EXPECT_EQ(xbynext(ds), 0);
  int count = 0;
  const int* numbers = nullptr;
  ASSERT_EQ(xbyvars(ds, &count, &numbers), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(host.returnCode(), 0);
  xdsclose(ds, 0);
}

TEST_F(HostDataEngine, ASecondDataSetFollowsThePrimaryGroups) {
  lib.write("panel", "region,x\nEast,1\nNorth,2\nWest,3\n");
  lib.write("aux", "region,y\nEast,10\nEast,11\nWest,30\n");
  dataSetHandle* p = lib.open("panel");
  dataSetHandle* a = lib.open("aux");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(a, nullptr);
  const std::string names[] = {"region"};
  const bool descending[] = {false};
  ASSERT_EQ(e().setByNames(p, names, descending, false), 0);
  ASSERT_EQ(xbyadd(p, a), 0);
  dataSetRequest block;
  block.dataSet = a;
  auto rows = [&]() {
    int n = 0;
    while (next(&block) != nullptr) ++n;
    return n;
  };
  // East has two rows in aux, North none, West one.
  const struct {
    int match;
    int rows;
  } kGroups[] = {{0, 2}, {1, 0}, {0, 1}};
  for (const auto& g : kGroups) {
    ASSERT_NE(xbynext(p), 0);
    EXPECT_EQ(xbyrwnd(a, kFollowPrimary), g.match);
    EXPECT_EQ(rows(), g.rows);
    EXPECT_EQ(xbymatch(p, a), g.match);
    EXPECT_EQ(rows(), g.rows);
  }
  // A data set without the BY variable cannot follow.
  lib.write("other", "z\n1\n");
  dataSetHandle* o = lib.open("other");
  EXPECT_LT(xbyadd(p, o), 0);
  EXPECT_NE(xbyset(p, o, 1), 0);
  xdsclose(o, 0);
  xdsclose(a, 0);
  xdsclose(p, 0);
}

TEST_F(HostDataEngine, UnsortedDataGiveTheirErrorUnlessNotSorted) {
  lib.write("u", "g,x\nB,1\nA,2\nB,3\n");
  const struct {
    bool notSorted;
    bool descending;
    int groups;
    bool error;
  } kCases[] = {
      {false, false, 1, true},  // B then A: out of order at observation 2
      {true, false, 3, false},  // NOTSORTED: B, A, B are three groups
      {false, true, 2, true},   // DESCENDING: B, A is in order, then B is not
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.notSorted << c.descending);
    host.newStep();
    host.clearLog();
    dataSetHandle* ds = lib.open("u");
    ASSERT_NE(ds, nullptr);
    const int g = c.descending ? -1 : 1;
    ASSERT_EQ(e().setBy(ds, std::span<const int>(&g, 1), c.notSorted), 0);
    int groups = 0;
    while (xbynext(ds) != 0) ++groups;
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(host.logContains("not sorted"), c.error) << host.logText();
    EXPECT_EQ(host.returnCode(), c.error ? 1012 : 0);
    if (c.error && !c.descending) {
      EXPECT_TRUE(host.logContains("observation 2")) << host.logText();
    }
    xdsclose(ds, 0);
  }
}

}  // namespace
}  // namespace zov::host::data

namespace zov::host::data {
namespace {

// A buffer bound as the other type than its variable's: converted as it
// moves.  Dates print with their display format; an empty column is
// numeric, so its missing values print as "."; texts read as numbers or
// dates, and as missing when they are neither.
TEST_F(HostDataEngine, BindingAsTheOtherTypeConverts) {
  lib.write("mixed",
            "d,x,empty,t,u\n"
            "1990-01-01,2.5,,\"7.25\",\"1990-01-01\"\n"
            ",3,,\"abc\",\".A\"\n");
  dataSetHandle* in = lib.open("mixed");
  ASSERT_NE(in, nullptr);
  transferList* list = nullptr;
  ASSERT_EQ(xdsilst(in, 5, &list), 0);
  char d[12], x[12], empty[4];
  double t = 0, u = 0;
  ASSERT_EQ(xdsbind(list, 1, kBindAsText, d, sizeof d), 0);
  ASSERT_EQ(xdsbind(list, 2, kBindAsText, x, sizeof x), 0);
  ASSERT_EQ(xdsbind(list, 3, kBindAsText, empty, sizeof empty), 0);
  ASSERT_EQ(xdsbind(list, 4, kBindAsNumber, &t, 8), 0);
  ASSERT_EQ(xdsbind(list, 5, kBindAsNumber, &u, 8), 0);
  ASSERT_EQ(xdsidone(list), 0);
  dataSetRequest block;
  block.dataSet = in;
  ASSERT_NE(next(&block), nullptr);
  ASSERT_EQ(xdsmvin(list), 0);
  EXPECT_EQ(std::string(d, sizeof d).substr(0, 9), "01JAN1990");
  EXPECT_EQ(std::string(x, sizeof x), "2.5         ");
  EXPECT_EQ(std::string(empty, sizeof empty), ".   ");
  EXPECT_EQ(t, 7.25);
  EXPECT_EQ(u, 10958);  // (date(1990,1,1) - date(1960,1,1)).days
  ASSERT_NE(next(&block), nullptr);
  ASSERT_EQ(xdsmvin(list), 0);
  EXPECT_EQ(std::string(d, 2), ". ");
  EXPECT_TRUE(isMissing(t));
  EXPECT_EQ(missingKind(u), 'A');
  xdsclose(in, 0);
}

}  // namespace
}  // namespace zov::host::data
