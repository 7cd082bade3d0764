// Row records of the output data objects: the fields of the procedure state
// that each object's columns are bound to.  A writer fills the fields and
// then adds a row; the object copies whatever the fields hold at that
// moment.  Each record starts with the handle of the template table that the
// writers last opened over the object.
#pragma once

#include <cstdint>

namespace zov {

// "ACF" and "PACF": the identification objects bind every field, the
// residual objects the fields from `lag` on; PACF has no chi-square fields.
struct acfRowRecord {
  void* table = nullptr;
  char transform[16] = {};
  char adjust[4] = {};
  std::int32_t regressors = 0;
  std::int32_t diff = 0;
  std::int32_t sdiff = 0;
  std::int32_t lag = 0;
  double value = 0;
  char bar[44] = {};  // 43 characters and the NUL acfbar writes
  double stdErr = 0;
  double chiSq = 0;
  std::int32_t df = 0;
  double prob = 0;
};

// "RegParameterEstimates", "TLSTest", "ARMAParameterEstimates", "ROOTS".
struct regEstimateRow {
  void* table = nullptr;
  char type[40] = {};
  char regVar[32] = {};
  std::int32_t noEst = 0;
  double estimate = 0, stdErr = 0, tValue = 0, probT = 0;
};
struct tlsTestRow {
  void* table = nullptr;
  std::int32_t testSet = 0;
  std::int32_t levelShiftCount = 0;
  char levelShifts[32] = {};
  std::int32_t periodsSpanned = 0;
  double stdErr = 0, tValue = 0, probT = 0;
};
struct armaEstimateRow {
  void* table = nullptr;
  char parameter[32] = {};
  std::int32_t lag = 0;
  double estimate = 0, stdErr = 0, tValue = 0, probT = 0;
};
struct rootsRow {
  void* table = nullptr;
  char rootId[8] = {};  // a terminated text
  double real = 0, imaginary = 0, modulus = 0, frequency = 0;
};

// The X-11 summary objects.
struct f2aRow {
  void* table = nullptr;
  std::int32_t c1 = 0;
  double c[11] = {};  // F2A_C2 .. F2A_C12
};
struct f2bRow {
  void* table = nullptr;
  std::int32_t c1 = 0;
  double c[7] = {};  // F2B_C2 .. F2B_C8
};
struct f2cRow {
  void* table = nullptr;
  std::int32_t c1 = 0;
  double c[12] = {};  // F2C_C2 .. F2C_C13
};
struct f2dRow {
  void* table = nullptr;
  double c[4] = {};
};
struct f2eRow {  // F2E and, with 14 values, F2G
  void* table = nullptr;
  double c[14] = {};
  char c0[4] = {};
};
struct f2fRow {
  void* table = nullptr;
  double c[6] = {};
};
struct f2iRow {
  void* table = nullptr;
  double c[2] = {};
  char c0[80] = {};
};
struct f3Row {
  void* table = nullptr;
  std::int32_t item = 0;
  char desc[220] = {};  // the column shows the first 160
  char name[4] = {};
  double value = 0;
};
struct f4Row {
  void* table = nullptr;
  double day[7] = {};
  char component[16] = {};
};
struct d9aRow {
  void* table = nullptr;
  char c1[5] = {};
  double c[12] = {};
};
struct d8aRow {
  void* table = nullptr;
  char source[20] = {};  // the column shows the first 16
  char marks[2] = {};
  double ss = 0;
  std::int32_t df = 0;
  double ms = 0, f = 0;
};
struct e4Row {
  void* table = nullptr;
  std::int32_t year = 0;
  double unmodified = 0, modified = 0;
};

// "IterHistory" and "RegressorGroupChiSq".
struct iterRow {
  void* table = nullptr;
  char type[4] = {};
  std::int32_t iteration = 0;
  std::int32_t status = 0;
  std::int32_t evaluations = 0;
  double logLikelihood = 0;
  double arma[133] = {};
  double reg[80] = {};
  std::int32_t footnoteFlags[4] = {};
};
struct regChiSqRow {
  void* table = nullptr;
  char regEff[80] = {};
  double chiSq = 0;
  std::int32_t df = 0;
  double prob = 0;
};

// The two "ForecastCL" objects; the extended one binds its limits to the
// plain record's.
struct forecastRow {
  void* table = nullptr;
  double date = 0, forecast = 0, stdErr = 0, lower = 0, upper = 0;
};
struct forecastExtRow {
  void* table = nullptr;
  double date = 0, data = 0, forecast = 0, fcstErr = 0, stdErr = 0, tValue = 0;
};

// The automatic-modelling objects: the four model objects share one record.
struct autoModelRow {
  void* table = nullptr;
  std::int32_t iteration = 0;
  std::int32_t modelNumber = 0;
  char method[12] = {};
  char source[30] = {};
  char ordersAltered[4] = {};
  std::int32_t ordersAlteredFlag = 0;
  std::int32_t orders[6] = {};  // p, P, d, D, q, Q
  char parameterName[12] = {};
  double estimate = 0, bic = 0, bic2 = 0, plbox = 0, rvr = 0;
  std::int32_t naut = 0;
  char space = 0;
};
struct unitRootRow {
  void* table = nullptr;
  std::int32_t regularOrder = 0;
  std::int32_t seasonalOrder = 0;
  char meanSignificant[12] = {};
};
struct potentialOutlierRow {
  void* table = nullptr;
  char type[12] = {};
  double date = 0;
  double tAO = 0, tLS = 0, tTC = 0;
};

// "G", the spectrum object.
struct spectrumRow {
  void* table = nullptr;
  char frequencyId[12] = {};
  std::int32_t index = 0;
  double frequency = 0, spectrum = 0;
  double further[7] = {};  // Seas, TD, NONE, and the four percent ranges
  char graph[40] = {};
};

}  // namespace zov
