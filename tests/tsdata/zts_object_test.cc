// The series-input object: construction of single and composite objects,
// settings, series definitions and lookups, and BY grouping taken from a
// second object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/blank_text.h"
#include "numeric/missing.h"
#include "tests/tsdata/zts_fixture.h"
#include "zov/bind/formats.h"
#include "zov/bind/slots.h"

namespace zov::ztstest {
namespace {

using ZtsObject = objectTest;

std::string text(const char* field, int length) {
  return std::string(field, static_cast<std::size_t>(length));
}

TEST_F(ZtsObject, Construction) {
  ZTSInSetAllocator(&o, host.session()->allocator);
  ASSERT_EQ(ZTSInCreate(&o, nullptr), 0);
  ASSERT_NE(o.methods, nullptr);
  EXPECT_EQ(o.methods->composite, nullptr);
  EXPECT_EQ(o.dataSet.handle(), nullptr);
  EXPECT_NE(o.methods->ztsReadObs, nullptr);
  EXPECT_NE(o.methods->ztsSetOptionD, nullptr);
  ZTSInRelease(&o);

  // A composite over three data sets: the primary is member 0, every member
  // answers for its own data set, and settings reach them all.
  lib.write("p", "x\n1\n");
  lib.write("q", "y\n1\n");
  lib.write("r", "z\n1\n");
  dataSetDescription p, q, r;
  p.handle = lib.open("p");
  q.handle = lib.open("q");
  r.handle = lib.open("r");
  const dataSetDescription* more[] = {&q, &r};
  ASSERT_EQ(ZTSInCreateMulti(&o, &p, 2, more), 0);
  compositeRecord* c = o.methods->composite;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->owner, &o);
  ASSERT_EQ(c->memberCount, 3);
  EXPECT_EQ(c->additional, 2);
  EXPECT_EQ(o.dataSet.handle(), p.handle);
  EXPECT_EQ(c->members[0].dataSet.handle(), p.handle);
  EXPECT_EQ(c->members[2].dataSet.handle(), r.handle);
  const intervalDescriptor month = interval("MONTH");
  o.methods->ztsSetInterval(&o, &month);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(c->members[i].timeId.interval.code, kIntMonth) << i;

  // Series of the composite: each entry is owned by the member over its
  // data set; the entries owned by P, R, P, R are distributed in order.
  std::vector<seriesEntry> entries(4);
  ASSERT_EQ(o.methods->ztsSetVarList(&o, 0, nullptr, 4, entries.data()), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 0, 0, p.handle, 1, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 1, 0, r.handle, 1, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 2, 0, p.handle, 1, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 3, 0, r.handle, 1, 0, 0), 0);
  dataSetDescription other;
  other.handle = lib.open("q");
  EXPECT_EQ(o.methods->ztsDefSeries(&o, 0, 0, other.handle, 1, 0, 0),
            zts::kBadCall);
  ASSERT_EQ(o.methods->ztsSetSeriesCount(&o, 4), 0);
  EXPECT_EQ(c->members[0].seriesCount, 2);
  EXPECT_EQ(c->members[1].seriesCount, 0);
  EXPECT_EQ(c->members[2].seriesCount, 2);
  const int inOwner[] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(entries[k].indexInOwner, inOwner[k]);
  EXPECT_EQ(
      text(c->members[2].series[1].name, c->members[2].series[1].nameLength),
      "z");
  EXPECT_EQ(o.methods->ztsFindSeries(&o, -1, r.handle, 1, 0), 2);
  EXPECT_EQ(o.methods->ztsFindSeries(&o, -1, q.handle, 1, 0), 0);
  xdsclose(other.handle, 0);
  ZTSInRelease(&o);

  // No memory for the method table.
  host.failAllocation(1);
  EXPECT_EQ(ZTSInCreate(&o, nullptr), zts::kNoMemory);
}

// START, END and the extension date start unset, so that a new object
// reads every observation.
TEST_F(ZtsObject, WindowStartsUnset) {
  const ZTSInObject fresh;
  EXPECT_TRUE(notFinite(fresh.start));
  EXPECT_TRUE(notFinite(fresh.end));
  EXPECT_TRUE(notFinite(fresh.extendTo));
}

