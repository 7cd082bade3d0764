// dsnext and dswrite: the read and write sequences over the request block,
// first against a scripted data set, then against the host's CSV engine.
#include "tsdata/dataset_access.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

// What the host services saw.
struct calls {
  std::vector<int> rqstStatus, rqstMode;
  int moveIn = 0, moveOut = 0, byGet = 0;
};
calls gCalls;

int fakeRqst(dataSetRequest*, int status, int mode) {
  gCalls.rqstStatus.push_back(status);
  gCalls.rqstMode.push_back(mode);
  return status;
}
int fakeMoveIn(transferList*, int) { return ++gCalls.moveIn, 0; }
int fakeMoveOut(transferList*, int) { return ++gCalls.moveOut, 0; }

// A data set whose read routine answers a scripted status and whose write
// routine records what it wrote.
struct scriptedSet : dataSetHandle {
  dataSetRequestRoutine table[kRequestRoutineCount] = {};
  int status = 0;
  bool clearCount = false;  // the routine clears the count-and-report flag
  unsigned char row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char stale[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  unsigned char out[8] = {};
  int reads = 0, writes = 0;
  unsigned char byRow[8] = {7};
};
scriptedSet* gSet = nullptr;

int scriptedRead(dataSetRequest* block) {
  ++gSet->reads;
  if (gSet->clearCount) block->flags &= ~kRequestCountAndReport;
  block->observation = gSet->status == 0 ? gSet->row : nullptr;
  return gSet->status;
}
int scriptedWrite(dataSetRequest*) { return ++gSet->writes, gSet->status; }
int fakeByGet(dataSetRequest*) {
  ++gCalls.byGet;
  gSet->byObservation = gSet->byRow;
  return 0;
}

class TsdataAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = {};
    host.rt().install<xdsrqst_fn>(grpUtility, slot::xdsrqst, &fakeRqst);
    host.rt().install<xdsmvin_fn>(grpDataSets, slot::xdsmvin, &fakeMoveIn);
    host.rt().install<xdsmvout_fn>(grpDataSets, slot::xdsmvout, &fakeMoveOut);
    host.rt().install<XBYGET_fn>(grpDataSets, slot::XBYGET, &fakeByGet);
    set.table[kRoutineRead] = &scriptedRead;
    set.table[kRoutineWrite] = &scriptedWrite;
    set.requestRoutines = set.table;
    set.observationLength = 8;
    set.currentObservation = set.stale;  // what a previous read left
    gSet = &set;
    block.dataSet = &set;
    list.dataSet = &set;
  }
  host::testing::liveHost host;
  scriptedSet set;
  dataSetRequest block;
  transferList list;
};

TEST_F(TsdataAccess, ReadStatuses) {
  struct readCase {
    const char* name;
    int status;
    bool clearCount;
    std::uint32_t flags;
    bool observation;    // dsnext gives the row
    int rqst;            // xdsrqst calls (mode 1)
    std::int64_t count;  // observations counted
  };
  const readCase kCases[] = {
      {"read", 0, false, 0, true, 0, 1},
      {"end of the data", kEndOfData, false, 0, false, 1, 0},
      // A failure gives no observation, not the one read before.
      {"failure", -5, false, 0, false, 1, 0},
      {"failure not to be reported", -5, true, 0, false, 0, 0},
      {"read not to be counted", 0, true, 0, true, 0, 0},
      {"read with a pending condition", 0, false, kDataSetPending, true, 1, 1},
  };
  for (const readCase& c : kCases) {
    SCOPED_TRACE(c.name);
    gCalls = {};
    set.status = c.status;
    set.clearCount = c.clearCount;
    set.flags = c.flags;
    set.observationsRead = 0;
    set.currentObservation = set.stale;
    unsigned char* obs = dsnext(&block, &list);
    EXPECT_EQ(obs, c.observation ? set.row : nullptr);
    EXPECT_EQ(set.currentObservation, obs);
    EXPECT_EQ(set.lastStatus, c.status);
    EXPECT_EQ(block.requestCode, kRequestNext);
    EXPECT_EQ(static_cast<int>(gCalls.rqstStatus.size()), c.rqst);
    if (c.rqst > 0) {
      EXPECT_EQ(gCalls.rqstStatus[0], c.status);
      EXPECT_EQ(gCalls.rqstMode[0], 1);
    }
    EXPECT_EQ(set.observationsRead, c.count);
    EXPECT_EQ(gCalls.moveIn, c.observation ? 1 : 0);
  }
}

TEST_F(TsdataAccess, ByReaderNullHandleAndMovers) {
  // Read through the BY-group reader: the request routine is not called and
  // nothing is counted.
  set.flags = kDataSetByReader;
  EXPECT_EQ(dsnext(&block, &list), set.byRow);
  EXPECT_EQ(gCalls.byGet, 1);
  EXPECT_EQ(set.reads, 0);
  EXPECT_EQ(set.observationsRead, 0);

  // No data set: nothing is read; a write still moves the buffers.
  dataSetRequest none;
  EXPECT_EQ(dsnext(&none, &list), nullptr);
  dswrite(&none, &list);
  EXPECT_EQ(gCalls.moveOut, 1);
  EXPECT_EQ(set.writes, 0);

  // A list with its own mover: the mover gets the current observation.
  struct recordingMover : transferMover {
    transferList* owner = nullptr;
    std::vector<void*> args;
  } mover;
  mover.routine = [](transferMover* self) {
    auto* m = static_cast<recordingMover*>(self);
    m->args.assign(m->owner->moverArgs, m->owner->moverArgs + 3);
  };
  mover.owner = &list;
  list.mover = &mover;
  list.flags = kListInputMover | kListOutputMover;
  set.flags = 0;
  set.status = 0;
  gCalls.moveIn = 0;
  ASSERT_EQ(dsnext(&block, &list), set.row);
  EXPECT_EQ(mover.args[0], set.row);
  EXPECT_EQ(mover.args[1], nullptr);
  EXPECT_EQ(gCalls.moveIn, 0);
  scriptedSet second;
  list.second = &second;
  second.currentObservation = second.row;
  dswrite(&block, &list);
  EXPECT_EQ(mover.args[0], nullptr);
  EXPECT_EQ(mover.args[1], set.currentObservation);
  EXPECT_EQ(mover.args[2], second.row);
}

