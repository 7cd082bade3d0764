// Log messages and notes for the outcome of an estimation.
#include <algorithm>
#include <cstring>

#include "numeric/power.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/model_reports.h"
#include "regarima/roots_table.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

struct reporter {
  reporter(const outputObjects& o, const outputLabels& l, bool q)
      : objects(o), labels(l), quiet(q) {}
  const outputObjects& objects;
  const outputLabels& labels;
  bool quiet;
  void log(int number, msgArgs args = {}) const {
    xmsput(currentSession(), kCatX12, number, args);
  }
  void note(int number, msgArgs args = {}) const {
    rvkSend(objects.outputManager, rvk::kNote,
            {attrText(rvk::kNoteText, xtvmsga(kCatX12, number, args))});
  }
  void seriesLine() const { log(869, {labels.seriesName}); }
  // Unless quiet the series line and a note; then the log message.
  void report(int number, msgArgs args = {}) const {
    if (!quiet) {
      seriesLine();
      note(number, args);
    }
    log(number, args);
  }
};

}  // namespace

int prterr(outputContext& outRec, regarimaWork& regarima,
           seriesContext& seriesRec, stepControl& control, int n, int quiet) {
  const int code = regarima.estimationError;
  const reporter out(outRec, outRec, quiet != 0);
  bool fatal = false;
  char label[61] = {};
  if (code == 1 || code < 0) {
    regarima.estimationConverged = 0;
    regarima.innovationVariance = 0.0;
    out.report(863);
  } else if (code == 2 || code == 3) {
    const int k = regarima.olsSingular;
    if (k < regarima.designRowLength) {
      rgrname(outRec, regarima, seriesRec, control, k, label, 60);
      if (control.fatal) return 0;
    } else {
      std::strcpy(label, "data");
    }
    if (code == 2) {
      if (!out.quiet) out.seriesLine();
      out.note(865, {label});
      out.log(865, {label});
    } else {
      out.report(864, {label});
    }
    fatal = true;
  } else if (code == 4) {
    out.seriesLine();
    out.note(851);
    out.log(851);
  } else if (code == 5 || code == 17) {
    const std::int32_t automatic = quiet;
    prtfail(outRec, code == 5 ? 991 : 992, automatic);
  } else if (code >= 6 && code <= 8) {
    out.report(852);
    if (seriesRec.errPrintFlag) out.report(853 + (code - 6));
  } else if (code == 9 || code == 10) {
    int length = 60;
    x12gtstr(control, 1, regarima.factorCodes, 9,
             regarima.factorCodePointers[regarima.estErrorFactor - 1], label,
             length);
    if (control.fatal) return 0;
    label[std::clamp(length, 0, 60)] = '\0';
    out.report(code == 9 ? 857 : 856, {label});
    int out = 0;
    prtroot(outRec, regarima, seriesRec, control, 0, 1, out);
    if (control.fatal) return 0;
    fatal = true;
  } else if (code == 14) {
    const double v = 2 * machcon(1) / static_cast<double>(n);
    out.report(858, {v});
    fatal = true;
  } else if (code == 15) {
    out.report(859);
  } else if (code == 18) {
    // A covariance matrix short of full rank is said of the model the
    // user sees: the trial fits of a model choice (quiet) keep it to
    // themselves, and the stage says it of the model chosen.
    if (!out.quiet) out.report(868);
  } else if (code == 11 || code == 12 || code == 13 || code == 16) {
    // The ARMA filter failed in a GLS pass (armafilt.h): the coefficients
    // are where the estimation stopped, the starting values when it failed
    // at once, and no fit; the series cannot go on with them as estimates
    // (its forecasts would run the same filter).  Trial fits are passed
    // over by their callers, without a word, as before.
    if (!out.quiet) {
      regarima.estimationConverged = 0;
      regarima.innovationVariance = 0.0;
      out.report(866);
      fatal = true;
    }
  } else if (code == 19) {
    if (!out.quiet) {
      out.note(869, {outRec.seriesName});
      out.note(2055, {outRec.seriesName});
    }
    out.log(2055, {outRec.seriesName});
    fatal = true;
  }
  if (fatal && quiet == 0) setfatal(control);
  return 0;
}

bool prttrial(outputContext& outRec, regarimaWork& regarima,
              seriesContext& seriesRec, stepControl& control,
              const char* trial, bool& zeroSaid) {
  const int code = regarima.estimationError;
  char label[61] = {};
  int reason = 0;
  if (code < 0) {
    reason = 9356;
  } else if (code == 2 || code == 3) {
    const int k = regarima.olsSingular;
    if (k < regarima.designRowLength) {
      rgrname(outRec, regarima, seriesRec, control, k, label, 60);
      if (control.fatal) return true;
    } else {
      std::strcpy(label, "data");
    }
    reason = 9353;
  } else if (code == 5) {
    reason = 991;
  } else if (code == 9 || code == 10) {
    int length = 60;
    x12gtstr(control, 1, regarima.factorCodes, 9,
             regarima.factorCodePointers[regarima.estErrorFactor - 1], label,
             length);
    if (control.fatal) return true;
    label[std::clamp(length, 0, 60)] = '\0';
    reason = 9354;
  } else if (code == 18) {
    reason = 9355;
  } else if (code == 17) {
    xmsput(currentSession(), kCatX12, 9351, {trial, outRec.seriesName});
    return true;
  } else if (code == 19) {
    // The differences are those of the series, whatever the ARMA part:
    // said once for the series, not once for each candidate.
    if (!zeroSaid)
      xmsput(currentSession(), kCatX12, 9352, {outRec.seriesName, trial});
    zeroSaid = true;
    return true;
  } else {
    return false;
  }
  char why[200];
  int n = xmsfmt(currentSession(), why, sizeof why - 1, kCatX12, reason,
                 {label});
  n = std::clamp(n, 0, static_cast<int>(sizeof why) - 1);
  xmsput(currentSession(), kCatX12, 9350,
         {trial, outRec.seriesName, msgArg::chars(n, why)});
  return true;
}

}  // namespace zov
