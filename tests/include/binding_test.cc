// The binding mechanism: group-used marks, forwarding, and empty slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Filled by the capture-free lambda in EmptySlotReportsAndFails, which can reach only globals.
// Nothing clears it, so the size check of 1 counts on a single report per process.
std::vector<std::string> gUnbuilt;
int gLastCode = 0;

int fakeRcSet(int code, int) {
  gLastCode = code;
  return 0;
}

TEST(Binding, MarksItsGroupAndForwards) {
  genericRoutine supervisor[kMaxSlots] = {};
  hostServiceTable table;
  table.groups[grpSupervisor] = supervisor;
  table.install<xrcset_fn>(grpSupervisor, slot::xrcset, &fakeRcSet);
  hostContext ctx;
  ctx.services = &table;
  gModule.context = &ctx;

  // The fake returns 0, so the code kept in gLastCode is what proves the argument arrived.
  EXPECT_EQ(xrcset(1016, kRcKindPlain), 0);
  EXPECT_EQ(gLastCode, 1016);
  EXPECT_EQ(ctx.groupUsed[grpSupervisor], 1);
  EXPECT_EQ(ctx.groupUsed[grpDataSets], 0);
  // The context is a local of this test; the global pointer must not outlive it.
  gModule.context = nullptr;
}

TEST(Binding, EmptySlotReportsAndFails) {
  // Zero-filled, so the xlogprt slot is null.
  genericRoutine logprint[kMaxSlots] = {};
  hostServiceTable table;
  table.groups[grpLogPrint] = logprint;
  table.unbuilt = [](int, int, const char* name) { gUnbuilt.push_back(name); };
  hostContext ctx;
  ctx.services = &table;
  gModule.context = &ctx;

  EXPECT_EQ(xlogprt("%d", 3), -1);
  ASSERT_EQ(gUnbuilt.size(), 1u);
  EXPECT_EQ(gUnbuilt[0], "xlogprt");
  // The group is marked even though its slot was empty.
  EXPECT_EQ(ctx.groupUsed[grpLogPrint], 1);
  gModule.context = nullptr;
}

}  // namespace
}  // namespace zov