TEST_F(TsdataAccess, WriteStatuses) {
  // The caller's observation is copied into the data set's before the write.
  set.currentObservation = set.out;
  block.observation = set.row;
  set.status = 0;
  set.flags = kDataSetPending;  // status 0 but a pending condition
  dswrite(&block, &list);
  EXPECT_EQ(std::memcmp(set.out, set.row, 8), 0);
  EXPECT_EQ(set.writes, 1);
  ASSERT_EQ(gCalls.rqstMode.size(), 1u);
  EXPECT_EQ(gCalls.rqstMode[0], 4);
  set.flags = 0;
  set.status = -3;  // a failed write goes to the host and does not stop us
  dswrite(&block, &list);
  EXPECT_EQ(set.writes, 2);
  ASSERT_EQ(gCalls.rqstStatus.size(), 2u);
  EXPECT_EQ(gCalls.rqstStatus[1], -3);
}

// The CSV engine end to end: observations read through an input transfer
// list with dsnext and written through an output list with dswrite come
// back identical, to the last bit.
TEST(TsdataAccessHost, RoundTripThroughTheHost) {
  host::testing::liveHost host(&host::installDataServices);
  host::data::testing::tempLibrary lib;
  lib.write("series",
            "date,sales,region\n"
            "1949-01,112,\"01\"\n"
            "1949-02,0.30000000000000004,East\n"
            "1949-03,.B,West\n"
            "1949-04,,\n");
  dataSetHandle* in = lib.open("series");
  ASSERT_NE(in, nullptr) << host.logText();
  dataSetHandle* out = lib.open("copy", kOpenOutput);
  ASSERT_NE(out, nullptr);
  struct row {
    double date, sales;
    char region[4];
  } r{};
  transferList* inList = nullptr;
  transferList* outList = nullptr;
  ASSERT_EQ(xdsilst(in, 3, &inList), 0);
  ASSERT_EQ(xdsbind(inList, 1, 0, &r.date, 8), 0);
  ASSERT_EQ(xdsbind(inList, 2, 0, &r.sales, 8), 0);
  ASSERT_EQ(xdsbind(inList, 3, 0, r.region, 4), 0);
  ASSERT_EQ(xdsidone(inList), 0);
  ASSERT_EQ(xdsolst(out, 3, 32, &outList), 0);
  void* buffers[] = {&r.date, &r.sales, r.region};
  int lengths[] = {8, 8, 4};
  for (int k = 0; k < 3; ++k) {
    variableDescription d;
    ASSERT_EQ(xdsvinfo(in, k + 1, &d), 0);
    ASSERT_EQ(xdsdefv(outList, &d, 0, buffers[k], lengths[k]), 0);
  }
  ASSERT_EQ(xdsodone(outList), 0);
  dataSetRequest readBlock, writeBlock;
  readBlock.dataSet = in;
  writeBlock.dataSet = out;
  std::vector<std::uint64_t> first;
  std::vector<std::string> regions;
  while (dsnext(&readBlock, inList) != nullptr) {
    first.push_back(std::bit_cast<std::uint64_t>(r.date));
    first.push_back(std::bit_cast<std::uint64_t>(r.sales));
    regions.emplace_back(r.region, 4);
    dswrite(&writeBlock, outList);
  }
  EXPECT_EQ(in->observationsRead, 4);
  ASSERT_EQ(xdsclose(out, 0), 0);
  ASSERT_EQ(xdsclose(in, 0), 0);

  dataSetHandle* again = lib.open("copy");
  ASSERT_NE(again, nullptr) << lib.read("copy");
  variableDescription d;
  ASSERT_EQ(xdsvinfo(again, 1, &d), 0);
  EXPECT_EQ(
      std::string(d.formatName, static_cast<std::size_t>(d.formatNameLength)),
      "MONYY");
  transferList* list = nullptr;
  ASSERT_EQ(xdsilst(again, 3, &list), 0);
  xdsbind(list, 1, 0, &r.date, 8);
  xdsbind(list, 2, 0, &r.sales, 8);
  xdsbind(list, 3, 0, r.region, 4);
  xdsidone(list);
  dataSetRequest block;
  block.dataSet = again;
  std::vector<std::uint64_t> second;
  std::vector<std::string> regions2;
  while (dsnext(&block, list) != nullptr) {
    second.push_back(std::bit_cast<std::uint64_t>(r.date));
    second.push_back(std::bit_cast<std::uint64_t>(r.sales));
    regions2.emplace_back(r.region, 4);
  }
  EXPECT_EQ(second, first) << lib.read("copy");
  EXPECT_EQ(regions2, regions);
  xdsclose(again, 0);
}

}  // namespace
}  // namespace zov
