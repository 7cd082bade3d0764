/*
 * Low-level helpers for the rest of the program: kernel calls, text and buffer routines, an arc
 * cosine and a scan for missing values. The kernel calls go through keptKernel() or a logger's
 * table and do nothing when the hook they need is null. A domain error in acosx goes to fpfail,
 * which reports it through fpraise and hands back the substitute result. Counts are in elements,
 * so the 16-bit routines take units, not bytes.
 */
#include "common/primitives.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <numbers>

namespace zov {

std::int32_t trapcln() {
  std::int32_t word = 0;
  kernelVector* k = keptKernel();
  if (k != nullptr && k->kernelAfterTrap != nullptr)
    k->kernelAfterTrap(kAfterTrapCode, &word, kAfterTrapFlags);
  return word;
}

int txwlen(const char16_t* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

kernelLogRecord* logfmtw(kernelLogger* logger, const char16_t* format,
                         std::intptr_t word, ...) {
  // Without a usable callback the result is null, so callers must be ready for no record.
  if (logger == nullptr || logger->ops == nullptr ||
      logger->ops->format == nullptr)
    return nullptr;
  std::va_list args;
  // args begins after word, so the callback receives word by itself and the remaining arguments
  // through args.
  va_start(args, word);
  kernelLogRecord* record = logger->ops->format(logger, 0, format, word, args);
  va_end(args);
  return record;
}

// Kind 3 is dropped before the kernel is touched, kind 2 is raised as overflow without arguments,
// and any other kind as invalid with one argument. The return value is 0 on every path, and
// error->result is left as the caller set it.
int fpraise(mathError* error) {
  if (error->kind == 3) return 0;
  kernelVector* k = keptKernel();
  if (k == nullptr || k->kernelSystem == nullptr) return 0;
  kernelSystemObject* system = k->kernelSystem(k);
  if (system == nullptr || system->raise == nullptr) return 0;
  if (error->kind == 2) {
    system->raise(kFloatOverflow, 0, 0, nullptr, kRaiseMarker);
  } else {
    const std::uint64_t marker = kRaiseMarker;
    system->raise(kFloatInvalid, 0, 1, &marker, kRaiseMarker);
  }
  return 0;
}

double fpfail(int kind, const char* name, double arg1, double arg2,
              double result) {
  mathError error{kind, name, arg1, arg2, result};
  fpraise(&error);
  return error.result;
}

// Arc sine and arc cosine by argument reduction and the published rational
// approximation for 53-bit doubles: for the
// reduced argument y with g = y^2, asin(y) = y + y * R(g), R(g) =
// g p(g) / q(g), p of degree 4 and q of degree 5.  (The polynomial below
// carries the factor g of R inside it.)
double acosx(double x) {
  constexpr double kPi = std::numbers::pi;
  const double a = std::fabs(x);
  // A NaN fails every comparison below and would run through the polynomial; returning it here
  // keeps its bits, so a missing value stays the same missing value.
  if (std::isnan(x)) return x;
  int i;
  double r;
  // Below this bound the cubic term of the arc sine is too small to change a double, so r is a
  // itself.
  if (a < 2.3e-10) {
    r = a;
    i = 1;
  } else {
    double g;
    double y;
    if (a > 0.5) {
      if (a > 1.0) return fpfail(1, "acos", x, 0.0, 0.0);
      g = (1.0 - a) / 2.0;
      // Above 0.5 the half-angle identity applies: r becomes -2 asin(sqrt(g)), which is -acos(a).
      // For x = 0.8, g is 0.1 and r about -0.6435.
      y = -2.0 * std::sqrt(g);
      i = 0;
    } else {
      g = a * a;
      y = a;
      i = 1;
    }
    const double p = ((((-0.6967457344735065 * g + 10.152522233806463) * g -
                        39.68886299750488) *
                           g +
                       57.20822787789173) *
                          g -
                      27.368494524164255) *
                     g;
    const double q = ((((g - 23.823859153670238) * g + 150.95270841030606) * g -
                       381.8630336175015) *
                          g +
                      417.14430248260413) *
                         g -
                     164.2109671449856;
    r = y + y * (p / q);
  }
  const double b[2] = {kPi / 2, kPi / 4};
  const double aa[2] = {0.0, kPi / 4};
  // With i = 1, r is asin(a) and the two quarter-pi terms add up to pi/2: x = 0.5 gives pi/2 -
  // 0.5236 = 1.0472. With i = 0, r is -acos(a), so 0.8 gives 0.6435 and -0.8 gives pi - 0.6435.
  if (x < 0) return (r + b[i]) + b[i];
  return aa[i] + (aa[i] - r);
}

int noHostCall() { return 0; }

std::uint64_t szlen(const char* text) {
  return text == nullptr ? 0 : std::strlen(text);
}

void szcopy(const char* source, char* destination) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = '\0';
    return;
  }
  // The count includes the terminator, so the destination needs room for it; the two texts may
  // overlap.
  std::memmove(destination, source, std::strlen(source) + 1);
}

