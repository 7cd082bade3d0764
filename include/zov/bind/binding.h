// The binding mechanism between the module and its host.
//
// The module imports nothing from the host by name.  The host hands
// `vaz_main` a `hostContext`; its first member leads to the table of service
// groups.  Each service is called through a binding of the module's own (the
// headers beside this one, one binding per service): the binding marks the
// service's group as used and hands the call on, arguments and result
// untouched, to the routine in the group's slot.
//
// A slot the host has not filled is neither a crash nor a silent success: the
// binding tells the host (which logs the service's name and records the
// internal-error return code 9999) and returns the binding's failure value.
//
// Writing a binding:
//
//   using xrcset_fn = int(int code, int kind);
//   inline int xrcset(int code, int kind) {
//     return ZOV_BOUND(grpSupervisor, xrcset).orFail(-1, code, kind);
//   }
//
// and the host installs its routine with
//   table.install<xrcset_fn>(grpSupervisor, slot::xrcset, &hostRcSet);
#pragma once

#include <type_traits>
#include <utility>

#include "zov/bind/slots.h"

namespace zov {

struct kernelVector;  // kernel.h

// Every slot holds a routine address of this generic type; a binding casts it
// back to the service's own type before the call (a round trip through
// another function-pointer type is well defined).
using genericRoutine = void (*)();

struct hostServiceTable {
  genericRoutine* groups[grpCount] = {};
  // Called by a binding whose slot is empty.
  void (*unbuilt)(int group, int slot, const char* name) = nullptr;

  template <class Fn>
  void install(int group, int slot, Fn* routine) {
    static_assert(std::is_function_v<Fn>);
    groups[group][slot] = reinterpret_cast<genericRoutine>(routine);
  }
};

// The part of the host context that every binding reads.  The host's own
// context (host_context.h) begins with this record.
struct hostContextHead {
  hostServiceTable* services = nullptr;
  unsigned char groupUsed[grpCount] = {};
};

// Module-wide state, kept by `vaz_main` for the module's whole life.
struct moduleGlobals {
  hostContextHead* context = nullptr;
  void* moduleHandle = nullptr;
  kernelVector* kernel = nullptr;  // the context's kernel vector
};
inline moduleGlobals gModule;

namespace detail {

template <class Fn>
class bound {
 public:
  bound(int group, int slot, const char* name)
      : group_(group), slot_(slot), name_(name) {
    hostContextHead* ctx = gModule.context;
    if (ctx == nullptr || ctx->services == nullptr) return;
    ctx->groupUsed[group] = 1;
    genericRoutine* slots = ctx->services->groups[group];
    if (slots != nullptr && slots[slot] != nullptr)
      fn_ = reinterpret_cast<Fn*>(slots[slot]);
  }

  // Forward the caller's arguments unchanged; when the slot is empty the host
  // is told and `fail` comes back instead.
  template <class Fail, class... A>
  decltype(auto) orFail(Fail fail, A&&... args) const {
    using R = decltype(std::declval<Fn*>()(std::forward<A>(args)...));
    if (fn_ != nullptr) return fn_(std::forward<A>(args)...);
    reportUnbuilt();
    if constexpr (std::is_void_v<R>) {
      (void)fail;
      return;
    } else {
      return static_cast<R>(fail);
    }
  }

 private:
  void reportUnbuilt() const {
    hostContextHead* ctx = gModule.context;
    if (ctx != nullptr && ctx->services != nullptr &&
        ctx->services->unbuilt != nullptr)
      ctx->services->unbuilt(group_, slot_, name_);
  }

  Fn* fn_ = nullptr;
  int group_;
  int slot_;
  const char* name_;
};

}  // namespace detail
}  // namespace zov

#define ZOV_BOUND(GROUP, NAME) \
  ::zov::detail::bound<NAME##_fn>(::zov::GROUP, ::zov::slot::NAME, #NAME)
