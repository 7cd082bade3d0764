// The module's entry points, image block and descriptor, as the host reads
// them.
#include "entry/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/testing.h"

namespace zov {
namespace {

using host::testing::liveHost;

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
  gModule = moduleGlobals{};

  // The marker leads to the block, and the block to the descriptor.
  EXPECT_EQ(std::memcmp(m1, "ZOV_Image_Information=\0\0", 24), 0);
  const imageInfoBlock* block = blockOfMarker(m1);
  EXPECT_EQ(block, &kImageInfoBlock);
  const auto* bytes = reinterpret_cast<const unsigned char*>(block);
  const unsigned char signature[8] = {0xFF, 0xFF, 0x72, 0x13,
                                      0x72, 0x1B, 0x72, 0x17};
  EXPECT_EQ(std::memcmp(bytes + 8, signature, 8), 0);
  std::uint32_t magic, eight;
  std::memcpy(&magic, bytes + 56, 4);
  std::memcpy(&eight, bytes + 60, 4);
  EXPECT_EQ(magic, 0xB0BDEBEDu);
  EXPECT_EQ(eight, 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 136), "001");
  const void* ref;
  std::memcpy(&ref, bytes + 120, 8);
  EXPECT_EQ(ref, bytes + 144);
  EXPECT_EQ(block->descriptor, &kModuleDescriptor);
}

TEST(Module, DescriptorFields) {
  const moduleDescriptor& d = kModuleDescriptor;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
  EXPECT_EQ(std::memcmp(bytes + 12, "zovx12  ", 8), 0);  // no NUL
  EXPECT_EQ(bytes[20], 0);  // the field after the name
  EXPECT_EQ(d.allOnes, 0xFFFF);
  EXPECT_EQ(d.size1, 1024u);
  EXPECT_EQ(d.size2, 1024u);
  EXPECT_EQ(d.three, 3u);
  EXPECT_EQ(d.code1, 9683u);
  EXPECT_EQ(d.code2, 5434017u);
  EXPECT_EQ(d.fifteen, 15u);
  EXPECT_EQ(d.three64, 3u);
  EXPECT_EQ(d.hook1(), 1);
  EXPECT_EQ(d.hook3(), 1);
  // The second hook is the binding of the host's xmodhook.
  liveHost host;
  EXPECT_EQ(d.hook2(), 1);
  EXPECT_EQ(host.context()->groupUsed[grpHooks], 1);
}

TEST(Module, VersionQueryWritesExactly208Bytes) {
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
