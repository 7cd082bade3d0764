/*
 * Detects infinities and NaNs that are not missing values, and turns them into a message plus a
 * failed series. The scan and the reports are separate: a caller finds a position with
 * firstNonFinite and passes it to the table report for dating. Only refuseNonFiniteValue tests and
 * replaces the value itself; the other reports assume the fault was already found.
 */
#include "numeric/finite_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/missing.h"
#include "numeric/series.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Message numbers (catalogue 637).
constexpr int kTableNotFinite = 8501;
constexpr int kValueNotFinite = 8502;
constexpr int kComponentNotFinite = 8503;
constexpr int kModelNotFinite = 8504;
constexpr int kListingNotFinite = 8505;

// Bounded by the field size, so a name that fills the array without a terminator is not read past
// its end.
int nameLength(const outputLabels& s) {
  return static_cast<int>(strnlen(s.seriesName, sizeof s.seriesName));
}

void failSeries(stepControl& s) {
  s.fatal = 1;
  s.seriesFailed = 1;
  s.byGroupFailed = 1;
}

}  // namespace

// isfinite alone would also reject missing values, since they are NaNs.
bool nonFinite(double x) { return !std::isfinite(x) && !isMissing(x); }

int firstNonFinite(const double* values, int first, int last) {
  if (values == nullptr) return -1;
  for (int l = first; l <= last; ++l)
    if (nonFinite(values[l])) return l;
  return -1;
}

// With period 4 and start year 1961, at = 6 gives year 1961 + 5 / 4 = 1962 and period 5 % 4 + 1 =
// 2. Without a positive period, or with at below 1, the date stays empty and the message is still
// sent.
void refuseNonFiniteTable(outputLabels& labels, seriesPrepResults& prep,
                          stepControl& control, const char* table, int length,
                          int at) {
  char date[kDateLabelRoom] = {};
  const int period =
      prep.x11Period > 0 ? prep.x11Period : labels.seasonalPeriod;
  if (period > 0 && at >= 1) {
    seriesDate d;
    d.year = prep.x11StartYear + (at - 1) / period;
    d.period = (at - 1) % period + 1;
    datlbl(d, period, date);
  }
  // The label is padded to its width ("1961Q1 "): the blanks are not said.
  int dateLength = static_cast<int>(strnlen(date, sizeof date));
  while (dateLength > 0 && date[dateLength - 1] == ' ') --dateLength;
  xmsput(currentSession(), kCatX12, kTableNotFinite,
         {msgArg::chars(std::max(length, 0), table),
          msgArg::chars(nameLength(labels), labels.seriesName),
          msgArg::chars(dateLength, date)});
  failSeries(control);
}

void refuseNonFiniteComponent(outputLabels& labels, stepControl& control,
                              const char* component, int length) {
  xmsput(currentSession(), kCatX12, kComponentNotFinite,
         {msgArg::chars(std::max(length, 0), component),
          msgArg::chars(nameLength(labels), labels.seriesName)});
  failSeries(control);
}

void refuseNonFiniteModel(outputLabels& labels, stepControl& control) {
  xmsput(currentSession(), kCatX12, kModelNotFinite,
         {msgArg::chars(nameLength(labels), labels.seriesName)});
  failSeries(control);
}

void refuseNonFiniteListing(outputLabels& labels, stepControl& control) {
  xmsput(currentSession(), kCatX12, kListingNotFinite,
         {msgArg::chars(nameLength(labels), labels.seriesName)});
  failSeries(control);
}

bool refuseNonFiniteValue(stepControl& control, const outputLabels& labels,
                          const char* what, int length, double& value) {
  if (!nonFinite(value)) return false;
  xmsput(currentSession(), kCatX12, kValueNotFinite,
         {msgArg::chars(std::max(length, 0), what),
          msgArg::chars(nameLength(labels), labels.seriesName)});
  // Once replaced, the value passes nonFinite, so a second call on it returns false and reports
  // nothing more.
  value = kMissing;
  failSeries(control);
  return true;
}

}  // namespace zov
