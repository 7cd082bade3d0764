/*
 * Scales the log-additive trend in place by a smoothed seasonal level times one constant, leaving
 * the combined factor in C.
 */
#include "x11/log_bias.h"

#include "numeric/decomposition.h"
#include "numeric/power.h"
#include "x11/henderson.h"

namespace zov {

int lgbias(groupContext& state, double* T, const double* S, const double* I,
           int first, int last, double* C, int s) {
  scratchArray work(state.scratchPool, state.workArrayLength);
  double* W = work.get();
  if (W == nullptr) return 0;
  const int n = last - first + 1;
  double q = 0.0;
  for (int t = first; t <= last; ++t) q += I[t] * I[t];
  const double g = expovf(q / (2.0 * n));
  // A variable because hender takes R by reference: with s = 4 the length is 7, and hender
  // overwrites R with 0.001.
  double R = 4.5;
  hender(W, S, first, last, 2 * s - 1, R, 1, 0);
  for (int t = first; t <= last; ++t) {
    C[t] = W[t] * g;
    T[t] *= C[t];
  }
  return 0;
}

}  // namespace zov
