#include "regarima/rgarma.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/messages.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "regarima/arma_search.h"
#include "regarima/armafilt.h"
#include "regarima/chkroots.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/engine_work.h"
#include "regarima/filter_lanes.h"
#include "regarima/forecast.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/lagroots.h"
#include "regarima/lmfit.h"
#include "regarima/model_reports.h"
#include "regarima/olsreg.h"
#include "regarima/qrpivot.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kMaxArmaParams = 133;
constexpr int kCrossCapacity = 3403;

// A failure of the estimation: the soft flag is cleared when set, else the
// series is failed.
void fail(stepControl& s, int& soft) {
  if (soft)
    soft = 0;
  else
    setfatal(s);
}

// The functions of the ARMA cost on the records its context points to.
armaCostRecords& recordsOf(void* context) {
  return *static_cast<armaCostRecords*>(context);
}

void armaResiduals(void* context, int m, int n, double* x, double* fvec,
                   int& soft, int& iflag, int check) {
  armaCostRecords& r = recordsOf(context);
  lmresid(r.group, r.out, r.model, r.series, r.step, m, n, x, fvec, soft, iflag,
          check);
}

}  // namespace

// The ends that the first run and the starts of the search
// (arma_search.cc) of one estimation have reached, each as its ARMA
// coefficients.  A trial of a
// model without regressors whose point comes within kSameEnd of one of
// them in every coefficient, its objective not yet lower than the best
// end's by the keeping margin, is going to that end: it stops there and
// is not kept, as it would not be when it ended there.  Of the corpus
// series the trials that ended at an end already reached (two starts at
// the same maximum, or one back at the first run's) came within kSameEnd of it with a third to a half of their iterations
// left, and the listings of 450 fits (every corpus series, untransformed
// and under the log, five models of three to six coefficients) are those
// of the fits without the stop.  With regressors the passes alternate
// with the regression, and an end's ARMA coefficients do not make the
// point: a trial of presidents (the log, (2 1 2)(1 1 1), its missing
// values as regressors) came near the first run's end and went on to a
// point higher by more than the margin.
struct trialEnds {
  static constexpr double kSameEnd = 0.02;
  int end = 0;        // the slots of the ARMA coefficients
  double unit = 1;    // of the minimiser's residuals
  double lowest = 0;  // the objective a trial is kept below
  std::vector<std::vector<double>> points;
  void add(const arimaModelTables& s) {
    points.emplace_back(s.arimaCoefficients, s.arimaCoefficients + end);
  }
  // Whether the point in the tables, its minimiser's residuals fvec (m of
  // them), has come to an end reached.
  bool arrived(const arimaModelTables& s, const double* fvec, int m) const {
    double ss = 0;
    for (int i = 0; i < m; ++i) ss += fvec[i] * fvec[i];
    if (!(ss * unit * unit >= lowest)) return false;
    for (const std::vector<double>& p : points) {
      bool near = true;
      for (int k = 1; k < end && near; ++k)
        near = std::abs(s.arimaCoefficients[k] - p[k]) <= kSameEnd;
      if (near) return true;
    }
    return false;
  }
};

namespace {

// Whether the series the tables hold for the minimiser (adjustedSeries,
// a model without regressors) is the series of the first N rows of the
// design divided by unit: the residuals made from one are those of the
// other.
bool holdsSeriesDividedBy(const regarimaWork& model, int N, double unit) {
  if (model.designRowLength != 1 ||
      model.adjustedSeries.size() < static_cast<std::size_t>(N))
    return false;
  for (int t = 0; t < N; ++t)
    if (!(model.adjustedSeries[t] == model.designMatrix[t] / unit))
      return false;
  return true;
}

// The cells of a packed triangle of the given order, within a capacity.
long packedCells(long order, std::size_t capacity) {
  return std::min<long>(static_cast<long>(capacity), order * (order + 1) / 2);
}

}  // namespace

// The screened starts of the search whose points do not depend on the
// first run's end (the design's points), evaluated during that run in the
// lanes its batched Jacobians leave unused (laneRiders): a Jacobian of
// one to three coefficients fills one batch of the lanes in part.  Each
// is kept as the objective its screening pass gives (objectivesLanes),
// from the same residuals: the points ride only where the tables hold
// the fixed flags and fixed coefficients they were made with and the
// series the minimiser filters is the one the screening filters (the
// series divided by the same unit), and the screening takes an objective
// only for a start equal to the point and at the unit and row count the
// point was evaluated with.
struct screenRiders : laneRiders {
  std::unique_ptr<searchDesign> design;     // the design's points
  std::vector<std::vector<double>> starts;  // the coefficients of each point
  std::vector<std::vector<double>> free;    // their free ones
  std::vector<const double*> freePoints;
  std::vector<std::int32_t> fixed;  // the fixed flags they were made with
  int n = 0;  // the free coefficients
  int N = 0;  // the span of the series
  // Each point's objective (NaN until evaluated), the unit of the series
  // its residuals were made in and their count.
  std::vector<double> F, units;
  std::vector<int> rows;
  double unit = 1;  // of the run that evaluates them

  // Whether the model in the tables (n free coefficients) evaluates each
  // point as its start.
  bool fits(const regarimaWork& model, int free) const {
    if (taken >= count || free != n) return false;
    if (!std::equal(fixed.begin(), fixed.end(), model.arimaFixed)) return false;
    const std::vector<double>& start = starts.front();
    for (std::size_t k = 1; k < start.size(); ++k)
      if (fixed[k] != 0 && !(model.arimaCoefficients[k] == start[k]))
        return false;
    return holdsSeriesDividedBy(model, N, model.minimiserUnit);
  }
};

namespace {

// A last batch of one column costs the lanes more than that column's
// evaluation alone (every kernel runs for all the lanes): the lanes make
// the full batches and fdjac's loop the column left.
int armaJacobian(void* context, int m, int n, double* x, const double* fvec,
                 double* fjac, int ldfjac, int& iflag, double eps,
                 double* wa) {
  armaCostRecords& r = recordsOf(context);
  if (r.ends != nullptr) {
    // The evaluations set the coefficients first: writing them here
    // changes nothing they read.
    armaput(r.model, x);
    if (r.ends->arrived(r.model, fvec, m)) {
      iflag = -1;
      return n;
    }
  }
  const int columns = n % kFilterLanes == 1 ? n - 1 : n;
  screenRiders* riders = r.riders;
  if (riders != nullptr && !riders->fits(r.model, n)) riders = nullptr;
  if (riders != nullptr) riders->unit = r.model.minimiserUnit;
  return fdjacLanes(r.model, r.series, r.group, r.step, m, n, x, fvec, fjac,
                    ldfjac, iflag, eps, wa, columns, riders)
             ? columns
             : 0;
}

void armaPut(void* context, const double* x, int) {
  armaput(recordsOf(context).model, x);
}

void notes(outputLabels& labels, estimationWork& estimation) {
  static const int numbers[4] = {840, 841, 842, 843};
  for (int i = 0; i < 4; ++i) {
    if (!estimation.filterFailFlags[i] || estimation.filterFailNoted[i])
      continue;
    if (i == 1)
      xmsput(currentSession(), kCatX12, numbers[i],
             {labels.seriesName, 3, labels.procName});
    else
      xmsput(currentSession(), kCatX12, numbers[i], {labels.seriesName});
    estimation.filterFailNoted[i] = 1;
  }
}

// MA factors pressed against the unit circle.  A trial point beyond the
// circle gets the penalty residuals, so the minimiser, whose steps keep
// pointing through the circle, shrinks them until they make no progress:
// it then stops where one coefficient touches the circle and the others
// are short of their best values (at a loose tolerance), or spends its
// evaluations on penalised points (at a tight one).  Such a factor is held
// where it stands and the minimiser goes on with the other coefficients;
// every step it takes still lowers the objective.  The holds are undone
// (and the parameter vector gathered whole again) on every way out.
// The free coefficients (held ones left out) into x; their count.
int gatherFree(const arimaModelTables& s, double* x) {
  int n = 0;
  const int end = s.factorPointers[s.factorGroups[3] - 1];
  for (int k = 1; k < end; ++k)
    if (s.arimaFixed[k] == 0) x[n++] = s.arimaCoefficients[k];
  return n;
}

// The last coefficient (slot `last`) of factor f set from the others so
// that the factor keeps the root z0 (in B^period): 1 - sum_j c_j z0^j = 0
// gives c_d = (1 - sum_(j<d) c_j z0^j) / z0^d.
void keepRoot(arimaModelTables& s, int f, int last, double z0) {
  const int a = s.factorPointers[f - 1];
  double sum = 1, power = 1;
  for (int j = a; j < last; ++j) {
    power *= z0;
    sum -= s.arimaCoefficients[j] * power;
  }
  s.arimaCoefficients[last] = sum / (power * z0);
}

class boundaryHolds {
 public:
  // A factor is held when a root lies within this distance of the circle
  // (an MA(1) coefficient of 0.999 or more).
  static constexpr double kBand = 1e-3;

  boundaryHolds(arimaModelTables& model, estimationWork& work)
      : s_(model), work_(work) {}
  ~boundaryHolds() { release(nullptr); }
  boundaryHolds(const boundaryHolds&) = delete;
  boundaryHolds& operator=(const boundaryHolds&) = delete;

  // Holds every free MA factor with a root in the band; true when one was
  // held now.  A factor of degree two or more whose only root in the band
  // is real keeps that root where it stands and moves its others: its
  // last coefficient is held as the function of the others that keeps the
  // root (see applyRoots), and it is held whole only when a second root
  // reaches the band.  Held whole at once, the factor's other roots would
  // stay where the path met the circle, short of their best values.  The
  // free coefficients left are gathered into x and counted in
  // armaParamCount.
  bool hold(double* x) {
    const int* G = s_.factorGroups;
    bool held = false;
    for (int f = G[2]; f <= G[3] - 1; ++f) {
      const int a = s_.factorPointers[f - 1], b = s_.factorPointers[f] - 1;
      bool free = false;
      for (int k = a; k <= b; ++k) free = free || s_.arimaFixed[k] == 0;
      if (!free) continue;
      const int inBand = rootsInBand(f);
      const bool partial = keptRootOf(f) != nullptr;
      if (inBand == 0 || (partial && inBand == 1)) continue;
      double root = 0;
      if (!partial && inBand == 1 && oneRealRoot(f, root)) {
        s_.arimaFixed[b] = 1;
        slots_.push_back(b);
        kept_.push_back({f, b, root});
      } else {
        for (int k = a; k <= b; ++k)
          if (s_.arimaFixed[k] == 0) {
            s_.arimaFixed[k] = 1;
            slots_.push_back(k);
          }
      }
      held = true;
    }
    if (held) gather(x);
    return held;
  }

  // True when a factor keeps a root at the circle while its others move.
  bool keepsRoots() const { return !kept_.empty(); }

  // The held last coefficient of each factor that keeps a root set from
  // the others.
  void applyRoots() {
    for (const keptRoot& k : kept_) keepRoot(s_, k.factor, k.last, k.root);
  }

  // Frees the held coefficients again; x (when given) gets the whole
  // parameter vector back.
  void release(double* x) {
    kept_.clear();
    if (slots_.empty()) return;
    for (int k : slots_) s_.arimaFixed[k] = 0;
    slots_.clear();
    if (x != nullptr) gather(x);
  }

 private:
  struct keptRoot {
    int factor, last;
    double root;  // the real root kept, in B^period
  };
  const keptRoot* keptRootOf(int f) const {
    for (const keptRoot& k : kept_)
      if (k.factor == f) return &k;
    return nullptr;
  }
  // The roots of factor f within the band of the circle (0 when it is not
  // invertible: not a point of the fit).
  int rootsInBand(int f) const {
    const factorRoots r(s_, f);
    if (!r.outside) return 0;
    int n = 0;
    for (int i = 0; i < r.degree; ++i) n += r.mod[i] <= 1 + kBand;
    return n;
  }
  // True when factor f has degree two or more, its lags 1, 2, ... (times
  // its period) and its one root in the band real (into `root`).
  bool oneRealRoot(int f, double& root) const {
    const int a = s_.factorPointers[f - 1], b = s_.factorPointers[f] - 1;
    const int period = std::max(1, static_cast<int>(s_.factorPeriods[f]));
    if (b - a + 1 < 2) return false;
    for (int k = a; k <= b; ++k)
      if (s_.arimaFixed[k] != 0 || s_.arimaLags[k] != (k - a + 1) * period)
        return false;
    const factorRoots r(s_, f);
    if (r.degree != b - a + 1) return false;
    for (int i = 0; i < r.degree; ++i)
      if (r.mod[i] <= 1 + kBand) {
        if (std::abs(r.im[i]) > 1e-9 * r.mod[i]) return false;
        root = r.re[i];
        return true;
      }
    return false;
  }
  void gather(double* x) { work_.armaParamCount = gatherFree(s_, x); }

