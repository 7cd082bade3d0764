// The host kernel vector: a second table of host routines in the host
// context, kept by `vaz_main` and called directly (without a binding).
//
// Named work areas, loading of host extensions, condition handlers, option
// values by name, loggers, text conversion, the raise of floating-point
// exceptions, the clean-up after a trap and the task poll.  Every routine
// takes the kernel first where the callers pass it; the objects handed back
// are the host's and carry their own operation tables.
//
// Non-local exits: a condition raised through `kernelSystem` is offered to
// the condition routines registered with `kernelConditions` (most recent
// first).  A routine that accepts it calls the handler object's `passOn`,
// which throws `zov::conditionUnwind` (nonlocal.h) to the guard that
// registered the record.  When no routine accepts it, the step's condition
// handler (xcbcond) is called; when that returns, `zov::floatingException`
// is thrown where the condition was raised.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "zov/bind/binding.h"

namespace zov {

struct hostTask;

// ---- named work areas ----------------------------------------------------

// The 24-byte request record, cleared to zero by the caller.
struct kernelWorkAreaRequest {
  std::uint64_t words[3] = {};
};

// A named work area: `allocate` (area, bytes, kWorkAreaFlags) gives the
// memory (zero-filled) or null; `release` gives back the memory and the
// object itself.
struct kernelWorkAreaObject {
  void* (*allocate)(kernelWorkAreaObject* self, std::size_t bytes,
                    std::uint32_t flags);
  void (*release)(kernelWorkAreaObject* self);
};
inline constexpr std::uint32_t kWorkAreaFlags = 0x80000000u;

// ---- host context objects and extensions ---------------------------------

// A host context object, made by xctxnew (0, 0), into which an extension is
// loaded.  Host objects carry kContextMarker; `lastError` answers the status
// of the object's last failure (it returns that status, or 0 and fills
// `status`); `release` frees the object.
inline constexpr std::uint32_t kContextMarker = 0x66666666u;
struct kernelContextObject {
  std::uint32_t marker = kContextMarker;
  int (*lastError)(kernelContextObject* self, std::int32_t* status) = nullptr;
  void (*release)(kernelContextObject* self) = nullptr;
};

// ---- conditions ----------------------------------------------------------

struct kernelConditionObject;

// A condition routine: (handler object, the record given at registration,
// condition code, extra).  Returning kConditionDecline lets the condition go
// on to the next handler; a routine that accepts it calls `passOn`.
using kernelConditionRoutine = int (*)(kernelConditionObject* handler,
                                       void* record, std::uint32_t code,
                                       void* extra);
inline constexpr int kConditionAccepted = 2;
inline constexpr int kConditionDecline = 3;

struct kernelConditionObject {
  // Registers a routine with its record; returns the registration handle.
  void* (*registerHandler)(kernelConditionObject* self,
                           kernelConditionRoutine routine, void* record,
                           int zero);
  // Removes a registration (a null or unknown handle is ignored).
  void (*removeHandler)(kernelConditionObject* self, void* handle);
  // Hands the condition to the guard that registered `record`: throws
  // zov::conditionUnwind and does not return.
  void (*passOn)(kernelConditionObject* self, void* record, std::uint32_t code,
                 void* extra);
};

// Condition codes and the marker that goes with every raise.
inline constexpr std::uint32_t kFloatInvalid = 0xC0000090u;
inline constexpr std::uint32_t kFloatOverflow = 0xC0000091u;
inline constexpr std::uint32_t kNegativeBase = 0xE0000001u;
inline constexpr std::uint32_t kRaiseMarker = 0x444F4DF1u;
// Arguments of kernelAfterTrap as the signal-extraction guard passes them.
inline constexpr int kAfterTrapCode = 33;
inline constexpr std::uint32_t kAfterTrapFlags = 0x10000000u;

// The kernel's system object: `raise` (code, flags 0, argument count,
// arguments, marker) raises a condition (see the top of this header).  It
// returns only when a handler let execution go on.
struct kernelSystemObject {
  void (*raise)(std::uint32_t code, std::uint32_t flags, std::uint32_t argc,
                const std::uint64_t* args, std::uint32_t marker);
};

// ---- loggers -------------------------------------------------------------

// A formatted record, made by a logger's `format` and handed back to its
// `write` (which releases it).
struct kernelLogRecord;
struct kernelLogger;

struct kernelLoggerOps {
  // True when the logger takes records of this level.
  bool (*isEnabled)(kernelLogger* logger, int level);
  // Formats a record from a UTF-16 printf-style format; null on failure.
  kernelLogRecord* (*format)(kernelLogger* logger, int zero,
                             const char16_t* format, std::intptr_t word,
                             std::va_list args);
  // Writes a record and releases it: (logger, level, 0, 0, 0, line text,
  // source-file identification, line, record, 0).
  void (*write)(kernelLogger* logger, int level, int, int, int,
                const char* lineText, const char* sourceFile, int line,
                kernelLogRecord* record, int);
};

// A logger takes a record of level L when its explicit level, if nonzero, is
// at most L; else when its inherited level, if nonzero, is at most L; else
// when `isEnabled` answers true.
struct kernelLogger {
  int explicitLevel = 0;
  int inheritedLevel = 0;
  const kernelLoggerOps* ops = nullptr;
};

struct kernelLoggerFactory {
  // The logger of that UTF-16 name (length in units), or null.
  kernelLogger* (*byName)(kernelLoggerFactory* self, const char16_t* name,
                          int length);
  kernelLogger* (*root)(kernelLoggerFactory* self);
};

// ---- text conversion -----------------------------------------------------

// Converts a UTF-16 text to the host character set: (converter, source,
// length in units, buffer, capacity in bytes, &result length) -> 0, or
// nonzero when the text cannot be converted (the result is then cut at the
// last whole character that fits).
struct kernelTextConverterObject {
  int (*convert)(kernelTextConverterObject* self, const char16_t* source,
                 int length, char* buffer, int capacity, int* resultLength);
};

// ---- the vector ----------------------------------------------------------

// Option value types of kernelOption.
inline constexpr int kOptionInteger = 3;  // an 8-byte integer

struct kernelVector {
  // A named work area ("seatsLibraryStructure", "seasigexWorkArea"), or null.
  kernelWorkAreaObject* (*kernelWorkArea)(kernelVector* kernel,
                                          kernelWorkAreaRequest* request,
                                          int zero, const char* name);
  // Loads the host extension of that UTF-16 name into the context object;
  // null when it cannot (the object's lastError then tells why).
  void* (*kernelLoadExtension)(kernelVector* kernel, const char16_t* name,
                               int length, kernelContextObject* context);
  kernelConditionObject* (*kernelConditions)(kernelVector* kernel);
  // Reads an option by UTF-16 name: (kernel, name, length, kOptionInteger,
  // &value, &size 8) -> 0 when read; nonzero (value untouched) when the
  // option is unknown, unset, or not of that type.
  int (*kernelOption)(kernelVector* kernel, const char16_t* name, int length,
                      int type, void* value, int* size);
  kernelLoggerFactory* (*kernelLoggers)(kernelVector* kernel);
  kernelTextConverterObject* (*kernelTextConverter)(kernelVector* kernel);
  kernelSystemObject* (*kernelSystem)(kernelVector* kernel);
  // Clean-up after a trap: (kAfterTrapCode, &word set to 0, kAfterTrapFlags)
  // -> the word as the kernel left it.
  std::int32_t (*kernelAfterTrap)(int code, std::int32_t* word,
                                  std::uint32_t flags);
  // Task poll at the start of long computations (task or null, 0).  When the
  // user has interrupted the run, the step's condition handler is called.
  int (*kernelPoll)(hostTask* task, int zero);
};

// The kernel vector the module kept in `vaz_main`.
inline kernelVector* keptKernel() { return gModule.kernel; }

}  // namespace zov
