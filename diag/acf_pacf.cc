/*
 * Computes and shows autocorrelation diagnostics of a series or of model residuals: the ACF, the
 * partial autocorrelations derived from it, and the ACF of squared residuals, which reveals a
 * variance that changes over time. acfpacf and acfsqr decide from print flags, plot requests and
 * force arguments whether to run, settle the number of lags and hand the last n values to prtacf,
 * whose correlations then go to X12pacf and acfchk. Arrays by lag are 1-based, with element 0
 * unused. The int results here are always 0, so callers learn of trouble from the step's fatal
 * flag or the session's return code.
 */
#include "diag/acf_pacf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/acf.h"
#include "output/objects.h"
#include "zov/bind/datasets.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Either switch alone silences the notes; the two are independent.
bool printingOff(const outputLabels& s) {
  return s.printOff != 0 || s.x11PrintOff != 0;
}

// A note on the manager (unless printing is off) and the same message in
// the log.
void noteAndLog(outputObjects& s, int number, bool note) {
  // Only the manager's note depends on the flag; the log gets the message in both cases.
  if (note)
    rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, number)});
  xmsput(currentSession(), kCatX12, number);
}

// The identification row's "Transform", "Adjust" and "Regressors".
void identificationFields(acfRowRecord& row, int base,
                          const fittedModel& model) {
  // The row records live in the output context and are reused, so the other branch blanks the
  // fields rather than leave values of an earlier table in them.
  if (base == kIdentifyBase) {
    padText(row.adjust, 4, model.priorAdjusted != 0 ? "YES" : "NO");
    row.regressors = model.regressorCount;
  } else {
    padText(row.transform, 16, " ");
    padText(row.adjust, 4, " ");
    row.regressors = 0;
  }
}

}  // namespace

// Durbin-Levinson recursion: the partial autocorrelation at lag k is the last coefficient of the
// AR(k) fit, built from the AR(k-1) coefficients without solving a system. r must hold at least
// lags + 1 elements. With r[1] = 0.5 and r[2] = 0.4, num = 0.4 - 0.25 = 0.15 and den = 1 - 0.25 =
// 0.75, so the partial at lag 2 is 0.2.
std::vector<double> pacfFromAcf(const std::vector<double>& r, int lags) {
  std::vector<double> pacf(static_cast<std::size_t>(lags) + 1, 0.0);
  if (lags < 1) return pacf;
  // phi[k][j], 1-based: the AR(k) coefficients of the recursion.
  std::vector<double> prev(static_cast<std::size_t>(lags) + 1, 0.0);
  std::vector<double> next = prev;
  prev[1] = r[1];
  pacf[1] = r[1];
  for (int k = 1; k < lags; ++k) {
    double num = r[static_cast<std::size_t>(k) + 1];
    double den = 1.0;
    for (int j = 1; j <= k; ++j) {
      num -= prev[static_cast<std::size_t>(j)] *
             r[static_cast<std::size_t>(k + 1 - j)];
      den -= prev[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(j)];
    }
    // den is the share of variance the AR(k) fit leaves unexplained. With r[1] = 1 it is 0 at k =
    // 1, so lags 2 and up become missing while lag 1 keeps its value.
    if (den == 0.0 || !std::isfinite(den)) {
      // No partial correlation is defined from here on.
      for (int j = k + 1; j <= lags; ++j)
        pacf[static_cast<std::size_t>(j)] = kMissing;
      return pacf;
    }
    const double phi = num / den;
    next[static_cast<std::size_t>(k) + 1] = phi;
    // The update reads prev from both ends, so it needs a second array; in place, it would use
    // coefficients already changed. In the example above, next[1] = 0.5 - 0.2 * 0.5 = 0.4.
    for (int j = 1; j <= k; ++j)
      next[static_cast<std::size_t>(j)] =
          prev[static_cast<std::size_t>(j)] -
          phi * prev[static_cast<std::size_t>(k + 1 - j)];
    // The stale values now in next do no harm, as the following round rewrites elements 1 to k + 1
    // before they are read.
    std::swap(prev, next);
    pacf[static_cast<std::size_t>(k) + 1] = phi;
  }
  return pacf;
}

