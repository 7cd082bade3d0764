// The regression effects that the adjustment removes: each regressor's
// coefficient times its design column, added into the series of its family.
#include <algorithm>

#include "output/objects.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

bool among(int t, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), t) != set.end();
}

// The internal message naming a routine this procedure does not have, then
// return code 9999.  The text goes to the log as data, never as a format.
void missingRoutine(const outputLabels&, const char* routine) {
  char text[81];
  messageText(kCatX12, 5, text, sizeof text, {routine, "prtref"});
  xlogprt("%s", text);
  xrcset(kRcInternal, kRcKindInternal);
}

}  // namespace

int prtref(const outputLabels& labels, const regressionLists& regression,
           const seriesContext& series, const stepControl& control, int n,
           int printRequest, int saveRequest, const regressionEffects& e,
           int userTypes) {
  if (printRequest != 0) {
    missingRoutine(labels, "prtmtx");
    if (control.fatal) return 0;
  }
  if (saveRequest != 0) {
    missingRoutine(labels, "savmtx");
    if (control.fatal) return 0;
  }
  const int k = regression.designRowLength;
  int u = 0;
  for (int i = 1; i <= regression.regressorCount; ++i) {
    const int t = userTypes > 0 ? userJudgedType(regression, series, i, u)
                                : regression.regressorTypes[i];
    // A family's effect is formed when its effect flag is 1 or when X11
    // FINAL= asks to remove it (the companion flag).
    double* into = nullptr;
    if (among(t, {5, 6, 7, 9, 22, 23, 24, 26, 33, 34, 35, 37}) ||
        (series.effTd == 1 &&
         among(t, {4, 8, 21, 25, 32, 36, 41, 42, 43, 46, 47, 48})))
      into = e.calendar;
    else if ((series.effHol == 1 || series.x11FinalHol != 0) &&
             among(t, {10, 11, 12, 27, 29, 49}))
      into = e.holiday;
    else if ((series.effUser == 1 || series.x11FinalUser != 0) && t == 18)
      into = e.user;
    else if (series.effUserSeas == 1 && t == 38)
      into = e.userSeasonal;
    else if ((series.effAo == 1 || series.x11FinalAO != 0) &&
             among(t, {13, 16}))
      into = e.ao;
    else if ((series.effLs == 1 || series.x11FinalLS != 0) &&
             among(t, {14, 15, 17, 44, 45, 54}))
      into = e.ls;
    else if ((series.effTc == 1 || series.x11FinalTC != 0) &&
             among(t, {39, 40}))
      into = e.tc;
    else if (t == 28)
      into = e.missing;
    if (into == nullptr || regression.designMatrix == nullptr) continue;
    const double b = regression.regressorCoefficients[i];
    for (int row = 0; row < n; ++row)
      into[row] +=
          b * regression.designMatrix[static_cast<long>(row) * k + (i - 1)];
  }
  return 0;
}

}  // namespace zov
