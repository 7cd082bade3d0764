// The SEATS run of one series: the preparation of each pass (logs,
// differencing, exact-likelihood residuals, ARIMA forecasts and backcasts,
// admissibility), the signal extraction under its guard, and the five
// component rows of the SEATS component data set.
//
// Arguments follow the conventions of seats_numerics.h (by address, 32-bit
// lengths, statuses passed up unchanged).  Positions "from 1" are stored at
// index position - 1.
#pragma once

#include <cstdint>
#include <string>

#include "common/procstate.h"
#include "seats/seats_work.h"

namespace zov {

// ---- small helpers --------------------------------------------------------

// Places 0..n-1 of the array take the value; nothing for n <= 0.
void fillval(double value, double* array, int n);

// ---- model polynomials, parameters, likelihood, forecasts --------------

// Lag polynomials of the model from its coefficient lists (1 - c1 L - ...):
// regular AR and MA with 10 places, seasonal AR and MA with 61 places, and
// the roots of the regular AR polynomial.
int modpol_(seatsLibraryStructure* work, int modelOnlyFlag, int p, int bp,
            int q, int bq, const double* arFactor,
            const double* seasonalArFactor, const double* maFactor,
            const double* seasonalMaFactor, double* rootIm, double* rootRe,
            double* rootModulus, double* rootAngle, double* arPoly,
            double* seasonalArPoly, double* maPoly, double* seasonalMaPoly);

// Maps the factor c1..ck into x(first..last) (from 1) within the bounds;
// a root on the unit circle is pulled just inside it (in the list itself).
int statmap_(double* c, const int* k, double* x, const double* lo,
             const double* hi, const int* first, const int* last);

// Coefficients c1..ck of a factor from its parameters par(first+1..last)
// and its real inverse roots.
int facroot_(const double* par, const int* first, const int* last, double* coef,
             int* nroots, double* roots);

// Exact-likelihood residuals res(1..N) of the ARMA model of the work
// area's differenced series, scaled by det^(1/(2m)); ss their sum of
// squares; detFactor the scale.  0, or 1 on a root cancellation in the
// parameter mode.
int exlik_(seatsLibraryStructure* work, const int* npar, const double* par,
           double* ss, const int* nres, double* res);

// The mode of a forecast call: a count of forecasts (0 or more) or one of
// the two codes below, which no count can be.
inline constexpr int kForecastCountChosen = -1;  // the count is chosen
inline constexpr int kForecastBackward = -2;  // reuses op and the constant
// The table switch that leaves the 65-place table alone.
inline constexpr int kForecastNoTable = -300;

// Forecasts x(n+1..) of the ARIMA model, with the 65-place table.
int arimafc_(seatsLibraryStructure* work, const double* arProd,
             const double* maProd, double* op, int* opDegree, double* x,
             const int* n, const double* mean, double* e, const int* m,
             int* count, const int* mode, const int* noLog, const int* d,
             const int* bd, const int* meanFlag, double* constant,
             int* minCount, const int* tableSwitch, double* table,
             int extraCount);

// ---- signal extraction ----------------------------------------------------

// The arguments of one signal-extraction pass, in the order of the call.
// Places that the extraction does not read are left out.
struct sigexArguments {
  seatsLibraryStructure* seats = nullptr;           // 1
  double* series = nullptr;                         // 2: n + nf places
  double* reversedSeries = nullptr;                 // 3
  double* seriesForecasts = nullptr;                // 7: 65 places
  int noLogFlag = 0;                                // 8
  int p = 0, d = 0, q = 0, bp = 0, bd = 0, bq = 0;  // 9-14
  int period = 0;                                   // 15
  const double* seasonalArPoly = nullptr;           // 17
  const double* maPoly = nullptr;                   // 18
  const double* seasonalMaPoly = nullptr;           // 19
  double* trendConstant = nullptr;                  // 20
  double* reversedTrendConstant = nullptr;          // 21
  const double* rootIm = nullptr;                   // 23-26
  const double* rootRe = nullptr;
  const double* rootModulus = nullptr;
  const double* rootAngle = nullptr;
  int* forecastCount = nullptr;       // 27, raised on entry
  int meanFlag = 0;                   // 30
  char* decompositionMark = nullptr;  // 34
  int obsCount = 0;                   // 36
  double* outputColumns[10] = {};     // 37
};

// Statuses of the extraction.
inline constexpr int kSigexNoMemory = -1;
inline constexpr int kSigexTrapped = -3;
inline constexpr int kSigexOrders = -1001;
inline constexpr int kSigexFailed = -1004;
inline constexpr int kSigexSpanMissing = -1005;
inline constexpr int kSigexForecastMissing = -1006;
inline constexpr int kSigexForecastsMissing = -1007;
inline constexpr int kSigexInadmissible = 2123;
// The component estimates do not add up to the series: they cannot be
// computed soundly in double precision.
inline constexpr int kSigexEstimatesMiss = -1010;

// What the last extraction that reached its filters left: the estimator
// weights of the trend, seasonal, transitory and irregular (lags -550..550
// at 0..1100), their sum at the traced lags -M..M, and the decomposition's
// variances and deviations.  Kept for the trace and for inspection.
struct sigexRecord {
  double psiep[1101], psies[1101], psiec[1101], psiue[1101], psitot[1101];
  int tracedLags;
  double irregularVariance, sigmaUsed, trendSd, seasonalSd, irregularSd,
      adjustedSd;
  // The count of the seasonal AR polynomial: 1 when the model gives the
  // decomposition no seasonal component.
  int seasonalArLength;
};
const sigexRecord& lastSigex();

int sigex_(sigexArguments* a);
// sigex_ under the host's condition handler: -3 after a trapped condition.
int sigexg_(sigexArguments* a);

// ---- the run --------------------------------------------------------------

// An ARIMA model as the regARIMA stage keeps it: orders and coefficient
// lists of 1 - c1 L - c2 L^2 - ... (phi, Phi, theta, Theta).
struct seatsArimaModel {
  int p = 0, bp = 0, d = 0, bd = 0, q = 0, bq = 0;
  double phi[10] = {}, bphi[61] = {}, theta[10] = {}, btheta[20] = {};
};

// What the regARIMA stage and the X-11 B pass leave for the series: the
// series chosen by the selector with its extension (position k at
// series[k - 1]), the positions b0..b3, the fitted model and its copy for
// the backward pass, and the alignment of the rows in the BY group.
struct seatsRunInput {
  const double* series = nullptr;
  int selector = 19;  // 1 the extended series, 19 the B-pass copy
  int b0 = 0, b1 = 0, b2 = 0, b3 = 0;
  // The model of the forward pass: orders always, coefficients unless the
  // series failed (fills `model` as the model tables give it).
  int (*armapoly)(seatsArimaModel& model) = nullptr;
  seatsArimaModel backcastArma;
  int hasConstant = 0;  // the regression groups hold the constant
  const char* modelText = "";
  int bcstCount = 0, bcstCountPlanned = 0, bcstFirstPeriod = 1;
  // Gives the component rows what the decomposed series went without (the
  // regression effects and prior factors of the series), after the passes
  // and before the rows are written; noLog as the run took the series.
  // Null: the rows stay as the passes left them.  The caller's context
  // (giveBackContext) is handed back as it was given.
  void (*giveBack)(void* context, const seatsRunInput& input,
                   int noLog) = nullptr;
  void* giveBackContext = nullptr;
};

// Result of the last run's numbered messages, for the caller's tests.
inline constexpr int kSeatsNotRun = -1001;
inline constexpr int kSeatsFailed = -1004;

// Orders SEATS can decompose (message 37 otherwise): p, q at most 3, P, Q
// at most 2, d at most 3, D at most 2, within the fixed polynomials of the
// work area.  The orders are the degrees of the factors.
bool seatsOrdersAdmitted(const seatsArimaModel& m, int s);
// The first limit the orders break, as the clause of message 37 that
// follows "its model ..." ("has regular AR lags up to 4, and SEATS treats
// at most 3"); empty when SEATS decomposes them.
std::string seatsOrdersLimit(const seatsArimaModel& m, int s);

// Decomposes one analysis variable and writes its five component rows
// (series, seasonal, trend, seasonally adjusted, irregular) to the SEATS
// utility file; sets state.seatsResult.  Returns 0.
int seatsRunSeries(groupContext& group, outputLabels& labels, seatsWork& seats,
                   seriesContext& seriesRec, stepContext& step,
                   const seatsRunInput& input);

// Writes component k (0..4) of the current variable, row positions
// first..last (from 1), as one row of the SEATS utility file.
int SDPUNCH(groupContext& groupRec, outputLabels& labels, seriesSpans& spans,
            stepContext& step, const seatsRunInput& input, const double* row,
            int first, int last, int k);

}  // namespace zov
