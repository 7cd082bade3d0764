// Numerical routines of SEATS: polynomial algebra in lag and cosine form,
// roots, dense linear systems, spectral factorisation, pseudo-spectra and
// their minima, partial fractions, power series, ARMA autocovariances, the
// estimator filters of the components and their estimates on the observed
// series.
//
// Every argument is passed by address; lengths are 32-bit integers.  The
// routines allocate nothing (fixed local buffers whose capacities bind the
// caller) and report failure only through a returned status: 0 success, a
// negative value otherwise (-3 a singular system), passed up unchanged.
//
// Forms of a polynomial:
// - lag form, constant first: a[0] + a[1] B + ... + a[n-1] B^(n-1); AR and
//   MA factors carry 1 at lag 0 and their coefficients with the sign they
//   have in the factor: phi(B) = 1 - phi1 B is stored 1, -phi1;
// - root view of the same array: a[0] z^(n-1) + ... + a[n-1], so the roots
//   found are the inverse roots of the lag polynomial (1 - 0.5 B gives 0.5);
// - cosine form: c[0] + c[1] cos w + ... + c[n-1] cos((n-1) w), in z
//   c[0] + sum_k (c[k] / 2)(z^k + z^-k);
// - minus convention: x[0..n-1] for 1 - x[0] B - ... - x[n-1] B^n;
// - "degree" arguments (power series routines) count powers, not places.
#pragma once

#include "seats/seats_work.h"

