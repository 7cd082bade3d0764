// The canonical decomposition run on a model given by its polynomials, for
// the tests of the decomposition and of the filters built on it.
#pragma once

#include <complex>
#include <vector>

#include "seats/seats_numerics.h"

namespace zov {
namespace {

using vec = std::vector<double>;

inline vec mul(const vec& a, const vec& b) {
  vec c(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

inline double gain(const double* a, int n, double w) {
  std::complex<double> z = std::polar(1.0, -w), v = 0, p = 1;
  for (int k = 0; k < n; ++k, p *= z) v += a[k] * p;
  return std::norm(v);
}

struct decomposition {
  seatsLibraryStructure work;
  vec theta, phiT, phiS, phiC, phiTC;
  int s = 1;
  SeatsModelStatus mode = SeatsModelStatus::kPlain;
  CandecResult status = CandecResult::kDone;
  int flag = 0;
  double signalT[32] = {}, signalS[32] = {}, signalC[32] = {};
  double vu = 0;
  double thetaT[32] = {}, thetaS[32] = {}, thetaC[32] = {}, thetaA[32] = {};
  int nT = 0, nS = 0, nC = 0, nA = 0;
  double varT = 0, varS = 0, varC = 0, varA = 0;

  void run() {
    phiTC = mul(phiT, phiC);
    const int lt = static_cast<int>(theta.size());
    const int lT = static_cast<int>(phiT.size());
    const int lS = static_cast<int>(phiS.size());
    int lC = static_cast<int>(phiC.size());
    int lTC = static_cast<int>(phiTC.size());
    phiC.resize(32);
    phiTC.resize(64);
    const int total = lT + lS + lC - 2;
    const int zero = 0;
    status = candec_(&work, &mode, theta.data(), &lt, phiT.data(), &lT,
                     phiC.data(), &lC, phiS.data(), &lS, phiTC.data(), &lTC,
                     &total, &s, nullptr, nullptr, &zero, &zero, signalT,
                     signalS, signalC, &vu, nullptr, nullptr, nullptr, nullptr,
                     &flag, thetaT, &nT, thetaS, &nS, thetaC, &nC, thetaA, &nA,
                     &varT, &varS, &varC, &varA, nullptr, nullptr);
    phiC.resize(lC);
    phiTC.resize(lTC);
  }
};

vec airlineMa(double th, double bigTh, int s) {
  vec seasonal(s + 1, 0.0);
  seasonal[0] = 1;
  seasonal[s] = -bigTh;
  return mul({1, -th}, seasonal);
}

decomposition airline(double th, double bigTh, int s) {
  decomposition d;
  d.theta = airlineMa(th, bigTh, s);
  d.phiT = {1, -2, 1};
  d.phiS = vec(s, 1.0);
  d.phiC = {1};
  d.s = s;
  d.run();
  return d;
}

}  // namespace
}  // namespace zov
