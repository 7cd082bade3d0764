// The SEATS work area: the one record through which the routines of a SEATS
// run share the model, the series, the component polynomials, the settings
// and the results.  It is laid out here once; every SEATS routine takes it
// by address as its first argument where it needs it.
//
// Conventions of the polynomials held here:
// - product form: 1.0 at lag 0, then the coefficients of B, B^2, ... as
//   they stand in the factor (phi(B) = 1 - phi1 B is stored 1, -phi1); the
//   length beside the array counts every coefficient;
// - minus convention: the same polynomial without its leading 1 and with the
//   signs turned, x[0..n-1] for 1 - x[0] B - ... - x[n-1] B^n;
// - cosine form of a symmetric polynomial: c[0] + c[1] cos w + ... .
// Capacities are fixed by the arrays; the routines allocate nothing.
#pragma once

#include <cstdint>

namespace zov {

static_assert(sizeof(int) == 4, "SEATS lengths are 32-bit integers");

// The model-status word of the canonical decomposition, a numbering of its
// own.  The run asks for the plain decomposition, under which one that is
// not admissible (a negative irregular or transitory variance) is refused;
// under either of the two lenient settings the decomposition marks the
// model as one for the alternative path instead and answers done.
enum class SeatsModelStatus : std::int32_t {
  kPlain = 0,
  kLenient = 1,
  kLenientToo = 2,
  kAlternative = 3,
};

// The pseudo-spectrum that the value and minimum routines read, by the
// number of its pair of cosine lists in this record (componentNum1 and
// componentDen1 the seasonal, and so on): a numbering of its own, not the
// order of the component rows.  Any value but those of the seasonal, the
// transitory, the model and the fifth pair reads the trend.
enum class PseudoSpectrum : std::int32_t {
  kUnset = 0,
  kSeasonal = 1,
  kTrend = 2,
  kTransitory = 3,
  kModel = 4,
  kFifth = 5,
};

struct seatsLibraryStructure {
  std::int64_t passForecastCount = 0;
  // Scratch of the root finder (search point, value and slope there).
  double searchPointRe = 0, searchPointIm = 0;
  double searchValueRe = 0, searchSlopeRe = 0, searchValueIm = 0,
         searchSlopeIm = 0;
  int searchConverged = 0;
  double workSeries[665] = {};  // positions from 1
  double arFactor[10] = {};
  double maFactor[10] = {};
  double seasonalArFactor[61] = {};
  double seasonalMaFactor[20] = {};
  double arProduct[27] = {};
  double maProduct[27] = {};
  double detFactor = 0;
  int conditionalResiduals = 0;
  int arOrder = 0, maOrder = 0, seasonalArOrder = 0, seasonalMaOrder = 0;
  int sarParLast = 0, maParLast = 0;
  int diffSeriesLength = 0;
  int coefficientMode = 0;
  int smaParLast = 0;
  int cancelPolicy = 0;
  int arProductDegree = 0, maProductDegree = 0;
  int seasonalPeriod = 0;
  int cancelFound = 0;
  int evaluationCount = 0;
  int skipCancelTest = 0;
  int cancelTolerated = 0;
  int trendArLength = 0;
  int transitoryArLength = 0;
  // Pseudo-spectra of the canonical decomposition, numerator over
  // denominator in cosine form: 1 seasonal, 2 trend, 3 transitory, 4 the
  // model (N = ACGF(theta) over D), 5 spare (its numerator places double as
  // `joinedAr`).
  double componentNum1[50] = {}, componentDen1[27] = {};
  int componentNumLength1 = 0, componentDenLength1 = 0;
  double componentNum2[22] = {}, componentDen2[8] = {};
  int componentNumLength2 = 0, componentDenLength2 = 0;
  double componentNum3[32] = {}, componentDen3[32] = {};
  int componentNumLength3 = 0, componentDenLength3 = 0;
  double componentNum4[32] = {}, componentDen4[32] = {};
  int componentNumLength4 = 0, componentDenLength4 = 0;
  union {
    double componentNum5[80] = {};
    double joinedAr[80];
  };
  double componentDen5[80] = {};
  union {
    int componentNumLength5 = 0;
    int joinedArLength;
  };
  int componentDenLength5 = 0;
  int trendUnitArLength = 0, transitoryUnitArLength = 0,
      seasonalUnitArLength = 0, unitProductArLength = 0;
  double minSearchStart = 0, minSearchStep = 0, minSearchTolerance = 0;
  double trendAr[8] = {};
  double trendStatAr[5] = {};
  double trendUnitAr[12] = {};
  double fullMa[40] = {};
  double trendMa[8] = {};
  double seasonalAr[27] = {};
  double seasonalStatAr[16] = {};
  double seasonalUnitAr[27] = {};
  double seasonalMa[27] = {};
  double adjustedMa[32] = {};
  double statProductAr[5] = {}, unitProductAr[8] = {};
  double trendTransitoryAr[8] = {};
  double transitoryStatAr[5] = {};
  double transitoryAr[5] = {};
  double transitoryUnitAr[5] = {};
  double transitoryMa[32] = {};
  double totalAr[40] = {};
  int statProductArLength = 0, trendTransitoryArLength = 0,
      transitoryStatArLength = 0, transitoryMaLength = 0, totalArLength = 0,
      trendMaLength = 0, fullMaLength = 0, trendStatArLength = 0,
      seasonalArLength = 0, seasonalStatArLength = 0, seasonalMaLength = 0,
      adjustedMaLength = 0;
  double fullMaMinus[40] = {};
  int obsCount = 0;
  double innovationSd = 0;
  double innovationDf = 0;
  double rootAngleTol = 0;    // degrees; the run sets 2.0
  double rootModulusMin = 0;  // the run sets 0.5
  int candecOptionA = 0;
  int residualCount = 0;
  SeatsModelStatus decompMode = SeatsModelStatus::kPlain;
  int candecOptionB = 0;
  int forecastRequest = 0;
  int extraForecastSwitch = 0;
  double irregularVariance = 0;
  PseudoSpectrum componentSelector = PseudoSpectrum::kUnset;
  int modelMeanFlag = 0, modelP = 0, modelD = 0, modelQ = 0, modelBP = 0,
      modelBD = 0, modelBQ = 0;
  double sigmaUsed = 0;
  double trendSd = 0, seasonalSd = 0, transitorySd = 0, irregularSd = 0,
         adjustedSd = 0;
  // Added places: the trend-stationary AR in the minus convention (written
  // only by polyneg_), and the period within its year of the first
  // observation (1..s), which the run sets for the annual-mean discrepancy.
  double trendStatArMinus[5] = {};
  int firstPeriod = 1;
  // The most the component estimates of the last pass missed the series by
  // (the transformed scale).
  double estimateMiss = 0;
};

}  // namespace zov