  arimaModelTables& s_;
  estimationWork& work_;
  std::vector<int> slots_;
  std::vector<keptRoot> kept_;
};

// The ARMA cost with the factors that keep a root at the circle: each
// evaluation sets their held coefficients from the free ones first, and
// the Jacobian is the minimiser's own forward differences (the batched
// one writes the free coefficients into copies of the tables that these
// would not reach).
struct keptRootsCost {
  armaCostRecords& records;
  boundaryHolds& holds;
  static void residuals(void* context, int m, int n, double* x, double* fvec,
                        int& soft, int& iflag, int check) {
    keptRootsCost& c = *static_cast<keptRootsCost*>(context);
    armaput(c.records.model, x);
    c.holds.applyRoots();
    armaResiduals(&c.records, m, n, x, fvec, soft, iflag, check);
  }
  static void put(void* context, const double* x, int) {
    keptRootsCost& c = *static_cast<keptRootsCost*>(context);
    armaput(c.records.model, x);
    c.holds.applyRoots();
  }
  lmCost cost() { return {&residuals, nullptr, &put, this}; }
};

// Other starts.  The default start gives an AR and an MA coefficient of
// the same lag the same value, 0.1, so the two factors of an ARMA(1,1)
// start out cancelling.  Along the line where they cancel the objective is
// flat (the model there is the model without both), the Jacobian's two
// columns are opposite, and the minimiser can come to rest on or beside
// that line at a point that is not the best the model reaches: a step off
// it that lowers the objective exists but is not in the span the step is
// taken from, or the minimiser has followed the ridge to the far side of
// the coefficients' range.  It can also run an MA factor to the unit
// circle (where it is held) while a point inside the circle is higher.
// Within a minimiser call a cancelling pair is moved apart
// (leaveCommonFactor); after the whole estimation the search
// (arma_search.cc) runs the fit again from its design of starts.
constexpr double kCommonRootGap = 1e-2;  // inverse roots this close cancel
constexpr double kApart = 0.2;           // relative move of the roots apart
// An AR and an MA inverse root a and b of one period nearly cancel when
// their gap is within this many standard errors of the AR estimate: a
// test of a = b would not reject them, so the data cannot tell the pair
// from a cancelling one.  For an ARMA(1,1) of n observations the variance
// of the AR estimate is (1 - a^2)(1 - ab)^2 / (n (a - b)^2), so the gap
// is within k standard errors when
//   |a - b|^4 <= k^2 (1 - |a|^2) |1 - a conj(b)|^2 / n.
constexpr double kCancelErrors = 2;
// A trial's end replaces the point reached only when its objective is
// lower by this many times the convergence tolerance (relative).  The
// passes stop when one changes the objective by less than the tolerance,
// so a trial that ends at the maximum already reached lands a few
// tolerances from it, on either side; such a landing is the same maximum
// and is not taken (at the default tolerance the log likelihood must rise
// by more than 0.001).
constexpr double kKeepTolerances = 100;

// True when inverse roots a (AR) and b (MA) nearly cancel for nEff
// observations (see kCancelErrors).
bool nearlyCancel(double ar, double ai, double br, double bi, int nEff) {
  const double gap = std::hypot(ar - br, ai - bi);
  if (gap < kCommonRootGap) return true;
  const double a2 = ar * ar + ai * ai;
  if (!(a2 < 1) || nEff <= 0) return false;
  // 1 - a conj(b)
  const double cr = 1 - (ar * br + ai * bi), ci = -(ai * br - ar * bi);
  const double bound = kCancelErrors * kCancelErrors * (1 - a2) *
                       (cr * cr + ci * ci) / nEff;
  return gap * gap * gap * gap <= bound;
}

// The first free AR factor and free MA factor of one period with a pair of
// inverse roots a (AR) and b (MA) for which pair(a, b) holds, or false.
template <class Pair>
bool factorPair(const arimaModelTables& s, Pair pair, int& arFactor,
                int& maFactor) {
  const int* G = s.factorGroups;
  inverseRoots ar, ma;
  for (int f = G[1]; f <= G[2] - 1; ++f) {
    if (!factorInverseRoots(s, f, ar)) continue;
    for (int g = G[2]; g <= G[3] - 1; ++g) {
      if (s.factorPeriods[g] != s.factorPeriods[f] ||
          !factorInverseRoots(s, g, ma))
        continue;
      for (int i = 0; i < ar.n; ++i)
        for (int j = 0; j < ma.n; ++j)
          if (pair(ar.re[i], ar.im[i], ma.re[j], ma.im[j])) {
            arFactor = f;
            maFactor = g;
            return true;
          }
    }
  }
  return false;
}

// The first free AR factor and free MA factor of one period with a pair of
// roots that nearly cancel, or false.
bool commonFactor(const arimaModelTables& s, int nEff, int& arFactor,
                  int& maFactor) {
  return factorPair(
      s,
      [nEff](double ar, double ai, double br, double bi) {
        return nearlyCancel(ar, ai, br, bi, nEff);
      },
      arFactor, maFactor);
}


// The free factors from the first of group `group` on (1 the AR factors
// and then the MA ones, 2 the MA factors) with an inverse root whose
// modulus passes `reaches`.
template <class Test>
std::vector<int> factorsWhere(const arimaModelTables& s, int group,
                              Test reaches) {
  std::vector<int> at;
  const int* G = s.factorGroups;
  inverseRoots r;
  for (int f = G[group]; f <= G[3] - 1; ++f) {
    if (!factorInverseRoots(s, f, r)) continue;
    for (int i = 0; i < r.n; ++i)
      if (reaches(std::hypot(r.re[i], r.im[i]))) {
        at.push_back(f);
        break;
      }
  }
  return at;
}

// The MA factors with an inverse root whose modulus passes `reaches`.
template <class Test>
std::vector<int> maFactorsWhere(const arimaModelTables& s, Test reaches) {
  return factorsWhere(s, 2, reaches);
}

bool inHoldBand(double modulus) {
  return modulus * (1 + boundaryHolds::kBand) >= 1;
}

// The free MA factors with a root within the hold band of the unit circle
// (or outside it).
std::vector<int> maAtCircle(const arimaModelTables& s) {
  return maFactorsWhere(s, inHoldBand);
}

// True when factor f is an AR factor of one coefficient (in B^period).
bool firstDegreeAr(const arimaModelTables& s, int f) {
  const int* G = s.factorGroups;
  return f >= G[1] && f < G[2] &&
         s.factorPointers[f] - s.factorPointers[f - 1] == 1;
}

// The free MA factors and AR factors of degree one with a root within the
// hold band of the unit circle (or outside it): those that the refinement
// puts on the boundary (heldRoots).
std::vector<int> atCircle(const arimaModelTables& s) {
  std::vector<int> at;
  for (int f : factorsWhere(s, 1, inHoldBand))
    if (f >= s.factorGroups[2] || firstDegreeAr(s, f)) at.push_back(f);
  return at;
}

// An MA factor with an inverse root this near the circle (not yet in the
// hold band) is tried on the boundary where the refinement's first
// Hessian gives no step (flat, or not positive definite).  The likelihood
// can rise slowly towards the circle along a ridge where an AR root and
// an MA root near 1 nearly cancel (the Hessian is flat across the pair):
// the minimiser stops on its tolerance short of the circle, at MA roots
// of modulus 0.994 to 0.997 in a (2 1 2)(0 1 1) fit of 179 months at
// different units, some 0.03 below the maximum on the boundary, and the
// refinement makes no step there.
constexpr double kNearCircle = 0.99;

// The MA factors with an inverse root of modulus kNearCircle or more.
std::vector<int> maNearCircle(const arimaModelTables& s) {
  return maFactorsWhere(
      s, [](double modulus) { return modulus >= kNearCircle; });
}

// The minimiser's call and what it ends with.
struct armaCall {
  groupContext& group;
  outputContext& out;
  regarimaWork& regarima;
  seriesContext& series;
  stepContext& step;
  const lmCost& cost;
  lmSettings& settings;
  const lmWork& lw;
  int m, perCall;
};

// At a stop of one minimiser call where an AR and an MA factor cancel
// (their inverse roots within kCommonRootGap): the call again from the
// point reached with their roots moved apart, the AR roots out and the MA
// roots in and then the other way, and the end with the smallest
// objective kept (a trial replaces the point reached only when it lowers
// the objective by more than the tolerance).  Trials that are not kept
// leave nothing behind: not their iterations and evaluations (which count
// against the limit), not their notes of failed evaluations, and they add
// no rows to the iteration history.  False on a fatal error.
bool leaveCommonFactor(armaCall& c, int free, double* x, double* fres,
                       double* diag, int& soft, lmSummary& lm, int& status) {
  regarimaWork& s = c.regarima;
  armaput(s, x);
  int f = 0, g = 0;
  if (!commonFactor(s, 0, f, g)) return true;
  const int end = s.factorPointers[s.factorGroups[3] - 1];
  const std::vector<double> reached(s.arimaCoefficients,
                                    s.arimaCoefficients + end);
  std::vector<double> bestX(x, x + free), bestRes(fres, fres + c.m);
  double bestSS = sumsq(fres, c.m);
  int bestStatus = status;
  const double limit = 1 - c.settings.ftol;
  const lmSummary before = lm;
  std::int32_t failFlags[4];
  std::copy(s.filterFailFlags, s.filterFailFlags + 4, failFlags);
  const int print = c.settings.nprint;
  c.settings.nprint = 0;
  bool better = false;
  for (const double sign : {1.0, -1.0}) {
    std::copy(reached.begin(), reached.end(), s.arimaCoefficients);
    scaleRoots(s, f, 1 + sign * kApart);
    scaleRoots(s, g, 1 - sign * kApart);
    if (!rootsInside(s, f) || !rootsInside(s, g) || gatherFree(s, x) != free)
      continue;
    c.settings.maxfev = c.perCall + lm.iter;
    lm = lmfit(c.out, s, c.series, c.step, c.cost, c.m, free, x, fres, soft,
               c.settings, diag, lm, c.lw);
    if (c.step.fatal) {
      c.settings.nprint = print;
      return false;
    }
    const double ss = sumsq(fres, c.m);
    if (lm.info >= 1 && lm.info <= 5 && ss < bestSS * limit) {
      better = true;
      bestSS = ss;
      bestStatus = lm.info;
      std::copy(x, x + free, bestX.begin());
      std::copy(fres, fres + c.m, bestRes.begin());
    }
  }
  c.settings.nprint = print;
  std::copy(bestX.begin(), bestX.end(), x);
  std::copy(bestRes.begin(), bestRes.end(), fres);
  armaput(s, x);
  status = bestStatus;
  // When a trial is kept, the iterations of both count.
  if (!better) {
    lm = before;
    std::copy(failFlags, failFlags + 4, s.filterFailFlags);
  }
  return true;
}

// A start read from a stored model holds the estimates of a converged fit.
// The minimiser still takes a step from it, which lowers the objective by
// no more than the convergence tolerance but moves the estimates by as
// much (some 1e-5), and through the forecasts a decision at a limit
// further on (an extreme value of the X-11 passes) can turn.  So when the
// first steps from such a start improve the objective by no more than the
// tolerance, they are taken back and the start is the estimate: a model
// stored and read back is the model that was stored.  That holds also
// when the stored model has an MA factor beside the unit circle: where the
// fit's maximum lies on the circle the objective rises towards it, and the
// fit held the factor where its path met the circle.  The factor is held
// there from the start (see takeBack), so a reading back fits only the
// other coefficients, as the fit that stored it ended.
class givenStart {
 public:
  givenStart(bool on, const double* x, int n) : on_(on && n > 0), n_(n) {
    if (on_) x_.assign(x, x + n);
  }
  // True when the start was taken back and is the estimate.
  bool kept() const { return kept_; }

  // The pass made again at the start ends the estimation, converged:
  // true then.
  bool settled(regarimaWork& s, double F) const {
    if (!kept_) return false;
    s.estimationConverged = 1;
    s.previousObjective = F;
    return true;
  }

  // The objective F of a pass (pass 0: at the start) with the free
  // coefficients x (`free` of them): true when the steps made since the
  // start are taken back (x and the model hold the start again, every
  // factor held at the circle freed, `free` the whole count) and the pass
  // is to be made again there.
  bool takeBack(regarimaWork& s, double F, double tol, int pass, int& free,
                boundaryHolds& holds, double* x) {
    if (!on_ || kept_) return false;
    if (pass == 0) {
      start_ = F;
      // A stored MA factor beside the unit circle is where the fit that
      // stored it held it: it is held there from the start, so the other
      // coefficients are fitted from the stored point as that fit ended.
      // Released, it would be moved on towards the circle and held again
      // a little further each time the model is read back.  When nothing
      // is left free the start is the estimate.
      if (holds.hold(x)) {
        free = s.armaParamCount;
        if (free == 0) {
          holds.release(x);
          free = s.armaParamCount;
          kept_ = true;
        }
      }
      return false;
    }
    if (!(start_ / F - 1 < tol)) {
      on_ = false;
      return false;
    }
    holds.release(x);
    free = s.armaParamCount;
    if (free != n_) {
      on_ = false;
      return false;
    }
    std::copy(x_.begin(), x_.end(), x);
    armaput(s, x);
    kept_ = true;
    return true;
  }

 private:
  bool on_, kept_ = false;
  int n_;
  double start_ = 0;
  std::vector<double> x_;
};

// True when no free ARMA coefficient has a value yet: the fit starts from
// the default start, not from estimates already made.
bool noStartGiven(const arimaModelTables& s) {
  const int end = s.factorPointers[s.factorGroups[3] - 1];
  for (int k = 1; k < end; ++k)
    if (s.arimaFixed[k] == 0 && std::isfinite(s.arimaCoefficients[k]))
      return false;
  return true;
}

// The default starts of the free ARMA coefficients without a value; with
// `ask`, true when every one had a value of its own.
bool setStarts(arimaModelTables& s, bool ask) {
  bool given = ask;
  const int end = s.factorPointers[s.factorGroups[3] - 1];
  for (int k = 1; k < end && given; ++k)
    given = s.arimaFixed[k] != 0 || std::isfinite(s.arimaCoefficients[k]);
  armadef(s);
  return given;
}

// The power of two nearest to the unit of the model series.  The ARMA
// minimiser and the ARMA filter test some of their sums and norms against
// zero in absolute terms (3.834e-20; the pivots of the QR factor and the
// multipliers of the solves are judged beside their own size), so they
// work on the series less its regression effects divided by this power:
// exactly the same numbers at any scale (the division is exact), and for a
// series in units of 1e-30 no sum of squares lost below the zero tests.
double armaUnit(const seriesContext& s) {
  return std::exp2(std::round(std::log2(modelUnit(s))));
}

// adjustedSeries (N values) and penaltyResidual divided by `unit`; back
// when done, with the minimiser's residuals (m values) in `fres`.
struct armaScaling {
  estimationWork& s;
  const int N;
  const double unit;
  armaScaling(estimationWork& st, int n, double u) : s(st), N(n), unit(u) {
    s.minimiserUnit = unit;
    if (unit == 1.0) return;
    for (int t = 0; t < N; ++t) s.adjustedSeries[t] /= unit;
    s.penaltyResidual /= unit;
  }
  ~armaScaling() { s.minimiserUnit = 1; }
  armaScaling(const armaScaling&) = delete;
  armaScaling& operator=(const armaScaling&) = delete;
  void done(double* fres, int m) {
    s.minimiserUnit = 1;
    if (unit == 1.0) return;
    for (int t = 0; t < N; ++t) s.adjustedSeries[t] *= unit;
    s.penaltyResidual *= unit;
    if (fres != nullptr)
      for (int i = 0; i < m; ++i) fres[i] *= unit;
  }
};

}  // namespace

lmCost armaCost(armaCostRecords& records, bool batched) {
  return {&armaResiduals, batched ? &armaJacobian : nullptr, &armaPut,
          &records};
}

int maFactorOnUnitCircle(const arimaModelTables& arima) {
  const std::vector<int> at = maAtCircle(arima);
  return at.empty() ? 0 : at.front();
}

int rgcnvg(estimationWork& estimation, seriesContext& seriesRec, int detail,
           double objective, double tol, int iteration, int armaIter,
           int maxIterations, std::int32_t& converged, std::int32_t& status) {
  const double eps = machcon(1);
  // The objective is a sum of squares: it is compared with zero in units of
  // the model series squared.
  const double unit = modelUnit(seriesRec), square = unit * unit;
  converged = 1;
  int result = 1;
  if (armaIter >= maxIterations) {
    status = 5;
    converged = 0;
    result = 0;
  } else if (iteration >= 2 && !dbleq(objective / square, 0.0)) {
    const double rel = estimation.previousObjective / objective - 1;
    if (eps > 0.5 * tol) {
      status = 14;
      converged = 0;
      result = 0;
    } else {
      // A rise of a few units in the objective's last places is rounding,
      // not a decrease of the likelihood.
      if (rel < -64 * eps) {
        if (detail && estimation.decreaseWarnings < 10) {
          xmsput(currentSession(), kCatX12,
                 estimation.decreaseWarnings == 0 ? 830 : 833,
                 {objective - estimation.previousObjective,
                  estimation.previousObjective});
          if (++estimation.decreaseWarnings == 10)
            xmsput(currentSession(), kCatX12, 831);
        } else if (!detail && estimation.decreaseWarnings == 0) {
          xmsput(currentSession(), kCatX12, 832);
          ++estimation.decreaseWarnings;
        }
      }
      if (std::fabs(rel) < tol) {
        result = 0;
      } else if (objective < eps * square) {
        status = 15;
        result = 0;
      }
    }
  }
  estimation.previousObjective = objective;
  return result;
}

int regtval(const regarimaWork& regarima, const seriesContext& series,
            double* t) {
  int nf = regarima.regressorCount;
  if (regarima.regressorFixedSummary >= 2)
    for (int i = 1; i <= regarima.regressorCount; ++i)
      nf -= regarima.regressorFixed[i] != 0;
  double sigma = 0;
  // The inverse cross products in the units of the factor's columns: the
  // variance of the coefficient of a column of 1e-200 is beyond the range
  // of a double, its standard error is not.
  std::vector<double> inverse, units;
  if (nf > 0 && regarima.innovationVariance > varianceFloor(series)) {
    sigma = std::sqrt(regarima.innovationVariance);
    inverse.assign(
        regarima.crossProductFactor,
        regarima.crossProductFactor + static_cast<long>(nf) * (nf + 1) / 2);
    units.resize(static_cast<std::size_t>(nf));
    chldtivUnits(inverse.data(), nf, units.data());
  }
  // No variance above the floor of the series' unit: no t-values.  (The
  // deviation itself has the series' unit: in units of 1e-21 every one is
  // below an absolute zero tolerance, and the test of the mean of the
  // automatic model found no constant significant.)
  if (sigma == 0) return 0;
  int fixedSoFar = 0;
  for (int g = 1; g <= regarima.groupCount; ++g)
    for (int i = regarima.groupPointers[g - 1]; i < regarima.groupPointers[g];
         ++i) {
      if (regarima.regressorFixed[i]) {
        t[i] = 0;
        ++fixedSoFar;
        continue;
      }
      const int p = i - fixedSoFar;
      const double se =
          sigma * (std::sqrt(inverse[packedIndex(p, p)]) /
                   units[static_cast<std::size_t>(p - 1)]);
      t[i] = se > 0 ? regarima.regressorCoefficients[i] / se : 0.0;
    }
  return 0;
}

void placeArmaCovariance(groupLayout& groupLayout, regarimaWork& regarima) {
  const long lc = groupLayout.workArrayLength + 72L;
  const long size = static_cast<long>(regarima.armaCovariance.size());
  if (regarima.arimaWork == nullptr || size < lc) return;
  const long used = size - (lc - size / lc);  // through the last diagonal
  if (used <= 25L * groupLayout.workArrayLength + 1908) {
    std::copy(regarima.armaCovariance.begin(),
              regarima.armaCovariance.begin() + used, regarima.arimaWork);
    regarima.arimaWorkWritten =
        std::max<std::int64_t>(regarima.arimaWorkWritten, used);
  }
}

std::vector<double> designUnits(const double* design, int N, int k) {
  std::vector<double> units(static_cast<std::size_t>(std::max(k, 1)), 1.0);
  for (int j = 0; j < k; ++j) {
    double largest = 0;
    for (int t = 0; t < N; ++t) {
      const double v = std::fabs(design[static_cast<long>(t) * k + j]);
      if (std::isfinite(v)) largest = std::max(largest, v);
    }
    if (largest > 0)
      units[static_cast<std::size_t>(j)] =
          std::exp2(std::round(std::log2(largest)));
  }
  return units;
}

namespace {

// The estimation of rgarma; returns 0.
// The differenced dependent series (the last design column through the
// differencing factors) into design: true when it is zero throughout, in
// units of the series.
bool differencesAllZero(const regarimaWork& regarima,
                        const seriesContext& series, int N, int k,
                        double* design) {
  const int* G = regarima.factorGroups;
  for (int t = 0; t < N; ++t)
    design[t] = regarima.designMatrix[static_cast<long>(t) * k + k - 1];
  int len = N;
  polyfilt(N, regarima.arimaCoefficients, regarima.arimaLags,
           regarima.factorPointers, G[0], G[1] - 1, design, len);
  bool allZero = true;
  const double unit = modelUnit(series);
  for (int t = 0; t < len && allZero; ++t)
    allZero = dbleq(design[t] / unit, 0.0);
  return allZero;
}

// The convergence flag and error code from the minimiser's last status (r
// regressors, maxIterations the iteration limit): false when the status is an
// evaluation failure, which leaves no fit to close.
bool settleStatus(regarimaWork& s, int r, int status, int maxIterations) {
  const bool usable =
      r == 0 ? (s.estimationConverged && status >= 1 && status <= 4) ||
                   (status >= 6 && status <= 8)
             : s.estimationConverged && status >= 1 && status <= 8;
  if (status < 0) {
    s.estimationError = 1;
    s.estimationConverged = 0;
    s.innovationVariance = 0;
    return false;
  }
  s.estimationConverged = usable;
  if (status == 0)
    s.estimationError = 4;
  else if (status == 5)
    s.estimationError = s.armaIterations < maxIterations ? 17 : 5;
  else if (s.armaIterations >= maxIterations && !usable)
    s.estimationError = 5;
  else if (status >= 1 && status <= 4)
    s.estimationError = 0;
  else
    s.estimationError = status;
  return true;
}

// The innovation variance SS / nEff (0 below its floor) and the log
// likelihood.
void setVarianceAndLikelihood(regarimaWork& regarima, seriesContext& seriesRec,
                              double SS, int nEff) {
  regarima.innovationVariance = SS / nEff;
  if (regarima.innovationVariance < varianceFloor(seriesRec))
    regarima.innovationVariance = 0;
  // The variance is 0 or above its floor (in units of the series).
  regarima.logLikelihood =
      regarima.innovationVariance == 0.0
          ? 0.0
          : -0.5 * ((std::log(6.283185308 * regarima.innovationVariance) + 1) *
                        nEff +
                    regarima.maLogDet);
}

// The step of the central differences of armaJacobianAtEstimates.  The
// forward differences (a step of 1.5e-8) carry the rounding of the
// residuals divided by the step: some 1e-4 of the standard errors where an
// MA root stands near the circle (the residuals then round at 1e-12), and
// another 1e-4 at another unit of the series.  A central difference at a
// step of 6e-6 carries some 1e-7 of it, and its own error is of the same
// size.
constexpr double kCovarianceStep = 6e-6;

}  // namespace

