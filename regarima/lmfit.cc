/*
 * Minimises a sum of squares by steps kept within a trust radius. The outer loop of lmfit takes a
 * Jacobian from fdjac, factors it with qrpivot, forms Q'fvec and tests the gradient; the inner
 * loop gets a step from lmparm, evaluates the trial point and adjusts the radius until a trial is
 * accepted or a stopping rule holds. The work vectors of lmWork are shared by these steps and
 * change meaning from one to the next, so the order of the calls must be kept.
 */
#include "regarima/lmfit.h"

#include <algorithm>
#include <cmath>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/one_based.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "regarima/model_reports.h"
#include "regarima/qrpivot.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// The reason text of msgno::kNotEstimated: a step of the minimiser could
// not be computed.
constexpr int kStepNotComputed = 989;

bool isZero(double x) { return dbleq(x, 0.0); }

// A guarded division: false when safediv gives a missing value.
bool guardedDiv(double a, double b, double& out) {
  // The operands come by value, so out may be the dividend's own element, as lmparm uses it. After
  // a failure that element holds the missing value.
  out = safediv(a, b);
  return !isMissing(out);
}

// wa1(j) = diag(l) wa2(l) / dxnorm with l = ipvt(j), the division guarded:
// false when it failed.
bool scaledDirection(int n, const std::int32_t* ipvt, const double* diag,
                     const double* wa2, double dxnorm, double* wa1) {
  const oneBased<const std::int32_t> Ipvt(ipvt, n);
  const oneBased<const double> Diag(diag, n), Wa2(wa2, n);
  const oneBased<double> Wa1(wa1, n);
  // The result is in pivoted column order while diag and wa2 are in parameter order, hence the
  // lookup through ipvt.
  for (int j = 1; j <= n; ++j) {
    const int l = Ipvt(j);
    double q;
    if (!guardedDiv(Wa2(l), dxnorm, q)) return false;
    Wa1(j) = Diag(l) * q;
  }
  return true;
}

// The series abandoned: an ERROR with the series name and the reason (a
// step of the minimiser that could not be computed), in place of a bare
// log line that the series is not adjusted.
void reportStepFailure(outputLabels& labels, stepControl& control) {
  char why[160];
  int length = xmsfmt(currentSession(), why, sizeof why - 1, kCatX12,
                      kStepNotComputed, {});
  // A negative length, or one beyond the buffer, still puts the terminator inside why.
  length = std::clamp(length, 0, static_cast<int>(sizeof why) - 1);
  why[length] = '\0';
  xmsput(currentSession(), kCatX12, msgno::kNotEstimated,
         {labels.seriesName, why});
  control.seriesFailed = 1;
  control.fatal = 1;
}

}  // namespace

void fdjac(const lmCost& cost, int m, int n, double* x, const double* fvec,
           int& soft, double* fjac, int ldfjac, int& iflag, double epsfcn,
           double* wa, int check) {
  const double eps = std::sqrt(std::max(epsfcn, machcon(1)));
  // A batched Jacobian computes its columns side by side, each
  // bit-identical to its evaluation in the loop below, which makes the
  // rest.
  int batched = 0;
  if (cost.jacobian != nullptr && check == 0) {
    batched =
        cost.jacobian(cost.context, m, n, x, fvec, fjac, ldfjac, iflag, eps, wa);
    // When the batch made no column its iflag is not looked at here, and the loop starts from the
    // first column.
    if (batched > 0 && iflag < 0) return;
  }
  lmResidualFn* const fcn = cost.residuals;
  for (int j = batched; j < n; ++j) {
    const double temp = x[j];
    // The step is relative to the parameter: with eps = 1e-5 a value of 2 moves by 2e-5. A zero
    // parameter would give a zero divisor, so it moves by eps itself.
    double h = eps * std::fabs(temp);
    if (isZero(h)) h = eps;
    x[j] = temp + h;
    fcn(cost.context, m, n, x, wa, soft, iflag, check);
    if (iflag < 0) return;
    x[j] = temp;
    double* col = fjac + static_cast<long>(j) * ldfjac;
    for (int i = 0; i < m; ++i) col[i] = (wa[i] - fvec[i]) / h;
  }
}