// r comes in as autocorrelations and leaves as partial autocorrelations, and se is overwritten
// too. A nonzero titleMsg selects the residual table, zero the one for the series; a printKind of
// 0 skips all output and 2 opens the table for the graph only.
int X12pacf(outputContext& out, stepContext& step, int n, int period,
            std::vector<double>& r, std::vector<double>& se, int lags,
            int printKind, int ndf, int nsdf, int titleMsg) {
  (void)period;
  const std::vector<double> pacf = pacfFromAcf(r, lags);
  // The same standard error serves all lags: 0.1 for n = 100.
  se.assign(static_cast<std::size_t>(lags) + 1, 1.0 / std::sqrt(n));
  if (printKind != 0) {
    const bool residual = titleMsg != 0;
    char heading[61], description[41];
    messageText(kCatX12, residual ? titleMsg : 3021, heading, sizeof heading);
    messageText(kCatX12, residual ? 3051 : 3050, description,
                sizeof description);
    const char* name = residual ? "ErrorPACF" : "PACF";
    // A reference, so that the handle defpacf stores in the context is seen here too. The object
    // is defined on first use and then kept. Note that defpacf's argument runs opposite to the
    // array index.
    void*& object = out.pacf[residual ? 1 : 0];
    if (object == nullptr) defpacf(out, residual ? 0 : 1);
    acfRowRecord& row = out.pacfRows[residual ? 1 : 0];
    const bool plain = ndf == kNoDifferencing && nsdf == kNoDifferencing;
    const textValue title = xtvmsga(kCatX12, 3060, {heading});
    rvkDataRef ref;
    std::vector<outputAttribute> open = {
        attrHandle(rvk::kPositional, nullptr),
        attrHandle(rvk::kPositional, object),
        attrPath(out, plain ? "Oqa.X12.Pacf2" : "Oqa.X12.Pacf"),
        attrText(rvk::kName, xtvlit(name)),
        attrLit(rvk::kVarName, "tab_title"),
        attrText(rvk::kValue, title)};
    if (plain) {
      open.push_back(attrText(rvk::kLabel, title));
      open.push_back(attrText(rvk::kDescription, xtvlit(description)));
    } else {
      open.push_back(attrText(rvk::kDescription, xtvlit(description)));
      open.push_back(attrText(rvk::kLabel, title));
    }
    open.push_back(attrFlag(rvk::kTemplateVariables, true));
    if (!plain) {
      open.push_back(attrLit(rvk::kVarName, "ndf"));
      open.push_back(attrIntValue(rvk::kValue, ndf));
      open.push_back(attrLit(rvk::kVarName, "nsdf"));
      open.push_back(attrIntValue(rvk::kValue, nsdf));
    }
    open.push_back(attrLit(rvk::kVarName, "variable_title"));
    open.push_back(attrText(rvk::kValue, variableTitle(out)));
    open.push_back(attrFlag(rvk::kGraphOnly, printKind == 2));
    open.push_back(attrPointer(rvk::kDataRef, &ref));
    rvkSend(out.outputManager, rvk::kOpenTemplate, open);
    // The first attribute went out as a null handle and is read back after the send, so open must
    // stay alive and keep its order until here.
    row.table = open[0].value.handle;
    row.diff = plain ? 0 : ndf;
    row.sdiff = plain ? 0 : nsdf;
    // The add-row message carries no values: the row record has to be filled completely before
    // each send.
    for (int k = 1; k <= lags; ++k) {
      row.lag = k;
      row.value = pacf[static_cast<std::size_t>(k)];
      acfbar(row.value, se[static_cast<std::size_t>(k)], row.bar);
      row.stdErr = se[static_cast<std::size_t>(k)];
      rvkSend(object, rvk::kAddRow, {});
    }
    rvkSend(object, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
    rvkSend(out.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, row.table)});

    const plotRequests& plots = step.proc.plots;
    const bool wanted =
        residual ? plots.residualPacf != 0 : plots.seriesPacf != 0;
    // The plot draws on the data reference obtained when the table was opened, which is why a
    // graph request still needs the table steps above, even with nothing printed.
    if (wanted && rvkGraphicsOn(out.outputManager)) {
      const char* byline = nullptr;
      const int bylineLength = xbyline(step.inputData, &byline);
      const textValue plotTitle =
          residual ? xtvmsga(kCatX12, 3071, {out.seriesName})
                   : xtvmsga(kCatX12, 3070, {out.seriesName, ndf, nsdf});
      char plotName[24];
      std::snprintf(plotName, sizeof plotName, "%sPlot", name);
      rvkSend(
          out.outputManager, rvk::kGraph,
          {attrLit(rvk::kName, plotName),
           attrMsg(rvk::kLabel, residual ? 3053 : 3052),
           attrLit(rvk::kVarName, "Title"), attrText(rvk::kValue, plotTitle),
           attrLit(rvk::kVarName, "byline"),
           attrText(rvk::kValue, xtvbuf(byline, bylineLength)),
           attrPath(out, "Oqa.X12.Graphics.PACFPlot"),
           attrArray(rvk::kGraphData, 1, ref.word),
           attrLit(rvk::kVarName, "Nobs"),
           attrDouble(rvk::kValue, static_cast<double>(n))});
    }
  }
  // Done even when nothing is printed, because acfpacf passes r on to acfchk to test the partials.
  r = pacf;
  return 0;
}

