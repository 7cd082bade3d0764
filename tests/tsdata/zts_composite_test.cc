// A composite series-input object: a primary and members read group by
// group and served on the primary's index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/missing.h"
#include "tsdata/zts_accumulate.h"
#include "zts_fixture.h"

namespace zov::ztstest {
namespace {

constexpr double M = kMissing;

std::vector<std::uint64_t> bits(const std::vector<double>& v) {
  std::vector<std::uint64_t> out;
  for (double x : v) out.push_back(doubleBits(x));
  return out;
}

// Primary: Jan..Jun 1949 of region A.  Members: one from Mar to May (two
// months later, one earlier), one without region A, one from Dec 1948 to
// Jan 1949 (a month before the primary).
TEST_F(objectTest, CompositeAlignsMembersOnThePrimary) {
  lib.write("p",
            "region,date,x\nA,1949-01,1\nA,1949-02,2\nA,1949-03,3\n"
            "A,1949-04,4\nA,1949-05,5\nA,1949-06,6\n");
  lib.write("m", "region,date,y\nA,1949-03,30\nA,1949-04,40\nA,1949-05,50\n");
  lib.write("n", "region,date,z\nC,1949-01,7\n");
  lib.write("q", "region,date,w\nA,1948-12,5\nA,1949-01,6\n");
  dataSetDescription p, m, n, q;
  p.handle = lib.open("p");
  m.handle = lib.open("m");
  n.handle = lib.open("n");
  q.handle = lib.open("q");
  const std::vector<std::string> by = {"region"};
  const bool descending[] = {false};
  ASSERT_EQ(host::data::current()->setByNames(p.handle, by, descending, false),
            0);
  ZTSInSetAllocator(&o, host.session()->allocator);
  const dataSetDescription* more[] = {&m, &n, &q};
  ASSERT_EQ(ZTSInCreateMulti(&o, &p, 3, more), 0);
  entries.assign(4, seriesEntry{});
  ASSERT_EQ(o.methods->ztsSetVarList(&o, 0, nullptr, 4, entries.data()), 0);
  const dataSetHandle* handles[] = {p.handle, m.handle, n.handle, q.handle};
  for (int k = 0; k < 4; ++k) {
    ds = const_cast<dataSetHandle*>(handles[k]);
    ASSERT_EQ(o.methods->ztsDefSeries(&o, k, 0, ds, 3, 0, 0), 0) << k;
  }
  ASSERT_EQ(o.methods->ztsSetSeriesCount(&o, 4), 0);
  ASSERT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, 2), 0);
  const intervalDescriptor month = interval("MONTH");
  o.methods->ztsSetInterval(&o, &month);
  ASSERT_EQ(o.methods->ztsInReset(&o), 0);
  ASSERT_EQ(o.methods->ZTSInSetup(&o), 0);

  ASSERT_GT(o.methods->ztsNextBy(&o), 0);
  ASSERT_EQ(o.methods->ztsReadObs(&o), 0) << host.logText();
  EXPECT_EQ(o.rowsRead, 6);
  EXPECT_EQ(o.periods.size, 6);
  std::vector<double> got(6);
  ASSERT_EQ(o.methods->ztsGetSeries(&o, 0, got.data()), 0);
  EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Another member's rows cannot be handed out as the primary's rows.
  EXPECT_EQ(o.methods->ztsGetSeries(&o, 1, got.data()), zts::kNotPlaceable);
  // The member without the group is laid on the primary's rows, missing.
  ASSERT_EQ(o.methods->ztsGetSeries(&o, 2, got.data()), 0);
  EXPECT_EQ(bits(got), bits(std::vector<double>(6, M)));
  EXPECT_EQ(entries[2].values, 0);
  EXPECT_EQ(entries[2].missing, 6);

  for (int k = 0; k < 4; ++k)
    ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumNone, 0, 0, 0, k), 0) << k;
  const std::vector<std::vector<double>> want = {
      {1, 2, 3, 4, 5, 6},     // the primary
      {M, M, 30, 40, 50, M},  // two leading and one trailing fill
      {M, M, M, M, M, M},     // no group
      {6, M, M, M, M, M}};    // its first period dropped
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(o.methods->ztsGetAccSeries(&o, k, got.data()), 0) << k;
    EXPECT_EQ(bits(got), bits(want[k])) << k;
  }
  const memberAlignment& later =
      o.methods->composite->members[1].periodAlignment;
  EXPECT_EQ(later.firstOffset, 2);
  EXPECT_EQ(later.leadingFill, 2);
  EXPECT_EQ(later.trailingFill, 1);
  EXPECT_EQ(later.skip, 0);
  EXPECT_EQ(o.methods->composite->members[3].periodAlignment.skip, 1);
  double* lent = nullptr;
  ASSERT_EQ(o.methods->ztsGetAccVarPtr(&o, 1, &lent), 0);
  EXPECT_EQ(lent[2], 30);
  EXPECT_TRUE(isMissing(lent[5]));
  EXPECT_EQ(o.methods->ztsFreeCache(&o), 0);
  EXPECT_EQ(o.methods->ztsGetSeries(&o, 4, got.data()), zts::kBadCall);
  EXPECT_EQ(o.methods->ztsNextBy(&o), 0);  // no further group
  for (const dataSetDescription* d : {&p, &m, &n, &q}) xdsclose(d->handle, 0);
}

