#include "regarima/lagfilter.h"

namespace zov {

void polyfilt(int lengthIn, const double* coefs, const std::int32_t* lags,
              const std::int32_t* pointers, int first, int last, double* x,
              int& lengthOut) {
  int len = lengthIn;
  for (int f = first; f <= last; ++f) {
    const int a = pointers[f - 1], b = pointers[f] - 1;
    const int L = b >= a ? lags[b] : 0;
    len -= L;
    if (len > 0 && b >= a) {
      for (int k = 1; k <= len; ++k) {
        double v = x[k + L - 1];
        for (int j = a; j <= b; ++j) v -= coefs[j] * x[k + L - lags[j] - 1];
        x[k - 1] = v;
      }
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
