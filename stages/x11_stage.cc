#include "stages/x11_stage.h"

#include <algorithm>

#include "automdl/automdl.h"
#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "diag/spectra.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "output/objects.h"
#include "stages/regarima_stage.h"
#include "x11/bc_pass.h"
#include "x11/d_pass.h"
#include "x11/ef_pass.h"
#include "x11/first_pass.h"
#include "x11/seasonality_tests.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {

int x11ini(x12MainStructure& st) {
  const int n = st.workArrayLength;
  const double v =
      st.decompositionMode == DecompositionMode::kAdditive ? 0.0 : 1.0;
  // regFactorTC is reset with the other factor arrays, so that no factor of
  // the previous series is left; so are the prior factors, which the D pass
  // combines with the regression effects it hands on as prior factors.
  for (double* a :
       {st.x11SeasonalFactors, st.x11SIRatios, st.x11Irregular, st.x11TdFactors,
        st.x11OutlierAdjusted, st.regFactorTd, st.regFactorAO, st.regFactorLS,
        st.regFactorTC, st.regFactorUserSeas, st.regFactorUser, st.regFactorHol,
        st.x11AuxFactorsA, st.x11AuxFactorsB, st.regFactorCombined,
        st.priorAdjFactors})
    filldbl(v, n, a + 1);
  for (double* a :
       {st.x11Trend, st.x11IrregWeights, st.x11SeasAdj, st.x11ExtremeFactors})
    filldbl(0.0, n, a + 1);
  st.regEffectsFirst = 0;
  st.regEffectsLast = -1;
  const int s = st.x11Period > 0 ? st.x11Period : 12;
  filldbl(0.0, n / s + 1, st.x11YearSigma + 1);
  // The prior factors run from the first backcast (element 0) on.
  const int p = st.priorCopyPos;
  st.priorAdjCount =
      st.priorAdjApplied != 0 ? std::min(st.priorFactorRows, n - p + 1) : 0;
  if (st.priorAdjCount > 0)
    stepcpd(st.priorFactors, st.priorAdjCount, 1, st.priorAdjFactors + p);
  return 0;
}

namespace {

// A constant series gets no model: message 637/140 to the log, as a note of
// the output and (after 637/2) through the second message output; no
// regression effect is removed.
void constantSeries(x12MainStructure& st) {
  xmsput(currentSession(), kCatX12, msgno::kConstantSeries, {});
  if (st.outputManager != nullptr) {
    outputAttribute e[] = {
        attrText(rvk::kNoteText, xtvmsg(kCatX12, msgno::kConstantSeries))};
    const int status = rvkCall(st.outputManager, nullptr, rvk::kNote, 1, e);
    if (status < 0) rvkFailed(status);
  }
  xmsput2(currentSession(), kCatX12, msgno::kRegarimaSkipped, {});
  xmsput2(currentSession(), kCatX12, msgno::kConstantSeries, {});
  for (std::int32_t* e : {&st.effTd, &st.effHol, &st.effAo, &st.effLs,
                          &st.effTc, &st.effUser, &st.effUserSeas})
    if (*e == 1) *e = 0;
  st.x11FinalHol = st.x11FinalAO = st.x11FinalLS = st.x11FinalTC =
      st.x11FinalUser = 0;
}

}  // namespace

int x11ari(x12MainStructure& st, std::int32_t& modelAccepted,
           std::int32_t& modelRequested, std::int32_t x11Requested) {
  // A long computation starts: a pending interrupt is answered here.
  xsesspoll(currentSession());
  // No test or quality statistic of an earlier series is read.
  resetSeriesStatistics(st);
  // 1. A model given in full, with no automatic choice, is taken as it
  // stands.
  modelAccepted =
      !st.autoModelOn && !st.pickFromList && modelRequested != 0 ? 1 : 0;
  // 2. The transformation still to be chosen.
  if (st.transformCode == 0) {
    st.seriesObsCount = st.seriesObsPlusBeyond - st.forecastCount;
    const DecompositionMode modeBefore = st.decompositionMode;
    trnaic(st, st, st, st, st, st, st, x11Requested, modelRequested,
           st.tablePrintFlags[kTableTransformTest],
           st.tablePrintFlags[kTableLikelihoodNotes], 0);
    if (st.fatal) return 0;
    // The work arrays were set to the neutral factor of the additive mode
    // while the transformation was open; a chosen log makes the mode
    // multiplicative, so they start again from 1 (a calendar factor
    // combined into 0 would stay 0 and make the adjusted series infinite).
    if ((modeBefore == DecompositionMode::kAdditive) !=
        (st.decompositionMode == DecompositionMode::kAdditive))
      x11ini(st);
  }
  // 3. Clear the saved X-11 regression flags.
  if (x11Requested) st.x11SavedRegression[0] = st.x11SavedRegression[1] = 0;
  // Saving beyond the observations follows OUTFCST and OUTBKCST, of the X11
  // or the FORECAST statement: without forecasts X11 OUTFCST saves one year
  // of factors ahead (the set-up keeps FORECAST's OUTFCST off for a series
  // without a model, which makes no forecast).
  st.outExtendForward = st.forecastOutput;
  st.outExtendBackward = st.backcastOutput || st.forecast.outBkcst ? 1 : 0;
  // 4. The first X-11 pass.
  x11pt1(st, st, st, st, st, st, modelRequested);
  if (st.fatal) return 0;
  // 5. The regARIMA stage.
  if (modelRequested) {
    std::int32_t forecastsUsable = 1;
    if (st.seriesConstant)
      constantSeries(st);
    else
      arima(st, modelAccepted, forecastsUsable, x11Requested);
    if (st.fatal) return 0;
    // The prior-factor tables, when the stage ended before it printed them.
    priorTables(st, st, st, st, st, st);
    if (st.fatal) return 0;
    if ((st.seriesConstant || !modelAccepted || !forecastsUsable) &&
        modelRequested) {
      // The passes run on the observed span, without the model's extension.
      const int saved = st.forecastCount;
      st.forecastCount = 0;
      st.backcastCount = 0;
      st.extForecastCount = std::min(st.extForecastCount, 0);
      extpos(st, st, saved, x11Requested);
      if (!modelAccepted) modelRequested = 0;
    }
    if ((st.x11Period & ~8) != 4) return 0;
  }
  // 6-7. The B and C tables.
  outputGroup x11Tables(st, "X11Tables", 141);
  {
    outputGroup bandC(st, "BandCTables", 143);
    x11pt2(st, st, st, st, st, st, st, modelRequested, x11Requested);
  }
  if (st.fatal) return 0;
  // 8. The D tables, then the E and F tables.
  if (x11Requested) {
    {
      outputGroup d(st, "DTables", 142);
      x11pt3(st, st, st, st, st, st);
    }
    if (st.fatal) return 0;
    x11pt4(st, st, st, st, st, st);
    if (st.fatal) return 0;
  }
  // 9. The spectra of the series the passes left.
  if (!st.seriesConstant) {
    // Every series is an ordinary one (aggregation kind 0).
    x11spc(st, st, st, st, st, st.decompositionMode, 0, st.x11TdMode,
           st.x11Period, x11Requested && st.x11Type == 0 ? 1 : 0);
    if (st.fatal) return 0;
  }
  return 0;
}

}  // namespace zov