// Residuals made ahead of their use in lanes a run of the filter left
// unused (the search's screening, for the refinement's first Jacobian):
// each with the coefficients it was made at (slots 1 .. end - 1), its
// residuals as the filter leaves them (before lmresid's scaling) and its
// log-determinant, all of the series divided by `unit`, `rows` each.
struct residualsAhead {
  double unit = 0;
  int rows = 0, end = 0, N = 0;
  std::vector<std::vector<double>> keys, residuals;
  std::vector<double> logDets;

  // lmresid's residuals at the coefficients in the tables into e (m of
  // them) when they were made there from the series the tables hold;
  // false otherwise.
  bool find(const regarimaWork& model, int m, double* e) const {
    if (keys.empty() || rows != m || model.minimiserUnit != unit)
      return false;
    std::size_t at = 0;
    while (at < keys.size() &&
           !std::equal(keys[at].begin(), keys[at].end(),
                       model.arimaCoefficients + 1))
      ++at;
    if (at == keys.size() || !holdsSeriesDividedBy(model, N, unit))
      return false;
    std::copy(residuals[at].begin(), residuals[at].end(), e);
    sclvec(expovf(0.5 * logDets[at] / model.effectiveObs), rows, e);
    return true;
  }
};

namespace {

// The cross terms of armaJacobianAtEstimates' curvature,
// sum_t e_t d2e_t / dx_a dx_b, from the residuals at x + h (e_a + e_b),
// kFilterLanes points at a time through evaluate (the points in `points`,
// the lanes' parameters and residuals in params and out), the residuals
// above x of each column in aboveAll; a point whose residuals `ahead`
// has is not evaluated.
template <class Evaluate>
void crossTerms(regarimaWork& regarima, int m, int n, const double* x,
                const double* e, const std::vector<double>& aboveAll,
                std::vector<double>& points, const double** params,
                double* const* out, const residualsAhead* ahead, int& iflag,
                double* curvature, Evaluate&& evaluate) {
  constexpr int L = kFilterLanes;
  constexpr double h = kCovarianceStep;
  const auto un = static_cast<std::size_t>(n);
  std::vector<std::pair<int, int>> pairs;
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i) pairs.emplace_back(i, j);
  const int count = static_cast<int>(pairs.size());
  for (int first = 0; first < count && iflag >= 0; first += L) {
    const int size = std::min(L, count - first);
    for (int l = 0; l < size; ++l) {
      double* p = points.data() + un * l;
      std::copy(x, x + n, p);
      p[pairs[first + l].first] += h;
      p[pairs[first + l].second] += h;
      params[l] = p;
    }
    // The points whose residuals were made ahead are not evaluated.
    std::vector<int> left;
    for (int l = 0; l < size; ++l) {
      armaput(regarima, params[l]);
      if (ahead == nullptr || !ahead->find(regarima, m, out[l]))
        left.push_back(l);
    }
    if (!evaluate(size, &left)) break;
    for (int l = 0; l < size; ++l) {
      const auto [a, b] = pairs[first + l];
      const double* ea = aboveAll.data() + static_cast<long>(a) * m;
      const double* eb = aboveAll.data() + static_cast<long>(b) * m;
      const double* both = out[l];
      double sum = 0;
      for (int i = 0; i < m; ++i)
        sum += e[i] * ((both[i] - ea[i] - eb[i] + e[i]) / (h * h));
      curvature[packedIndex(a + 1, b + 1)] = sum;
    }
  }
}

// The Jacobian J of the minimiser's residuals at the estimates x into
// lw.fjac and those residuals into finalRes (m rows, the Jacobian in the
// minimiser's unit, the residuals in the series'), by forward differences
// or by `central` ones; the coefficients and the filter's set-up are those
// of x again afterwards.  With `central` and `curvature` (packed, n by n)
// also the sums over the rows of each residual times its second
// derivatives, sum_t e_t d2e_t / dx_i dx_j in the minimiser's unit: the
// diagonal from the central differences' own points, each cross term
// from one more point, x + h (e_i + e_j).  With `centre`, the residuals
// of a pass just made at x without regressors (m rows, in the series'
// unit): the filter's set-up in the tables is that pass's, and the
// residuals at x are those, scaled as the minimiser scales its own (the
// same values bit for bit: the pass filters the series divided by the
// same power of two), with no evaluation of their own.  With `ahead`, the
// cross points' residuals made there are taken.  iflag < 0 when an
// evaluation failed.  False on a fatal error.
bool armaJacobianAtEstimates(groupContext& group, outputContext& outRec,
                             regarimaWork& regarima, seriesContext& series,
                             stepContext& step, int N, int m, int n, double* x,
                             double* finalRes, int& soft, const lmWork& lw,
                             bool central, int& iflag,
                             double* curvature = nullptr,
                             const double* centre = nullptr,
                             const residualsAhead* ahead = nullptr) {
  const int r = regarima.regressorCount, k = regarima.designRowLength;
  double* const fjac = lw.fjac;
  const int ld = lw.ldfjac;
  double* const wa4 = lw.wa4;
  addreff(step, regarima.designMatrix, N, r, k, 1, r, -1.0,
          regarima.regressorCoefficients, regarima.adjustedSeries.data());
  // The Jacobian in the minimiser's unit: (J'J)^-1 comes out divided
  // by the unit squared and is multiplied back below.
  const double unit = armaUnit(series);
  armaScaling scaled(regarima, N, unit);
  iflag = 1;
  if (centre != nullptr) {
    const double s = series.exactMaOption
                         ? expovf(0.5 * regarima.maLogDet /
                                  regarima.effectiveObs)
                         : 1.0;
    for (int i = 0; i < m; ++i) finalRes[i] = centre[i] / unit * s;
  } else {
    lmresid(group, outRec, regarima, series, step, m, n, x, finalRes, soft,
            iflag, 0);
    if (step.fatal) return false;
  }
  iflag = 2;
  // The filter's set-up at the estimates (the pre-sample factors, their
  // log-determinant and cross-covariances), which the forecasts and every
  // later filtering read: the Jacobian's evaluations at moved coefficients
  // leave theirs, so it is put back with the coefficients.
  const armaFilterWork atEstimates = regarima;
  const double maLogDet = regarima.maLogDet;
  // The cells of the MA pre-sample factor's order (no evaluation writes
  // the others).
  const long maCells =
      packedCells(regarima.maDegree, std::size(regarima.maPresampleCholesky));
  const std::vector<double> maFactor(regarima.maPresampleCholesky,
                                     regarima.maPresampleCholesky + maCells);
  armaCostRecords records{group, outRec, regarima, series, step};
  if (!central) {
    fdjac(armaCost(records), m, n, x, finalRes, soft, fjac, ld, iflag, 0.0,
          wa4, 0);
  } else {
    // Central differences (kCovarianceStep).  The residual function
    // fills the whole span before it filters: as much room as the
    // minimiser's trial residuals.
    constexpr int L = kFilterLanes;
    const std::size_t room = static_cast<std::size_t>(std::max(N, m) + 72);
    const auto un = static_cast<std::size_t>(n);
    // The residuals at x + h e_j and x - h e_j, two columns at a time in
    // the lanes (the same residuals as lmresid's bit for bit), or one
    // point after the other where the lanes do not apply.
    constexpr double h = kCovarianceStep;
    std::vector<double> points(un * L);
    const auto res = std::make_unique_for_overwrite<double[]>(room * L);
    const double* params[L];
    double* out[L];
    for (int l = 0; l < L; ++l) out[l] = res.get() + room * l;
    // The residuals at the first `count` points: false when an evaluation
    // failed or was fatal.  A single point goes through the scalar filter,
    // which costs half a run of the lanes.
    // With `only`, the points of those lanes alone.
    auto evaluate = [&](int count, const std::vector<int>* only = nullptr) {
      int lane[L];
      const double* ps[L];
      double* os[L];
      const int size = only != nullptr ? static_cast<int>(only->size()) : count;
      for (int i = 0; i < size; ++i) {
        lane[i] = only != nullptr ? (*only)[static_cast<std::size_t>(i)] : i;
        ps[i] = params[lane[i]];
        os[i] = out[lane[i]];
      }
      if (size == 0) return true;
      int rows = 0;
      if (size < 2 ||
          !residualsLanes(regarima, series, group, step, size, ps, os, rows) ||
          rows != m) {
        if (step.fatal) return false;
        for (int i = 0; i < size && iflag >= 0; ++i) {
          lmresid(group, outRec, regarima, series, step, m, n,
                  points.data() + un * lane[i], os[i], soft, iflag, 0);
          if (step.fatal) return false;
        }
      }
      return iflag >= 0;
    };
    // With `curvature`, the residuals above x of each column are kept for
    // the cross differences.
    std::vector<double> aboveAll(curvature != nullptr ? un * m : 0);
    const double* e = finalRes;
    for (int first = 0; first < n && iflag >= 0; first += L / 2) {
      const int columns = std::min(L / 2, n - first), count = 2 * columns;
      for (int l = 0; l < count; ++l) {
        double* p = points.data() + un * l;
        std::copy(x, x + n, p);
        const int j = first + l / 2;
        p[j] = x[j] + (l % 2 == 0 ? h : -h);
        params[l] = p;
      }
      if (!evaluate(count)) break;
      for (int c = 0; c < columns; ++c) {
        double* col = fjac + static_cast<long>(first + c) * ld;
        const double* above = out[2 * c];
        const double* below = out[2 * c + 1];
        for (int i = 0; i < m; ++i) col[i] = (above[i] - below[i]) / (2 * h);
        if (curvature == nullptr) continue;
        const int j = first + c;
        double sum = 0;
        for (int i = 0; i < m; ++i)
          sum += e[i] * ((above[i] - 2 * e[i] + below[i]) / (h * h));
        curvature[packedIndex(j + 1, j + 1)] = sum;
        std::copy(above, above + m,
                  aboveAll.begin() + static_cast<long>(j) * m);
      }
    }
    // The cross terms from the residuals at x + h (e_i + e_j).
    if (curvature != nullptr && !step.fatal && iflag >= 0)
      crossTerms(regarima, m, n, x, e, aboveAll, points, params, out, ahead,
                 iflag, curvature, evaluate);
  }
  armaput(regarima, x);
  static_cast<armaFilterWork&>(regarima) = atEstimates;
  regarima.maLogDet = maLogDet;
  std::copy(maFactor.begin(), maFactor.end(), regarima.maPresampleCholesky);
  scaled.done(finalRes, m);
  return !step.fatal;
}

// The covariance of the ARMA estimates (n of them) from the Jacobian of
// armaJacobianAtEstimates in lw.fjac (overwritten), iflag < 0 when it
// could not be made.
void armaCovarianceFromJacobian(groupContext& group, regarimaWork& regarima,
                                seriesContext& series, int m, int n,
                                const lmWork& lw, double ftol, int iflag) {
  const int L = group.workArrayLength;
  double* const fjac = lw.fjac;
  const int ld = lw.ldfjac;
  std::int32_t* const ipvt = lw.ipvt;
  double *const wa1 = lw.wa1, *const wa2 = lw.wa2, *const wa3 = lw.wa3;
  const double unit = armaUnit(series);
  if (iflag < 0) {
    regarima.armaCovarianceValid = 0;
  } else {
    qrpivot(m, n, fjac, ld, 1, ipvt, n, wa1, wa2, wa3);
    for (int j = 0; j < n; ++j) fjac[static_cast<long>(j) * ld + j] = wa1[j];
    int rank = 0;
    covinv(n, fjac, ld, ipvt, ftol, rank);
    regarima.armaCovarianceValid = rank == 0;
    if (rank != 0) regarima.estimationError = kEstCovarianceRank;
    const long lc = L + 72;
    regarima.armaCovariance.assign(static_cast<std::size_t>(n) * lc, 0.0);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        regarima.armaCovariance[j * lc + i] =
            fjac[static_cast<long>(j) * ld + i] / (unit * unit);
    placeArmaCovariance(group, regarima);
  }
}

// The covariance of the ARMA estimates x (n of them, m residual rows, N
// the model span) at convergence, through the minimiser's work areas lw:
// false on a fatal error.  It is the Gauss-Newton one: (J'J)^-1 from the
// forward-difference Jacobian J of the scaled exact residuals at the
// estimates (MINPACK covar), times the innovation variance.  It approximates
// the expected information, not the observed Hessian, so it differs from
// programs that difference the likelihood numerically.  Log airline
// (0 1 1)(0 1 1): here 0.0789, 0.0763; R arima(..., method="ML")$var.coef
// (numerical Hessian) 0.0896, 0.0731; statsmodels SARIMAX cov_type "oim"
// 0.0808, 0.0852, "opg" 0.0730, 0.0963; the asymptotic
// sqrt((1 - theta^2) / n) 0.0800, 0.0726.
bool armaCovarianceAtEstimates(groupContext& group, outputContext& outRec,
                               regarimaWork& regarima, seriesContext& series,
                               stepContext& step, int N, int m, int n,
                               double* x, double* finalRes, int& soft,
                               const lmWork& lw, double ftol, bool central) {
  int iflag = 0;
  if (!armaJacobianAtEstimates(group, outRec, regarima, series, step, N, m, n,
                               x, finalRes, soft, lw, central, iflag))
    return false;
  armaCovarianceFromJacobian(group, regarima, series, m, n, lw, ftol, iflag);
  return true;
}

// Ends an estimation that has no more effective observations (nEff) than
// the exact presample: the note (or, for a tolerant caller, the code) and
// the failed state.
void tooFewObservations(outputLabels& labels, regarimaWork& regarima,
                        stepControl& control, int nEff, int& soft, int* code) {
  // A tolerant caller (a trial fit of an automatic choice) passes the
  // model over and goes on, so its note is no error of the series; a
  // model the user gave is.
  if (code != nullptr)
    *code = 2121;
  else
    xmsput(currentSession(), kCatX12, soft ? 797 : 791,
           {labels.seriesName, nEff, regarima.exactPresample + 1});
  // Not a fit: callers must not read the stale results as one.
  regarima.estimationConverged = 0;
  regarima.estimationError = kEstTooFewObservations;
  fail(control, soft);
}

// The parts of the one work area of an estimation: the filtered design
// matrix, the residual vectors (each with room for the filter's N + 36
// rows), the minimiser's vectors and the Jacobian.
struct estimationArea {
  long rowsRoom = 0, designSize = 0;
  int ld = 0;  // the Jacobian's leading dimension
  double* design = nullptr;
  double* fres = nullptr;      // residuals of the pass / the fit
  double* wa4 = nullptr;       // the minimiser's trial residuals
  double* finalRes = nullptr;  // residuals for the covariance
  double *diag = nullptr, *qtf = nullptr;
  double *wa1 = nullptr, *wa2 = nullptr, *wa3 = nullptr;
  double* fjac = nullptr;
};

// The sizes of the work area for N model rows of k columns, m residual
// rows and n ARMA coefficients (L the work array length): the number of
// values it holds.
std::size_t layOutArea(int N, int k, int L, int m, int n, estimationArea& a) {
  const long rowsRoom = std::max(m, N) + 36;
  a.rowsRoom = rowsRoom;
  a.ld = static_cast<int>(std::max<long>(L + 72, rowsRoom));
  a.designSize = (N + 36L) * k;
  const long total = a.designSize + 3 * rowsRoom + 5L * kMaxArmaParams +
                     static_cast<long>(std::max(n, 1)) * a.ld;
  return static_cast<std::size_t>(total);
}

// Points the parts of a laid out work area into its memory at base.
void carveArea(double* base, estimationArea& a) {
  const long rowsRoom = a.rowsRoom;
  a.design = base;
  a.fres = a.design + a.designSize;
  a.wa4 = a.fres + rowsRoom;
  a.finalRes = a.wa4 + rowsRoom;
  a.diag = a.finalRes + rowsRoom;
  a.qtf = a.diag + kMaxArmaParams;
  a.wa1 = a.qtf + kMaxArmaParams;
  a.wa2 = a.wa1 + kMaxArmaParams;
  a.wa3 = a.wa2 + kMaxArmaParams;
  a.fjac = a.wa3 + kMaxArmaParams;
}

// Ends an estimation whose work area could not be had (n ARMA
// coefficients).
void workAreaFailed(outputLabels& labels, stepControl& control, int n,
                    int& soft) {
  if (n > 0)
    xmsput(currentSession(), kCatX12, msgno::kOutOfMemory,
           {"rgarma", labels.procName});
  fail(control, soft);
  // Memory that ran out ends the step with 1016, as every allocation
  // failure does.
  xrcset(kRcNoMemory, kRcKindInternal);
}

// The minimiser's settings for the ARMA coefficients (its tolerance and
// evaluation limit are set before each call).
lmSettings armaSettings(const estimationOptions& o, int print) {
  lmSettings settings;
  settings.xtol = settings.gtol = 0;
  settings.epsfcn = o.jacobianStep;
  settings.mode = 1;
  settings.factor = 100.0;
  settings.nprint = print ? 1 : 0;
  return settings;
}

// How a step of the estimation loop ends: the loop goes on, the estimation
// closes (a failure of the series) or it stops on a fatal error.
enum class stepEnd { goOn, close, fatal };

