/*
 * Collects the model's free ARMA coefficients into the estimator's parameter vector, then solves
 * the MA factors and after them the AR factors for their roots to decide whether estimation may
 * start. Collecting comes first because the MA pass can shrink coefficients and must write the new
 * values back into the same parameter slots. Which MA test applies depends on firstRootCheck,
 * cleared once both passes are through. Failures accumulate across the passes, and only the end
 * turns them into the fatal flag or a cleared quiet.
 */
#include "regarima/chkroots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/messages.h"
#include "numeric/power.h"
#include "regarima/engine_helpers.h"
#include "regarima/lagroots.h"
#include "regarima/model_reports.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kMaxFactorDegree = 36;

// Only the first degree entries of each array count. One object serves every factor in turn, so
// solveFactor resets it before filling it.
struct factorRoots {
  double re[kMaxFactorDegree] = {}, im[kMaxFactorDegree] = {};
  double mod[kMaxFactorDegree] = {}, freq[kMaxFactorDegree] = {};
  int degree = 0;
  std::int32_t allOutside = 0;
};

// The roots of factor f as a polynomial in z = B^s: -1 + sum c z^(lag/s).
void solveFactor(arimaModelTables& s, int f, factorRoots& out) {
  const int a = s.factorPointers[f - 1], b = s.factorPointers[f] - 1;
  const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
  double poly[kMaxFactorDegree + 1] = {};
  // Relies on the factor's last slot holding its highest lag: lags 12 and 24 with period 12 become
  // powers 1 and 2, so the degree is 2. A factor without slots gets degree 0.
  int degree = b >= a ? s.arimaLags[b] / period : 0;
  degree = std::min(degree, kMaxFactorDegree);
  poly[0] = -1;
  for (int k = a; k <= b; ++k) {
    const int j = s.arimaLags[k] / period;
    if (j <= kMaxFactorDegree) poly[j] = s.arimaCoefficients[k];
  }
  out = factorRoots{};
  out.degree = degree;
  lagroots(poly, out.degree, out.allOutside, out.re, out.im, out.mod, out.freq);
}

bool anyFree(const arimaModelTables& s, int f) {
  for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
    if (!s.arimaFixed[k]) return true;
  return false;
}

// The factor's label text (at most 60 characters, NUL-ended).
void factorLabel(arimaModelTables& arima, stepControl& control, int f,
                 char (&label)[61]) {
  int length = 60;
  x12gtstr(control, 1, arima.factorCodes, 9, arima.factorCodePointers[f - 1],
           label, length);
  // The clamp keeps the terminator inside the 61 characters whatever length comes back.
  label[std::clamp(length, 0, 60)] = '\0';
}

void showRoots(outputContext& s, const char* label, int note,
               const factorRoots& r) {
  rootsTable(s, label, note, r.re, r.im, r.mod, r.freq, r.degree);
}

}  // namespace

int chkroots(outputContext& out, regarimaWork& regarima, stepControl& control,
             double* params, int& quiet) {
  const int* G = regarima.factorGroups;
  int position[134] = {};
  regarima.armaParamCount = 0;
  for (int f = G[0]; f <= G[3] - 1; ++f)
    for (int k = regarima.factorPointers[f - 1]; k < regarima.factorPointers[f];
         ++k) {
      if (regarima.arimaFixed[k]) continue;
      params[regarima.armaParamCount++] = regarima.arimaCoefficients[k];
      // The 1-based parameter number is recorded only on later checks, the ones that can change
      // coefficients below; 0 means nothing to write back.
      if (!regarima.firstRootCheck) position[k] = regarima.armaParamCount;
    }
  hostSession* session = currentSession();
  bool failed = false;
  // A factor that fails with every coefficient held fixed (by the stored
  // model or the statement): its estimation cannot start from other values.
  char heldLabel[61] = {};
  char label[61] = {};
  factorRoots roots;
  for (int f = G[2]; f <= G[3] - 1; ++f) {
    solveFactor(regarima, f, roots);
    bool reported = false;
    int note = 0;
    if (!roots.allOutside) {
      factorLabel(regarima, control, f, label);
      if (control.fatal) return 0;
      if (!quiet) xmsput(session, kCatX12, 810, {label});
      failed = reported = true;
      note = 810;
      // A later held factor that fails overwrites this, so the closing message names the last one.
      if (!anyFree(regarima, f)) std::memcpy(heldLabel, label, sizeof label);
    }
    bool unit = false, near = false;
    for (int i = 0; i < roots.degree; ++i) {
      if (regarima.firstRootCheck)
        unit = unit || dbleq(roots.mod[i], 1.0);
      else
        near = near || roots.mod[i] <= 1.06;
    }
    // A wholly fixed factor skips both the unit-root failure and the shrinking; only a zero
    // allOutside fails it.
    const bool free = anyFree(regarima, f);
    if (unit && free) {
      factorLabel(regarima, control, f, label);
      if (control.fatal) return 0;
      if (!quiet) xmsput(session, kCatX12, 811, {label});
      failed = reported = true;
      note = 811;
    }
    if (near && free) {
      for (int k = regarima.factorPointers[f - 1];
           k < regarima.factorPointers[f]; ++k) {
        if (regarima.arimaFixed[k]) continue;
        // With every coefficient free, this moves each root in B outward by 1/0.9. A lone lag-1
        // coefficient of 0.95 has its root at 1.053, within 1.06; it becomes 0.855, with the root
        // at 1.17.
        regarima.arimaCoefficients[k] *= powovf(0.9, regarima.arimaLags[k]);
        if (position[k] > 0)
          params[position[k] - 1] = regarima.arimaCoefficients[k];
      }
    }
    // The table shows the roots as solved, before any shrinking above.
    if (reported) {
      if (out.unitRootTest != nullptr || out.autoModel != nullptr)
        xmsput(session, kCatX12, msgno::kRootsInsideUnitCircle,
               {out.seriesName});
      else
        showRoots(out, label, note, roots);
    }
  }
  for (int f = G[1]; f <= G[2] - 1; ++f) {
    solveFactor(regarima, f, roots);
    bool unit = false;
    for (int i = 0; i < roots.degree; ++i)
      unit = unit || dbleq(roots.mod[i], 1.0);
    // Unlike the MA pass, roots on the circle count here on every call, and for fixed factors too.
    if (roots.allOutside && !unit) continue;
    factorLabel(regarima, control, f, label);
    if (control.fatal) return 0;
    if (regarima.exactAr) {
      if (!quiet) xmsput(session, kCatX12, 814, {label});
      failed = true;
      if (!anyFree(regarima, f)) std::memcpy(heldLabel, label, sizeof label);
    } else if (!quiet) {
      xmsput(session, kCatX12, 815, {label});
    }
    if (out.autoModel != nullptr)
      xmsput(session, kCatX12, msgno::kRootsInsideUnitCircle, {out.seriesName});
    else
      showRoots(out, label, regarima.exactAr ? 814 : 815, roots);
  }
  // The early returns on a fatal label lookup leave this flag as it was.
  regarima.firstRootCheck = 0;
  if (failed) {
    if (quiet) {
      quiet = 0;
    } else {
      // The estimation does not start: the series fails, and says so,
      // naming a factor held fixed rather than starting values.
      if (heldLabel[0] != '\0')
        xmsput(session, kCatX12, 9937, {out.seriesName, heldLabel});
      else
        xmsput(session, kCatX12, 867, {out.seriesName});
      setfatal(control);
    }
  }
  return 0;
}

}  // namespace zov
