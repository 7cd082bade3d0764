#include "automdl/fit_support.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "automdl/decisions.h"
#include "automdl/ljung_box.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/rgarma.h"

namespace zov {

bool estimationFailed(int code) {
  return code < 0 || code == 2 || code == 3 || code == 5 || code == 9 ||
         code == 10 || code == 14;
}

int designFor(x12MainStructure& s, const double* y, int n, int nf) {
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate start;
  REGVAR(s, y, n, 0, nf, 0, s.userData, s.userDataStart, s.userDataRows, 0, 0,
         rows, start, dataIndex, 0, 1);
  s.designRows = rows;
  return 0;
}

int estimateModel(x12MainStructure& s, double* resid, std::int32_t& m,
                  std::int32_t& nEff, std::int32_t& tolerant, int* code) {
  int mm = 0, ne = 0, soft = tolerant;
  rgarma(s, 1, s.maxIterations, s.iglsArmaIterations, 0, resid, mm, ne, soft,
         code);
  m = mm;
  nEff = ne;
  tolerant = soft;
  return 0;
}

fitCriteria criteriaOf(x12MainStructure& s, const double* y, int n, int code,
                       double lambda) {
  const std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  s.mleAicc = NAN;
  s.mleBicNormalised = NAN;
  const int saved = s.x11Printing;
  s.x11Printing = 1;
  prtmle(s, {y, static_cast<std::size_t>(n)}, ones, 1, code, lambda, 0, 0, 0,
         nullptr, 1, mleInputsOf(s));
  s.x11Printing = saved;
  fitCriteria c;
  c.aicc = notFinite(s.mleAicc) ? NAN : s.mleAicc;
  c.bic2 = notFinite(s.mleBicNormalised) ? NAN : s.mleBicNormalised;
  return c;
}

mleStatistics statisticsOf(x12MainStructure& s, const double* y, int n) {
  const std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  mleStatistics record;
  const int saved = s.x11Printing;
  s.x11Printing = 0;
  prtmle(s, {y, static_cast<std::size_t>(n)}, ones, 1, 4, 1.0, 1, 0, 0, &record,
         -1, mleInputsOf(s));
  s.x11Printing = saved;
  return record;
}

modelOrders ordersOf(x12MainStructure& s) {
  std::int32_t p = 0, P = 0, d = 0, D = 0, q = 0, Q = 0, a = 0, b = 0, c = 0,
               e = 0, f = 0, g = 0;
  armaord(s, p, P, d, D, q, Q, a, b, c, e, f, g);
  return {p, d, q, P, D, Q};
}

int modelTextOf(const modelOrders& m, char* field) {
  char text[133];
  const int n = std::snprintf(text, sizeof text, "(%d %d %d)(%d %d %d)", m.p,
                              m.d, m.q, m.P, m.D, m.Q);
  for (int i = 0; i < 132; ++i) field[i] = i < n ? text[i] : ' ';
  return n;
}

}  // namespace zov