// Keeps the Gauss-Newton step, with par 0, when its scaled length is at most 1.1 delta. Otherwise
// par is held between parl and paru and improved by Newton corrections, each round solving the
// system extended by sqrt(par) diag, for ten rounds at most.
int lmparm(int n, double* r, int ldr, const std::int32_t* ipvt,
           const double* diag, const double* qtb, double delta, double& par,
           double* x, double* sdiag, double* wa1, double* wa2) {
  auto R = [r, ldr](int i, int j) -> double& {
    return r[static_cast<long>(j - 1) * ldr + i - 1];
  };
  const oneBased<const std::int32_t> Ipvt(ipvt, n);
  const oneBased<const double> Diag(diag, n), Qtb(qtb, n);
  const oneBased<const double> Sdiag(sdiag, n);
  const oneBased<double> X(x, n), Wa1(wa1, n);
  const double dwarf = machcon(2);
  // Gauss-Newton direction, of the columns before the first diagonal
  // element of R that is zero beside its largest.
  const double size = largestFinite(n, r, ldr + 1);
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    Wa1(j) = Qtb(j);
    // The test on nsing lets just the first negligible element set the rank. With n = 4 and R(3,3)
    // negligible, nsing becomes 2 and elements 3 and 4 of the right side are set to 0.
    if (negligibleBeside(R(j, j), size) && nsing == n) nsing = j - 1;
    if (nsing < n) Wa1(j) = 0;
  }
  // Back substitution by columns: once element j is final, its share is taken from the rows above.
  // The loop after it undoes the pivoting.
  for (int j = nsing; j >= 1; --j) {
    if (!guardedDiv(Wa1(j), R(j, j), Wa1(j))) return 1;
    const double temp = Wa1(j);
    for (int i = 1; i < j; ++i) Wa1(i) -= R(i, j) * temp;
  }
  for (int j = 1; j <= n; ++j) X(Ipvt(j)) = Wa1(j);

  int iter = 0;
  for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
  double dxnorm = eucnorm(n, wa2);
  double fp = dxnorm - delta;
  if (fp <= 0.1 * delta) {
    par = 0;
    return 0;
  }
  // Lower bound parl from the Newton step (full rank only).
  double parl = 0;
  if (nsing == n) {
    if (!scaledDirection(n, ipvt, diag, wa2, dxnorm, wa1)) return 1;
    // Solves R'w = wa1 from the top down, each element using those already replaced by their
    // solution. Then parl = fp / (delta |w|^2): fp = 1, delta = 2 and |w| = 0.5 give 2.
    for (int j = 1; j <= n; ++j) {
      double sum = 0;
      for (int i = 1; i < j; ++i) sum += R(i, j) * Wa1(i);
      if (!guardedDiv(Wa1(j) - sum, R(j, j), Wa1(j))) return 1;
    }
    const double temp = eucnorm(n, wa1);
    double q;
    if (!guardedDiv((fp / delta) / temp, temp, q)) return 1;
    parl = q;
  }
  // Upper bound paru.
  for (int j = 1; j <= n; ++j) {
    // Element j is the gradient for pivoted column j divided by the scale of its parameter; the
    // norm of these over delta bounds par from above.
    double sum = 0;
    for (int i = 1; i <= j; ++i) sum += R(i, j) * Qtb(i);
    if (!guardedDiv(sum, Diag(Ipvt(j)), Wa1(j))) return 1;
  }
  const double gnorm = eucnorm(n, wa1);
  double paru = gnorm / delta;
  if (isZero(paru) && !guardedDiv(dwarf, std::min(delta, 0.1), paru)) return 1;

  // The par that lmfit carries over from the previous step is the first guess, pulled into the
  // bounds; gnorm / dxnorm replaces it when that leaves 0.
  par = std::min(std::max(par, parl), paru);
  if (isZero(par) && !guardedDiv(gnorm, dxnorm, par)) return 1;

  for (;;) {
    ++iter;
    if (isZero(par)) par = std::max(dwarf, 0.001 * paru);
    const double sp = std::sqrt(par);
    for (int j = 0; j < n; ++j) wa1[j] = sp * diag[j];
    // The step for R stacked on sqrt(par) diag. It also leaves S' below the diagonal of R and the
    // diagonal of S in sdiag, which the correction below solves with.
    qrdsolve(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
    for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    dxnorm = eucnorm(n, wa2);
    const double temp = fp;
    fp = dxnorm - delta;
    // With delta = 2 a length from 1.8 to 2.2 is accepted. The second case ends the search when
    // the step is already shorter than delta and getting no longer, while parl gives no positive
    // lower bound.
    if (std::fabs(fp) <= 0.1 * delta ||
        (isZero(parl) && fp <= temp && temp < 0) || iter == 10)
      break;
    // Newton correction.
    if (!scaledDirection(n, ipvt, diag, wa2, dxnorm, wa1)) return 1;
    for (int j = 1; j <= n; ++j) {
      if (!guardedDiv(Wa1(j), Sdiag(j), Wa1(j))) return 1;
      const double t = Wa1(j);
      for (int i = j + 1; i <= n; ++i) Wa1(i) -= R(i, j) * t;
    }
    const double tn = eucnorm(n, wa1);
    double parc;
    if (!guardedDiv((fp / delta) / tn, tn, parc)) return 1;
    // The step gets shorter as par grows, so a step too long makes par a new lower bound and one
    // too short a new upper bound. The correction has the sign of fp and may not take par below
    // parl.
    if (fp > 0) parl = std::max(parl, par);
    if (fp < 0) paru = std::min(paru, par);
    par = std::max(parl, par + parc);
  }
  if (iter == 0) par = 0;
  return 0;
}

