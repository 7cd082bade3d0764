// The module's entry points, image block and descriptor, as the host reads
// them.
#include "entry/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/module_loader.h"
#include "host/core/testing.h"

namespace zov {
namespace {

using host::testing::liveHost;

// Two contexts with different kernels are passed in turn, so the checks show that each call
// overwrites all three globals and takes the kernel from the context it was given, while the
// returned marker stays the same.
TEST(Module, VazMainKeepsContextAndReturnsTheMarker) {
  hostContext first, second;
  kernelVector k1{}, k2{};
  first.kernel = &k1;
  second.kernel = &k2;
  int handle1 = 0, handle2 = 0;
  const char* m1 = vaz_main(&first, &handle1);
  EXPECT_EQ(gModule.context, &first);
  EXPECT_EQ(gModule.moduleHandle, &handle1);
  EXPECT_EQ(gModule.kernel, &k1);
  const char* m2 = vaz_main(&second, &handle2);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(gModule.context, &second);
  EXPECT_EQ(gModule.moduleHandle, &handle2);
  EXPECT_EQ(gModule.kernel, &k2);
  // The globals still point at this test's local variables, so they are cleared before those go
  // out of scope. The marker checks below do not need them.
  gModule = moduleGlobals{};

  // The marker leads to the block, and the block to the descriptor.
  EXPECT_EQ(std::memcmp(m1, "ZOV_Image_Information=\0\0", 24), 0);
  const imageInfoBlock* block = blockOfMarker(m1);
  EXPECT_EQ(block, &kImageInfoBlock);
  const auto* bytes = reinterpret_cast<const unsigned char*>(block);
  const unsigned char signature[8] = {0xFF, 0xFF, 0x72, 0x13,
                                      0x72, 0x1B, 0x72, 0x17};
  EXPECT_EQ(std::memcmp(bytes + 8, signature, 8), 0);
  // The fields are copied out of the raw bytes at fixed offsets, so a member that moves in the
  // struct fails here even if the code using it by name still compiles.
  std::uint32_t magic, eight;
  std::memcpy(&magic, bytes + 56, 4);
  std::memcpy(&eight, bytes + 60, 4);
  EXPECT_EQ(magic, 0xB0BDEBEDu);
  EXPECT_EQ(eight, 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 136), "001");
  // The block holds a pointer into itself: the one at byte 120 must equal the address of byte 144
  // of the same block.
  const void* ref;
  std::memcpy(&ref, bytes + 120, 8);
  EXPECT_EQ(ref, bytes + 144);
  EXPECT_EQ(block->descriptor, &kModuleDescriptor);
}

// The host's loader takes this module as it is, and refuses it when its
// descriptor names another module or has no procedure main routine.
imageInfoBlock gAltered{};
moduleDescriptor gAlteredDescriptor{};
// A plain function pointer carries no state, so the altered block and descriptor have to be
// globals. This routine leaves gModule untouched.
const char* alteredVazMain(hostContext*, void*) { return gAltered.marker; }

TEST(Module, TheLoaderTakesThisModuleAndRefusesAnAlteredDescriptor) {
  liveHost host;
  std::string error;
  auto module =
      host::loadedModule::attach(host.rt(), &vaz_main, &qzvercn1, &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->mainRoutine(), kModuleDescriptor.main);
  EXPECT_STREQ(module->version().product, "zovx12");
  module.reset();

  // The byte copy keeps the pointer at byte 120 aimed into the original block; only the descriptor
  // is redirected.
  std::memcpy(&gAltered, &kImageInfoBlock, sizeof gAltered);
  gAltered.descriptor = &gAlteredDescriptor;
  struct refusal {
    const char* name;
    bool withMain;
    const char* why;
  };
  const refusal kRefused[] = {
      {"zovx13  ", true, "not zovx12"},
      {"zovx12  ", false, "no procedure main routine"},
  };
  for (const refusal& r : kRefused) {
    // Each round starts from a fresh copy, so only one thing differs: the second case has the
    // right name and fails on the null main alone.
    std::memcpy(&gAlteredDescriptor, &kModuleDescriptor,
                sizeof gAlteredDescriptor);
    // The name is eight bytes padded with blanks, copied without a terminator.
    std::memcpy(gAlteredDescriptor.name, r.name, 8);
    if (!r.withMain) gAlteredDescriptor.main = nullptr;
    error.clear();
    EXPECT_EQ(host::loadedModule::attach(host.rt(), &alteredVazMain, &qzvercn1,
                                         &error),
              nullptr)
        << r.name;
    EXPECT_NE(error.find(r.why), std::string::npos) << error;
  }
  // The descriptor's second hook is the binding of the host's xmodhook.
  EXPECT_EQ(kModuleDescriptor.hook2(), 1);
  EXPECT_EQ(host.context()->groupUsed[grpHooks], 1);
  gModule = moduleGlobals{};
}

TEST(Module, VersionQueryWritesExactly208Bytes) {
  // The 16 bytes after the record are guards: any write to bytes 208 to 223 changes the 0xAB fill.
  unsigned char buffer[208 + 16];
  std::memset(buffer, 0xAB, sizeof buffer);
  EXPECT_EQ(qzvercn1(buffer), 0);
  for (std::size_t i = 208; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xAB);
  versionRecord v;
  std::memcpy(&v, buffer, sizeof v);
  EXPECT_STREQ(v.product, "zovx12");
  EXPECT_STREQ(v.release, kImageInfoBlock.release);
  EXPECT_GT(v.buildStamp, 20240000u);
}

}  // namespace
}  // namespace zov
