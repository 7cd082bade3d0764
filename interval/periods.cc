// Period numbers of arrays of time values: the number of intervals from a
// base date to the interval of each value.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "interval/custom.h"
#include "interval/step.h"
#include "numeric/missing.h"

namespace zov {

namespace {

// Valid values of a kind, [low, high).
bool inRange(char kind, double v) {
  if (kind == kKindDate) return v >= -138061.0 && v < 6589336.0;
  if (kind == kKindDatetime) return v >= -11928470400.0 && v < 569318630400.0;
  return true;
}

template <class N>
int ordinaryNumbers(const intervalDescriptor* d, const char* alignment,
                    const double* values, std::int64_t n, double base,
                    int order, N* numbers, N* largest, double* first,
                    double* last) {
  if (n < 1 || values == nullptr) return 1;
  double lo = 0, hi = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double v = values[i];
    if (isMissing(v)) return -1;
    if (notFinite(v) || !inRange(d->kind, v)) return -2;
    if (i == 0 || v < lo) lo = v;
    if (i == 0 || v > hi) hi = v;
  }
  const bool seconds = d->kind == kKindDatetime;
  const bool dates = d->kind == kKindDate || seconds;

  // First aligned date; when the interval of the smallest value cannot be
  // aligned (it begins before the valid range), the smallest value itself
  // when it lies within the first interval of the range.
  double f = zintnxa(d, lo, 0, alignment, nullptr);
  if (notFinite(f)) {
    f = kMissing;
    if (dates) {
      const double e =
          zintnxa(d, seconds ? -11928470400.0 : -138061.0, 0, "E", nullptr);
      if (notFinite(e)) return -2;
      if (!(lo > e)) f = lo;
    }
  }
  double l = zintnxa(d, hi, 0, alignment, nullptr);
  if (notFinite(l)) {
    l = kMissing;
    if (dates) {
      const double b =
          zintnxa(d, seconds ? 569318630399.0 : 6589335.0, 0, "B", nullptr);
      if (notFinite(b)) return -2;
      if (!(hi < b)) l = hi;
    }
  }
  if (first != nullptr) *first = f;
  if (last != nullptr) *last = l;
  if (isMissing(base)) base = f;

  constexpr double kMax = static_cast<double>(std::numeric_limits<N>::max());
  constexpr double kMin = static_cast<double>(std::numeric_limits<N>::min());
  N big = 0;
  N prev = 0;
  bool tie = false, descending = false;
  for (std::int64_t i = 0; i < n; ++i) {
    const double a = zintnxa(d, values[i], 0, alignment, nullptr);
    if (notFinite(a)) return -2;
    const double k = zintck2(d, base, a);
    if (notFinite(k)) return -2;
    // 2^63 is exactly representable; numbers at or above it do not fit.
    if (k >= 9223372036854775808.0 || k < -9223372036854775808.0) return -3;
    if (k > kMax || k < kMin) return -4;
    const N num = static_cast<N>(k);
    if (numbers != nullptr) numbers[i] = num;
    if (num > big) big = num;
    if (i > 0) {
      if (num < prev) descending = true;
      if (num == prev) tie = true;
    }
    prev = num;
  }
  if (largest != nullptr) *largest = big;
  if (n < 2) return 1;
  if (order != 0) return order;
  if (descending) return 3;
  return tie ? 2 : 1;
}

// Custom intervals: the numbering comes from the interval's table.  The
// table routine aligns the dates it is given in place, so it works on a
// copy and the caller's array stays as it was.
template <class N>
int customNumbers(const intervalDescriptor* d, const char* alignment,
                  const double* values, std::int64_t n, double base, int order,
                  N* numbers, N* largest, double* first, double* last) {
  if (n < 1 || values == nullptr) return 1;
  std::vector<double> copy(values, values + n);
  std::vector<N> own;
  if (numbers == nullptr && largest != nullptr) {
    own.resize(static_cast<std::size_t>(n));
    numbers = own.data();
  }
  extendedInterval x;
  x.interval = *d;
  customPeriodRequest req;
  req.base = base;
  req.interval = &x;
  req.dates = copy.data();
  req.count = n;
  int sortFlags = 0, valueFlags = 0;
  int st;
  if constexpr (sizeof(N) == 8)
    st = cintpn64(&req, alignment, 1, numbers, &sortFlags, &valueFlags, first,
                  last);
  else
    st = cintpn32(&req, alignment, 1, numbers, &sortFlags, &valueFlags, first,
                  last);
  if (x.custom != nullptr) cintfree(x.custom);
  if (st == -1) return -5;
  if (st == -3 || st == -4) return st;
  if (st != 0) return -1;
  if (valueFlags != 0) return -2;
  if (largest != nullptr && numbers != nullptr) {
    N big = 0;
    for (std::int64_t i = 0; i < n; ++i)
      if (numbers[i] > big) big = numbers[i];
    *largest = big;
  }
  if (n < 2) return 1;
  if (order != 0) return order;
  if (sortFlags == 1) return 2;
  return sortFlags != 0 ? 3 : 1;
}

template <class N>
int periodNumbers(const intervalDescriptor* d, const char* alignment,
                  const double* values, std::int64_t n, double base, int order,
                  N* numbers, N* largest, double* first, double* last) {
  if (first != nullptr) *first = kMissing;
  if (last != nullptr) *last = kMissing;
  if (largest != nullptr) *largest = 0;
  if (d == nullptr) return -2;
  if (d->code == kIntCustom)
    return customNumbers(d, alignment, values, n, base, order, numbers, largest,
                         first, last);
  return ordinaryNumbers(d, alignment, values, n, base, order, numbers, largest,
                         first, last);
}

}  // namespace

int zintpn64(const intervalDescriptor* d, const char* alignment,
             const double* values, std::int64_t n, double base, int order,
             std::int64_t* numbers, std::int64_t* largest, double* first,
             double* last) {
  return periodNumbers(d, alignment, values, n, base, order, numbers, largest,
                       first, last);
}

int zintpn32(const intervalDescriptor* d, const char* alignment,
             const double* values, std::int32_t n, double base, int order,
             std::int32_t* numbers, std::int32_t* largest, double* first,
             double* last) {
  return periodNumbers(d, alignment, values, n, base, order, numbers, largest,
                       first, last);
}

}  // namespace zov
