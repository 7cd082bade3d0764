// The installed host fills the slot of every service the module calls: an
// empty slot would end the step with "is not built yet" and return code
// 9999, a fault of zov that a program could reach by calling that service.
#include "host/install.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/testing.h"
#include "zov/bind/slots.h"

namespace zov::host {
namespace {

TEST(Install, EveryServiceOfTheModuleHasItsRoutine) {
  testing::liveHost host(&installAllServices);
  const hostServiceTable& table = host.rt().table();
  std::string empty;
  int services = 0;
#define ZOV_CHECK_SLOT(G, N)                                             \
  ++services;                                                            \
  if (table.groups[G] == nullptr || table.groups[G][slot::N] == nullptr) \
    empty += " " #N;
  ZOV_SERVICES(ZOV_CHECK_SLOT)
#undef ZOV_CHECK_SLOT
  EXPECT_GT(services, 100);
  // xutprep has its slot but no binding: the module never calls it.
  EXPECT_EQ(empty, " xutprep") << "services without a routine:" << empty;
}

}  // namespace
}  // namespace zov::host
