// The module protocol: what the host reads of a loaded procedure module.
//
// The module exports two entry points, `vaz_main` and `qzvercn1`.  The host
// calls `vaz_main` (host context, module handle) once after loading; it
// returns the address of the marker text inside the module's
// imageInfoBlock.  From the block the host reaches the moduleDescriptor
// (name, procedure main routine, hooks).  `qzvercn1` copies the block's
// 208-byte version record into the host's buffer.  The byte layouts below are
// the protocol: the static_asserts pin every offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

struct hostContext;

// The procedure main routine: called once per procedure step with the
// host's four call arguments (context, task, step record, reserved).
using procedureMainRoutine = void (*)(void*, void*, void*, void*);
using moduleHookRoutine = int (*)();

// Exported entry points.
using vazMainEntry = const char* (*)(hostContext* context, void* moduleHandle);
using versionQueryEntry = int (*)(void* buffer);

inline constexpr char kImageMarker[] = "ZOV_Image_Information=";  // 22 chars
inline constexpr std::size_t kVersionRecordSize = 208;

// The module descriptor (80 bytes, constant).
struct moduleDescriptor {
  std::uint16_t zero;         // 0
  std::uint16_t allOnes;      // 0xFFFF
  std::uint32_t size1;        // 1024
  std::uint32_t size2;        // 1024
  char name[8];               // "zovx12  ", blank-padded, no NUL
  std::uint32_t zero2;        // 0
  procedureMainRoutine main;  // the procedure main routine
  std::uint32_t three;        // 3
  std::uint32_t code1;        // 9683
  std::uint32_t code2;        // 5434017
  std::uint32_t fifteen;      // 15
  moduleHookRoutine hook1;    // returns 1
  moduleHookRoutine hook2;    // the binding of the host's xmodhook
  moduleHookRoutine hook3;    // returns 1
  std::uint64_t three64;      // 3
};
static_assert(sizeof(moduleDescriptor) == 80);
static_assert(offsetof(moduleDescriptor, name) == 12);
static_assert(offsetof(moduleDescriptor, main) == 24);
static_assert(offsetof(moduleDescriptor, three) == 32);
static_assert(offsetof(moduleDescriptor, hook1) == 48);
static_assert(offsetof(moduleDescriptor, hook2) == 56);
static_assert(offsetof(moduleDescriptor, hook3) == 64);
static_assert(offsetof(moduleDescriptor, three64) == 72);

// The version record that qzvercn1 copies (208 bytes).
struct versionRecord {
  const char* product;       // module name, "zovx12"
  const char* release;       // release text, e.g. "0.1.0"
  const char* buildDate;     // build date text
  const char* description;   // one line saying what the module is
  std::uint32_t buildStamp;  // build time stamp
  std::uint32_t reserved0;
  unsigned char reserved[168];
};
static_assert(sizeof(versionRecord) == kVersionRecordSize);

// The image information block (368 bytes, constant).
struct imageInfoBlock {
  void (*emptyRoutine)();              // 0: returns at once
  unsigned char signature[8];          // 8: FF FF 72 13 72 1B 72 17
  unsigned char zero16[16];            // 16
  char marker[24];                     // 32: kImageMarker and two NULs
  std::uint32_t magic;                 // 56: 0xB0BDEBED
  std::uint32_t eight;                 // 60: 8
  char release[24];                    // 64: release text, NUL-terminated
  char buildDate[24];                  // 88: build date text, NUL-terminated
  std::uint64_t zero112;               // 112
  const void* descriptorReference;     // 120: address of offset 144
  const void* versionTexts;            // 128: the area of version texts
  char revision[8];                    // 136: "001", NUL-padded
  const moduleDescriptor* descriptor;  // 144
  std::uint64_t zero152;               // 152
  versionRecord version;               // 160
};
static_assert(sizeof(imageInfoBlock) == 368);
static_assert(offsetof(imageInfoBlock, marker) == 32);
static_assert(offsetof(imageInfoBlock, magic) == 56);
static_assert(offsetof(imageInfoBlock, release) == 64);
static_assert(offsetof(imageInfoBlock, descriptorReference) == 120);
static_assert(offsetof(imageInfoBlock, revision) == 136);
static_assert(offsetof(imageInfoBlock, descriptor) == 144);
static_assert(offsetof(imageInfoBlock, version) == 160);

// The block that holds a marker returned by vaz_main.
inline const imageInfoBlock* blockOfMarker(const char* marker) {
  return reinterpret_cast<const imageInfoBlock*>(
      marker - offsetof(imageInfoBlock, marker));
}

}  // namespace zov
