/*
 * Registers a custom interval's data set, then prints the results of name lookup, table load and
 * full parse; only the option setting is asserted.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "host/data/testing.h"
#include "host_fixture.h"
#include "interval/custom.h"
namespace zov {
TEST(Dbg, X) {
  intervalHost h;
  host::data::testing::tempLibrary lib;
  lib.write("mycal", "begin,season\n0,1\n31,2\n60,3\n91,4\n");
  ASSERT_TRUE(h.live().setOption("INTERVALDS", "(MyCal=testlib.mycal MY_CAL=TESTLIB.MYCAL EMPTY=TESTLIB.EMPTY)"));
  printf("cintname %d\n", cintname("MYCAL", 5));
  // Filled by hand so cintload runs before, and apart from, zintprs; nameLength must match the
  // bytes copied.
  extendedInterval x; x.interval.code = 65; x.interval.kind='d'; x.interval.multiplier=1;
  memcpy(x.interval.name, "MYCAL", 5); x.interval.nameLength = 5;
  customIntervalTable* t = nullptr;
  printf("load %d %p\n", cintload(&x, &t), (void*)t);
  intervalDescriptor d;
  printf("prs %d\n", zintprs("MYCAL", -1, &d));
  // Printed last, to follow all three calls.
  printf("%s\n", h.live().logText().c_str());
}
}