TEST_F(ZtsObject, Settings) {
  define("date,x\n1949-01,1\n", {"x"}, "date", "");
  // MONTH: the default monthly format MONYY with widths 7 and 5, found by
  // the host; DTMONTH also marks the axis as datetime.
  const intervalDescriptor month = interval("MONTH");
  o.methods->ztsSetInterval(&o, &month);
  EXPECT_EQ(text(o.timeId.formatName, o.timeId.formatNameLength), "MONYY");
  EXPECT_EQ(o.timeId.formatWidth, 7);
  EXPECT_EQ(o.timeId.formatShortWidth, 5);
  int monyy = 0;
  ASSERT_EQ(xfmfind(host.session(), "MONYY", 5, kFormatKind, nullptr, &monyy),
            0);
  EXPECT_EQ(o.timeId.formatNumber, monyy);
  EXPECT_EQ(o.timeId.datetime, 0);
  EXPECT_EQ(text(o.timeId.intervalName, o.timeId.intervalNameLength), "MONTH");
  const intervalDescriptor dtmonth = interval("DTMONTH");
  o.methods->ztsSetInterval(&o, &dtmonth);
  EXPECT_EQ(o.timeId.datetime, 1);
  // A date interval after it ends the datetime handling.
  o.methods->ztsSetInterval(&o, &month);
  EXPECT_EQ(o.timeId.datetime, 0);
  o.methods->ztsSetInterval(&o, &dtmonth);

  // DATE9.: both widths 9, text "DATE9.".
  int date = 0;
  ASSERT_EQ(xfmfind(host.session(), "DATE", 4, kFormatKind, nullptr, &date), 0);
  const formatDescription date9{9, 0, static_cast<std::uint32_t>(date)};
  EXPECT_EQ(o.methods->ztsSetIdFormat(&o, &date9), 0);
  EXPECT_EQ(o.timeId.formatSet, 1);
  EXPECT_EQ(o.timeId.formatWidth, 9);
  EXPECT_EQ(o.timeId.formatShortWidth, 9);
  EXPECT_EQ(text(o.timeId.formatText, o.timeId.formatTextLength), "DATE9.");

  // A character format cannot show a time ID: 64 and nothing changes.
  host.rt().install<xfmname_fn>(
      grpSupervisor, slot::xfmname, [](hostSession*, int, char* name) {
        std::memcpy(name, "$CHAR                           ", 32);
        return 0;
      });
  const formatDescription chars{8, 0, 1};
  EXPECT_EQ(o.methods->ztsSetIdFormat(&o, &chars), zts::kBadCall);
  EXPECT_EQ(o.timeId.formatWidth, 9);

  // An unknown statistic is stored and named UNKNOWN.
  EXPECT_EQ(o.methods->ztsSetAccumulate(&o, 14), -1);
  EXPECT_EQ(o.accumCode, 14);
  EXPECT_EQ(text(o.accumName, o.accumNameLength), "UNKNOWN");
  EXPECT_EQ(o.methods->ztsSetAccumulate(&o, kAccumAverage), 0);
  EXPECT_EQ(text(o.accumName, o.accumNameLength), "AVERAGE");

  // A BY list alone leaves the series as they were.
  const std::int32_t by[] = {3};
  seriesEntry* before = o.series;
  EXPECT_EQ(o.methods->ztsSetVarList(&o, 1, by, 0, nullptr), 0);
  EXPECT_EQ(o.byCount, 1);
  EXPECT_EQ(o.series, before);
  EXPECT_EQ(o.seriesCount, 1);
}

// The time ID: its name and label in the axis (copied to the period axis);
// cleared with -1, which keeps the name and the number for ztsIsIdVar.
TEST_F(ZtsObject, TimeIdVariable) {
  define("date,x\n1949-01,1\n", {"x"}, "date", "MONTH");
  const int date = variable("date");
  EXPECT_EQ(o.timeId.idBound, 1);
  EXPECT_EQ(text(o.timeId.idName, o.timeId.idNameLength), "date");
  EXPECT_EQ(text(o.periods.idName, o.periods.idNameLength), "date");
  EXPECT_EQ(o.periods.values, nullptr);
  EXPECT_EQ(o.methods->ztsIsIdVar(&o, nullptr, date), 1);
  EXPECT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, -1), 0);
  EXPECT_EQ(o.timeId.idBound, 0);
  EXPECT_EQ(o.methods->ztsIsIdVar(&o, ds, date), 1);
  EXPECT_EQ(o.methods->ztsIsIdVar(&o, ds, variable("x")), 0);
  // A variable the data set does not have: the host's status is reported.
  EXPECT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, 99),
            zts::kHostFailed);
  // Bound again once both axes hold values: the period axis keeps its own
  // array, size and capacity (a shared array would be freed twice).
  double own[3] = {1, 2, 3};
  double times[2] = {4, 5};
  double* const kept = o.timeId.values;
  const auto keptSize = o.timeId.size;
  o.periods.values = own;
  o.periods.size = 3;
  o.periods.capacity = 3;
  o.timeId.values = times;
  o.timeId.size = 2;
  EXPECT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, date), 0);
  EXPECT_EQ(o.periods.values, own);
  EXPECT_EQ(o.periods.size, 3);
  EXPECT_EQ(o.periods.capacity, 3);
  EXPECT_EQ(text(o.periods.idName, o.periods.idNameLength), "date");
  o.periods.values = nullptr;
  o.timeId.values = kept;
  o.timeId.size = keptSize;
}