// Stops at the first value outside [-1, 1], sets the fatal flag and still returns 0, so the caller
// has to test the flag. Missing values, such as the undefined partials from pacfFromAcf, are
// skipped.
int acfchk(outputObjects& objects, stepControl& control,
           const std::vector<double>& v, int lags) {
  for (int i = 1; i <= lags && i < static_cast<int>(v.size()); ++i) {
    const double x = v[static_cast<std::size_t>(i)];
    if (isMissing(x)) continue;
    if (x >= -1.0 && x <= 1.0) continue;
    noteAndLog(objects, 608, true);
    control.fatal = 1;
    return 0;
  }
  return 0;
}

// base selects the group of four print flags, and so whether the series or the residuals are
// handled. lags is both input and output: 0 asks for the default, and the number actually used is
// written back once the early exits are passed.
int acfpacf(outputContext& out, seriesSelections& selections, stepContext& step,
            const fittedModel& model, int base, int n, const double* series,
            int last, int& lags, int force1, int force2, int ndf, int nsdf) {
  const std::int32_t* items = selections.tablePrintFlags;
  const int t1 = items[base + 1], t2 = items[base + 2];
  const int t3 = items[base + 3], t4 = items[base + 4];
  const bool pacfWanted = t3 != 0 || t4 != 0;
  bool gAcf = false, gPacf = false;
  if (base == kResidualBase && rvkGraphicsOn(out.outputManager)) {
    gAcf = step.proc.plots.residualAcf != 0;
    gPacf = step.proc.plots.residualPacf != 0;
  }
  // Without a positive innovation variance nothing is computed; the message appears only if some
  // output was asked for.
  if (model.innovationVariance <= 0) {
    if (t1 != 0 || t2 != 0 || pacfWanted || gAcf)
      noteAndLog(out, 3000, !printingOff(out));
    return 0;
  }
  if (!(t1 || t2 || pacfWanted || gAcf || gPacf || force1 || force2)) return 0;

  const int period = out.seasonalPeriod;
  int used = 0;
  // A requested count is limited only by n - 1, the default also by a quarter of the data. For n =
  // 60 and period 12 the default 24 is cut to 15, while a request for 24 is kept.
  if (lags != 0) {
    used = std::min(n - 1, lags);
  } else {
    lags = period == 1 ? 10 : 2 * period;
    used = std::min(n / 4, lags);
  }
  lags = used;
  if (used < 1) return 0;

  const int title = base == kIdentifyBase ? 0 : kAcfResidual;
  identificationFields(out.acfRows[0], base, model);
  const int acfPrint = t1 != 0 ? t1 : (gAcf ? 2 : 0);
  // last is the 1-based position of the final value, so the window is elements last - n to last -
  // 1: with n = 60 and last = 72, elements 12 to 71.
  const std::span<const double> x(series + (last - n), n);
  std::vector<double> r, se;
  int acfLags = used;
  prtacf(out, step, x, n, r, se, acfLags, model.estimatedArma, period, 1,
         acfPrint, ndf, nsdf, title, 0);
  if (static_cast<int>(r.size()) <= used) return 0;  // no variance: noted
  // This check must come before X12pacf, which replaces the autocorrelations in r.
  if (t2 != 0) {
    acfchk(out, step, r, used);
    if (step.fatal != 0) return 0;
  }
  if (t3 != 0 || gPacf) {
    identificationFields(out.pacfRows[0], base, model);
    if (base == kResidualBase)
      identificationFields(out.acfRows[0], base, model);
    X12pacf(out, step, n, period, r, se, used, t3 != 0 ? t3 : 2, ndf, nsdf,
            title);
    if (t4 != 0) acfchk(out, step, r, used);
  }
  return 0;
}

