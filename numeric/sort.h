// In-place sorting of doubles and selection of order statistics.
//
// The sorts compare with the ordinary floating-point relations: the values
// must be numbers (no NaN, no missing value).  Nothing here allocates.
#pragma once

#include <cstdint>

namespace zov {

// x(1 .. n) ascending in place (a Shell sort by halving gaps in which each
// out-of-order pair walks back by the gap); nothing when n < 2.
void gapsort(int n, double* x);

// x(1 .. n) ascending for code > 0, descending for code <= 0 (Singleton's
// quicksort, with a median-of-three partition); with
// code 2 or -2 the companion item of each value moves with it.  Any n is
// safe: the smaller part is always sorted first, so the pending-segment
// stack never holds more than log2(n) entries.
void qsortix(double* x, double* companion, int n, int code);

// The values at given ranks without sorting.  ranks(1 .. k) ascending,
// 0-based (rank r asks for the (r+1)-th smallest value); out(i) gets the
// value at ranks(i) and, when next is given, next(i) the value at the
// following rank (the callers average the two for medians).  weights, when
// given, make each value count weight * n / sum of weights; rows, when
// given, are companion records of rowsize bytes that move with the values
// (through swapbuf when given).  x, weights and rows are left permuted.
// Returns 0; -1 for n < 1, k < 1, k above 32, ranks(1) < -1, ranks out of
// order or (without weights) ranks(k) > n - 1; -2 when the weights sum to
// 1e-12 or less (out then holds ranks + 1).  out and ranks must differ.
int selrank(std::int32_t n, double* x, double* weights, int k,
            const double* ranks, double* out, double* next, void* rows,
            int rowsize, void* swapbuf);

// selrank for counts of 2^31 or more (k at most 66).
int selrank8(std::int64_t n, double* x, double* weights, int k,
             const double* ranks, double* out, double* next, void* rows,
             int rowsize, void* swapbuf);

// The number of the first item from first to last of an indexed character
// list (item i is pool(P(i)) .. pool(P(i+1) - 1), 1-based) whose text
// equals the NUL-terminated name, or, when prefix != 0, whose first
// characters (as many as the name has, at most the item's length) equal it;
// 0 when none does or last < first.  Texts are compared by the host's text
// comparison.
int fndstr(int prefix, const char* pool, const std::int32_t* positions,
           int first, int last, const char* name);

}  // namespace zov
