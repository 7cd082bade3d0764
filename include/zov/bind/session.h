// Bindings of the host session's services: memory pools, callbacks, named
// session objects, message texts, context objects and the session polls.
// (xmpdel, xmprealloc, xmpmake, xnofind and xnoname belong to the supervisor
// group but are bound here with their families.  xstupper, xstint, xnumput
// and xfmnorm of the session group are bound in formats.h.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "zov/bind/binding.h"
#include "zov/bind/supervisor.h"
#include "zov/host_context.h"
#include "zov/kernel.h"

namespace zov {

// ---- memory pools -----------------------------------------------------------
// A pool is a memory-operations object (allocatorOps): its own first routine
// allocates and its second releases, so a pool goes wherever an allocator
// does.  Blocks are zero-filled.  A failed allocation returns null and leaves
// the condition kStatusNoMemory pending (xcdpend).

// xmpnew(&pool, 0, 1024, flags, session) -> status; negative when no pool
// was made (the pool is then null).
using xmpnew_fn = int(allocatorOps** pool, int zero, int blockSize,
                      std::uint32_t flags, hostSession* session);
inline int xmpnew(allocatorOps** pool, int zero, int blockSize,
                  std::uint32_t flags, hostSession* session) {
  return ZOV_BOUND(grpSession, xmpnew)
      .orFail(kStatusBadArgument, pool, zero, blockSize, flags, session);
}

// xmpmake(0, 1024, flags) -> a new pool, or null.
using xmpmake_fn = allocatorOps*(int zero, int blockSize, std::uint32_t flags);
inline allocatorOps* xmpmake(int zero, int blockSize, std::uint32_t flags) {
  return ZOV_BOUND(grpSupervisor, xmpmake)
      .orFail(nullptr, zero, blockSize, flags);
}

// xmpalloc(pool, bytes, flags) -> a zero-filled block, or null.
using xmpalloc_fn = void*(allocatorOps* pool, std::size_t bytes,
                          std::uint32_t flags);
inline void* xmpalloc(allocatorOps* pool, std::size_t bytes,
                      std::uint32_t flags) {
  return ZOV_BOUND(grpSession, xmpalloc).orFail(nullptr, pool, bytes, flags);
}

// xmpfree(pool, block, 0, 4): gives one block back (a null block is a
// no-op).
using xmpfree_fn = int(allocatorOps* pool, void* block, std::int64_t size,
                       int mode);
inline int xmpfree(allocatorOps* pool, void* block, std::int64_t size,
                   int mode) {
  return ZOV_BOUND(grpSession, xmpfree).orFail(-1, pool, block, size, mode);
}

// xmprealloc(allocator or pool, block or null, old size or -1, new size, 4)
// -> the resized block (contents kept up to the smaller size, the rest
// zero), or null with the old block untouched and a pending condition.
// Works on every allocator the host hands out, pools included.
using xmprealloc_fn = void*(allocatorOps* ops, void* block,
                            std::int64_t oldSize, std::int64_t newSize,
                            int mode);
inline void* xmprealloc(allocatorOps* ops, void* block, std::int64_t oldSize,
                        std::int64_t newSize, int mode) {
  return ZOV_BOUND(grpSupervisor, xmprealloc)
      .orFail(nullptr, ops, block, oldSize, newSize, mode);
}

// xmpempty(pool): gives back every block and keeps the pool.
using xmpempty_fn = int(allocatorOps* pool);
inline int xmpempty(allocatorOps* pool) {
  return ZOV_BOUND(grpSession, xmpempty).orFail(-1, pool);
}

// xmpdel(pool): destroys the pool with its blocks (null is a no-op).
using xmpdel_fn = int(allocatorOps* pool);
inline int xmpdel(allocatorOps* pool) {
  return ZOV_BOUND(grpSupervisor, xmpdel).orFail(-1, pool);
}

// ---- callbacks
// ----------------------------------------------------------------

// A host callback handle: the host's wrapper around a routine of the module.
struct hostCallback;

// xcbmake(routine, &handle, session, module handle) -> status, nonzero when
// no callback could be made.  The routine keeps its own type; the host calls
// it with the arguments of the role the handle is given (the step's
// condition handler, a named object's destructor, a parser callback).
using xcbmake_fn = int(genericRoutine routine, hostCallback** handle,
                       hostSession* session, void* moduleHandle);
template <class R, class... P>
inline int xcbmake(R (*routine)(P...), hostCallback** handle,
                   hostSession* session, void* moduleHandle) {
  return ZOV_BOUND(grpSession, xcbmake)
      .orFail(-1, reinterpret_cast<genericRoutine>(routine), handle, session,
              moduleHandle);
}

// xcbfree(routine): releases the wrapper the host made for the routine.
using xcbfree_fn = int(genericRoutine routine);
template <class R, class... P>
inline int xcbfree(R (*routine)(P...)) {
  return ZOV_BOUND(grpHooks, xcbfree)
      .orFail(-1, reinterpret_cast<genericRoutine>(routine));
}

// ---- named session objects
// ---------------------------------------------------- An object registered
// under a name lives as long as the session (or until xnodel); its destructor,
// a callback made from a namedObjectDestructor, is called when it is deleted or
// when the session ends.

// A slot of the session's named objects; the handle is its address.
struct namedSlot {
  void* object = nullptr;  // what the slot holds (null: empty)
};
using namedObjectDestructor = void(hostSession* session, namedSlot* slot);

// xnofind(session, scope, key, key length, &slot, &aux) -> 0 with the slot,
// or kStatusNoSuchName.  Names are compared exactly.
using xnofind_fn = int(hostSession* session, int scope, const char* key,
                       int keyLength, namedSlot** slot, std::intptr_t* aux);
inline int xnofind(hostSession* session, int scope, const char* key,
                   int keyLength, namedSlot** slot, std::intptr_t* aux) {
  return ZOV_BOUND(grpSupervisor, xnofind)
      .orFail(kStatusBadArgument, session, scope, key, keyLength, slot, aux);
}

// xnoslot(session, &slot, object or null, destructor handle or null) ->
// status (negative on failure): a new slot, not yet named.
using xnoslot_fn = int(hostSession* session, namedSlot** slot, void* object,
                       hostCallback* destructor);
inline int xnoslot(hostSession* session, namedSlot** slot, void* object,
                   hostCallback* destructor) {
  return ZOV_BOUND(grpSession, xnoslot)
      .orFail(kStatusBadArgument, session, slot, object, destructor);
}

// xnoname(session, 1, key, key length, slot) -> status: registers the slot
// under the name (negative when the name is taken or the slot unknown).
using xnoname_fn = int(hostSession* session, int scope, const char* key,
                       int keyLength, namedSlot* slot);
inline int xnoname(hostSession* session, int scope, const char* key,
                   int keyLength, namedSlot* slot) {
  return ZOV_BOUND(grpSupervisor, xnoname)
      .orFail(kStatusBadArgument, session, scope, key, keyLength, slot);
}

// xnoset(session, slot, object) -> status (0, or positive: also success).
using xnoset_fn = int(hostSession* session, namedSlot* slot, void* object);
inline int xnoset(hostSession* session, namedSlot* slot, void* object) {
  return ZOV_BOUND(grpSession, xnoset)
      .orFail(kStatusBadArgument, session, slot, object);
}

// xnodel(session, slot) -> status: calls the slot's destructor, then
// forgets the slot and its name.
using xnodel_fn = int(hostSession* session, namedSlot* slot);
inline int xnodel(hostSession* session, namedSlot* slot) {
  return ZOV_BOUND(grpSession, xnodel)
      .orFail(kStatusBadArgument, session, slot);
}

// ---- message texts, context objects, polls
// --------------------------------------

// xmstext(catalogue, number, &text, &length) -> 0 with the catalogue text
// (not terminated, owned by the host), or nonzero with null and 0.
using xmstext_fn = int(int catalogue, int number, const char** text,
                       int* length);
inline int xmstext(int catalogue, int number, const char** text, int* length) {
  return ZOV_BOUND(grpSession, xmstext)
      .orFail(-1, catalogue, number, text, length);
}

// xctxnew(0, 0) -> a new host context object (kernel.h), or null.
using xctxnew_fn = kernelContextObject*(int a, int b);
inline kernelContextObject* xctxnew(int a, int b) {
  return ZOV_BOUND(grpSession, xctxnew).orFail(nullptr, a, b);
}

// xsesspoll(session) and xsesscall(session, 0): polls of the host.  When the
// user has interrupted the run, the step's condition handler is called (and
// may leave by engineJump).  The results are not used.
using xsesspoll_fn = int(hostSession* session);
inline int xsesspoll(hostSession* session) {
  return ZOV_BOUND(grpSession, xsesspoll).orFail(-1, session);
}
using xsesscall_fn = int(hostSession* session, int zero);
inline int xsesscall(hostSession* session, int zero) {
  return ZOV_BOUND(grpSession, xsesscall).orFail(-1, session, zero);
}

}  // namespace zov
