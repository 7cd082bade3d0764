// Seasonality tests of the X-11 stage: the Kruskal-Wallis rank test of a
// span grouped by period (with mid-ranks for tied
// values and the tie correction) and the combined test for the presence of
// identifiable seasonality: stable seasonality must be significant at 0.1%,
// and the moving seasonality F statistic F_M is weighed against the stable
// one F_S through T1 = 7 / F_S and T2 = 3 F_M / F_S; seasonality is absent
// when moving seasonality is significant and the mean of T1 and T2 is not
// below 1, present when both are below 1 and the Kruskal-Wallis test is
// significant at 0.1%, and probably present otherwise.
#pragma once

#include <cstdint>

#include "zov/bind/output.h"

namespace zov {

struct kwResult {
  double H = 0;
  std::int32_t df = 0;
  double p = 0;
  double pPercent = 0;
};

// Where the seasonality tables go.  A template or name of 0 selects the
// default ("Oqa.Common.KruskalWallisTest" / "KruskalWallisTest", or
// "Oqa.Common.CombinedSeasonalityTest" / "CombinedSeasonalityTest").
struct seasTestContext {
  void* parent = nullptr;              // the output manager
  void** dataSlot = nullptr;           // keeps the Kruskal-Wallis object
  const char* variableName = nullptr;  // the analysis variable
  int nameLength = 0;
  int noTitle = 0;  // close the factoid without a variable title
  const char* templatePath = nullptr;
  const char* name = nullptr;
  textValue footnoteValue = 0;  // attribute 377 of the Kruskal-Wallis table
};

// H of x(first..last) (1-based) grouped by position mod s, df = s - 1, p its
// chi-square upper tail and 100 p.  Returns 0; -1 when the work pool cannot
// be made (status: the host status), -2 when a condition is pending after
// the work arrays were taken (status: its code, or 1016 when a request
// failed without one); the caller reports them.
int kwtest(const double* x, int first, int last, int s, kwResult& result,
           int& status);

// The one-row Kruskal-Wallis table; its columns are bound to `result`, which
// must live as long as the data object in the slot.  Returns 0, -1 without
// a parent, 1 when an output call failed (reported).
int prtkw(const seasTestContext* context, kwResult& result);

// T1 = 7 / F_S, T2 = 3 F_M / F_S (special missing values .A and .B when F_S
// is at most 1.110223e-16), T = (T1 + T2) / 2.
void seasonalityRatios(double fStable, double fMoving, double& t1, double& t2,
                       double& t);

// The decision: 2 (not present) when pStable is not below 0.001, or pMoving
// is below 0.05 and T not below 1; otherwise 0 (present) when T1 and T2 are
// below 1 and pKw below 0.001; otherwise 1 (probably not present).  Only a
// finite value can be below a limit.  With a context the factoid is
// written; an output failure is reported through the host and never changes
// the decision returned.
int prtcomb(double t1, double t2, double t, double pStable, double pMoving,
            double pKw, const seasTestContext* context);

}  // namespace zov
