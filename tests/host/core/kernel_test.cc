// The kernel vector, raises and non-local exits, steps, and the module
// loader's checks.
#include <gtest/gtest.h>

#include <cstring>

#include "host/core/module_loader.h"
#include "host/core/testing.h"
#include "zov/bind/session.h"
#include "zov/codes.h"

namespace zov::host {
namespace {

using testing::liveHost;

// In these tests control does not come back from here. The raise leaves as a C++ exception whose
// type tells who dealt with it: conditionUnwind after a kernel handler accepted, engineJump from a
// step handler that throws, floatingException when neither ended it.
void raise(kernelVector* k, std::uint32_t code) {
  kernelSystemObject* s = k->kernelSystem(k);
  const std::uint64_t marker = kRaiseMarker;
  s->raise(code, 0, 1, &marker, kRaiseMarker);
}

int declineAll(kernelConditionObject*, void*, std::uint32_t, void*) {
  return kConditionDecline;
}
// The result of passOn is dropped, so this handler answers accepted whatever that call returns.
int unwindAll(kernelConditionObject* h, void* record, std::uint32_t code,
              void* extra) {
  h->passOn(h, record, code, extra);
  return kConditionAccepted;
}
int gStepHandlerCodes = 0;
// Returns normally, so the raise carries on and ends in floatingException. The code goes to a
// global because a plain function pointer cannot capture the test's locals.
int stepHandlerReturns(hostConditionRecord* r) {
  gStepHandlerCodes = static_cast<int>(r->code);
  return static_cast<int>(0x8000301Fu);
}
int stepHandlerJumps(hostConditionRecord* r) {
  engineJump e;
  e.code = r->code;
  throw e;
}

TEST(Kernel, RaiseGoesThroughHandlersNewestFirst) {
  liveHost host;
  kernelVector* k = host.rt().kernel();
  kernelConditionObject* c = k->kernelConditions(k);
  int outer = 0, inner = 0;
  // The ints serve only as distinct addresses: the pointer given here comes back as the record in
  // conditionUnwind, which shows which handler accepted.
  void* h1 = c->registerHandler(c, &unwindAll, &outer, 0);
  void* h2 = c->registerHandler(c, &declineAll, &inner, 0);
  // A try block instead of EXPECT_THROW, because the fields of the exception are checked too.
  try {
    raise(k, kFloatOverflow);
    FAIL();
  } catch (const conditionUnwind& e) {
    EXPECT_EQ(e.record, &outer);  // the declining newer one passed it on
    EXPECT_EQ(e.code, kFloatOverflow);
  }
  // Both must go before the next part: the outer handler accepts, so a later raise would end with
  // it again.
  c->removeHandler(c, h1);
  c->removeHandler(c, h2);
  c->removeHandler(c, nullptr);  // unknown handles are ignored
  // No kernel handler: the step handler hears of it, then the raise leaves.
  hostCallback* cb = nullptr;
  xcbmake(&stepHandlerReturns, &cb, host.session(), nullptr);
  xcbcond(cb);
  EXPECT_THROW(raise(k, kNegativeBase), floatingException);
  EXPECT_EQ(gStepHandlerCodes, static_cast<int>(kNegativeBase));
  EXPECT_TRUE(host.logContains("negative number raised"));
  // A step handler that jumps (the engine is running).
  xcbmake(&stepHandlerJumps, &cb, host.session(), nullptr);
  xcbcond(cb);
  EXPECT_THROW(raise(k, kFloatOverflow), engineJump);
}

void stepThatThrows(void*, void*, void*, void*) {
  floatingException e;
  e.code = kFloatOverflow;
  throw e;
}
// The final kRcOk does not hide the earlier failure, so runStep reports kRcOutputCall.
void stepThatFailsThenSucceeds(void*, void*, void* step, void*) {
  EXPECT_NE(step, nullptr);
  xrcset(kRcOutputCall, kRcKindPlain);
  xrcset(kRcOk, kRcKindPlain);
}

TEST(Kernel, RunStepContainsWhatReachesTheHost) {
  liveHost host;
  EXPECT_EQ(host.rt().runStep(&stepThatThrows), kRcInternal);
  EXPECT_TRUE(host.logContains("floating-point overflow")) << host.logText();
  // Same runtime as the step before, yet the result is this step's own code and not the
  // kRcInternal left by the first.
  EXPECT_EQ(host.rt().runStep(&stepThatFailsThenSucceeds), kRcOutputCall);
}

TEST(Kernel, WorkAreasOptionsAfterTrapConverters) {
  liveHost host;
  kernelVector* k = host.rt().kernel();
  kernelWorkAreaRequest request;
  kernelWorkAreaObject* area =
      k->kernelWorkArea(k, &request, 0, "seatsLibraryStructure");
  ASSERT_NE(area, nullptr);
  auto* mem =
      static_cast<unsigned char*>(area->allocate(area, 138056, kWorkAreaFlags));
  ASSERT_NE(mem, nullptr);
  // The first and last byte (138056 - 1 = 138055) stand for the whole block being zero-filled.
  EXPECT_EQ(mem[0], 0);
  EXPECT_EQ(mem[138055], 0);
  area->release(area);
  // Creating the work area counts as the first allocation, so the second, the block inside it, is
  // the one that fails.
  host.failAllocation(2);
  area = k->kernelWorkArea(k, &request, 0, "seasigexWorkArea");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->allocate(area, 93528, kWorkAreaFlags), nullptr);
  EXPECT_EQ(xcdpend(), kStatusNoMemory);
  // The area object exists even though its block was refused, so it still has to be released.
  area->release(area);

