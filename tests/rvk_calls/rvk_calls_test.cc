// Keyed output-object calls: lookup through the class chain, the directly
// called class routines, and the failure report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "zov/codes.h"

namespace zov {
namespace {

// A small class chain of our own: each method records which one ran.
std::vector<int> gRan;

int method(void* object, void* data, int integer, int count,
           outputAttribute* entries) {
  (void)object, (void)data, (void)entries;
  gRan.push_back(integer);
  return count;  // lets a test see the entry count
}

// Parent: keys 299, 329 (bucket 1 under mask 1) and 338 (bucket 0).  Child:
// key 299 again and 164 (bucket 0).
struct fakeClasses {
  rvkMethodRecord parentClose{&method, 1}, parentAddColumn{&method, 2},
      parentAddRow{&method, 3}, childClose{&method, 10},
      childAddItem{&method, 11};
  rvkMethodEntry pAddRow{nullptr, nullptr, &parentAddRow, 329};
  rvkMethodEntry pClose{&pAddRow, nullptr, &parentClose, 299};
  rvkMethodEntry pAddColumn{nullptr, nullptr, &parentAddColumn, 338};
  const rvkMethodEntry* parentBuckets[2] = {&pAddColumn, &pClose};
  rvkMethodEntry cAddItem{nullptr, nullptr, &childAddItem, 164};
  rvkMethodEntry cClose{nullptr, nullptr, &childClose, 299};
  const rvkMethodEntry* childBuckets[2] = {&cAddItem, &cClose};
  rvkClass parent{nullptr, parentBuckets, 1, nullptr, nullptr, nullptr};
  rvkClass child{&parent, childBuckets, 1, nullptr, &method, &method};
  rvkObjectHead object{&child};
};

TEST(RvkCall, FindsTheMethodThroughTheClassChain) {
  fakeClasses f;
  struct Case {
    std::uint32_t key;
    int expected;  // the method record's integer, or -1 for no method
  };
  // 299 is in the class and its parent: the class's own method runs.  329
  // and 338 are only in the parent.  147 is nowhere.
  constexpr Case kCases[] = {
      {299, 10}, {164, 11}, {329, 3}, {338, 2}, {147, -1}};
  for (const Case& c : kCases) {
    gRan.clear();
    const int status = rvkCall(&f.object, nullptr, c.key, 0, nullptr);
    if (c.expected < 0) {
      EXPECT_EQ(status, static_cast<int>(0x80008001u)) << c.key;
      EXPECT_TRUE(gRan.empty()) << c.key;
    } else {
      ASSERT_EQ(gRan.size(), 1u) << c.key;
      EXPECT_EQ(gRan[0], c.expected) << c.key;
    }
  }
  // A class given by the caller starts the walk there: the parent's 299.
  gRan.clear();
  rvkCall(&f.object, &f.parent, 299, 0, nullptr);
  ASSERT_EQ(gRan.size(), 1u);
  EXPECT_EQ(gRan[0], 1);
  // The entries and their count reach the method unchanged.
  outputAttribute e[3] = {attrInt(272, 5), attrInt(270, 2), attrInt(103, 5)};
  EXPECT_EQ(rvkCall(&f.object, nullptr, 338, 3, e), 3);
  EXPECT_EQ(rvkCall(nullptr, nullptr, 299, 0, nullptr),
            static_cast<int>(0x80008001u));
}

TEST(RvkCall, QueryAndReleaseAreCalledDirectlyWithTheirOperation) {
  fakeClasses f;
  gRan.clear();
  outputAttribute flag = attrFlag(1334, false);
  EXPECT_EQ(rvkQuery(&f.object, 1, &flag), 1);
  EXPECT_EQ(rvkClassRelease(&f.object), 0);
  EXPECT_EQ(gRan, (std::vector<int>{2, 4}));
  // A class without the routines answers "no such method".
  rvkObjectHead bare{&f.parent};
  EXPECT_EQ(rvkQuery(&bare, 1, &flag), static_cast<int>(0x80008001u));
  EXPECT_EQ(rvkRelease(nullptr), 0);
}

TEST(RvkFailed, OnlyTheToleratedStatusLeavesTheReturnCode) {
  struct Case {
    std::uint32_t status;
    int code;  // step return code afterwards
  };
  // Facility = status AND 0x3FF800, code = status AND 0x7FF: only facility
  // 0x1F800 with code 0x35 is tolerated.
  constexpr Case kCases[] = {
      {0x8001F835u, 0},    // tolerated
      {0xC001F835u, 0},    // tolerated: other high bits do not matter
      {0x8001F836u, 120},  // same facility, other code
      {0x8000F835u, 120},  // other facility, same code
      {0x80008001u, 120},  // no such method
  };
  for (const Case& c : kCases) {
    host::testing::liveHost host;
    EXPECT_EQ(rvkTolerated(static_cast<int>(c.status)), c.code == 0);
    rvkFailed(static_cast<int>(c.status));
    EXPECT_EQ(host.returnCode(), c.code) << std::hex << c.status;
    EXPECT_FALSE(host.log().empty()) << "the status is reported in the log";
  }
}

TEST(RvkEntries, BuildersPutEachValueAtItsOffset) {
  char text[] = "rvk";
  int target = 0;
  const outputAttribute c = attrCounted(143, text, 3);
  EXPECT_EQ(c.type, 20);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.data, text);
  const outputAttribute f = attrFlag(256, true);
  std::int32_t atTwelve;
  std::memcpy(&atTwelve, reinterpret_cast<const char*>(&f) + 12, 4);
  EXPECT_EQ(atTwelve, 1);
  const outputAttribute d = attrDouble(287, 2.5);
  double atEight;
  std::memcpy(&atEight, reinterpret_cast<const char*>(&d) + 8, 8);
  EXPECT_EQ(atEight, 2.5);
  EXPECT_EQ(attrField(285, &target).value.field, &target);
  EXPECT_EQ(attrChar(273, 'c').value.character, 'c');
  EXPECT_EQ(attrText(138, 7).type, 66);
  EXPECT_EQ(attrPointer(784, &target).type, 67);
}

}  // namespace
}  // namespace zov
