// The module's face towards the host: the two exported entry points and the
// constant records the host reads (module_protocol.h gives their layouts).
//
// The host calls vaz_main once after loading the module: it keeps the host
// context, the module handle and the context's kernel vector for the
// module's whole life (a second call replaces them) and returns the address
// of the image block's marker, from which the host finds the descriptor
// with the module name "zovx12  " and the procedure main routine.
// qzvercn1 copies the 208-byte version record into the host's buffer.
#pragma once

#include "zov/host_context.h"
#include "zov/module_protocol.h"

#define ZOV_EXPORT __attribute__((visibility("default")))

extern "C" {
ZOV_EXPORT const char* vaz_main(zov::hostContext* context, void* moduleHandle);
ZOV_EXPORT int qzvercn1(void* buffer);
}

namespace zov {

extern const imageInfoBlock kImageInfoBlock;
extern const moduleDescriptor kModuleDescriptor;

// The procedure main routine the descriptor carries (x12main).
void x12main(void* context, void* task, void* step, void* reserved);

// The descriptor's first and third hooks: they return 1.
int moduleHookFirst();
int moduleHookThird();

}  // namespace zov