  std::int32_t word = 5;
  EXPECT_EQ(k->kernelAfterTrap(kAfterTrapCode, &word, kAfterTrapFlags), 0);
  EXPECT_EQ(word, 0);

  // UTF-8 <-> UTF-16, with refusals for what does not fit or is invalid.
  const textConverters* tc = host.context()->converters;
  char16_t wide[8];
  // Lengths are in code units: three UTF-8 bytes become two UTF-16 units.
  EXPECT_EQ(tc->textToUtf16("a\xC3\xA9", 3, wide, 8), 2);  // "aé"
  EXPECT_EQ(wide[1], u'\u00E9');
  EXPECT_EQ(tc->textToUtf16("abc", 3, wide, 2), -1);
  // A lead byte with no continuation byte after it.
  EXPECT_EQ(tc->textToUtf16("\xC3", 1, wide, 8), -1);
  char narrow[8];
  EXPECT_EQ(tc->utf16ToText(u"\u00E9x", 2, narrow, 8), 3);
  EXPECT_EQ(std::string(narrow, 3), "\xC3\xA9x");
  // A high surrogate without its low half has no UTF-8 form.
  const char16_t lone[1] = {0xD800};
  EXPECT_EQ(tc->utf16ToText(lone, 1, narrow, 8), -1);
  kernelTextConverterObject* conv = k->kernelTextConverter(k);
  int len = -1;
  EXPECT_EQ(conv->convert(conv, u"SEATS", 5, narrow, 8, &len), 0);
  EXPECT_EQ(std::string(narrow, len), "SEATS");
  // Unlike utf16ToText, which answers only -1, this converter reports failure and still sets the
  // length, here to the full buffer of 4.
  EXPECT_NE(conv->convert(conv, u"0123456789", 10, narrow, 4, &len), 0);
  EXPECT_EQ(len, 4);
}

// Static, so the returned address stays valid after the call.
void* loadGood(kernelContextObject*, std::int32_t*) {
  static int component = 7;
  return &component;
}
void* loadBad(kernelContextObject*, std::int32_t* status) {
  *status = static_cast<std::int32_t>(0x8001C80Bu);
  return nullptr;
}

TEST(Kernel, ExtensionsLoadIntoContextObjects) {
  liveHost host;
  kernelVector* k = host.rt().kernel();
  host.rt().addExtension(u"qzecintc", &loadGood);
  host.rt().addExtension(u"broken", &loadBad);
  kernelContextObject* ctx = xctxnew(0, 0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->marker, kContextMarker);
  EXPECT_NE(k->kernelLoadExtension(k, u"qzecintc", 8, ctx), nullptr);
  std::int32_t status = 0;
  EXPECT_EQ(k->kernelLoadExtension(k, u"broken", 6, ctx), nullptr);
  // The loader's own status is kept in the context; the next failed load replaces it with
  // kStatusNoSuchName.
  ctx->lastError(ctx, &status);
  EXPECT_EQ(status, static_cast<std::int32_t>(0x8001C80Bu));
  EXPECT_EQ(k->kernelLoadExtension(k, u"nothere", 7, ctx), nullptr);
  ctx->lastError(ctx, &status);
  EXPECT_EQ(status, kStatusNoSuchName);
  EXPECT_TRUE(host.logContains("extension nothere is not available"));
  ctx->release(ctx);
}

// A module linked into the test, to check the loader's refusals.
imageInfoBlock gFakeBlock{};
moduleDescriptor gFakeDescriptor{};
void fakeMain(void*, void*, void*, void*) {}
// The loader gets no other pointer to the block, so it finds the descriptor starting from this
// marker address.
const char* fakeVazMain(hostContext*, void*) { return gFakeBlock.marker; }
int fakeVersion(void* buffer) {
  std::memcpy(buffer, &gFakeBlock.version, kVersionRecordSize);
  return 0;
}

// Each attach gets one check further than the last: the marker is missing, then the name is wrong,
// then both are right. The fakes are globals, so every correction stays in place for the next
// call.
TEST(ModuleLoader, ChecksMarkerAndName) {
  liveHost host;
  std::string error;
  gFakeBlock.descriptor = &gFakeDescriptor;
  gFakeDescriptor.main = &fakeMain;
  EXPECT_EQ(loadedModule::attach(host.rt(), &fakeVazMain, &fakeVersion, &error),
            nullptr);
  EXPECT_NE(error.find("marker"), std::string::npos);
  std::memcpy(gFakeBlock.marker, kImageMarker, sizeof kImageMarker);
  // Names are eight characters padded with blanks, copied without a terminator.
  std::memcpy(gFakeDescriptor.name, "zovx13  ", 8);
  EXPECT_EQ(loadedModule::attach(host.rt(), &fakeVazMain, &fakeVersion, &error),
            nullptr);
  EXPECT_NE(error.find("not zovx12"), std::string::npos);
  std::memcpy(gFakeDescriptor.name, "zovx12  ", 8);
  gFakeBlock.version.release = "9.9";
  auto m = loadedModule::attach(host.rt(), &fakeVazMain, &fakeVersion, &error);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mainRoutine(), &fakeMain);
  EXPECT_STREQ(m->version().release, "9.9");
  EXPECT_EQ(loadedModule::open(host.rt(), "/nonexistent/libzovx12.so", &error),
            nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(ModuleLoader, Candidates) {
  // A value inherited from the environment would change the list, so it is cleared before the
  // defaults are counted.
  unsetenv("ZOV_MODULE_PATH");
  auto c = moduleCandidates("/opt/zov/bin/zov");
  ASSERT_EQ(c.size(), 4u);
  // The program's own folder is joined with a relative step and left unresolved.
  EXPECT_EQ(c[0], "/opt/zov/bin/../entry/libzovx12.so");
  EXPECT_EQ(c[3], "libzovx12.so");
  setenv("ZOV_MODULE_PATH", "/tmp", 1);
  c = moduleCandidates("/opt/zov/bin/zov");
  EXPECT_EQ(c[0], "/tmp/libzovx12.so");
  // The environment belongs to the whole process, so later tests would otherwise see /tmp.
  unsetenv("ZOV_MODULE_PATH");
}

}  // namespace
}  // namespace zov::host
