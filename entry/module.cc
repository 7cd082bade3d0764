/*
 * Puts together the constant records the host reads and exports the two C functions that give them
 * out. The image block holds the address of the descriptor, and the descriptor those of x12main
 * and the hooks, so the marker that vaz_main returns leads to all of them. gModule, filled here,
 * is where entry/parse.cc later takes the module handle for its callbacks.
 */
#include "entry/module.h"

#include <cstring>

#include "zov/bind/hooks.h"

#ifndef ZOV_RELEASE
#define ZOV_RELEASE "0.1.0"
#endif

namespace zov {
namespace {

void emptyRoutine() {}

// The version texts: the record holds their addresses.
struct versionTexts {
  char product[8];
  char release[24];
  char buildDate[24];
  char description[64];
};
constexpr versionTexts kVersionTexts = {
    "zovx12", ZOV_RELEASE, __DATE__,
    "X12/X13 seasonal adjustment procedure module"};

constexpr std::uint32_t buildStamp() {
  // The build date as yyyymmdd, from __DATE__ ("Mmm dd yyyy").
  constexpr const char* d = __DATE__;
  constexpr const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::uint32_t month = 0;
  // m counts from 0, so "Mar" matches at m = 2 and stores 3.
  for (std::uint32_t m = 0; m < 12; ++m)
    if (d[0] == months[3 * m] && d[1] == months[3 * m + 1] &&
        d[2] == months[3 * m + 2])
      month = m + 1;
  // __DATE__ pads a one-digit day with a blank, which must count as 0: " 7" gives 0 * 10 + 7 = 7.
  std::uint32_t day =
      (d[4] == ' ' ? 0 : static_cast<std::uint32_t>(d[4] - '0')) * 10 +
      static_cast<std::uint32_t>(d[5] - '0');
  std::uint32_t year = 0;
  for (int k = 7; k < 11; ++k)
    year = year * 10 + static_cast<std::uint32_t>(d[k] - '0');
  return year * 10000 + month * 100 + day;
}

}  // namespace

int moduleHookFirst() { return 1; }
int moduleHookThird() { return 1; }

const moduleDescriptor kModuleDescriptor = {
    0,
    0xFFFF,
    1024,
    1024,
    {'z', 'o', 'v', 'x', '1', '2', ' ', ' '},
    0,
    &x12main,
    3,
    9683,
    5434017,
    15,
    &moduleHookFirst,
    &xmodhook,
    &moduleHookThird,
    3};

const imageInfoBlock kImageInfoBlock = {
    &emptyRoutine,
    {0xFF, 0xFF, 0x72, 0x13, 0x72, 0x1B, 0x72, 0x17},
    {},
    "ZOV_Image_Information=",
    0xB0BDEBEDu,
    8,
    ZOV_RELEASE,
    __DATE__,
    0,
    &kImageInfoBlock.descriptor,
    &kVersionTexts,
    "001",
    &kModuleDescriptor,
    0,
    {kVersionTexts.product,
     kVersionTexts.release,
     kVersionTexts.buildDate,
     kVersionTexts.description,
     buildStamp(),
     0,
     {}}};

}  // namespace zov

extern "C" const char* vaz_main(zov::hostContext* context, void* moduleHandle) {
  zov::gModule.context = context;
  zov::gModule.moduleHandle = moduleHandle;
  zov::gModule.kernel = context != nullptr ? context->kernel : nullptr;
  return zov::kImageInfoBlock.marker;
}

extern "C" int qzvercn1(void* buffer) {
  // No length is passed, so the buffer must have room for kVersionRecordSize bytes. The copied
  // text pointers lead into kVersionTexts and hold while the module stays loaded.
  std::memcpy(buffer, &zov::kImageInfoBlock.version, zov::kVersionRecordSize);
  return 0;
}