// Runs when a table, check or plot is wanted or force is set; with force alone the refusals below
// stay silent.
int acfsqr(outputContext& outRec, seriesSelections& selections,
           stepContext& step, const fittedModel& model, int n,
           const double* residuals, int last, int lags, int force) {
  const int period = outRec.seasonalPeriod;
  const int t81 = selections.tablePrintFlags[kTableSquaredResidualAcf],
            t82 = selections.tablePrintFlags[kTableSquaredResidualAcfChart];
  const bool graph =
      step.proc.plots.residualSqAcf != 0 && rvkGraphicsOn(outRec.outputManager);
  const bool shown = t81 != 0 || t82 != 0 || graph;
  if (!shown && force == 0) return 0;
  if (model.innovationVariance <= 0) {
    if (shown) noteAndLog(outRec, 619, !printingOff(outRec));
    return 0;
  }
  // More than ten full periods are required: 121 values for monthly data, 120 being refused.
  if (n <= 10 * period) {
    if (shown) noteAndLog(outRec, 617, !printingOff(outRec));
    return 0;
  }
  // A request is capped at one period, so 24 lags with period 12 become 12. Without one, a
  // nonseasonal series takes up to 12 lags, but no more than n / 4: 5 for n = 20.
  const int used = lags != 0 ? std::min({period, n - 1, lags})
                             : std::min(n / 4, period == 1 ? 12 : period);
  if (used < 1) return 0;

  // The centred squares, sized by the series.
  allocatorOps* pool = nullptr;
  // From here on the pool belongs to this function, and both returns after its creation succeeds
  // delete it.
  const int made = xmpnew(&pool, 0, 1024, 2, currentSession());
  if (made < 0 || pool == nullptr) {
    xcdstat(nullptr, made);
    // Memory that ran out is 1016, like every other allocation failure.
    xrcset(made == kStatusNoMemory ? kRcNoMemory : kRcInternal,
           kRcKindInternal);
    return 0;
  }
  {
    scratchBlocks work(pool);
    double* y = work.doubles(static_cast<std::size_t>(n));
    if (work.reportPending()) {
      xmpdel(pool);
      return 0;
    }
    // Squares less their mean: residuals 1, -1, 2 give 1, 1, 4 with mean 2, hence -1, -1, 2.
    double mean = 0;
    for (int t = 0; t < n; ++t) {
      const double e = residuals[last - n + t];
      y[t] = e * e;
      mean += y[t];
    }
    mean /= n;
    for (int t = 0; t < n; ++t) y[t] -= mean;

    identificationFields(outRec.acfRows[0], kResidualBase, model);
    std::vector<double> r, se;
    int acfLags = used;
    prtacf(outRec, step, std::span<const double>(y, n), n, r, se, acfLags,
           model.estimatedArma, period, 1, t81 != 0 ? t81 : (graph ? 2 : 0),
           kNoDifferencing, kNoDifferencing, kAcfSquared, 627);
    // r is too short when prtacf found no variance, for instance when all residuals have the same
    // size and the centred squares are all 0.
    if (t82 != 0 && static_cast<int>(r.size()) > used)
      acfchk(outRec, step, r, used);
  }
  xmpdel(pool);
  return 0;
}

}  // namespace zov