namespace {

// True when the arguments cannot start a fit: sizes out of order, a negative
// tolerance or limit, or (mode 2) a scale factor that is not positive.
bool badInputs(int m, int n, int ld, const lmSettings& s, const double* diag) {
  bool bad = n <= 0 || m < n || ld < m || s.ftol < 0 || s.xtol < 0 ||
             s.gtol < 0 || s.maxfev < 0 || s.factor <= 0;
  // The scale factors are read only after the sizes have passed.
  if (!bad && s.mode == 2)
    for (int j = 0; j < n; ++j) bad = bad || diag[j] <= 0;
  return bad;
}

// Q'fvec into qtf (through wa4), with R's diagonal put back from wa1 into
// the factored Jacobian.
void applyQTranspose(int m, int n, double* fjac, int ld, const double* fvec,
                     const lmWork& w) {
  auto J = [fjac, ld](int i, int j) -> double& {
    return fjac[static_cast<long>(j - 1) * ld + i - 1];
  };
  const oneBased<double> Wa4(w.wa4, m), Qtf(w.qtf, n);
  const oneBased<const double> Wa1(w.wa1, n);
  for (int i = 0; i < m; ++i) w.wa4[i] = fvec[i];
  // A column that qrpivot found zero beside the largest column norm (its
  // diagonal element of R in wa1) has no reflection.
  const double size = largestFinite(n, w.wa2);
  // Applies the reflections one after the other; each has its vector in column j from the diagonal
  // down.
  for (int j = 1; j <= n; ++j) {
    if (!negligibleBeside(Wa1(j), size)) {
      double sum = 0;
      for (int i = j; i <= m; ++i) sum += J(i, j) * Wa4(i);
      const double temp = -sum / J(j, j);
      for (int i = j; i <= m; ++i) Wa4(i) += J(i, j) * temp;
    }
    // The diagonal slot held the first element of the reflection's vector, needed as divisor just
    // above, so R's own element can go back only now.
    J(j, j) = Wa1(j);
    Qtf(j) = Wa4(j);
  }
}

// The scaled gradient norm: the largest |column j of R . qtf/fnorm| over the
// column norm wa2 of the pivoted column; 0 when fnorm is 0.
double scaledGradientNorm(int n, const double* fjac, int ld, const lmWork& w,
                          double fnorm) {
  auto J = [fjac, ld](int i, int j) {
    return fjac[static_cast<long>(j - 1) * ld + i - 1];
  };
  const oneBased<const std::int32_t> Ipvt(w.ipvt, n);
  const oneBased<const double> Wa2(w.wa2, n), Qtf(w.qtf, n);
  double gnorm = 0;
  const double size = largestFinite(n, w.wa2);
  if (!isZero(fnorm)) {
    // Each term is the cosine of the angle between a Jacobian column and the residuals, so the
    // result is free of the parameters' units. The upper triangle must be R with its diagonal
    // restored, as applyQTranspose leaves it.
    for (int j = 1; j <= n; ++j) {
      const int l = Ipvt(j);
      if (negligibleBeside(Wa2(l), size)) continue;
      double sum = 0;
      for (int i = 1; i <= j; ++i) sum += J(i, j) * (Qtf(i) / fnorm);
      gnorm = std::max(gnorm, std::fabs(sum / Wa2(l)));
    }
  }
  return gnorm;
}

}  // namespace

