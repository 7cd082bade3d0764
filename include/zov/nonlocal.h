// The deliberate non-local exits between the host and the module.
//
// Three transfers of control leave a routine other than by returning: a user
// interrupt while the engine runs (back to the per-variable driver), a
// condition accepted inside the signal-extraction guard (back to the guard),
// and a floating-point exception that no handler lets go on.  Each is a C++
// exception thrown by the host where the condition is raised (an interrupt:
// at the next poll of the host, since the POSIX signal handler only sets a
// flag) and caught by the guard that owns it.  Code between a guard and a
// raise must be exception-safe; no other exception crosses the boundary.
//
// These types do not derive from std::exception, so a handler written for
// ordinary C++ errors never swallows a non-local exit by accident.
#pragma once

#include <cstdint>

#define ZOV_VISIBLE __attribute__((visibility("default")))

namespace zov {

// The condition handed to the step's condition handler (the callback that
// xcbcond installs).  The handler may set `status`; it returns its own
// status, or leaves by throwing `engineJump`.
struct hostConditionRecord {
  std::uint32_t code = 0;
  std::uint32_t status = 0;
};
using stepConditionHandler = int(hostConditionRecord* record);

// Condition code of a user interrupt (Ctrl-C).
inline constexpr std::uint32_t kConditionInterrupt = 0x80003001u;

// Base of every non-local exit; `code` is the condition.
struct ZOV_VISIBLE hostCondition {
  std::uint32_t code = 0;
};

// A floating-point (or other raised) condition that no handler let go on.
// The host's step runner catches what reaches it, logs it and ends the step
// with the internal-error return code.
struct ZOV_VISIBLE floatingException : hostCondition {};

// A user interrupt at a poll of the host when no step condition handler is
// installed.
struct ZOV_VISIBLE hostInterrupt : hostCondition {};

// Thrown by the condition object's passOn: the guard whose registration
// record is `record` catches it (and rethrows one for another record).
struct ZOV_VISIBLE conditionUnwind : hostCondition {
  void* record = nullptr;
};

// Thrown by the step's condition handler to return to the jump point of the
// per-variable driver.
struct ZOV_VISIBLE engineJump : hostCondition {};

}  // namespace zov