// The units of the design's columns in the estimation: each regressor's
// own (designUnits) and, for the series, `unit`, the minimiser's.
std::vector<double> estimationUnits(const double* design, int N, int k,
                                    double unit) {
  std::vector<double> units = designUnits(design, N, k);
  units.back() = unit;
  return units;
}

// The design (N rows of k columns) into `design`, each column divided by
// its unit (a power of two, so exactly): the ARMA filter and the least
// squares work on columns of one size, the series in the units the
// minimiser uses.
void copyDesign(const double* from, int N, int k,
                const std::vector<double>& units, double* design) {
  std::copy(from, from + static_cast<long>(N) * k, design);
  for (int j = 0; j < k; ++j) {
    const double u = units[static_cast<std::size_t>(j)];
    if (u == 1.0) continue;
    for (int t = 0; t < N; ++t) design[static_cast<long>(t) * k + j] /= u;
  }
}

// The regression step of a pass: the ordinary least squares fit of the
// filtered design (rows of it, each column in its unit of `units`) and its
// residuals fres with their sum of squares SS, in the units of the series.
stepEnd regressionStep(regarimaWork& regarima, stepControl& control,
                       double* design, int rows, double* fres, int& soft,
                       double& SS, const std::vector<double>& units) {
  const double unit = units.back();
  const int r = regarima.regressorCount, k = regarima.designRowLength;
  if (r == 0) {
    const double ss0 = sumsq(design, rows);
    regarima.crossProductFactor[0] = std::sqrt(ss0);
  } else {
    int info = 0;
    olsreg(control, design, rows, k, k, regarima.regressorCoefficients + 1,
           regarima.crossProductFactor, kCrossCapacity, info);
    if (control.fatal) return stepEnd::fatal;
    regarima.olsSingular = info;
    if (info > 0) {
      regarima.estimationConverged = 0;
      regarima.estimationError = kEstSingularRegression;
      if (soft) soft = 0;
      return stepEnd::close;
    }
    regarima.functionEvaluations += k + 1;
  }
  addreff(control, design, rows, r, k, 1, r, -1.0,
          regarima.regressorCoefficients, fres);
  if (control.fatal) return stepEnd::fatal;
  SS = sumsq(fres, rows);
  // The factor's last diagonal element is the root of this sum of squares
  // in exact arithmetic, but the factorisation forms it as the series'
  // squares less those of its fit, which the value 1e9 standing for a
  // missing observation makes some 1e19 each: nothing of the residual is
  // left.  The outlier t-values are scaled by it, so it is set from the
  // residuals themselves.
  if (r > 0)
    regarima.crossProductFactor[static_cast<long>(k) * (k + 1) / 2 - 1] =
        std::sqrt(SS);
  // Back to the units of the series and of the regressors: a coefficient
  // times the series' unit over its column's, the residuals, their sum of
  // squares, and each column of the factor times its column's unit (the
  // factor of [X y]'[X y] with X and y in their own units).
  for (int j = 1; j <= k; ++j) {
    const double u = units[static_cast<std::size_t>(j - 1)];
    if (u == 1.0) continue;
    for (int i = 1; i <= j; ++i)
      regarima.crossProductFactor[packedIndex(i, j)] *= u;
  }
  for (int i = 1; i <= r; ++i)
    regarima.regressorCoefficients[i] *=
        unit / units[static_cast<std::size_t>(i - 1)];
  if (unit != 1.0) {
    for (int t = 0; t < rows; ++t) fres[t] *= unit;
    SS *= unit * unit;
  }
  return stepEnd::goOn;
}

// One call of the minimiser on the free ARMA coefficients x from the
// point reached (m residual rows in fres), with a factor that stops beside
// the unit circle held there and the others fitted on; status is the
// minimiser's last info.
stepEnd armaStep(groupContext& group, outputContext& out,
                 regarimaWork& regarima, seriesContext& series,
                 stepContext& stepRec, int m, int maxIterations, int perCall,
                 double ftol, lmSettings& settings, boundaryHolds& holds,
                 int& free, double* x, double* fres, double* diag, int& soft,
                 const lmWork& lw, int& status, const trialEnds* ends,
                 screenRiders* riders, bool passAtX) {
  const int N = series.modelSpanLength, k = regarima.designRowLength;
  const int r = regarima.regressorCount;
  addreff(stepRec, regarima.designMatrix, N, r, k, 1, r, -1.0,
          regarima.regressorCoefficients, regarima.adjustedSeries.data());
  settings.ftol = ftol;
  settings.maxfev = perCall + regarima.armaIterations;
  lmSummary lm{0, regarima.armaIterations, regarima.functionEvaluations};
  const double unit = armaUnit(series);
  armaScaling scaled(regarima, N, unit);
  armaCostRecords records{group, out, regarima, series, stepRec, ends, riders};
  keptRootsCost kept{records, holds};
  lmCost cost = holds.keepsRoots() ? kept.cost() : armaCost(records);
  // Without regressors, the residuals at x of the pass just made there
  // (passAtX: its rows in fres, in the series' unit), scaled as the
  // minimiser scales its own, are the minimiser's first evaluation: the
  // same values bit for bit (the pass filters the series divided by the
  // same power of two) and the same state of the filter.
  settings.residualsGiven = false;
  if (passAtX && r == 0 && k == 1 && !holds.keepsRoots()) {
    double at[kMaxArmaParams] = {};
    settings.residualsGiven =
        gatherFree(regarima, at) == free &&
        std::memcmp(x, at, sizeof(double) * static_cast<std::size_t>(free)) == 0;
  }
  if (settings.residualsGiven) {
    const double s = series.exactMaOption
                         ? expovf(0.5 * regarima.maLogDet /
                                  regarima.effectiveObs)
                         : 1.0;
    for (int i = 0; i < m; ++i) fres[i] = fres[i] / unit * s;
  }
  lm = lmfit(out, regarima, series, stepRec, cost, m, free, x, fres, soft,
             settings, diag, lm, lw);
  settings.residualsGiven = false;
  if (stepRec.fatal) return stepEnd::fatal;
  status = lm.info;
  // A stop beside the unit circle: the factor there is held and the
  // other coefficients are fitted on from the point reached.  A stop at
  // the evaluation limit counts only while iterations remain.
  while ((status >= 1 && status <= 8 && !(status == 5 && lm.iter >= maxIterations)) &&
         holds.hold(x)) {
    free = regarima.armaParamCount;
    if (free == 0) {
      // Every coefficient stands at the circle: no step is left.
      status = 1;
      break;
    }
    if (holds.keepsRoots()) cost = kept.cost();
    settings.maxfev = perCall + lm.iter;
    lm = lmfit(out, regarima, series, stepRec, cost, m, free, x, fres, soft,
               settings, diag, lm, lw);
    if (stepRec.fatal) return stepEnd::fatal;
    status = lm.info;
  }
  if (status >= 1 && status <= 4) {
    armaCall call{group, out,      regarima, series, stepRec, cost,
                  settings, lw, m, perCall};
    if (!leaveCommonFactor(call, free, x, fres, diag, soft, lm, status))
      return stepEnd::fatal;
    holds.applyRoots();
  }
  scaled.done(fres, m);
  regarima.armaIterations = lm.iter;
  regarima.functionEvaluations = lm.nfev;
  return stepEnd::goOn;
}

// The iteration history's rows of a pass (F its objective, x the n ARMA
// coefficients): false on a fatal error.
bool printPass(outputContext& out, regarimaWork& regarima,
               seriesContext& series, stepContext& step, const double& F,
               double* x, int n, int pass) {
  const int r = regarima.regressorCount;
  if (regarima.armaIterations == 0)
    prtiter(out, regarima, series, step, &F, 1, x, n, "ARMA",
            regarima.armaIterations, regarima.functionEvaluations);
  if (step.fatal) return false;
  if (r > 0)
    prtiter(out, regarima, series, step, &F, 1,
            regarima.regressorCoefficients + 1, r, "IGLS", pass,
            regarima.functionEvaluations);
  return !step.fatal;
}
// Every coefficient of factor f fixed.
void fixFactor(arimaModelTables& s, int f) {
  for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
    s.arimaFixed[k] = 1;
}

// Where the refinement puts an MA root that the fit held in the band of
// the unit circle.  The fit holds a root where its path met the band
// (0.9994 to 0.99999 of the circle for one series at different units),
// and the coefficients beside it take their best values for that place,
// so the estimates followed the path.  The likelihood of an MA part is the
// same with a root z as with 1 / conj(z) (the innovation variance takes
// up the difference), so at the circle its slope across the circle is
// zero and a maximum on the boundary lies on the circle itself.  The
// refinement puts the held root at one modulus, the same for every path:
// its inverse, in B, at kModulus (a factor in B^s at kModulus^s, so that
// a seasonal factor's roots are as far from the circle as a nonseasonal
// one's).  The rule is the same for a factor of any degree: the held
// root is put at that modulus and the factor's other roots are free, so
// that the end is the stationary point on the boundary and not the best
// point beside wherever the path held the factor.  A real root keeps its
// sign (the factor's last coefficient is set from the others so that it
// keeps the root); a complex pair keeps its angle as its start and goes on
// in it, the factor moved as the pair's quadratic times the free
// remainder (a second-degree factor is the quadratic alone).  A factor
// with several roots in the band holds each of them so, real ones at the
// modulus with their signs, each pair at it with its own angle free, and
// its other roots free beside them (the factor as the product of the held
// roots' factors and the remainder); a factor whose lags leave one out is
// held whole where the fit held it.
//
// The root of an AR factor of degree one in the band is put at the same
// place (a factor of higher degree with a root there is left as the fit
// ends it: the white noise of the tests under (2 0 2) and co2 to 1972
// under (2 1 2)(0 1 1) end with a root of their AR pair in the band, and
// put at the boundary their log likelihoods fell by 200 and by 0.03).  The
// exact likelihood of a stationary AR factor has no maximum on the
// circle, but beside an MA root near the same point it can rise towards
// it without end: a seasonal AR coefficient near 1 beside a seasonal MA
// one a little below it is a small random seasonal level of the
// differenced series (the stationary variance of that level stays finite
// as both go to 1 together), and the likelihood climbs along that ridge
// to the circle.  The minimiser and the refinement's steps crept along it
// for hundreds of iterations and stopped where the path and the last bits
// of the values left them (the untransformed airline passengers with every
// seventh month missing under (2 1 2)(1 1 1): seasonal AR 0.99979 beside
// seasonal MA 0.99355 at one unit and 0.99975 beside 0.99294 at another).
// Placed, the ridge ends at one point and the other coefficients go on to
// their stationary point beside it.
class heldRoots {
 public:
  // Measured on twelve series whose (2 1 2)(0 1 1) fits hold an MA root:
  // at 1 - 1e-4, 1 - 1e-5 and 1 - 1e-6 the estimates agree over units of
  // 1e-6 to 1e6 alike (1e-8 to 8e-7), and the likelihood at 1 - 1e-4 is
  // up to 2e-4 below the circle's.  Nearer, a seasonal MA's roots in B
  // come within 1e-6 of the circle, where SEATS takes them as on it and
  // does not decompose the series (three automatic models of 46 corpus
  // series that it decomposes at 1 - 1e-4).  Placed at 1 - 1e-4 in its
  // own B^12, a seasonal factor's roots in B were 8e-6 from the circle,
  // and there SEATS's components missed the series by 1e-4 to 5e-3 as the
  // last bits of the estimates fell (one series decomposed at some units
  // and not at others); at 1 - 1e-4 in B they miss it by 1e-6.
  static constexpr double kModulus = 1 - 1e-4;

  // The modulus of a placed inverse root of a factor in B^period.
  static double modulusIn(int period) {
    return std::max(std::pow(kModulus, period), 1 - boundaryHolds::kBand / 2);
  }

  // Places and fixes each free MA factor and AR factor of degree one with
  // a root in the band, each factor of `toBoundary` without one by its
  // root nearest the circle, and each factor of `besides` by that root of
  // its others beside those in the band (those placed before are
  // forgotten); true when a coefficient moved.
  bool place(arimaModelTables& s, const std::vector<int>& toBoundary,
             const std::vector<int>& besides) {
    kept_.clear();
    factors_.clear();
    const int* G = s.factorGroups;
    bool moved = false;
    for (int f = G[1]; f <= G[3] - 1; ++f) {
      inverseRoots r;
      if ((f < G[2] && !firstDegreeAr(s, f)) || !factorInverseRoots(s, f, r))
        continue;

      const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
      const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
      bool plain = true;  // lags 1, 2, ... times the period
      for (int k = a; k <= b; ++k)
        plain = plain && s.arimaLags[k] == (k - a + 1) * period;
      // The held inverse roots: those in the band, or the root nearest the
      // circle (with its conjugate) of a factor sent to the boundary.
      std::vector<int> held;
      for (int i = 0; i < r.n; ++i)
        if (std::hypot(r.re[i], r.im[i]) * (1 + boundaryHolds::kBand) >= 1)
          held.push_back(i);
      auto listed = [f](const std::vector<int>& v) {
        return std::find(v.begin(), v.end(), f) != v.end();
      };
      // A factor of `besides` whose roots are all held already has its
      // pair nearest the real axis held as two real roots (the step that
      // rose took the pair onto the axis).
      bool flatten = false;
      if (held.empty() ? listed(toBoundary) : listed(besides)) {
        const int at = largestRoot(r, held);
        flatten = at < 0;
        if (at >= 0) {
          held.push_back(at);
          const int pair = conjugateOf(r, at);
          if (std::abs(r.im[at]) > kReal && pair >= 0 && pair != at)
            held.push_back(pair);
        }
      }
      if (held.empty()) continue;
      const int d = b - a + 1;
      if (!plain || r.n != d) {
        fixFactor(s, f);
        continue;
      }
      const double m = modulusIn(period);
      double* c = s.arimaCoefficients + a;
      if (held.size() == 1 && std::abs(r.im[held[0]]) <= kReal) {
        // The real root z0 = 1 / lambda moved to +-1 / m: the factor
        // divided by (1 - lambda B) and multiplied by (1 - +-m B).
        const double lambda = r.re[held[0]], to = std::copysign(m, lambda);
        if (d == 1) {
          moved = moved || c[0] != to;
          c[0] = to;
          fixFactor(s, f);
          continue;
        }
        if (lambda != to) {
          double q[37] = {1.0};
          for (int j = 1; j < d; ++j) q[j] = -c[j - 1] + lambda * q[j - 1];
          for (int j = 1; j <= d; ++j)
            c[j - 1] = -((j < d ? q[j] : 0.0) - to * q[j - 1]);
          moved = true;
        }
        s.arimaFixed[b] = 1;
        kept_.push_back({f, b, 1 / to});
        continue;
      }
      heldFactor h{f, m, {}, {}, {}};
      if (!split(r, held, flatten, c, d, h)) {
        fixFactor(s, f);
        continue;
      }
      double to[37] = {};
      heldProduct(h, to);
      for (int j = 0; j < d; ++j) {
        moved = moved || c[j] != to[j];
        c[j] = to[j];
      }
      // The factor's last slots, one for each real root and each pair
      // held, are set from the others: the free slots hold the
      // remainder's coefficients and each pair's p (gather).
      const int fixed = static_cast<int>(h.reals.size() + h.p.size());
      for (int k = b - fixed + 1; k <= b; ++k) s.arimaFixed[k] = 1;
      factors_.push_back(std::move(h));
    }
    return moved;
  }

  // True when a placed factor has a coefficient set from the others or a
  // bound on them (a kept root, a held factor).
  bool setsCoefficients() const {
    return !kept_.empty() || !factors_.empty();
  }

  // The inverse root of r of the largest modulus that is not one of
  // `but` (-1 when there is none).
  static int largestRoot(const inverseRoots& r, const std::vector<int>& but) {
    int at = -1;
    for (int i = 0; i < r.n; ++i)
      if (std::find(but.begin(), but.end(), i) == but.end() &&
          (at < 0 ||
           std::hypot(r.re[i], r.im[i]) > std::hypot(r.re[at], r.im[at])))
        at = i;
    return at;
  }

  // The held factors whose other roots have come into the band, each of
  // them still invertible and each pair still complex: the likelihood may
  // rise towards the boundary there (see estimationPasses::acceptable).
  std::vector<int> crowded(const arimaModelTables& s) const {
    std::vector<int> out;
    auto note = [&](int f, std::size_t held, bool onAxis) {
      const factorRoots r(s, f);
      int inBand = 0;
      for (int i = 0; i < r.degree; ++i) {
        if (!(r.mod[i] > 1)) return;
        inBand += !(r.mod[i] > 1 + boundaryHolds::kBand);
      }
      if (onAxis || inBand > static_cast<int>(held)) out.push_back(f);
    };
    for (const heldFactor& h : factors_) {
      bool onAxis = false;  // a pair taken onto the real axis
      for (double p : h.p) onAxis = onAxis || !(std::abs(p) < 2 * h.m);
      note(h.factor, h.reals.size() + 2 * h.p.size(), onAxis);
    }
    for (const kept& k : kept_) note(k.factor, 1, false);
    return out;
  }

  // The held factors' coefficients from the free values: the fixed last
  // coefficient of each factor that keeps a real root z0 set from the
  // others (1 - sum_j c_j z0^j = 0), and each held factor as the product
  // of its held roots' factors and the remainder, which its free slots
  // hold (the remainder's coefficients r1 .. r(d-h), then each pair's p).
  void apply(arimaModelTables& s) {
    for (const kept& k : kept_) keepRoot(s, k.factor, k.last, k.root);
    for (heldFactor& h : factors_) {
      double* c = s.arimaCoefficients + s.factorPointers[h.factor - 1];
      const std::size_t rest = h.remainder.size();
      std::copy(c, c + rest, h.remainder.begin());
      std::copy(c + rest, c + rest + h.p.size(), h.p.begin());
      heldProduct(h, c);
    }
  }

