// The decision rules of the automatic model choice as plain functions of
// the numbers they judge: the unit-root counts and cycle decisions of the
// differencing test, the best-five list of the order search with its final
// choice, the switch rules of the Ljung-Box check and of the comparison with
// the default model, the lowering of outlier critical values and the choice
// of the transformation.  The routines that fit the models call these; the
// tests drive them with tables of cases.
#pragma once

#include <cstdint>

namespace zov {

// ---- differencing test ----

// One root of an AR factor (already in the factor's own period).
struct arRoot {
  double re = 0, im = 0, modulus = 0;
};

// Unit roots of one AR factor: a root with modulus <= limit, |Im| <= 0.05
// and Re > 0 counts; otherwise a near-real (|Im| <= 0.02) root with Re > 0
// updates inverseModulus (missing at the start) to the largest 1 / modulus.
// Both members of a complex pair are judged by |Im|, so a pair far from the
// real axis adds nothing.
int countUnitRoots(const arRoot* roots, int count, double limit,
                   double& inverseModulus);

// Working values of the differencing cycles.
struct diffCycle {
  int r = 1;              // cycle number
  int dc = 0, Dc = 0;     // regular and seasonal difference counts
  int e = 0;              // events of the cycle
  int X = 0;              // explosive flag
  int c = 0;              // total differencing lag dc + s Dc
  double m1 = 0, m2 = 0;  // inverse moduli (missing when none)
};

// What a later cycle's decision reads of the fitted (1 d 1)(1 D 1) model.
struct diffCycleFit {
  double phi = 0, theta = 0;  // regular AR and MA
  double Phi = 0, Theta = 0;  // seasonal AR and MA (unused without a
                              // seasonal part)
  bool seasonal = true;       // the model has a seasonal part
  int estimError = 0;         // of its estimation
};

// The decision of cycle r >= 2: lowers cancelLimit by 0.002 and applies the
// rules.  Returns 1 when phi is missing (the caller reports 637/56 and fails
// the series), else 0.
int diffDecide(diffCycle& w, const diffCycleFit& fit, int s, double urCoefLimit,
               double& cancelLimit);

// The end of a cycle: raises r, clips the counts, recomputes c.  Returns 1
// when another cycle follows.  dmax/Dmax: the largest orders allowed.
int diffCycleEnd(diffCycle& w, int s, int dmax, int Dmax);

// Whether a test model, once fitted by Hannan-Rissanen, is estimated again
// by maximum likelihood, and the starting values of that estimation.
enum class diffStart {
  hannanRissanen,  // the Hannan-Rissanen estimates as they stand
  ar01,            // every AR coefficient from 0.1
  ar01ma02,        // AR coefficients from 0.1, MA coefficients from 0.2
  all01            // every AR and MA coefficient from 0.1
};
struct diffEstimation {
  bool ml = false;
  diffStart start = diffStart::hannanRissanen;
};
// What the cycle reads: its number r, the Hannan-Rissanen status (0 a
// fit), and in cycle 1 whether every AR root of that fit lies outside the
// unit circle (rootsOutside), the orders p and P and the coefficients phi
// (regular AR at lag 1) and Phi (the seasonal AR); in later cycles the
// explosive flag X left by the previous cycle and the counts dc and Dc.
// Cycle 1 goes to maximum likelihood when the fit failed or, with a root
// inside, when p > 1 or an AR coefficient exceeds 1.02 in magnitude; a
// later cycle when the fit failed, X is set, or from cycle 3 on nothing is
// differenced yet.
diffEstimation diffEstRule(int r, int status, bool rootsOutside, int p, int P,
                           double phi, double Phi, int X, int dc, int Dc);

// Critical value of the test of the mean for n observations: undifferenced
// (c == 0) or on the differenced model.
double meanTestCritical(int n, bool differenced);

// ---- order search ----

struct orderEntry {
  double v = 0;  // BIC2; missing for an empty entry
  int p = 0, d = 0, q = 0, P = 0, D = 0, Q = 0;
};

// The five best models by BIC2, smallest first.
struct bestFive {
  orderEntry e[5];
  bestFive();
  void clear();
  bool filled(int k) const;  // 0-based
  // Inserts a candidate before the first entry that is empty or has a
  // larger criterion; an equal criterion does not move an existing entry.
  void insert(const orderEntry& candidate);
  // 1 when some filled entry has the candidate's six orders.
  bool has(const orderEntry& candidate) const;
};

// The final choice among the five (0-based index of the entry chosen).  An
// all-zero choice that is not the last entry passes to the next filled
// entry; with none, the choice stays.
int bestFiveChoice(const bestFive& list, bool balanced);

// ---- Ljung-Box check and default-model comparison ----

struct modelOrders {
  int p = 0, d = 0, q = 0, P = 0, D = 0, Q = 0;
  bool operator==(const modelOrders&) const = default;
};

// The first test model of the differencing test, (p 0 0)(P 0 0): without a
// seasonal part (p 0 0) with p = firstArOrder; with one P = 1 and p by the
// period: 1 for period 2, at most 2 for period 3, 3 for period 4 when
// firstArOrder is 4, else firstArOrder.
modelOrders firstDiffTestModel(int period, bool seasonal, int firstArOrder);

// The rules of the Ljung-Box check that send the identified model back to
// the comparison model: 'A' .. 'F', or 0 when none holds (also when N0 >
// N1 or the two are the same model).  firstCoef is the coefficient of the
// first ARMA slot of the identified model.
char ljungBoxSwitchRule(double c1, double se1, int N1, double c0, double se0,
                        int N0, bool sameModel, int pass, double seRatioLimit,
                        double seFactor, const modelOrders& identified,
                        double firstCoef);

// The rules of the comparison with the default model (1 .. 5, 0 none).
int defaultSwitchRule(double c, double e, double c0, double e0,
                      const modelOrders& identified, double firstCoef);

// The comparison with the default model runs only when one of the default
// model's first ARMA coefficients is significant: |t1| or, with a seasonal
// part, |t2| at least 1.96.
bool defaultCoefsSignificant(double t1, double t2, bool seasonal);
// The kind (0..3: nonseasonal AR, seasonal AR, nonseasonal MA, seasonal
// MA) whose order the comparison lowers: each kind counts its run of
// coefficients with |t| < 1.8 from its highest order down; only when the
// runs add up to exactly 1 is that kind lowered, else -1.  t[k] holds the
// t-statistics of kind k by increasing lag, order[k] of them.
int insignificantKind(const double* const t[4], const int order[4]);
// The default model's residual mean asks for a constant: |t| > 1.96.
bool meanNeedsConstant(double meanT);

// The final model's residual mean asks for a constant: |t| > 2.5 (a
// negative mean as well as a positive one).
bool finalMeanNeedsConstant(double meanT);

// A critical value lowered by the fraction, never below 2.8.
double loweredCritical(double value, double fraction);

// The Ljung-Box limit after a check: +0.025 in pass 1, +0.015 later.
double raisedLjungBoxLimit(double limit, int pass);

// The constant stays when |t| is at least the threshold: 1.6 with
// lowThreshold, else 1.96.
bool constantKept(double t, bool lowThreshold);

// What the coefficient trimming reads of one kind of ARMA factor (in the
// order nonseasonal AR, seasonal AR, nonseasonal MA, seasonal MA).
struct trimKind {
  int order = 0;      // p, P, q or Q
  int nearRoots = 0;  // roots with modulus at most 1 / 0.95
  double t = 0;       // t-statistic of the highest-order coefficient
  double coef = 0;    // that coefficient
};

// The trimming decision for n observations and the t limit: returns the
// number of kinds marked (their highest-order coefficient insignificant
// with the smallest |t|; ties all marked), and kind := the first marked
// kind (0..3), -1 when none.  A model with one ARMA coefficient, or with a
// near-unit root of any kind, is left alone (0).
int trimDecision(const trimKind kinds[4], int n, double tLimit, int& kind);

// The fallback model of the Ljung-Box check: (3 d q)(P D Q) with q = 1 for
// mixed models, P = 0 with seasonal differencing, Q = 1 when the period is
// above 1, seasonal orders are allowed and the model is mixed or has no
// seasonal AR.
modelOrders fallbackOrders(const modelOrders& current, bool mixed,
                           int maxSeasonal, int period);

// ---- transformation ----

// 1 when the log is chosen: AICC(none) > AICC(log) + diff (diff -2 by
// default); a value that is not a number chooses none.
int chooseLog(double aiccNone, double aiccLog, double diff);

}  // namespace zov
