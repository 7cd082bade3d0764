// Element-wise kernels of the decomposition by its mode, the root mean
// square deviation, and the release of a scratch block.
//
// Series are 1-based: x[t] is element t (x[0] is never read), as in the
// engine work arrays.  A span first..last with first > last is empty and
// leaves every array untouched.  The result array may be either operand;
// each element is read before it is written.
//
// Decomposition modes: 0 multiplicative (ratios), 1 additive and 2
// log-additive (differences: the passes work on logarithms there).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/procstate.h"
#include "zov/host_context.h"

namespace zov {

// r[t] = a[t] / b[t] in the multiplicative mode, a[t] - b[t] otherwise; no
// guard for zero divisors or missing operands (a missing value is a NaN and
// propagates).
int divsub(DecompositionMode mode, double* r, const double* a, const double* b,
           int first, int last);
int divsub(const seriesSelections& state, double* r, const double* a,
           const double* b, int first, int last);

// divsub that gives the ordinary missing value where a[t] or b[t] is
// missing (top 16 bits all ones), whatever kind of missing value it is.
int divsubm(DecompositionMode mode, double* r, const double* a, const double* b,
            int first, int last);
int divsubm(const seriesSelections& state, double* r, const double* a,
            const double* b, int first, int last);

// x[t] = ln x[t] (no guard: 0 gives -inf, a negative value a NaN).
int veclog(double* x, int first, int last);
// x[t] = e^x[t] by expovf (overflow raised above 709.78271289339, 0 below
// -708.3964185).
int vecexp(double* x, int first, int last);

// sqrt(sum (x[t] - c)^2 / ((last - first) / step + 1)) over t = first,
// first + step, ... <= last; c is the mean of those values when
// centreCode <= 0, 0 when it is 1 and 1 otherwise.
double rmsdev(const double* x, int first, int last, int step, int centreCode);

// The complete years of positions first..last of a layout whose position 1
// is the first period of a year, when the years begin at period
// yearStart (1..s): ys and ye the first and last position they cover; the
// result is their number (0 when there is none).
int completeYears(int first, int last, int s, int yearStart, int& ys, int& ye);

// Hands a block back to the free entry of the memory operations it came
// from (bytes and flags as the host's release expects); a null block or
// allocator does nothing.
int opsfree(allocatorOps* ops, void* block, std::int64_t bytes, int flags);

// A scratch array of n + 1 doubles (1-based, element 0 unused) from the
// engine scratch memory with the work flags; null when the allocator has
// none, after reporting the pending host condition and return code 1016.
double* scratchDoubles(allocatorOps* ops, int n);

// A scratch array of n + 1 doubles (scratchDoubles) given back to its
// memory operations when it goes out of scope; get() is null when none
// could be had (the condition is reported).
class scratchArray {
 public:
  scratchArray(allocatorOps* ops, int n)
      : ops_(ops), n_(n), data_(scratchDoubles(ops, n)) {}
  ~scratchArray() {
    opsfree(ops_, data_, static_cast<std::int64_t>(n_ + 1) * 8, 0);
  }
  scratchArray(const scratchArray&) = delete;
  scratchArray& operator=(const scratchArray&) = delete;
  double* get() const { return data_; }

 private:
  allocatorOps* ops_;
  int n_;
  double* data_;
};

}  // namespace zov