  // The free coefficients (gatherFree) with each held factor given by its
  // remainder and its pairs' p, as apply reads them; their count.
  int gather(const arimaModelTables& s, double* x) const {
    const int n = gatherFree(s, x);
    for (const heldFactor& h : factors_) {
      int i = 0;  // the factor's first free value in x
      for (int k = 1; k < s.factorPointers[h.factor - 1]; ++k)
        i += s.arimaFixed[k] == 0;
      for (double v : h.remainder) x[i++] = v;
      for (double v : h.p) x[i++] = v;
    }
    return n;
  }

  // True when every held factor's other roots are inside the circle and
  // outside the band, and each pair is still complex.
  bool inside(const arimaModelTables& s) const {
    for (const heldFactor& h : factors_) {
      for (double p : h.p)
        if (!(std::abs(p) < 2 * h.m)) return false;
      const std::size_t held = h.reals.size() + 2 * h.p.size();
      if (notBeyondBand(s, h.factor) > static_cast<int>(held)) return false;
    }
    for (const kept& k : kept_)
      if (notBeyondBand(s, k.factor) > 1) return false;
    return true;
  }

 private:
  // An inverse root whose imaginary part is no more than this is real.
  static constexpr double kReal = 1e-9;
  struct kept {
    int factor, last;
    double root;  // z0, in B^period
  };
  // A factor whose held roots are at modulus m, each real one at +-m and
  // each complex pair with its angle free, beside the free remainder of
  // its other roots: in B^period the factor is
  //   prod_k (1 - p_k B + m^2 B^2) prod_i (1 - e_i B) R(B),
  // R = 1 - r1 B - ... - r(d-h) B^(d-h), p_k = 2 m cos w_k, e_i = +-m, h
  // the number of held roots.  A second-degree factor with a pair is the
  // pair's quadratic alone.
  struct heldFactor {
    int factor;
    double m;
    std::vector<double> p;          // each pair's p
    std::vector<double> reals;      // each real held inverse root, +-m
    std::vector<double> remainder;  // r1 .. r(d-h)
  };
  // Splits factor c (degree d, inverse roots r) into its held roots (the
  // indexes `held`) and the remainder of the others, found by dividing
  // the factor by each held root's factor where the root stands now; each
  // pair keeps its angle at modulus h.m, but with `flatten` the pair
  // nearest the real axis goes onto it, two real roots at modulus h.m.
  // False when the held complex roots are not whole conjugate pairs.
  static bool split(const inverseRoots& r, const std::vector<int>& held,
                    bool flatten, const double* c, int d, heldFactor& h) {
    std::vector<double> q1, q2, lambda;  // the held roots now
    int flat = -1;  // the pair put on the axis, at its upper root
    for (int i : held)
      if (r.im[i] > kReal && (flat < 0 || r.im[i] / std::abs(r.re[i]) <
                                              r.im[flat] / std::abs(r.re[flat])))
        flat = i;
    if (!flatten) flat = -1;
    for (int i : held) {
      if (std::abs(r.im[i]) <= kReal) {
        lambda.push_back(r.re[i]);
        h.reals.push_back(std::copysign(h.m, r.re[i]));
      } else if (r.im[i] > 0) {  // a pair at its upper root
        q1.push_back(2 * r.re[i]);
        q2.push_back(r.re[i] * r.re[i] + r.im[i] * r.im[i]);
      }
    }
    if (held.size() != lambda.size() + 2 * q1.size()) return false;
    if (d == 2 && q1.size() == 1) {
      q1[0] = c[0];
      q2[0] = -c[1];
    }
    std::vector<bool> onAxis(q1.size(), false);
    if (flat >= 0) {
      std::size_t k = 0;
      for (int i : held)
        if (r.im[i] > 0) {
          if (i == flat) onAxis[k] = true;
          ++k;
        }
    }
    // P = 1 - c1 B - ... - cd B^d, divided by (1 - q1 B + q2 B^2) for
    // each pair and by (1 - lambda B) for each real root.
    std::vector<double> P(static_cast<std::size_t>(d) + 1, 1.0);
    for (int j = 1; j <= d; ++j) P[static_cast<std::size_t>(j)] = -c[j - 1];
    for (std::size_t k = 0; k < q1.size(); ++k) {
      std::vector<double> R(P.size() - 2, 1.0);
      for (std::size_t j = 1; j < R.size(); ++j)
        R[j] = P[j] + q1[k] * R[j - 1] - (j >= 2 ? q2[k] * R[j - 2] : 0.0);
      P = R;
      if (onAxis[k]) {
        h.reals.push_back(std::copysign(h.m, q1[k]));
        h.reals.push_back(std::copysign(h.m, q1[k]));
      } else {
        h.p.push_back(q1[k] * (h.m / std::sqrt(q2[k])));
      }
    }
    for (double l : lambda) {
      std::vector<double> R(P.size() - 1, 1.0);
      for (std::size_t j = 1; j < R.size(); ++j) R[j] = P[j] + l * R[j - 1];
      P = std::move(R);
    }
    for (std::size_t j = 1; j < P.size(); ++j) h.remainder.push_back(-P[j]);
    return true;
  }
  // The coefficients c1 .. cd of held factor h (1 - c1 B - ... - cd B^d).
  static void heldProduct(const heldFactor& h, double* c) {
    // P = R, then times each pair's Q = 1 - p B + m^2 B^2 and each real
    // root's 1 - e B; c_j = -P_j.
    std::vector<double> P{1.0};
    for (double v : h.remainder) P.push_back(-v);
    for (double p : h.p) {
      const double Q[3] = {1.0, -p, h.m * h.m};
      std::vector<double> next(P.size() + 2, 0.0);
      for (std::size_t j = 0; j < next.size(); ++j)
        for (std::size_t i = 0; i <= 2 && i <= j; ++i)
          if (j - i < P.size()) next[j] += Q[i] * P[j - i];
      P = next;
    }
    for (double e : h.reals) {
      std::vector<double> next(P.size() + 1, 0.0);
      for (std::size_t j = 0; j < next.size(); ++j)
        next[j] = (j < P.size() ? P[j] : 0.0) - (j >= 1 ? e * P[j - 1] : 0.0);
      P = next;
    }
    for (std::size_t j = 1; j < P.size(); ++j) c[j - 1] = -P[j];
  }
  // The roots of factor f in the band or beyond the circle: a held
  // factor is inside when its held roots are all of them.
  static int notBeyondBand(const arimaModelTables& s, int f) {
    const factorRoots r(s, f);
    int n = 0;
    for (int i = 0; i < r.degree; ++i)
      n += !(r.mod[i] > 1 + boundaryHolds::kBand);
    return n;
  }
  std::vector<kept> kept_;
  std::vector<heldFactor> factors_;
};

// Puts each free AR factor of degree one whose coefficient lies in the hold
// band of the circle at the modulus of a held root (heldRoots), keeping its
// sign, and fixes it there; the slots fixed.  (A factor of higher degree
// with a root in the band is placed by the refinement alone: fixed whole
// in the passes, its other roots would stay where the path left them.)
std::vector<int> placeArAtCircle(arimaModelTables& s) {
  std::vector<int> placed;
  const int* G = s.factorGroups;
  for (int f = G[1]; f <= G[2] - 1; ++f) {
    const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
    const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
    if (a != b || s.arimaFixed[a] != 0 || s.arimaLags[a] != period) continue;
    double& c = s.arimaCoefficients[a];
    if (!inHoldBand(std::abs(c)) || !(std::abs(c) < 1)) continue;
    c = std::copysign(heldRoots::modulusIn(period), c);
    s.arimaFixed[a] = 1;
    placed.push_back(a);
  }
  return placed;
}

// The results the passes write (the rest of estimationResults, the model's
// backup copy and what the model records prepare, half of its size, is
// made elsewhere and copied by no pass).  Of the two packed factors only
// the cells of the model's orders: the regression's of the k columns of
// its design and the MA pre-sample factor's of the MA degree (no pass
// writes the others).
struct passResults {
  double innovationVariance = 0;
  double crossProductFactor[std::size(estimationResults{}.crossProductFactor)];
  double maPresampleCholesky[std::size(estimationResults{}.maPresampleCholesky)];
  std::int32_t armaCovarianceValid = 0;
  std::int32_t olsEstimatesFlag = 0;
  double olsVariance = 0;
  long crossCells = 0, maCells = 0;
  void take(const regarimaWork& r) {
    innovationVariance = r.innovationVariance;
    crossCells = packedCells(r.designRowLength, std::size(crossProductFactor));
    maCells = packedCells(r.maDegree, std::size(maPresampleCholesky));
    std::copy(r.crossProductFactor, r.crossProductFactor + crossCells,
              crossProductFactor);
    std::copy(r.maPresampleCholesky, r.maPresampleCholesky + maCells,
              maPresampleCholesky);
    armaCovarianceValid = r.armaCovarianceValid;
    olsEstimatesFlag = r.olsEstimatesFlag;
    olsVariance = r.olsVariance;
  }
  void give(regarimaWork& r) const {
    r.innovationVariance = innovationVariance;
    std::copy(crossProductFactor, crossProductFactor + crossCells,
              r.crossProductFactor);
    std::copy(maPresampleCholesky, maPresampleCholesky + maCells,
              r.maPresampleCholesky);
    r.armaCovarianceValid = armaCovarianceValid;
    r.olsEstimatesFlag = olsEstimatesFlag;
    r.olsVariance = olsVariance;
  }
};

// Where the passes of an estimation end: the model's coefficients, what
// the filter, the regression and the minimiser leave in the state, and the
// residuals of the last pass.  A trial from another start that is not kept
// gives it all back as the first run left it.
struct passesState {
  double coefficients[134] = {};
  std::int32_t fixed[134] = {};
  double maLogDet = 0;
  double regressors[81] = {};
  passResults results;
  armaFilterWork filter;
  estimationWork work;
  std::vector<double> fres;
  int rows = 0, status = 0, free = 0;
  double SS = 0, F = 0, ftol = 0;
  bool closeOnly = false;
};

// The refinement takes its slopes from the central differences of the
// residuals (jacobianSlopes) where every MA inverse root is of a smaller
// modulus, and from the five-point differences of the objective where
// one is not: beside the circle the residuals round at some 1e-12 (an MA
// pair at 0.98), the Jacobian's columns carry 1e-7 of that, and the steps
// ended up to 1e-5 apart in D11 from one unit to another where the
// objective's differences end within a few 1e-7.
constexpr double kJacobianModulus = 0.95;

// The minimiser's stop, as a multiple of the tolerance, for the first run
// of a fit the refinement takes on next (estimationPasses::run).
constexpr double kRefinedStop = 10;

// The passes of one estimation once its work area is laid out: the ARMA
// filter, the regression and the minimiser from the coefficients in the
// tables until the objective settles, and again from the starts of the
// search.
class estimationPasses {
 public:
  estimationPasses(groupContext& group, outputContext& out,
                   regarimaWork& regarima, seriesContext& series,
                   stepContext& step, const estimationOptions& o,
                   int estimate, int print, int nEff, int m, int& soft,
                   const estimationArea& area, const lmWork& lw, double* x)
      : group_(group), out_(out), regarima_(regarima), series_(series),
        step_(step), o_(o), estimate_(estimate), print_(print),
        N_(series.modelSpanLength), k_(regarima.designRowLength),
        r_(regarima.regressorCount), n_(regarima.armaParamCount), nEff_(nEff),
        m_(m), perCall_(r_ > 0 ? o.iglsArmaIter : o.maxIterations),
        scale_(2.0 / nEff), tol_(o.tol * scale_),
        laterTol_(o.laterStepTol * scale_), unit_(armaUnit(series)),
        units_(estimationUnits(regarima.designMatrix, N_, k_, unit_)),
        soft_(soft), area_(area), lw_(lw), x_(x),
        settings_(armaSettings(o, print)), holds_(regarima, regarima) {
    ftol_ = firstTol();
  }

  // The passes from the coefficients in the tables (x their free ones) to
  // convergence, a failure or the iteration limit, and on from there with
  // an AR coefficient at the circle put at its place (see the definition):
  // false on a fatal error.
  bool run(givenStart& start);

  // The search (arma_search.cc): the passes again from each start of the
  // design, and the end with the smallest objective kept by the keeping
  // margin.  A start that is not kept leaves nothing behind (not its
  // iterations, evaluations, warnings or notes of failed evaluations, and
  // no rows of the iteration history); when one is kept the iterations of
  // the first run and of that start count.  False on a fatal error.
  bool search();

  // Before the first run of a fit that the search follows: the design's
  // screened points, which do not depend on the end, made riders of the
  // first run's batched Jacobians (screenRiders).  Only where the search
  // screens through the lanes and the Jacobian leaves lanes unused.
  void prepareRiders();

  // The pass at the coefficients in the tables as the end of a converged
  // fit: 1 when made, 0 when the filter or the regression fails there, -1
  // on a fatal error.
  int settle() {
    status_ = 1;
    free_ = n_;
    closeOnly_ = false;
    return filterPass();
  }

  // From a converged stop: quasi-Newton steps on the logarithm of the
  // objective to its stationary point (see the definition); `moved` when
  // the coefficients changed.  False on a fatal error.
  bool refine(bool& moved);

  // refine, and where its steps went on into the band of the circle with
  // a free MA factor (the likelihood rising towards the boundary), that
  // factor's root nearest the circle put on the boundary as a held one is
  // (heldRoots) and refine again from there, kept unless it raises the
  // objective beyond its rounding; at most kBandRounds times.  Where refine
  // made no step at its first Hessian (flat, or not positive definite) and
  // a free MA factor is near the circle (kNearCircle), that factor put on
  // the boundary the same way and refine again, kept on the same rule.
  // False on a fatal error.
  bool refineToBoundary(bool& moved);

  // Whether lw's Jacobian (and the residuals in the area's finalRes) are
  // those at the free coefficients x, n of them: the refinement's last
  // slopes, at the point where it ended.
  bool jacobianAt(const double* x, int n) const {
    return !jacobianAt_.empty() && static_cast<int>(jacobianAt_.size()) == n &&
           std::equal(x, x + n, jacobianAt_.begin());
  }

  int status() const { return status_; }
  bool closeOnly() const { return closeOnly_; }
  double sumOfSquares() const { return SS_; }
  int rows() const { return rows_; }
  double ftol() const { return ftol_; }

 private:
  double firstTol() const { return r_ > 0 ? o_.firstStepTol * scale_ : tol_; }
  // The passes of run from the coefficients in the tables.
  bool runPasses(givenStart& start);
  int filterPass();
  bool converged() const {
    return !closeOnly_ && status_ >= 1 && status_ <= 4 &&
           regarima_.estimationConverged;
  }
  void save(passesState& e) const;
  void restore(const passesState& e);
  // The logarithm of the objective at the free coefficients x relative to
  // F0 (the pass made there); false when the filter or the regression
  // fails there, `fatal` on a fatal error.
  bool logObjective(const double* x, double F0, double& f, bool& fatal);
  // logObjective at the point of a refinement step, where a held factor's
  // other roots coming into the band are looked at (crowded).
  bool stepObjective(const double* x, double F0, double& f, bool& fatal) {
    probeBand_ = true;
    const bool made = logObjective(x, F0, f, fatal);
    probeBand_ = false;
    return made;
  }
  // The objectives F of the pass at `size` points (free coefficients, at
  // most kFilterLanes) in one run of the filter lanes, each the one a pass
  // there gives; false when the lanes do not apply or a point fails
  // there, the coefficients in the tables then those of some point.
  // With `riding`, the points after the first `size` go through the
  // lanes left unused: their residuals are kept in ahead_.
  bool objectivesLanes(int size, const double* const* points, double* F,
                       int riding = 0);
  // Whether objectivesLanes applies: a model without regressors (the
  // lanes write the free coefficients into copies of the tables, which the
  // coefficients heldRoots sets from them would not reach).
  bool lanesApply() const {
    return lanes::kLanesBuilt && r_ == 0 && k_ == 1 &&
           !held_.setsCoefficients();
  }
  // The objectives of the search's screened starts t, t + 1, ... that have
  // none yet, kFilterLanes at a time (NaN where the pass fails), for a
  // model where objectivesLanes applies (saveFirst before a pass where the
  // lanes do not take a batch).  False on a fatal error.
  // The objectives the first run's Jacobians gave (riders_) are taken
  // where they are the start's own.
  bool screenObjectives(const searchDesign& design, int t,
                        std::vector<double>& F,
                        const std::function<void()>& saveFirst,
                        const screenRiders* riders);
  // The same at several points at a time (see the definition).
  bool logObjectives(const std::vector<double>& points, int count, int n,
                     double F0, std::vector<double>& values, bool& fatal);
  // The slopes of the refinement from the Jacobian of the filter's
  // residuals at x (see the definition); false when an evaluation fails.
  // `passAtX`: the last pass made is the one at x, whose residuals serve.
  bool jacobianSlopes(const std::vector<double>& x, bool hessian,
                      bool passAtX, std::vector<double>& g,
                      std::vector<double>& B, bool& fatal);
  // The differences of the refinement: its gradient and first Hessian.
  bool differences(const std::vector<double>& x, double f, double F0,
                   double h, bool hessian, std::vector<double>& g,
                   std::vector<double>& B, bool& fatal);
  // The flat stop of refineToBoundary: the free MA factors near the circle
  // on the boundary (see kNearCircle).  False on a fatal error.
  bool nearCircleToBoundary(bool& moved);

