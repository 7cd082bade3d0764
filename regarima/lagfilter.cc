#include "regarima/lagfilter.h"

#include "numeric/vector.h"

namespace zov {
namespace {

// One factor 1 - sum_{j=a..b} c_j B^lag_j over x(1 .. len + L) into
// x(1 .. len).  The model tables keep a factor's lags increasing, so every
// lag is at most the last one, L (a larger one would read before x(1)):
// output k reads x(k + L) and x(k + L - lag_j), never a position below k,
// so no output reads one already written and a block of outputs may read
// all its inputs before it stores.  Each output is the same chain
// x(k + L) - c_a x(..) - ... - c_b x(..) in slot order as the
// one-at-a-time loop, so the bits are those of that loop; the blocks let
// the compiler use vector registers.
ZOV_WIDE_KERNEL
void filterBlocks(int len, int L, const double* coefs, const std::int32_t* lags,
                  int a, int b, double* x) {
  constexpr int kBlock = 8;
  int k = 1;
  for (; k + kBlock - 1 <= len; k += kBlock) {
    double v[kBlock];
    const double* in = x + k + L - 1;
    for (int i = 0; i < kBlock; ++i) v[i] = in[i];
    for (int j = a; j <= b; ++j) {
      const double c = coefs[j];
      const double* y = in - lags[j];
      for (int i = 0; i < kBlock; ++i) v[i] -= c * y[i];
    }
    for (int i = 0; i < kBlock; ++i) x[k - 1 + i] = v[i];
  }
  for (; k <= len; ++k) {
    double v = x[k + L - 1];
    for (int j = a; j <= b; ++j) v -= coefs[j] * x[k + L - lags[j] - 1];
    x[k - 1] = v;
  }
}

}  // namespace

void polyfilt(int lengthIn, const double* coefs, const std::int32_t* lags,
              const std::int32_t* pointers, int first, int last, double* x,
              int& lengthOut) {
  int len = lengthIn;
  for (int f = first; f <= last; ++f) {
    const int a = pointers[f - 1], b = pointers[f] - 1;
    const int L = b >= a ? lags[b] : 0;
    len -= L;
    if (len > 0 && b >= a) filterBlocks(len, L, coefs, lags, a, b, x);
    lengthOut = len;
  }
}

double sumsq(const double* x, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x[i] * x[i];
  return s;
}

}  // namespace zov
