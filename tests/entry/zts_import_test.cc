// ZTSIOImport: the series-input object built over the parse context, and
// entries of resolved variable lists.
#include "entry/zts_import.h"

#include <gtest/gtest.h>

#include "host/core/testing.h"
#include "host/data/data_testing.h"
#include "host/install.h"
#include "tsdata/zts_object.h"
#include "zov/codes.h"

namespace zov {
namespace {

class ZtsImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ZTSInSetAllocator(&object, host.session()->allocator);
    lib.write("data", "x\n1\n");
    lib.write("aux", "y\n2\n");
    ASSERT_EQ(ztsMake(&proc), 0);
  }
  void TearDown() override {
    ZTSInRelease(&object);
    ztsDestroy(proc);
  }

  host::testing::liveHost host{&host::installAllServices};
  host::data::testing::tempLibrary lib;
  ZTSInObject object;
  ztsProc* proc = nullptr;
};

TEST_F(ZtsImport, WithoutContext) {
  EXPECT_NE(ZTSIOImport(&object, nullptr), 0);
  EXPECT_TRUE(host.logContains("ZTSIOImport: No ZTS_PROC context established"));
  EXPECT_EQ(host.returnCode(), kRcInternal);
  EXPECT_EQ(object.methods, nullptr);
}

TEST_F(ZtsImport, EmptyContextGivesAnObjectWithoutDataSet) {
  ASSERT_EQ(ZTSIOImport(&object, proc), 0);
  ASSERT_NE(object.methods, nullptr);
  EXPECT_EQ(object.methods->composite, nullptr);
  EXPECT_EQ(object.dataSet.handle(), nullptr);
}

// DATA= alone, or with an additional data set that gave the lists no
// variable: an object over DATA= with its names.  Once the additional data
// set gave a variable: a composite of two members, DATA= first.
TEST_F(ZtsImport, PrimaryAndAdditionalDataSets) {
  dataSetHandle* data = lib.open("data");
  dataSetHandle* aux = lib.open("aux");
  ASSERT_EQ(ztsAdd(proc->context, kDataSetKindInput, data), 0);
  ASSERT_EQ(ztsAdd(proc->context, kDataSetKindAdditional, aux), 0);
  ASSERT_EQ(ZTSIOImport(&object, proc), 0);
  EXPECT_EQ(object.methods->composite, nullptr);
  EXPECT_EQ(object.dataSet.handle(), data);
  EXPECT_EQ(
      std::string(object.dataSet.member.text, object.dataSet.member.length),
      "DATA");
  ZTSInRelease(&object);

  proc->context->head.next->variablesTaken = 1;  // the additional data set
  ASSERT_EQ(ZTSIOImport(&object, proc), 0);
  compositeRecord* c = object.methods->composite;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->memberCount, 2);
  EXPECT_EQ(object.dataSet.handle(), data);
  EXPECT_EQ(c->members[0].dataSet.handle(), data);
  EXPECT_EQ(c->members[1].dataSet.handle(), aux);
}

TEST_F(ZtsImport, VariableListEntries) {
  ztsDataSetNode node;
  node.description.handle = lib.open("data");
  resolvedVariable items[2] = {{&node, 4}, {nullptr, 7}};
  optionSlot list;
  list.type = slotVariables;
  list.value.count[0] = 2;
  list.pointer = items;
  dataSetHandle* ds = nullptr;
  int number = 0;
  EXPECT_EQ(ZTSVarListEntry(&list, 0, &ds, &number), 0);
  EXPECT_EQ(ds, node.description.handle);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(ZTSVarListEntry(&list, 1, &ds, &number), 0);
  EXPECT_EQ(ds, nullptr);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(ZTSVarListEntry(&list, 2, &ds, &number), 1);
  EXPECT_EQ(number, 7);
}

}  // namespace
}  // namespace zov