  groupContext& group_;
  outputContext& out_;
  regarimaWork& regarima_;
  seriesContext& series_;
  stepContext& step_;
  const estimationOptions& o_;
  const int estimate_, print_, N_, k_, r_, n_, nEff_, m_, perCall_;
  const double scale_, tol_, laterTol_, unit_;
  const std::vector<double> units_;  // of the design's columns
  int& soft_;
  const estimationArea& area_;
  const lmWork& lw_;
  double* const x_;
  lmSettings settings_;
  boundaryHolds holds_;
  trialEnds ends_;  // reached before a trial from another start
  // The design's screened points that ride in the first run's Jacobians.
  std::unique_ptr<screenRiders> riders_;
  // The refinement's first Jacobian at the first run's end: its cross
  // points, which ride in the lanes the screening leaves unused, and their
  // residuals once made.
  std::vector<std::vector<double>> crossAhead_;
  // At the first run's end of a model the refinement takes on next, with
  // its slopes from the Jacobian of the residuals (refine): crossAhead_
  // set to the cross points of its first Jacobian there.
  void crossPointsAhead();
  heldRoots held_;  // the refinement's places of roots at the circle
  std::vector<int> toBoundary_;  // factors refine puts on the boundary
  std::vector<int> intoBand_;    // factors a step of refine took into the band
  std::vector<int> besides_;     // held factors refine puts a root more on
  std::vector<int> crowdedBand_;  // held factors a step took a root more into
  std::vector<int> crowdedAt_;    // held factors crowded at the last point
  bool probeBand_ = false;        // the point of a step: crowded is looked at
  bool flatAtStart_ = false;     // refine's first Hessian gave no step
  // The last Hessian of refine gave no step where the slope goes on;
  // with damping_, refine takes the damped step there (dampedStep).
  bool slopeLeft_ = false;
  bool damping_ = false;
  // refine's step at slopes g and Hessian B (packed, n coefficients):
  // Newton's, or where that gives none, the damped one when damping_ and
  // the slope is beyond the differences' precision (noted in slopeLeft_).
  bool stepDirection(const std::vector<double>& B,
                     const std::vector<double>& g, int n, double flat,
                     double longest, std::vector<double>& d, double& largest,
                     bool& damped);
  std::vector<double> jacobianAt_;  // where lw's Jacobian was made (or none)
  // A step's point, made: acceptable when `lower` (its objective within
  // the rounding of the last) and its free factors are inside the circle
  // and out of the band; one that is lower with a factor in the band
  // notes that factor in intoBand_, and one that is lower with a held
  // factor's other root in the band (or a held pair on the real axis)
  // notes that factor in crowdedBand_.
  bool acceptable(bool lower) {
    if (!crowdedAt_.empty()) {
      for (int f : crowdedAt_)
        if (lower && std::find(crowdedBand_.begin(), crowdedBand_.end(), f) ==
                         crowdedBand_.end())
          crowdedBand_.push_back(f);
      return false;
    }
    if (!lower || !allFreeInside(regarima_)) return false;
    const std::vector<int> band = atCircle(regarima_);
    if (band.empty()) return true;
    for (int f : band)
      if (std::find(intoBand_.begin(), intoBand_.end(), f) == intoBand_.end())
        intoBand_.push_back(f);
    return false;
  }
  double ftol_ = 0;
  int status_ = 1;
  int free_ = 0;  // coefficients the minimiser moves
  double SS_ = 0, F_ = 0;
  int rows_ = 0;
  bool closeOnly_ = false;  // a filter or regression failure ends the loop
  bool trial_ = false;      // a run from another start: it prints nothing
};

// One pass at the coefficients in the tables: the filter, the regression
// and the objective F.  1 when it is made, 0 when the loop is to stop
// (closeOnly set on a filter or regression failure), -1 on a fatal error.
int estimationPasses::filterPass() {
  const int* G = regarima_.factorGroups;
  copyDesign(regarima_.designMatrix, N_, k_, units_, area_.design);
  int ferr = 0;
  X12armaf(group_, regarima_, step_, N_, k_, 1, 0, area_.design, rows_,
           static_cast<int>(area_.designSize), ferr);
  if (step_.fatal) return -1;
  if (ferr > 0) {
    if (G[3] > G[1] && !trial_) {
      reportFactorRoots(out_, regarima_, series_, step_);
      if (step_.fatal) return -1;
    }
    regarima_.estimationError = ferr;
    regarima_.innovationVariance = 0;
    closeOnly_ = true;
    return 0;
  }
  const stepEnd fit = regressionStep(regarima_, step_, area_.design, rows_,
                                     area_.fres, soft_, SS_, units_);
  if (fit == stepEnd::fatal) return -1;
  if (fit == stepEnd::close) {
    closeOnly_ = true;
    return 0;
  }
  F_ = expovf(regarima_.maLogDet / nEff_) * SS_;
  return 1;
}

bool estimationPasses::run(givenStart& start) {
  if (!runPasses(start)) return false;
  if (start.kept() || !converged()) return true;
  // A seasonal or nonseasonal AR coefficient that the passes took into the
  // band of the circle is put at the place of a held root and the passes
  // go on with it fixed there (see heldRoots): where the likelihood climbs
  // along a ridge towards the circle, the passes crept along it and
  // stopped where the path left them.  The coefficient is free again
  // afterwards, for the refinement and the covariance.
  // The passes after the place are kept only where they converge: a
  // place from which they run to the iteration limit leaves the end
  // reached before it.
  double reachedAr[134];
  std::copy(regarima_.arimaCoefficients, regarima_.arimaCoefficients + 134,
            reachedAr);
  const std::vector<int> placed = placeArAtCircle(regarima_);
  if (placed.empty()) return true;
  passesState reached;
  save(reached);
  for (int k : placed) {
    reached.coefficients[k] = reachedAr[k];
    reached.fixed[k] = 0;
  }
  regarima_.armaParamCount = gatherFree(regarima_, x_);
  givenStart none(false, x_, 0);
  const bool made = runPasses(none);
  if (made && !converged()) {
    restore(reached);
    regarima_.armaParamCount = free_;
    return true;
  }
  for (int k : placed) regarima_.arimaFixed[k] = 0;
  regarima_.armaParamCount = gatherFree(regarima_, x_);
  free_ = regarima_.armaParamCount;
  return made;
}

bool estimationPasses::runPasses(givenStart& start) {
  int pass = 0, a = estimate_;
  const int printing = trial_ ? 0 : print_;
  settings_.nprint = printing ? 1 : 0;
  settings_.trial = trial_;  // a start whose step fails is no failed fit
  ftol_ = firstTol();
  // The model the statements give, without regressors, that the
  // refinement takes on next (nothing reads it between) stops the
  // minimiser at kRefinedStop times the tolerance: its last iterations
  // make little progress, where the refinement's Newton steps on the
  // residuals' Jacobian converge in one or two.  The starts of the search
  // stop at the tolerance itself, and so does a stored model read back:
  // it starts at the end of the fit that stored it, stopped there, and
  // ends where that fit's own refinement ends, to the last digit.
  if (!trial_ && r_ == 0 && o_.covarianceLater && o_.fullSearch)
    ftol_ *= kRefinedStop;
  status_ = 1;
  free_ = regarima_.armaParamCount;
  closeOnly_ = false;
  for (;;) {
    const int done = filterPass();
    if (done < 0) return false;
    if (done == 0) break;
    if (pass == 0) {
      double mx = 0;
      dmaxabs(area_.fres, rows_, mx);
      regarima_.penaltyResidual = mx * expovf(0.5 * regarima_.maLogDet / nEff_);
    }
    if (start.takeBack(regarima_, F_, tol_, pass, free_, holds_, x_)) continue;
    int go = 0;
    if (!start.settled(regarima_, F_) && a && n_ > 0)
      go = rgcnvg(regarima_, series_, o_.printErr, F_, tol_, pass,
                  regarima_.armaIterations, o_.maxIterations,
                  regarima_.estimationConverged, regarima_.estimationError);
    ++pass;
    if (printing &&
        !printPass(out_, regarima_, series_, step_, F_, x_, n_, pass))
      return false;
    if (!go) break;

    if (pass > 2) ftol_ = laterTol_;
    // Every coefficient held at the unit circle: the pass just made is the
    // last one.
    if (free_ == 0) {
      status_ = 1;
      break;
    }
    const int before = regarima_.armaIterations;
    if (armaStep(group_, out_, regarima_, series_, step_, m_, o_.maxIterations,
                 perCall_, ftol_, settings_, holds_, free_, x_, area_.fres,
                 area_.diag, soft_, lw_, status_,
                 trial_ && r_ == 0 ? &ends_ : nullptr,
                 trial_ ? nullptr : riders_.get(),
                 r_ == 0 && k_ == 1 && rows_ == m_) == stepEnd::fatal)
      return false;
    a = r_ > 0;
    rows_ = m_;
    if (!(status_ >= 1 && status_ <= 8 && regarima_.armaIterations > before))
      break;
  }
  holds_.release(x_);
  return true;
}

void estimationPasses::save(passesState& e) const {
  std::copy(regarima_.arimaCoefficients, regarima_.arimaCoefficients + 134,
            e.coefficients);
  std::copy(regarima_.arimaFixed, regarima_.arimaFixed + 134, e.fixed);
  e.maLogDet = regarima_.maLogDet;
  std::copy(regarima_.regressorCoefficients,
            regarima_.regressorCoefficients + 81, e.regressors);
  e.results.take(regarima_);
  e.filter = regarima_;
  e.work = regarima_;
  const int kept = std::max(rows_, m_);
  e.fres.assign(area_.fres, area_.fres + std::max(kept, 0));
  e.rows = rows_;
  e.status = status_;
  e.free = free_;
  e.SS = SS_;
  e.F = F_;
  e.ftol = ftol_;
  e.closeOnly = closeOnly_;
}

void estimationPasses::restore(const passesState& e) {
  std::copy(e.coefficients, e.coefficients + 134,
            regarima_.arimaCoefficients);
  std::copy(e.fixed, e.fixed + 134, regarima_.arimaFixed);
  regarima_.maLogDet = e.maLogDet;
  std::copy(e.regressors, e.regressors + 81,
            regarima_.regressorCoefficients);
  e.results.give(regarima_);
  static_cast<armaFilterWork&>(regarima_) = e.filter;
  static_cast<estimationWork&>(regarima_) = e.work;
  std::copy(e.fres.begin(), e.fres.end(), area_.fres);
  rows_ = e.rows;
  status_ = e.status;
  free_ = e.free;
  SS_ = e.SS;
  F_ = e.F;
  ftol_ = e.ftol;
  closeOnly_ = e.closeOnly;
  gatherFree(regarima_, x_);
}

void estimationPasses::crossPointsAhead() {
  crossAhead_.clear();
  regarima_.residualsMadeAhead.reset();
  if (!lanesApply() || !o_.covarianceLater || !o_.fullSearch ||
      !maFactorsWhere(regarima_, [](double modulus) {
         return !(modulus < kJacobianModulus);
       }).empty())
    return;
  for (int j = 1; j < n_; ++j)
    for (int i = 0; i < j; ++i) {
      std::vector<double> p(x_, x_ + n_);
      p[static_cast<std::size_t>(i)] += kCovarianceStep;
      p[static_cast<std::size_t>(j)] += kCovarianceStep;
      crossAhead_.push_back(std::move(p));
    }
}

bool estimationPasses::search() {
  if (!o_.otherStarts || !estimate_ || n_ <= 0 || closeOnly_) return true;
  // A first run that did not converge is searched only with the whole
  // design (the model the statements give); elsewhere (a candidate the
  // automatic choice compares) it stays a fit that did not converge.
  if (!converged() && !o_.fullSearch) return true;
  const std::unique_ptr<screenRiders> riders = std::move(riders_);
  crossPointsAhead();
  searchDesign design(regarima_, n_, r_ > 0, o_.fullSearch != 0);
  design.addRootMoves(regarima_);
  // The points the first run's riders were made from, where they are the
  // same.
  if (riders == nullptr || !design.addPointsOf(*riders->design, regarima_))
    design.addPoints(regarima_);
  if (design.size() == 0) return true;
  // The state of the first run is saved before the first start changes
  // more of it than the coefficients: screening through the filter lanes
  // writes only the coefficients in the tables, so a search whose starts
  // are all screened out puts back those alone.
  // Each state is made where it is first saved: a search whose starts are
  // all screened out makes none.
  std::unique_ptr<passesState> first, kept;
  bool saved = false;
  const std::vector<double> firstCoefficients(
      regarima_.arimaCoefficients, regarima_.arimaCoefficients + 134);
  const std::vector<std::int32_t> firstFixed(regarima_.arimaFixed,
                                             regarima_.arimaFixed + 134);
  const int end = regarima_.factorPointers[regarima_.factorGroups[3] - 1];
  // A first run that did not converge is no end: the best converged end
  // of the starts replaces it, whatever its objective.
  const bool firstConverged = converged();
  double bestF = firstConverged ? F_ : HUGE_VAL;
  auto margin = [&](double F) { return F * (1 - kKeepTolerances * tol_); };
  bool better = false;
  ends_.end = end;
  ends_.unit = unit_;
  ends_.lowest = margin(bestF);
  ends_.points.clear();
  if (firstConverged) ends_.add(regarima_);
  const int soft = soft_;
  std::int32_t failFlags[4];
  std::copy(regarima_.filterFailFlags, regarima_.filterFailFlags + 4,
            failFlags);
  // Before a pass or a run at start t: the first run's state saved (with
  // its own coefficients), and the start's own counts.
  const std::function<void()> saveFirst = [&] {
    if (saved) return;
    saved = true;
    first.reset(new passesState);
    save(*first);
    std::copy(firstCoefficients.begin(), firstCoefficients.end(),
              first->coefficients);
  };
  auto toRun = [&](const std::vector<double>& start) {
    saveFirst();
    std::copy(start.begin(), start.end(), regarima_.arimaCoefficients);
    regarima_.armaParamCount = gatherFree(regarima_, x_);
    // Each start has the whole iteration limit, and gives no warnings of
    // a rising objective; the notes of failed evaluations it keeps are
    // its own, not those of a start before it that was not kept.
    regarima_.armaIterations = 0;
    regarima_.functionEvaluations = 0;
    regarima_.decreaseWarnings = 10;
    std::fill(regarima_.filterFailFlags, regarima_.filterFailFlags + 4, 0);
  };
  trial_ = true;
  // The design's starts, then the root moves of the end kept when one of
  // them raised the first end (once).
  bool movedKept = false;
  // After the last start, where one raised the first end: the root moves
  // of the end kept join the design, once, whether that start was run or
  // screened out.
  auto addMovesOfKept = [&](int t) {
    if (t + 1 != design.size() || !better || movedKept) return;
    movedKept = true;
    restore(*kept);
    design.addRootMoves(regarima_);
  };
  std::vector<double> screenF;  // the screened starts' objectives
  int lowest = -1;  // the screened point of the lowest objective
  for (int t = 0; t < design.size(); ++t) {
    const std::vector<double>& start = design.start(t);
    std::copy(firstFixed.begin(), firstFixed.end(), regarima_.arimaFixed);
    // A screened start is run only when its objective is already below
    // the best end's (a point higher than the end shows a maximum above
    // it), and the screened point of the lowest objective where the
    // design runs it.  The screened starts' objectives are made before
    // the first of them is run: without regressors kFilterLanes at a
    // time, each the one a pass there gives, with them a pass each.
    if (design.screened(t)) {
      if (screenF.size() <= static_cast<std::size_t>(t)) {
        if (!screenObjectives(design, t, screenF, saveFirst, riders.get()))
          return false;
        lowest = -1;
        for (int u = t; u < design.size(); ++u) {
          const double Fu = screenF[static_cast<std::size_t>(u)];
          if (design.screened(u) && design.point(u) && !std::isnan(Fu) &&
              (lowest < 0 || Fu < screenF[static_cast<std::size_t>(lowest)]))
            lowest = u;
        }
      }
      soft_ = soft;
      if (!(screenF[static_cast<std::size_t>(t)] < margin(bestF)) &&
          !(t == lowest && design.runsLowestPoint())) {
        addMovesOfKept(t);
        continue;
      }
    }
    toRun(start);
    givenStart none(false, x_, 0);
    if (!run(none)) return false;
    soft_ = soft;  // a failed start is no failure of the fit
    if (converged()) {
      ends_.add(regarima_);
      if (F_ < margin(bestF)) {
        better = true;
        bestF = F_;
        ends_.lowest = margin(bestF);
        if (!kept) kept.reset(new passesState);
        save(*kept);
      }
    }
    addMovesOfKept(t);
  }
  trial_ = false;
  settings_.nprint = print_ ? 1 : 0;
  if (!better) {
    if (saved) {
      restore(*first);
    } else {
      std::copy(firstCoefficients.begin(), firstCoefficients.end(),
                regarima_.arimaCoefficients);
      gatherFree(regarima_, x_);
      soft_ = soft;
    }
    return true;
  }
  // The end kept ends the estimation; the iterations of the first run and
  // of the start kept count, and the notes of failed evaluations are
  // those of both.
  estimationWork& w = kept->work;
  w.armaIterations += first->work.armaIterations;
  w.functionEvaluations += first->work.functionEvaluations;
  w.decreaseWarnings = first->work.decreaseWarnings;
  w.penaltyResidual = first->work.penaltyResidual;
  for (int i = 0; i < 4; ++i)
    w.filterFailFlags[i] = failFlags[i] || w.filterFailFlags[i];
  restore(*kept);
  return true;
}