// A member grouped by fewer BY variables than the primary keeps its group
// when only the primary's later BY variables change; when that group left
// it no periods, it is read again (align result 0), whatever status the
// rewind gave.
TEST_F(objectTest, CompositeKeptGroupWithoutPeriodsIsReadAgain) {
  lib.write("p",
            "region,state,date,x\nA,X,1949-01,1\nA,X,1949-02,2\n"
            "A,Y,1949-01,3\nA,Y,1949-02,4\n");
  lib.write("m", "region,date,y\nA,1949-01,10\nA,1949-02,20\n");
  dataSetDescription p, m;
  p.handle = lib.open("p");
  m.handle = lib.open("m");
  const std::vector<std::string> by = {"region", "state"};
  const bool descending[] = {false, false};
  ASSERT_EQ(host::data::current()->setByNames(p.handle, by, descending, false),
            0);
  ZTSInSetAllocator(&o, host.session()->allocator);
  const dataSetDescription* more[] = {&m};
  ASSERT_EQ(ZTSInCreateMulti(&o, &p, 1, more), 0);
  entries.assign(2, seriesEntry{});
  static const std::int32_t kBy[] = {1, 2};
  ASSERT_EQ(o.methods->ztsSetVarList(&o, 2, kBy, 2, entries.data()), 0);
  ZTSInObject& member = o.methods->composite->members[1];
  ASSERT_EQ(member.byCount, 1);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 0, 0, p.handle, 4, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsDefSeries(&o, 1, 0, m.handle, 3, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsSetSeriesCount(&o, 2), 0);
  ASSERT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, 3), 0);
  const intervalDescriptor month = interval("MONTH");
  o.methods->ztsSetInterval(&o, &month);
  ASSERT_EQ(o.methods->ztsInReset(&o), 0);
  ASSERT_EQ(o.methods->ZTSInSetup(&o), 0);
  ASSERT_GT(o.methods->ztsNextBy(&o), 0);
  ASSERT_EQ(o.methods->ztsReadObs(&o), 0) << host.logText();
  ASSERT_GT(member.rowsRead, 0);
  // The member's group as a read that failed after its rows leaves it.
  member.periods.size = 0;
  ASSERT_GT(o.methods->ztsNextBy(&o), member.byCount);
  EXPECT_EQ(member.alignResult, 0);
  ASSERT_EQ(o.methods->ztsReadObs(&o), 0) << host.logText();
  std::vector<double> got(2);
  ASSERT_EQ(o.methods->ztsGetSeries(&o, 1, got.data()), 0);
  EXPECT_EQ(got, (std::vector<double>{10, 20}));
  xdsclose(p.handle, 0);
  xdsclose(m.handle, 0);
}

// Grouping the members by the primary's BY variables: a BY variable the
// host cannot describe is reported and answered with 16.
TEST_F(objectTest, CompositeByListThatCannotBeDescribed) {
  lib.write("p", "region,date,x\nA,1949-01,1\n");
  lib.write("m", "region,date,y\nA,1949-01,1\n");
  dataSetDescription p, m;
  p.handle = lib.open("p");
  m.handle = lib.open("m");
  ZTSInSetAllocator(&o, host.session()->allocator);
  const dataSetDescription* more[] = {&m};
  ASSERT_EQ(ZTSInCreateMulti(&o, &p, 1, more), 0);
  static const std::int32_t kNoSuchNumber[] = {99};
  EXPECT_EQ(o.methods->ztsSetVarList(&o, 1, kNoSuchNumber, 0, nullptr),
            zts::kFileFailed);
  xdsclose(p.handle, 0);
  xdsclose(m.handle, 0);
}

// A member without the primary's time ID variable: 128, and the failed
// look-up reported.
TEST_F(objectTest, CompositeMemberWithoutTheTimeId) {
  lib.write("p", "date,x\n1949-01,1\n");
  lib.write("m", "when,y\n1949-01,1\n");
  dataSetDescription p, m;
  p.handle = lib.open("p");
  m.handle = lib.open("m");
  ZTSInSetAllocator(&o, host.session()->allocator);
  const dataSetDescription* more[] = {&m};
  ASSERT_EQ(ZTSInCreateMulti(&o, &p, 1, more), 0);
  EXPECT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, 1) & zts::kMissingId,
            zts::kMissingId);
  EXPECT_TRUE(host.logContains("8001F82D")) << host.logText();
  xdsclose(p.handle, 0);
  xdsclose(m.handle, 0);
}

}  // namespace
}  // namespace zov::ztstest