void wzcopy(const char16_t* source, char16_t* destination) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = 0;
    return;
  }
  std::size_t n = static_cast<std::size_t>(txwlen(source)) + 1;
  std::memmove(destination, source, n * sizeof(char16_t));
}

// Only ASCII letters change; bytes of multibyte characters pass through.
void mbupper(char* buffer, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    if (buffer[i] >= 'a' && buffer[i] <= 'z')
      buffer[i] = static_cast<char>(buffer[i] - 32);
}

void mblower(char* buffer, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    if (buffer[i] >= 'A' && buffer[i] <= 'Z')
      buffer[i] = static_cast<char>(buffer[i] + 32);
}

// An empty buffer counts as all equal and gives 1, as in mwall.
int mball(int character, const void* buffer, std::uint64_t count) {
  const auto* b = static_cast<const unsigned char*>(buffer);
  const auto c = static_cast<unsigned char>(character);
  for (std::uint64_t i = 0; i < count; ++i)
    if (b[i] != c) return 0;
  return 1;
}

int mwall(std::uint16_t value, const std::uint16_t* buffer,
          std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    if (buffer[i] != value) return 0;
  return 1;
}

void mbfill(void* buffer, int character, std::uint64_t count) {
  if (count > 0)
    std::memset(buffer, static_cast<unsigned char>(character), count);
}

void mwfill(std::uint16_t* buffer, std::uint16_t value, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) buffer[i] = value;
}

int mbcmp(const void* a, const void* b, std::uint64_t count) {
  if (count == 0) return 0;
  int r = std::memcmp(a, b, count);  // compares as unsigned bytes
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Orders by unit value, which a byte comparison would not do on a little-endian machine: 0x0100
// must come after 0x00FF.
int mwcmp(const std::uint16_t* a, const std::uint16_t* b, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// The ranges must not overlap; mbmove is the one for that.
void mbcopy(const void* source, void* destination, std::uint64_t count) {
  if (count > 0) std::memcpy(destination, source, count);
}

void mbmove(const void* source, void* destination, std::uint64_t count) {
  if (count > 0) std::memmove(destination, source, count);
}

std::int64_t mbfind(const void* buffer, std::uint64_t count, int character) {
  if (buffer == nullptr || count == 0) return -1;
  const void* p =
      std::memchr(buffer, static_cast<unsigned char>(character), count);
  return p == nullptr ? -1
                      : static_cast<const unsigned char*>(p) -
                            static_cast<const unsigned char*>(buffer);
}

// Gives the offset of the first byte that differs: skipping blanks in "  ab" gives 2. An all-blank
// buffer gives -1, just like an empty one.
std::int64_t mbskip(const void* buffer, std::uint64_t count, int character) {
  if (buffer == nullptr || count == 0) return -1;
  const auto* b = static_cast<const unsigned char*>(buffer);
  const auto c = static_cast<unsigned char>(character);
  for (std::uint64_t i = 0; i < count; ++i)
    if (b[i] != c) return static_cast<std::int64_t>(i);
  return -1;
}

std::int64_t mwskip(const std::uint16_t* buffer, std::uint64_t count,
                    std::uint16_t value) {
  if (buffer == nullptr || count == 0) return -1;
  for (std::uint64_t i = 0; i < count; ++i)
    if (buffer[i] != value) return static_cast<std::int64_t>(i);
  return -1;
}

// Tests the top 16 bits because a NaN never compares equal, even to itself. An ordinary quiet NaN
// such as 0x7FF8000000000000 is not counted as missing.
int anymiss(const double* values, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i)
    if ((std::bit_cast<std::uint64_t>(values[i]) >> 48) == 0xFFFFu) return 1;
  return 0;
}

}  // namespace zov