void estimationPasses::prepareRiders() {
  riders_.reset();
  if (!o_.otherStarts || !estimate_ || n_ <= 0 || !lanesApply() ||
      n_ % kFilterLanes < 2)
    return;
  auto riders = std::make_unique<screenRiders>();
  riders->design = std::make_unique<searchDesign>(regarima_, n_, r_ > 0,
                                                  o_.fullSearch != 0);
  const searchDesign& design = *riders->design;
  riders->design->addPoints(regarima_);
  arimaModelTables tables = regarima_;
  for (int u = 0; u < design.size(); ++u) {
    if (!design.screened(u)) continue;
    const std::vector<double>& start = design.start(u);
    std::copy(start.begin(), start.end(), tables.arimaCoefficients);
    std::vector<double> x(kMaxArmaParams);
    if (gatherFree(tables, x.data()) != n_) return;
    riders->starts.push_back(start);
    riders->free.push_back(std::move(x));
  }
  if (riders->starts.empty()) return;
  for (const std::vector<double>& x : riders->free)
    riders->freePoints.push_back(x.data());
  riders->count = static_cast<int>(riders->freePoints.size());
  riders->points = riders->freePoints.data();
  riders->fixed.assign(regarima_.arimaFixed,
                       regarima_.arimaFixed + riders->starts.front().size());
  riders->n = n_;
  riders->N = N_;
  riders->F.assign(riders->starts.size(), std::nan(""));
  riders->units.assign(riders->starts.size(), 0.0);
  riders->rows.assign(riders->starts.size(), 0);
  screenRiders* r = riders.get();
  // The screening pass's own arithmetic (objectivesLanes).
  riders->arrived = [this, r](int i, const double* e, int rows,
                              double logDet) {
    const auto at = static_cast<std::size_t>(i);
    const double u = r->unit;
    double SS = sumsq(e, rows);
    if (u != 1.0) SS *= u * u;
    r->F[at] = expovf(logDet / nEff_) * SS;
    r->units[at] = u;
    r->rows[at] = rows;
  };
  riders_ = std::move(riders);
}

bool estimationPasses::screenObjectives(
    const searchDesign& design, int t, std::vector<double>& F,
    const std::function<void()>& saveFirst, const screenRiders* riders) {
  constexpr int L = kFilterLanes;
  const int size = design.size();
  F.resize(static_cast<std::size_t>(size), std::nan(""));
  // The objective a rider has for start u, or NaN.
  auto ridden = [&](int u) {
    if (riders == nullptr) return std::nan("");
    for (std::size_t i = 0; i < riders->starts.size(); ++i) {
      const double Fi = riders->F[i];
      if (riders->starts[i] == design.start(u) && Fi > 0 &&
          std::isfinite(Fi) && riders->units[i] == units_.back() &&
          riders->rows[i] == rows_)
        return Fi;
    }
    return std::nan("");
  };
  std::vector<int> due;
  for (int u = t; u < size; ++u) {
    if (!design.screened(u)) continue;
    F[static_cast<std::size_t>(u)] = ridden(u);
    if (std::isnan(F[static_cast<std::size_t>(u)])) due.push_back(u);
  }
  const int count = static_cast<int>(due.size());
  // Each start's free coefficients, written by gatherFree before they
  // are read: the room is not filled first.
  const auto free = std::make_unique_for_overwrite<double[]>(
      static_cast<std::size_t>(std::max(count, 1)) * kMaxArmaParams);
  const double* batch[L] = {};
  for (int first = 0; first < count; first += L) {
    const int width = std::min(L, count - first);
    for (int l = 0; l < width; ++l) {
      const std::vector<double>& start = design.start(due[first + l]);
      std::copy(start.begin(), start.end(), regarima_.arimaCoefficients);
      double* x = free.get() + static_cast<std::size_t>(first + l) *
                                    kMaxArmaParams;
      gatherFree(regarima_, x);
      batch[l] = x;
    }
    // The last batch's unused lanes take the refinement's cross points.
    int riding = 0;
    if (first + width == count)
      for (; width + riding < L &&
             riding < static_cast<int>(crossAhead_.size());
           ++riding)
        batch[width + riding] = crossAhead_[static_cast<std::size_t>(riding)].data();
    double values[L] = {};
    if (objectivesLanes(width, batch, values, riding)) {
      for (int l = 0; l < width; ++l)
        F[static_cast<std::size_t>(due[first + l])] = values[l];
      continue;
    }
    if (step_.fatal) return false;
    // A batch the lanes do not take: a pass at each start, which changes
    // more than the coefficients.
    saveFirst();
    for (int l = 0; l < width; ++l) {
      const std::vector<double>& start = design.start(due[first + l]);
      std::copy(start.begin(), start.end(), regarima_.arimaCoefficients);
      gatherFree(regarima_, x_);
      const std::int32_t error = regarima_.estimationError;
      const std::int32_t converged = regarima_.estimationConverged;
      const int made = filterPass();
      if (made < 0) return false;
      if (made > 0) F[static_cast<std::size_t>(due[first + l])] = F_;
      // A start where the pass fails is not run: what the pass set for
      // the failure is taken back.
      regarima_.estimationError = error;
      regarima_.estimationConverged = converged;
      closeOnly_ = false;
    }
  }
  return true;
}

// The quasi-Newton step d = -B^-1 g (B packed, n by n), cut to at most
// `longest` in any coefficient, and its largest move.  False when B has a
// pivot whose square is within `flat` (a flat direction: no step along it)
// or the step is not finite.
bool newtonStep(const std::vector<double>& B, const std::vector<double>& g,
                int n, double flat, double longest, std::vector<double>& d,
                double& largest) {
  std::vector<double> R = B;
  int info = 0;
  chlfac(R.data(), n, info);
  if (info != 0) return false;
  for (int i = 1; i <= n; ++i) {
    const double pivot = R[packedIndex(i, i)];
    if (!(pivot * pivot > flat)) return false;
  }
  for (int i = 0; i < n; ++i) d[i] = -g[i];
  chlsol(R.data(), n, d.data(), 0);
  largest = 0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(d[i]));
  if (!std::isfinite(largest)) return false;
  if (largest > longest) {
    for (int i = 0; i < n; ++i) d[i] *= longest / largest;
    largest = longest;
  }
  return true;
}

// Where newtonStep gives no step (B flat or not positive definite), the
// step of B plus the least multiple of the identity that gives one (from
// twice `flat`, by fours): a flat direction along which the likelihood
// still rises (a held pair's angle, a ridge) is followed up, each step
// taken only where it lowers the objective beyond its rounding.  False
// when no multiple below 1e6 gives one.
bool dampedStep(const std::vector<double>& B, const std::vector<double>& g,
                int n, double flat, double longest, std::vector<double>& d,
                double& largest) {
  std::vector<double> D = B;
  for (double lambda = 2 * flat; lambda < 1e6; lambda *= 4) {
    for (int i = 1; i <= n; ++i)
      D[packedIndex(i, i)] = B[packedIndex(i, i)] + lambda;
    if (newtonStep(D, g, n, flat, longest, d, largest)) return true;
  }
  return false;
}

// The secant update of the packed Hessian B along the step from x0 to x,
// where the gradient went from g0 to g, made only where it keeps B
// positive definite.
void secantUpdate(std::vector<double>& B, const std::vector<double>& x,
                  const std::vector<double>& x0, const std::vector<double>& g,
                  const std::vector<double>& g0, int n) {
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> s(un), v(un), Bs(un, 0.0);
  for (int i = 0; i < n; ++i) {
    s[i] = x[i] - x0[i];
    v[i] = g[i] - g0[i];
  }
  double sv = 0, sBs = 0;
  for (int i = 0; i < n; ++i) {
    sv += s[i] * v[i];
    for (int j = 0; j < n; ++j)
      Bs[i] += B[packedIndex(std::min(i, j) + 1, std::max(i, j) + 1)] * s[j];
  }
  for (int i = 0; i < n; ++i) sBs += s[i] * Bs[i];
  if (!(sv > 0 && sBs > 0)) return;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i)
      B[packedIndex(i + 1, j + 1)] += v[i] * v[j] / sv - Bs[i] * Bs[j] / sBs;
}

bool estimationPasses::logObjective(const double* x, double F0, double& f,
                                    bool& fatal) {
  const std::int32_t error = regarima_.estimationError;
  armaput(regarima_, x);
  held_.apply(regarima_);
  fatal = false;
  crowdedAt_.clear();
  if (!held_.inside(regarima_)) {
    // A step that takes a held factor's other root into the band is
    // evaluated all the same: where it rises, that root goes on the
    // boundary too (refineToBoundary).
    if (probeBand_) crowdedAt_ = held_.crowded(regarima_);
    if (crowdedAt_.empty()) return false;
  }
  const int done = filterPass();
  fatal = done < 0;
  if (done > 0 && F_ > 0 && std::isfinite(F_)) {
    f = std::log(F_ / F0);
    return true;
  }
  // A point where the filter or the regression fails is no point of the
  // fit: what the pass set for the failure is taken back.
  regarima_.estimationError = error;
  regarima_.estimationConverged = 1;
  closeOnly_ = false;
  return false;
}

// f at the first `count` points (n free coefficients each, one after the
// other in `points`) into `values`, in order; false at the first that
// fails, `fatal` on a fatal error.  Without regressors the filter runs on
// kFilterLanes points at a time: the series in the pass's unit, the
// filter's residuals and log-determinant the same as the pass's bit for
// bit, and f made from them as the pass makes it, so each value is the
// one a pass at the point gives.  A batch the lanes do not take is
// evaluated point by point.
bool estimationPasses::objectivesLanes(int size, const double* const* points,
                                       double* F, int riding) {
  constexpr int L = kFilterLanes;
  if (!lanesApply() || size > L) return false;
  riding = std::min(riding, L - size);
  // The lanes filter adjustedSeries: the series as the pass divides it.
  std::vector<double> series = regarima_.adjustedSeries;
  regarima_.adjustedSeries.resize(
      std::max(regarima_.adjustedSeries.size(), static_cast<std::size_t>(N_)));
  const double u = units_.back();
  for (int t = 0; t < N_; ++t)
    regarima_.adjustedSeries[static_cast<std::size_t>(t)] =
        regarima_.designMatrix[t] / u;
  // The lanes write every row they give: the room is not filled first.
  const std::size_t room = static_cast<std::size_t>(N_) + 72;
  const auto residuals = std::make_unique_for_overwrite<double[]>(room * L);
  double* out[L] = {};
  for (int l = 0; l < L; ++l) out[l] = residuals.get() + room * l;
  int rows = 0;
  double logDets[L] = {};
  bool ok = residualsLanes(regarima_, series_, group_, step_, size + riding,
                           points, out, rows, logDets) &&
            rows == rows_;
  if (!ok && riding > 0 && !step_.fatal) {
    riding = 0;
    ok = residualsLanes(regarima_, series_, group_, step_, size, points, out,
                        rows, logDets) &&
         rows == rows_;
  }
  if (ok && riding > 0) {
    const int end = regarima_.factorPointers[regarima_.factorGroups[3] - 1];
    auto ahead = std::make_shared<residualsAhead>();
    ahead->unit = u;
    ahead->rows = rows;
    ahead->N = N_;
    for (int l = size; l < size + riding; ++l) {
      armaput(regarima_, points[l]);
      ahead->keys.emplace_back(regarima_.arimaCoefficients + 1,
                               regarima_.arimaCoefficients + end);
      ahead->residuals.emplace_back(out[l], out[l] + rows);
      ahead->logDets.push_back(logDets[l]);
    }
    regarima_.residualsMadeAhead = std::move(ahead);
  }
  for (int l = 0; l < size && ok; ++l) {
    // The pass's own arithmetic (regressionStep, filterPass).
    double SS = sumsq(out[l], rows);
    if (u != 1.0) SS *= u * u;
    F[l] = expovf(logDets[l] / nEff_) * SS;
    ok = F[l] > 0 && std::isfinite(F[l]);
  }
  regarima_.adjustedSeries = series;
  return ok;
}

bool estimationPasses::logObjectives(const std::vector<double>& points,
                                     int count, int n, double F0,
                                     std::vector<double>& values,
                                     bool& fatal) {
  constexpr int L = kFilterLanes;
  const auto un = static_cast<std::size_t>(n);
  const double* batch[L] = {};
  bool ok = true;
  for (int first = 0; ok && first < count; first += L) {
    const int size = std::min(L, count - first);
    double F[L] = {};
    for (int l = 0; l < size; ++l)
      batch[l] = points.data() + static_cast<std::size_t>(first + l) * un;
    if (objectivesLanes(size, batch, F)) {
      for (int l = 0; l < size; ++l)
        values[static_cast<std::size_t>(first + l)] = std::log(F[l] / F0);
      continue;
    }
    if (step_.fatal) {
      fatal = true;
      ok = false;
      break;
    }
    for (int l = 0; l < size && ok; ++l)
      ok = logObjective(batch[l], F0, values[static_cast<std::size_t>(first + l)],
                        fatal);
  }
  return ok;
}

// The gradient g of the log objective at x (f its value there) and with
// `hessian` its Hessian B (packed), from differences at a step of h:
// f at x +- h e_i and x +- 2h e_i (the
// five-point gradient; the first two give the Hessian's diagonal), and
// with `hessian` at x + h(e_i + e_j) and x - h(e_i + e_j) for the cross
// terms.  False when an evaluation fails.
bool estimationPasses::differences(const std::vector<double>& x, double f,
                                   double F0, double h, bool hessian,
                                   std::vector<double>& g,
                                   std::vector<double>& B, bool& fatal) {
  const int n = static_cast<int>(x.size());
  const auto un = x.size();
  const int count = 4 * n + (hessian ? n * (n - 1) : 0);
  std::vector<double> points(static_cast<std::size_t>(count) * un),
      values(static_cast<std::size_t>(count)), up(un), down(un);
  int c = 0;
  auto point = [&](int i, double a, int j, double b) {
    double* p = points.data() + static_cast<std::size_t>(c++) * un;
    std::copy(x.begin(), x.end(), p);
    p[i] += a;
    if (j >= 0) p[j] += b;
  };
  for (int i = 0; i < n; ++i) {
    point(i, h, -1, 0);
    point(i, -h, -1, 0);
    point(i, 2 * h, -1, 0);
    point(i, -2 * h, -1, 0);
  }
  if (hessian)
    for (int j = 1; j < n; ++j)
      for (int i = 0; i < j; ++i) {
        point(i, h, j, h);
        point(i, -h, j, -h);
      }
  if (!logObjectives(points, count, n, F0, values, fatal)) return false;
  for (int i = 0; i < n; ++i) {
    const double* v = values.data() + static_cast<std::size_t>(4 * i);
    up[i] = v[0];
    down[i] = v[1];
    g[i] = (8 * (up[i] - down[i]) - (v[2] - v[3])) / (12 * h);
    if (hessian)
      B[packedIndex(i + 1, i + 1)] = (up[i] - 2 * f + down[i]) / (h * h);
  }
  if (!hessian) return true;
  const double* both = values.data() + static_cast<std::size_t>(4 * n);
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i, both += 2)
      B[packedIndex(i + 1, j + 1)] =
          (both[0] + both[1] - up[i] - up[j] - down[i] - down[j] + 2 * f) /
          (2 * h * h);
  return true;
}

// The gradient g of the log objective f = log F at x and with `hessian`
// its Hessian B from the Jacobian J of the filter's residuals e there
// (F = e'e) and the residuals' second derivatives: g = 2 J'e / F,
// B = 2 (J'J + sum_t e_t d2e_t) / F - g g'.  The Gauss-Newton part
// 2 J'J / F alone leaves out the residuals' second derivatives, whose sum
// against residuals uncorrelated with their past is small at the maximum
// of a long series but not of a short one (60 months of bond yields:
// Gauss-Newton steps alone shrank by a factor near one and stopped 1.7e-4
// short of the seasonal MA's maximum).  J is the covariance's, by central
// differences (kCovarianceStep), in the lanes a pair of columns at a
// time, and the second derivatives come from the same points and one
// more for each pair of coefficients; where x is where the steps end, J
// gives the covariance too.
bool estimationPasses::jacobianSlopes(const std::vector<double>& x,
                                      bool hessian, bool passAtX,
                                      std::vector<double>& g,
                                      std::vector<double>& B, bool& fatal) {
  const int n = static_cast<int>(x.size());
  std::vector<double> at = x;
  jacobianAt_.clear();
  int iflag = 0;
  std::vector<double> curvature(hessian ? x.size() * (x.size() + 1) / 2 : 0);
  const bool reuse = passAtX && r_ == 0 && k_ == 1 && rows_ == m_;
  if (!armaJacobianAtEstimates(group_, out_, regarima_, series_, step_, N_,
                               m_, n, at.data(), area_.finalRes, soft_, lw_,
                               true, iflag,
                               hessian ? curvature.data() : nullptr,
                               reuse ? area_.fres : nullptr,
                               regarima_.residualsMadeAhead.get())) {
    fatal = true;
    return false;
  }
  if (iflag < 0) return false;
  // The residuals in the series' unit, the Jacobian in the minimiser's.
  const double* e = area_.finalRes;
  const double u = unit_;
  double SS = 0;
  for (int t = 0; t < m_; ++t) SS += (e[t] / u) * (e[t] / u);
  if (!(SS > 0 && std::isfinite(SS))) return false;
  const long ld = lw_.ldfjac;
  for (int j = 0; j < n; ++j) {
    const double* cj = lw_.fjac + j * ld;
    double s = 0;
    for (int t = 0; t < m_; ++t) s += cj[t] * (e[t] / u);
    g[j] = 2 * s / SS;
  }
  for (int j = 0; hessian && j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const double* ci = lw_.fjac + i * ld;
      const double* cj = lw_.fjac + j * ld;
      double c = 0;
      for (int t = 0; t < m_; ++t) c += ci[t] * cj[t];
      const int at = packedIndex(i + 1, j + 1);
      B[at] = 2 * (c + curvature[at]) / SS - g[i] * g[j];
    }
  jacobianAt_ = x;
  return true;
}

