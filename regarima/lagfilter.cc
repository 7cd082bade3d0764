#include "regarima/lagfilter.h"

#include "numeric/vector.h"

namespace zov {

// Each value x(k) is computed from x(k + L - lag) with lag <= L, values at
// or after x(k) that no earlier value has overwritten: the values of a block
// can be computed together from the values given (each subtracting its
// terms in slot order) and then stored.
ZOV_WIDE_KERNEL void polyfilt(int lengthIn, const double* coefs,
                              const std::int32_t* lags,
                              const std::int32_t* pointers, int first, int last,
                              double* x, int& lengthOut) {
  constexpr int kBlock = 8;
  int len = lengthIn;
  for (int f = first; f <= last; ++f) {
    const int a = pointers[f - 1], b = pointers[f] - 1;
    const int L = b >= a ? lags[b] : 0;
    len -= L;
    if (len > 0 && b >= a) {
      int k = 1;
      // With a lag beyond L a value would read one written before it.
      bool withinL = true;
      for (int j = a; j <= b; ++j) withinL = withinL && lags[j] <= L;
      if (withinL)
        for (; k + kBlock - 1 <= len; k += kBlock) {
          double v[kBlock];
          for (int i = 0; i < kBlock; ++i) v[i] = x[k + L - 1 + i];
          for (int j = a; j <= b; ++j) {
            const double c = coefs[j];
            const double* in = x + (k + L - lags[j] - 1);
            for (int i = 0; i < kBlock; ++i) v[i] -= c * in[i];
          }
          for (int i = 0; i < kBlock; ++i) x[k - 1 + i] = v[i];
        }
      for (; k <= len; ++k) {
        double v = x[k + L - 1];
        for (int j = a; j <= b; ++j) v -= coefs[j] * x[k + L - lags[j] - 1];
        x[k - 1] = v;
      }
    }
    lengthOut = len;
  }
}

void polyfiltReference(int lengthIn, const double* coefs,
                       const std::int32_t* lags, const std::int32_t* pointers,
                       int first, int last, double* x, int& lengthOut) {
  int len = lengthIn;
  for (int f = first; f <= last; ++f) {
    const int a = pointers[f - 1], b = pointers[f] - 1;
    const int L = b >= a ? lags[b] : 0;
    len -= L;
    for (int k = 1; k <= len && b >= a; ++k) {
      double v = x[k + L - 1];
      for (int j = a; j <= b; ++j) v -= coefs[j] * x[k + L - lags[j] - 1];
      x[k - 1] = v;
    }
    lengthOut = len;
  }
}

double sumsq(const double* x, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x[i] * x[i];
  return s;
}

}  // namespace zov