namespace zov {

// ---- polynomial algebra --------------------------------------------------

// c = a(B) b(B); nc = na + nb - 1.  c may be b (and nc nb).
void polymul_(const double* a, const int* na, const double* b, const int* nb,
              double* c, int* nc);
// c[|i - j|] += a[i] b[j]; nc = max(na, nb): the cosine form of
// (a(z) b(1/z) + a(1/z) b(z)) / 2.
void polyfold_(const double* a, const int* na, const double* b, const int* nb,
               double* c, int* nc);
// Product of two cosine polynomials; nc = na + nb - 1.  c may be a or b.
void polysym_(const double* a, const int* na, const double* b, const int* nb,
              double* c, int* nc);
// a = q b + r in cosine form; nq = max(na - nb + 1, 0), nr = nb - 1.
void polydiv_(const double* a, const int* na, const double* b, const int* nb,
              double* q, int* nq, double* r, int* nr);

// ---- roots ------------------------------------------------------------------

// All roots of a[0] z^(n-1) + ... + a[n-1] (2 to 100 coefficients).  On
// return *n is 1 when every root was found, else the count still to solve.
void rootfind_(seatsLibraryStructure* work, double* a, int* n, double* re,
               double* im, double* tol, int* status);
// Value and slope at the work area's search point (m of 4 or more).
void cpeval_(seatsLibraryStructure* work, const double* a, const int* m,
             const double* tol);
// Roots of a lag polynomial with constant 1: parts, modulus, argument in
// degrees and period; complex roots first.
void rootrpt_(seatsLibraryStructure* work, const double* coef, const int* n,
              double* re, double* im, double* modulus, double* argument,
              double* period, const int* flag);

// ---- linear systems ---------------------------------------------------------

inline constexpr int kSystemRows = 60;  // leading dimension
inline constexpr int kSystemColumns = 66;

// Gauss-Jordan elimination in place on a column-major array (leading
// dimension 60): n equations, m right-hand sides after the n columns.
// Returns 0, or -3 for a singular system.
int gjsolve_(double* a, const int* n, const int* m);
double amean_(const int* n, const double* x);

// ---- spectral factorisation, pseudo-spectra, partial fractions ---------

// g(w) = g[0] + ... + g[m-1] cos((m-1) w) = s2 |theta(e^iw)|^2 with theta
// invertible (roots on or outside the unit circle), theta[0] = 1.
// Returns 0, or -1 when the factorisation is not possible.
int specfac_(seatsLibraryStructure* work, const double* g, const int* m,
             double* theta, int* mt, double* s2, const int* flag,
             const int* spare);
// Cosines C_k(x) = z^k + z^-k (constant counted once) to powers of x.
void cos2pow_(const double* c, const int* q, double* out, int* qout);
// Product of complex polynomials of degrees da and db.
void cpolymul_(const double* aRe, const double* aIm, const int* da,
               const double* bRe, const double* bIm, const int* db, double* cRe,
               double* cIm);

// Pseudo-spectrum of the component the work area's selector names.
double psval_(const seatsLibraryStructure* work, const double* w);
int psmin_(const seatsLibraryStructure* work, double* fmin, double* xmin,
           const double* lo, const double* hi, int* flag);
// V / (D1 D2) = Q1 / D1 + Q2 / D2 in cosine form.  0, or -3 when singular.
int parfrac_(const double* v, const int* nv, const double* d1, const int* na,
             const double* d2, const int* nb, double* q1, int* m1, double* q2,
             int* m2);

// ---- power series, products, splits ---------------------------------------

int lagpoly_(const double* x, const int* n, double* out);
int polyinv_(const double* a, const int* p, const int* n, double* out);
int ratser_(const double* num, const int* dnum, const double* den,
            const int* dden, const double* scale, const int* nout, double* out);
int psiwts_(const double* ar, const double* ma, const int* p, const int* q,
            const int* n, double* out, const double* v);
int polyconv_(const double* x, const double* y, const int* p, const int* q,
              double* out);
int polycorr_(const double* x, const double* y, const int* p, const int* q,
              double* out);
int coefjoin_(const double* a, const double* b, const int* na, const int* nb,
              double* out);
int crosscorr_(const double* x, const double* y, const int* nx, const int* ny,
               const int* r, double* out);
int ratsplit_(const double* a, const int* dega, const double* b,
              const int* degb, const double* c, const int* degc,
              const double* d, const int* degd, double* x, int* degx, double* y,
              int* degy);
int armacov_(const double* ar, const double* ma, const int* p, const int* q,
             const int* nlag, double* acov, double* acorr, double* var,
             const double* s, double* w, const int* nacf);

// ---- component filters and estimates ---------------------------------------

int compflt_(const double* phic, const double* theta, const int* pc,
             const int* q, const double* thetac, const double* phin,
             const int* qc, const int* pn, const double* v, double* w,
             const int* h);
// The trend, seasonal and transitory estimates at the observations and
// beyond; with `irregularEstimate`, the irregular at the observations by its
// own filter (its variance from the work area), which adds up with the other
// three to the series when the estimates are sound.
int estobs_(const seatsLibraryStructure* seats, double* series,
            double* reversedSeries, const double* totalAr, const int* q,
            double* fullMa, const int* r, const double* trendNumerator,
            const double* seasonalNumerator, const double* transitoryNumerator,
            double* trendConstant, double* reversedTrendConstant,
            double* trendEstimate, double* seasonalEstimate,
            double* transitoryEstimate, const int* seasonalArLength,
            const int* d, const int* bd, const int* forecastCount,
            double* seriesForecasts, double* trendForecasts,
            double* seasonalForecasts, const int* transitoryFlag,
            double* irregularEstimate = nullptr);

// ---- decomposition --------------------------------------------------------

// Allocates the roots of the regular AR polynomial to the six component AR
// polynomials (product form, multiplied in place).
std::int64_t rootasg_(const int* p, const double* im, const double* re,
                      const double* argument, const double* tau, const int* s,
                      double* transitoryUnit, int* transitoryUnitLength,
                      double* seasonalUnit, int* seasonalUnitLength,
                      double* transitoryStat, int* transitoryStatLength,
                      double* trendUnit, int* trendUnitLength,
                      double* trendStat, int* trendStatLength,
                      const double* modulus, double* seasonalStat,
                      int* seasonalStatLength, const double* rho);

// What the canonical decomposition answers, a numbering of its own (the
// extraction turns it into its statuses): done (also when a lenient
// model-status word was set to the alternative), a numerical step that
// failed or a model beyond the capacities, and a decomposition that is not
// admissible under the plain model status (2123, the number of the message
// that reports it).
enum class CandecResult : std::int32_t {
  kDone = 0,
  kFailed = 1,
  kInadmissible = 2123,
};

// Canonical decomposition.
CandecResult candec_(seatsLibraryStructure* work, SeatsModelStatus* decompMode,
            const double* theta,
            const int* thetaLength, const double* phiT, const int* phiTLength,
            double* phiC, int* phiCLength, const double* phiS,
            const int* phiSLength, double* phiTC, int* phiTCLength,
            const int* totalLength, const int* s, const void* unused15,
            const void* unused16, const int* bd, const int* d,
            double* trendSignal, double* seasonalSignal,
            double* transitorySignal, double* irregularVariance,
            const void* unused23, const void* unused24, const void* unused25,
            const void* unused26, int* quotientFlag, double* thetaT,
            int* thetaTLength, double* thetaS, int* thetaSLength,
            double* thetaC, int* thetaCLength, double* thetaA,
            int* thetaALength, double* varT, double* varS, double* varC,
            double* varA, const void* unused40, const void* unused41);

// Switch of the work area's component polynomials between the product form
// and the minus convention, and back.
int polyneg_(seatsLibraryStructure* work, int* totalLength);
int polypos_(seatsLibraryStructure* work, int* totalLength);

// Annual-mean discrepancy, in percent, of exp(P) / (exp(Q) / k) against A.
// 0, or -1 (result 0) on overflow, k = 0, c > 65 or fewer than three years.
int anndisc_(const seatsLibraryStructure* work, const int* s, const int* c,
             const double* a, const double* x, const double* p, const double* q,
             const double* e, const double* f, const double* h, const double* k,
             const double* g, double* result);

}  // namespace zov