// The minimiser stops where the relative change of the objective falls
// below the tolerance.  That leaves the estimates short of the maximum by
// as much as the likelihood is flat there (some 1e-4 along a ridge of an
// ARMA(2,2) part; with regressors the passes can stop on a slope that
// goes on rising far beyond), and where exactly depends on the path: the
// same series in another unit takes another path and stops elsewhere.
// From that stop quasi-Newton steps go on to the stationary point itself,
// which is the same at any unit.  f is the logarithm of the objective, the
// profile over the regression coefficients (each point has its own pass);
// its gradient comes from five-point differences at a step of 1e-4 (an
// error of some 1e-8 where an MA root near the circle makes the objective
// round at 1e-12 of itself; a central difference there is off by the
// third derivative, large beside the circle, and its steps climb against
// the objective), the first Hessian from differences at the same points
// and two more for each pair, and the later ones from the secant
// update along each step.  A step is halved while it raises f beyond the
// rounding of its evaluation or leaves the region where the filter works;
// the steps end when the next would move no coefficient by more than
// kRefineDone, or when the Hessian has a pivot within the noise of the
// differences (a flat direction: a ridge, or factors that cancel), where
// no step is made.  An MA root in the hold band of the circle (a maximum
// on the boundary) is put at the place heldRoots gives it first, and no
// step takes another factor into the band.  Evaluations that fail leave
// nothing behind.
bool estimationPasses::refine(bool& moved) {
  constexpr int kRefineSteps = 16, kHalvings = 20;
  constexpr double kStep = 1e-4, kRefineDone = 1e-8, kLongest = 0.5;
  constexpr double kNoise = 1e-10, kFlat = 1e-3, kExact = 1e-9;
  // Residuals some 1e-9 of the series' unit are rounding (regressors that
  // fit the series exactly): the objective has no slope left to follow.
  const double floor = kExact * unit_ * kExact * unit_ * nEff_;
  moved = false;
  slopeLeft_ = false;
  if (!estimate_ || n_ <= 0 || !converged() ||
      regarima_.armaParamCount != n_ || !allFreeInside(regarima_) ||
      !(F_ > floor))
    return true;
  passesState first;
  save(first);
  // An MA root in the hold band goes to its place on the boundary; the
  // other coefficients go on to their stationary point beside it.
  moved = held_.place(regarima_, toBoundary_, besides_);
  // Without regressors, with every MA root below kJacobianModulus and
  // no coefficient set from the others, the slopes come from the Jacobian
  // of the residuals.
  const bool byJacobian =
      r_ == 0 && toBoundary_.empty() && !held_.setsCoefficients() &&
      maFactorsWhere(regarima_, [](double modulus) {
        return !(modulus < kJacobianModulus);
      }).empty();
  std::vector<double> x(x_, x_ + n_);
  const int n = held_.gather(regarima_, x.data());
  x.resize(static_cast<std::size_t>(n));
  const auto un = static_cast<std::size_t>(n);
  const double F0 = F_;
  std::vector<double> y(un), g(un), d(un), B(un * (n + 1) / 2);
  const bool wasTrial = trial_;
  const int soft = soft_;
  trial_ = true;
  bool fatal = false;
  double f = 0;
  // Whether the last pass made is the one at x (the fit's own, or a step's
  // point taken), its state still in the tables: the Jacobian at x puts
  // back what its evaluations change, the differences do not.
  bool passAtX = !moved;
  auto at = [&](const std::vector<double>& p, double& value) {
    return logObjective(p.data(), F0, value, fatal);
  };
  auto finish = [&](bool keep) {
    trial_ = wasTrial;
    bool kept = keep && !fatal;
    if (kept && !passAtX) {
      double last = 0;
      kept = logObjective(x.data(), F0, last, fatal);
    }
    // A failed evaluation is no failure of the fit.
    soft_ = soft;
    if (fatal) return false;
    if (kept) {
      std::copy(first.fixed, first.fixed + 134, regarima_.arimaFixed);
      gatherFree(regarima_, x_);
    } else {
      restore(first);
      moved = false;
    }
    regarima_.previousObjective = F_;
    return true;
  };
  // The gradient g at x (f its value there); with `hessian` also B.
  // With the Jacobian, B is the residuals' own where it gives a step, and
  // the differences' beyond (no step: a flat direction, or a Hessian that
  // is not positive definite).
  auto slopes = [&](bool hessian) {
    if (!byJacobian) {
      passAtX = false;
      return differences(x, f, F0, kStep, hessian, g, B, fatal);
    }
    if (!jacobianSlopes(x, hessian, passAtX, g, B, fatal)) return false;
    double step = 0;
    if (!hessian || newtonStep(B, g, n, kFlat, kLongest, d, step))
      return true;
    std::vector<double> five(un);
    passAtX = false;
    return differences(x, f, F0, kStep, true, five, B, fatal);
  };
  double largest = 0;
  bool damped = false;
  auto direction = [&]() {
    return stepDirection(B, g, n, kFlat, kLongest, d, largest, damped);
  };
  // x + t d for the longest t = 2^-k that keeps f within the rounding of
  // its value and the factors inside the region; false when none does.
  double fy = 0;
  auto search = [&]() {
    double t = 1;
    for (int k = 0; k <= kHalvings; ++k, t /= 2) {
      // A step halved to within kRefineDone is no step: the slopes at x
      // are within their noise of the stationary point's (a fit started
      // at x makes the same test and stays there).
      if (largest * t <= kRefineDone) return false;
      for (int i = 0; i < n; ++i) y[i] = x[i] + t * d[i];
      passAtX = false;
      if (stepObjective(y.data(), F0, fy, fatal) &&
          acceptable(damped ? fy < f - kNoise : fy <= f + kNoise)) {
        largest *= t;
        return true;
      }
      if (fatal) return false;
    }
    return false;
  };
  // Every coefficient held: the point as placed.
  if (n == 0) return finish(moved);
  // Unmoved, x is the point of the pass that F0 is of: f is 0 there.
  if (moved && !at(x, f)) return finish(false);
  passAtX = true;
  if (!slopes(true)) return finish(false);
  bool fresh = true;  // B is the differences' own, not an update
  for (int step = 0; step < kRefineSteps; ++step) {
    // A step within kRefineDone is not made (a secant update's is tested
    // again with the differences' own Hessian, as a fit started at x tests
    // it): x is the stationary point, and a fit started there stays there.
    bool ahead = direction();
    if (step == 0 && !ahead) flatAtStart_ = true;
    if (ahead && largest <= kRefineDone && (fresh || byJacobian)) break;
    bool taken = ahead && largest > kRefineDone && search();
    if (fatal) return finish(false);
    if (!taken && !fresh) {
      // The updated Hessian led nowhere: the differences' own at x.
      if (!slopes(true)) return finish(moved);
      fresh = true;
      ahead = direction();
      if (ahead && largest <= kRefineDone) break;
      taken = ahead && search();
      if (fatal) return finish(false);
    }
    if (!taken) break;
    moved = true;
    const std::vector<double> x0 = x, g0 = g;
    x = y;
    f = fy;
    passAtX = true;
    // The steps end only where the step made at the point reached is
    // within kRefineDone: a fit started there (a model stored and read
    // back) makes the same test at the same point and stays there, with
    // the same slopes and the covariance of the same Jacobian.  (A last
    // step of 1e-6 taken unchecked left the next at some 3e-8 on a held
    // MA root's model: read back, it moved by that much.)
    if (!slopes(false)) return finish(true);
    fresh = false;
    secantUpdate(B, x, x0, g, g0, n);
  }
  return finish(moved);
}

bool estimationPasses::stepDirection(const std::vector<double>& B,
                                     const std::vector<double>& g, int n,
                                     double flat, double longest,
                                     std::vector<double>& d, double& largest,
                                     bool& damped) {
  // A derivative of the log objective beyond the differences' precision.
  constexpr double kSlopeNoise = 1e-6;
  damped = false;
  slopeLeft_ = false;
  if (newtonStep(B, g, n, flat, longest, d, largest)) return true;
  for (int i = 0; i < n; ++i)
    slopeLeft_ = slopeLeft_ || std::fabs(g[i]) > kSlopeNoise;
  damped = slopeLeft_ && damping_ &&
           dampedStep(B, g, n, flat, longest, d, largest);
  return damped;
}

// The boundary is kept unless its objective is higher than the point
// reached beyond this (relative) rounding.
constexpr double kBoundaryRounding = 1e-10;

bool estimationPasses::nearCircleToBoundary(bool& moved) {
  if (!converged()) return true;
  const std::vector<int> near = maNearCircle(regarima_);
  if (near.empty()) return true;
  passesState reached;
  save(reached);
  const double F = F_;
  toBoundary_ = near;
  bool placed = false;
  if (!refine(placed)) return false;
  toBoundary_.clear();
  intoBand_.clear();
  if (placed && std::log(F_ / F) <= kBoundaryRounding)
    moved = true;
  else
    restore(reached);
  return true;
}

bool estimationPasses::refineToBoundary(bool& moved) {
  constexpr int kBandRounds = 2;
  constexpr double kRounding = kBoundaryRounding;
  toBoundary_.clear();
  intoBand_.clear();
  besides_.clear();
  crowdedBand_.clear();
  flatAtStart_ = false;
  if (!refine(moved)) return false;
  if (flatAtStart_ && intoBand_.empty() && crowdedBand_.empty() &&
      !nearCircleToBoundary(moved))
    return false;
  for (int round = 0;
       round < kBandRounds && !(intoBand_.empty() && crowdedBand_.empty());
       ++round) {
    passesState reached;
    save(reached);
    const double F = F_;
    for (int f : intoBand_) toBoundary_.push_back(f);
    for (int f : crowdedBand_) besides_.push_back(f);
    intoBand_.clear();
    crowdedBand_.clear();
    bool again = false;
    if (!refine(again)) return false;
    // The steps rose towards the boundary: the boundary is kept unless it
    // is lower beyond the rounding of the objective.
    if (!again || !(std::log(F_ / F) <= kRounding)) {
      restore(reached);
      break;
    }
    moved = true;
  }
  // Where the steps ended on a Hessian with no step and the slope goes on,
  // the damped steps follow it; only then, so that the boundary's place
  // is tried first from the end as the passes left it.
  if (slopeLeft_) {
    damping_ = true;
    bool again = false;
    const bool made = refine(again);
    damping_ = false;
    if (!made) return false;
    moved = moved || again;
  }
  return true;
}

int runEstimation(groupContext& group, outputContext& out,
                  regarimaWork& regarima, seriesContext& series,
                  stepContext& step, const estimationOptions& o, int estimate,
                  int print, double* resid, int& m, int& nEff, int& soft,
                  int* code) {
  const int N = series.modelSpanLength, k = regarima.designRowLength;
  const int r = regarima.regressorCount, L = group.workArrayLength;
  const int* G = regarima.factorGroups;
  std::int32_t ipvt[kMaxArmaParams + 1] = {};
  double x[kMaxArmaParams] = {};
  if (print) regarima.iterFirstRow = 1;
  if (static_cast<long>(N) * k > 81L * L) {
    xmsput(currentSession(), kCatX12, 790, {N, k, 81 * L});
    fail(step, soft);
    return 0;
  }
  regarima.estimationError = 0;
  regarima.penaltyResidual = 1000000.0;
  const bool fromDefault = noStartGiven(regarima);
  const bool given = setStarts(regarima, o.keepGivenStart && estimate);
  int quiet = 0;
  chkroots(out, regarima, step, x, quiet);
  if (step.fatal) return 0;

  nEff = N - regarima.lostObservations;
  if (nEff <= regarima.exactPresample) {
    tooFewObservations(out, regarima, step, nEff, soft, code);
    return 0;
  }
  m = nEff + ((regarima.exactAr || regarima.exactMa) ? regarima.maDegree : 0);
  const int n = regarima.armaParamCount;
  givenStart start(given, x, n);

  // One work area for the whole estimation.
  estimationArea area;
  engineWork<double> work(group, step, layOutArea(N, k, L, m, n, area));
  if (work.failed()) {
    workAreaFailed(out, step, n, soft);
    return 0;
  }
  carveArea(work.get(), area);
  regarima.effectiveObs = nEff;

  if (G[1] - G[0] > 0 &&
      differencesAllZero(regarima, series, N, k, area.design)) {
    regarima.estimationError = kEstZeroDifferences;
    if (soft) soft = 0;
    return 0;
  }

  lmWork lw{area.fjac, area.ld,  ipvt,     area.qtf,
            area.wa1,  area.wa2, area.wa3, area.wa4};
  regarima.armaIterations = 0;
  regarima.functionEvaluations = 0;
  regarima.adjustedSeries.resize(static_cast<std::size_t>(N) + 36);
  estimationPasses passes(group, out, regarima, series, step, o, estimate,
                          print, nEff, m, soft, area, lw, x);
  const bool searched =
      !start.kept() && (fromDefault || o.keepGivenStart || o.searchOnwards);
  if (searched) passes.prepareRiders();
  if (!passes.run(start)) return 0;
  // A stored model's estimates taken back as they were had their other
  // starts when they were made.
  if (searched && !passes.search()) return 0;

  bool closeOnly = passes.closeOnly();
  if (!closeOnly && estimate && n > 0)
    closeOnly =
        !settleStatus(regarima, r, passes.status(), o.maxIterations);
  if (!closeOnly) {
    setVarianceAndLikelihood(regarima, series, passes.sumOfSquares(), nEff);
    if (estimate && n > 0 && regarima.estimationConverged &&
        !o.covarianceLater &&
        !armaCovarianceAtEstimates(group, out, regarima, series, step, N, m, n,
                                   x, area.finalRes, soft, lw, passes.ftol(),
                                   false))
      return 0;
  }
  // The iteration history ends with this estimation; the notes of failed
  // evaluations go to the log once.
  closeIterHistory(out, regarima);
  notes(out, regarima);
  std::copy(area.fres, area.fres + std::max(passes.rows(), 0), resid);
  return 0;
}

}  // namespace

estimationSummary rgarma(groupContext& group, outputContext& out,
                         regarimaWork& regarima, seriesContext& series,
                         stepContext& step, const estimationOptions& options,
                         int estimate, int print, double* resid, int& m,
                         int& nEff, int& soft, int* code) {
  runEstimation(group, out, regarima, series, step, options, estimate, print,
                resid, m, nEff, soft, code);
  return estimationSummaryOf(regarima);
}

void refineEstimates(groupContext& group, outputContext& out,
                     regarimaWork& regarima, seriesContext& series,
                     stepContext& step, const estimationOptions& options,
                     double* resid, int& m, int& nEff, int& soft) {
  const int N = series.modelSpanLength, k = regarima.designRowLength;
  const int L = group.workArrayLength;
  std::int32_t ipvt[kMaxArmaParams + 1] = {};
  double x[kMaxArmaParams] = {};
  // The free coefficients of the model in the tables (the count a fit
  // leaves may be that of a factor it held).
  const int n = gatherFree(regarima, x);
  if (n <= 0 || !regarima.estimationConverged ||
      static_cast<long>(N) * k > 81L * L)
    return;
  // A fit that ended with an error is not refined; where it left its
  // covariance to the refinement, that is made here as the fit makes it.
  const bool refinable = regarima.estimationError == 0 ||
                         regarima.estimationError == kEstCovarianceRank;
  if (!refinable && !options.covarianceLater) return;
  const int ne = N - regarima.lostObservations;
  if (ne <= regarima.exactPresample) return;
  const int rows =
      ne + ((regarima.exactAr || regarima.exactMa) ? regarima.maDegree : 0);
  regarima.armaParamCount = n;
  estimationArea area;
  engineWork<double> work(group, step, layOutArea(N, k, L, rows, n, area));
  if (work.failed()) return;
  carveArea(work.get(), area);
  lmWork lw{area.fjac, area.ld,  ipvt,     area.qtf,
            area.wa1,  area.wa2, area.wa3, area.wa4};
  // What the fit counted stays: its iterations, evaluations and notes.
  const std::int32_t iterations = regarima.armaIterations;
  const std::int32_t evaluations = regarima.functionEvaluations;
  std::int32_t failFlags[4];
  std::copy(regarima.filterFailFlags, regarima.filterFailFlags + 4, failFlags);
  int quiet = soft;
  estimationPasses passes(group, out, regarima, series, step, options, 1, 0,
                          ne, rows, quiet, area, lw, x);
  if (!refinable) {
    armaCovarianceAtEstimates(group, out, regarima, series, step, N, rows, n,
                              x, area.finalRes, soft, lw, passes.ftol(), false);
    return;
  }
  const int settled = passes.settle();
  bool moved = false;
  if (settled < 0 || (settled > 0 && !passes.refineToBoundary(moved)) ||
      step.fatal)
    return;
  regarima.armaIterations = iterations;
  regarima.functionEvaluations = evaluations;
  std::copy(failFlags, failFlags + 4, regarima.filterFailFlags);
  if (settled == 0) {
    // The filter fails at the estimates: the covariance as the fit makes
    // it, where the fit left it here.
    if (options.covarianceLater)
      armaCovarianceAtEstimates(group, out, regarima, series, step, N, rows,
                                n, x, area.finalRes, soft, lw, passes.ftol(),
                                false);
    return;
  }
  setVarianceAndLikelihood(regarima, series, passes.sumOfSquares(), ne);
  if (regarima.estimationError == kEstCovarianceRank)
    regarima.estimationError = 0;
  // The refinement's last Jacobian, where it was made at the estimates,
  // is the covariance's.
  if (passes.jacobianAt(x, n))
    armaCovarianceFromJacobian(group, regarima, series, rows, n, lw,
                               passes.ftol(), 0);
  else if (!armaCovarianceAtEstimates(group, out, regarima, series, step, N,
                                      rows, n, x, area.finalRes, soft, lw,
                                      passes.ftol(), true))
    return;
  if (moved) {
    std::copy(area.fres, area.fres + std::max(passes.rows(), 0), resid);
    m = passes.rows();
    nEff = ne;
  }
}

bool unitRootCancelled(const arimaModelTables& s) {
  constexpr double kAtTheCircle = 1e-3;
  int arFactor = 0, maFactor = 0;
  return factorPair(
      s,
      [](double ar, double ai, double br, double bi) {
        return std::abs(std::hypot(ar, ai) - 1) <= kAtTheCircle &&
               std::hypot(ar - br, ai - bi) < kCommonRootGap;
      },
      arFactor, maFactor);
}

}  // namespace zov