// Set-up and reset refuse an object that is not ready: no allocator, no
// data set, no series; a null object.
TEST_F(ZtsObject, SetupAndResetRefusals) {
  ZTSInObject bare;
  bare.methods = nullptr;
  EXPECT_EQ(ZTSInSetup(&bare), 70);  // 64 + no allocator 2 + no data set 4
  bare.allocator = host.session()->allocator;
  EXPECT_EQ(ZTSInSetup(&bare), 68);
  EXPECT_EQ(ZTSInSetup(nullptr), zts::kNullObject);
  EXPECT_EQ(ztsInReset(&bare), 2);
  EXPECT_EQ(ztsInReset(nullptr), 1);
  EXPECT_EQ(ztsReadObs(&bare), zts::kBadCall);
}

// Definitions: entries filled from the variables; lookups by variable,
// kind and count; numbering; BY variables; another data set never matches.
TEST_F(ZtsObject, DefinitionsAndLookups) {
  define("date,a,b\n1949-01,1,2\n", {"a", "b", "a"}, "date", "");
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 0, 1, ds, variable("a"), 7, 8), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 2, 2, ds, variable("a"), 0, 0), 0);
  EXPECT_EQ(text(entries[1].name, entries[1].nameLength), "b");
  EXPECT_EQ(entries[0].callerValues[1], 8);
  EXPECT_EQ(entries[0].owner, &o);
  const int a = variable("a");
  EXPECT_EQ(o.methods->ztsFindSeries(&o, -1, ds, a, 0), 1);
  EXPECT_EQ(o.methods->ztsFindSeries(&o, -1, ds, a, 2), 3);
  EXPECT_EQ(o.methods->ztsFindSeries(&o, 2, ds, a, 2), 0);
  EXPECT_EQ(o.methods->ztsFindSeries(&o, -1, nullptr, a, 0), 0);
  entries[2].indexInOwner = 9;
  EXPECT_EQ(o.methods->ztsSetSeriesCount(&o, 0), 0);
  EXPECT_EQ(o.seriesCount, 3);
  EXPECT_EQ(entries[2].indexInOwner, 2);

  lib.write("other", "a\n1\n");
  dataSetHandle* other = lib.open("other");
  EXPECT_EQ(o.methods->ztsDefSeries(&o, 0, 0, other, 1, 0, 0), zts::kBadCall);
  const std::int32_t by[] = {variable("b")};
  o.methods->ztsSetVarList(&o, 1, by, 0, nullptr);
  EXPECT_EQ(o.methods->ztsHasVar(&o, ds, by[0]), 1);
  EXPECT_EQ(o.methods->ztsHasVar(&o, other, by[0]), 0);
  EXPECT_EQ(o.methods->ztsHasVar(&o, ds, a), 0);
}

// A second object takes the leading BY variables of the first that its data
// set has: grouped by (region, state), the other has only region; a partial
// match groups it by region and names state in the failure context, a full
// match is refused.  Once it has read rows, a change of state alone makes
// it stay on its group (rewound).
TEST_F(ZtsObject, ByGroupingFromAnotherObject) {
  define("region,state,date,x\nE,a,1949-01,1\nE,b,1949-01,2\n", {"x"}, "date",
         "MONTH");
  const std::vector<std::string> names = {"region", "state"};
  const bool descending[] = {false, false};
  ASSERT_EQ(host::data::current()->setByNames(ds, names, descending, false), 0);
  const std::int32_t by[] = {variable("region"), variable("state")};
  o.methods->ztsSetVarList(&o, 2, by, 0, nullptr);

  lib.write("aux", "region,date,y\nE,1949-01,5\n");
  ZTSInObject a;
  ZTSInSetAllocator(&a, host.session()->allocator);
  dataSetDescription node;
  node.handle = lib.open("aux");
  ASSERT_EQ(ZTSInCreate(&a, &node), 0);
  EXPECT_EQ(a.methods->ztsMatchBy(&a, &o, 0), zts::kByMissing);
  EXPECT_EQ(text(a.failureName, a.failureNameLength), "state");
  EXPECT_EQ(a.methods->ztsMatchBy(&a, &o, 1), 0);
  EXPECT_EQ(a.byCount, 1);
  EXPECT_EQ(a.methods->ztsMatchBy(&a, &o, 1), zts::kBadCall);  // matched once

  EXPECT_EQ(o.methods->ztsNextBy(&o), 1);
  EXPECT_EQ(a.methods->ztsAlignBy(&a, &o), 0);
  EXPECT_EQ(a.alignResult, 0);
  a.rowsRead = 1;  // as after a read of its group
  EXPECT_EQ(o.methods->ztsNextBy(&o), 2);
  EXPECT_EQ(a.methods->ztsAlignBy(&a, &o), 0);
  EXPECT_EQ(a.alignResult, -1);
  EXPECT_EQ(a.previousAlignResult, 0);
  ZTSInRelease(&a);
}

}  // namespace
}  // namespace zov::ztstest
