// Small primitives shared by several subsystems: integer maximum and
// minimum, the clean-up after a trap in the signal-extraction guard, wide
// texts and logger records, an arc cosine that reports its domain error
// through the host kernel, the raise of floating-point conditions, and byte
// and 16-bit buffer helpers.
#pragma once

#include <cstdint>

#include "zov/kernel.h"

namespace zov {

// The larger and the smaller of two integers.
inline int imax(int a, int b) { return a >= b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

// Asks the kernel to clean up after a trap brought control back to the
// signal-extraction guard: kernelAfterTrap (33, &word = 0, 0x10000000);
// returns the word as the kernel left it.
std::int32_t trapcln();

// Number of 16-bit units before the terminating 0; 0 for null.
int txwlen(const char16_t* text);

// Formats a logger record from a UTF-16 printf-style format through the
// logger's own formatting routine: (logger, 0, format, word, the further
// arguments).  Returns the record, or null.  The values must match the
// format (a constant of the caller).
kernelLogRecord* logfmtw(kernelLogger* logger, const char16_t* format,
                         std::intptr_t word, ...);

// The record that fpfail builds for fpraise.
struct mathError {
  std::int32_t kind;  // 1 domain (acosx), 2 overflow, 3 nothing to raise
  const char* name;   // the failing function, e.g. "acos"
  double arg1;
  double arg2;
  double result;  // what to return if control comes back
};

// Raises through the kernel's system object the condition of the kind:
// kind 2 raises kFloatOverflow with no arguments; kind 3 raises nothing;
// any other kind raises kFloatInvalid with one argument, the marker.  Every
// raise passes flags 0 and kRaiseMarker last.  Returns 0 (when control
// comes back at all: see kernel.h).
int fpraise(mathError* error);

// Fills a mathError, raises it, and returns its result field.
double fpfail(int kind, const char* name, double arg1, double arg2,
              double result);

// Arc cosine in [0, pi].  |x| > 1 raises the invalid-operation condition
// ("acos") through the kernel and gives 0 if control comes back; NaN gives
// NaN.
double acosx(double x);

// Guard of an optional host call of the grammar-descriptor builder: always
// 0, so that call is never made.
int noHostCall();

// ---- byte and 16-bit buffer primitives -------------------------------------
// Counts are 64-bit; positions 0-based.

std::uint64_t szlen(const char* text);               // 0 for null
void szcopy(const char* source, char* destination);  // with the NUL
// szcopy of a 16-bit text (a null source gives an empty text).
void wzcopy(const char16_t* source, char16_t* destination);
void mbupper(char* buffer, std::uint64_t count);  // ASCII a-z only
void mblower(char* buffer, std::uint64_t count);  // ASCII A-Z only
// 1 when every one of the count bytes (mwall: 16-bit units) is the value.
int mball(int character, const void* buffer, std::uint64_t count);
int mwall(std::uint16_t value, const std::uint16_t* buffer,
          std::uint64_t count);
// Sets count bytes (mwfill: 16-bit units) to the value.
void mbfill(void* buffer, int character, std::uint64_t count);
void mwfill(std::uint16_t* buffer, std::uint16_t value, std::uint64_t count);
int mbcmp(const void* a, const void* b, std::uint64_t count);  // -1, 0, 1
// mbcmp of count 16-bit units.
int mwcmp(const std::uint16_t* a, const std::uint16_t* b, std::uint64_t count);
// Copies count bytes: mbcopy for buffers that do not overlap, mbmove
// for buffers that may.
void mbcopy(const void* source, void* destination, std::uint64_t count);
void mbmove(const void* source, void* destination, std::uint64_t count);
// Position of the first byte equal to the character, -1 when none.
std::int64_t mbfind(const void* buffer, std::uint64_t count, int character);
// Position of the first byte (mwskip: 16-bit unit) that differs from
// the value, -1 when none.
std::int64_t mbskip(const void* buffer, std::uint64_t count, int character);
std::int64_t mwskip(const std::uint16_t* buffer, std::uint64_t count,
                    std::uint16_t value);
// 1 when any value is missing (top 16 bits all ones), else 0.
int anymiss(const double* values, std::int64_t count);

}  // namespace zov