lmSummary lmfit(outputContext& out, regarimaWork& regarima,
                seriesContext& series, stepContext& step, const lmCost& cost,
                int m, int n, double* x, double* fvec, int& soft,
                const lmSettings& s, double* diag, const lmSummary& from,
                const lmWork& w) {
  const double epsmch = machcon(1);
  lmResidualFn* const fcn = cost.residuals;
  lmPutFn* const put = cost.put;
  void* const context = cost.context;
  int info = 0, iter = from.iter, nfev = from.nfev;
  int iflag = 0;
  // The counts continue from an earlier run, so "first iteration" means iter == iter0 and the
  // evaluation limit applies to nfev - nfev0.
  const int iter0 = iter, nfev0 = nfev;
  double* fjac = w.fjac;
  const int ld = w.ldfjac;
  auto J = [fjac, ld](int i, int j) -> double& {
    return fjac[static_cast<long>(j - 1) * ld + i - 1];
  };
  const oneBased<double> Wa3(w.wa3, n);
  const oneBased<const double> Wa1(w.wa1, n);
  const oneBased<const std::int32_t> Ipvt(w.ipvt, n);
  double ratio = 0;
  bool ratioComputed = false;

  const auto summary = [&]() { return lmSummary{info, iter, nfev}; };
  const auto terminate = [&]() {
    // A negative iflag from an evaluation replaces info. The closing report is tied to an accepted
    // last trial, since a rejected one leaves x and fvec where they were.
    if (iflag < 0) info = iflag;
    if (s.nprint > 0 && iter > iter0 && ratioComputed && ratio >= 1e-4)
      prtiter(out, regarima, series, step, fvec, m, x, n, "ARMA", iter, nfev);
    return summary();
  };

  // Returns info 0 with the counts unchanged and nothing evaluated.
  if (badInputs(m, n, ld, s, diag)) return summary();
  // With maxfev = 50 and n = 3 the limit is 200 * 4 = 800 evaluations.
  const long evalLimit = static_cast<long>(std::max(s.maxfev, 200)) * (n + 1);

  iflag = 1;
  if (!s.residualsGiven) fcn(context, m, n, x, fvec, soft, iflag, 0);
  ++nfev;
  if (iflag < 0) return terminate();
  double fnorm = eucnorm(m, fvec);
  double par = 0, delta = 0, xnorm = 0;

  for (;;) {
    iflag = 2;
    fdjac(cost, m, n, x, fvec, soft, fjac, ld, iflag, s.epsfcn, w.wa4, 0);
    nfev += n;
    // The differencing evaluated shifted points, so the parameters are written back before the
    // report below.
    if (put != nullptr) put(context, x, n);
    if (iflag < 0) return terminate();
    if (s.nprint > 0 && iter > iter0) {
      prtiter(out, regarima, series, step, fvec, m, x, n, "ARMA      ", iter,
              nfev);
      if (step.fatal) return summary();
    }
    // wa1 receives the diagonal of R in pivoted order and wa2 the column norms in parameter order.
    // Both must last until lmparm takes the vectors over.
    qrpivot(m, n, fjac, ld, 1, w.ipvt, n, w.wa1, w.wa2, w.wa3);
    if (iter == iter0) {
      // A column of zeros (beside the largest) is scaled by 1.
      const double size = largestFinite(n, w.wa2);
      if (s.mode == 1)
        for (int j = 0; j < n; ++j)
          diag[j] = negligibleBeside(w.wa2[j], size) ? 1.0 : w.wa2[j];
      for (int j = 0; j < n; ++j) w.wa3[j] = diag[j] * x[j];
      xnorm = eucnorm(n, w.wa3);
      // Scales (2, 1) and x = (1.5, 4) give a scaled length of 5, so factor 100 starts with delta
      // = 500. At x = 0 the factor itself is the radius.
      delta = s.factor * xnorm;
      if (isZero(delta)) delta = s.factor;
    }
    applyQTranspose(m, n, fjac, ld, fvec, w);
    const double gnorm = scaledGradientNorm(n, fjac, ld, w, fnorm);
    if (gnorm <= s.gtol) {
      info = 4;
      return terminate();
    }
    // The scales can only grow, so a column that shrinks later does not loosen the limit on its
    // parameter.
    if (s.mode == 1)
      for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], w.wa2[j]);

    // One factorisation serves all trials of this loop: the upper triangle is read again after
    // lmparm for the predicted reduction.
    do {
      if (lmparm(n, fjac, ld, w.ipvt, diag, w.qtf, delta, par, w.wa1, w.wa2,
                 w.wa3, w.wa4) != 0) {
        if (s.trial) {
          info = -1;
          return summary();
        }
        // info is still 0 here, as for improper input; the flags set in step tell the two apart.
        reportStepFailure(out, step);
        return summary();
      }
      // lmparm solves for +fvec, so the step is its negative. The trial point goes to wa2 and x
      // stays as it is until acceptance.
      for (int j = 0; j < n; ++j) {
        w.wa1[j] = -w.wa1[j];
        w.wa2[j] = x[j] + w.wa1[j];
        w.wa3[j] = diag[j] * w.wa1[j];
      }
      const double pnorm = eucnorm(n, w.wa3);
      if (iter == iter0) delta = std::min(delta, pnorm);
      iflag = 1;
      fcn(context, m, n, w.wa2, w.wa4, soft, iflag, 1);
      ++nfev;
      if (iflag < 0) return terminate();
      const double fnorm1 = eucnorm(m, w.wa4);
      double actred = -1;
      // The relative drop of the sum of squares: a norm falling from 10 to 8 gives 1 - 0.64 =
      // 0.36. A norm grown tenfold or more keeps -1 without squaring the quotient.
      if (0.1 * fnorm1 < fnorm)
        actred = 1 - (fnorm1 / fnorm) * (fnorm1 / fnorm);
      for (int j = 1; j <= n; ++j) {
        Wa3(j) = 0;
        const double t = Wa1(Ipvt(j));
        for (int i = 1; i <= j; ++i) Wa3(i) += J(i, j) * t;
      }
      const double temp1 = eucnorm(n, w.wa3) / fnorm;
      const double temp2 = std::sqrt(par) * pnorm / fnorm;
      const double prered = temp1 * temp1 + 2 * temp2 * temp2;
      const double dirder = -(temp1 * temp1 + temp2 * temp2);
      ratio = isZero(prered) ? 0.0 : actred / prered;
      ratioComputed = true;
      if (ratio <= 0.25) {
        // The radius shrinks by a factor from 0.1 to 0.5. With dirder = -0.4 and actred = -0.4 it
        // is 0.5 * 0.4 / 0.6 = 0.33, and par triples.
        double temp =
            actred >= 0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
        if (0.1 * fnorm1 >= fnorm || temp < 0.1) temp = 0.1;
        delta = temp * std::min(delta, pnorm / 0.1);
        par /= temp;
      } else if (isZero(par) || ratio >= 0.75) {
        // A good trial sets the radius to twice the step and halves par; a ratio between 0.25 and
        // 0.75 with par above 0 leaves both alone.
        delta = pnorm / 0.5;
        par *= 0.5;
      }
      if (ratio >= 1e-4) {
        for (int j = 0; j < n; ++j) {
          // The trial value must be copied out before its slot in wa2 is reused for the scaled
          // parameter.
          x[j] = w.wa2[j];
          w.wa2[j] = diag[j] * x[j];
        }
        for (int i = 0; i < m; ++i) fvec[i] = w.wa4[i];
        xnorm = eucnorm(n, w.wa2);
        fnorm = fnorm1;
        ++iter;
      } else if (put != nullptr) {
        // The rejected trial was evaluated last, so the parameters that still hold are written
        // back.
        put(context, x, n);
      }
      const bool ftolHolds =
          std::fabs(actred) <= s.ftol && prered <= s.ftol && 0.5 * ratio <= 1;
      if (ftolHolds) info = 1;
      if (delta <= s.xtol * xnorm) info = ftolHolds ? 3 : 2;
      if (info != 0) return terminate();
      // Convergence has already returned above. Among these tests a later one overwrites an
      // earlier one, so 8 wins over 7, 6 and 5.
      if (s.maxfev > 0 && iter >= s.maxfev) info = 5;
      if (nfev - nfev0 >= evalLimit) info = 5;
      if (std::fabs(actred) <= epsmch && prered <= epsmch && 0.5 * ratio <= 1)
        info = 6;
      if (delta <= epsmch * xnorm) info = 7;
      if (gnorm <= epsmch) info = 8;
      if (info != 0) return terminate();
    } while (ratio < 1e-4);
  }
}

}  // namespace zov
