/*
 * Date arithmetic and span positions for periodic series, with in-place differencing, allocator
 * wrappers, and messages and date labels sent through the host. Dates are compared and moved as
 * the linear count s * year + period; spanpos and dtinspn build on that arithmetic, so its rules
 * for yearly data carry over to them. Nothing is remembered here between calls: results go into
 * the caller's references, buffers or layout object, while messages and formats go through the
 * current host session.
 */
#include "numeric/series.h"

#include <cstring>

#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

seriesDate dtadd(seriesDate date, int s, int n) {
  // Yearly dates carry period 0; the general path would return period 1 of the year before.
  if (s == 1) return {date.year + n, 0};
  const int t = s * date.year + date.period + n;
  const int q = t / s, r = t % s;
  // Periods run from 1 to s, so remainder 0 means the last period of the previous year: (1960, 1)
  // less 1 with s = 12 gives t = 23520, q = 1960, r = 0, hence (1959, 12). Division truncates
  // toward zero, so a negative t needs the same step down.
  if (r < 0) return {q - 1, r + s};
  if (r == 0) return {q - 1, s};
  return {q, r};
}

int dtdiff(seriesDate date1, seriesDate date2, int s) {
  if (s < 2) return date1.year - date2.year;
  return s * (date1.year - date2.year) + date1.period - date2.period;
}

void* opsalloc(allocatorOps* allocator, std::size_t n) {
  if (allocator == nullptr || allocator->allocate == nullptr) return nullptr;
  return allocator->allocate(allocator, n, kEngineAllocFlags);
}

void opsfree(allocatorOps* allocator, void* block, std::size_t n, int mode) {
  if (allocator == nullptr || allocator->release == nullptr || block == nullptr)
    return;
  allocator->release(allocator, block, static_cast<std::int64_t>(n), mode);
}

void difmat(int n, int k, int d, int D, int s, double* values, int& rows) {
  if (k <= 0) {
    rows = 0;
    return;
  }
  // Counted in values, not points; each pass drops a multiple of k, so the final division is
  // exact. For n = 24, k = 1, d = D = 1, s = 12 it goes 24, 23, 11.
  long count = static_cast<long>(k) * n;
  auto difference = [&](long lag) {
    const long l = count - lag;
    if (l > 0)
      for (long j = 0; j < l; ++j) values[j] = values[j + lag] - values[j];
    count = l;
  };
  for (int i = 0; i < d; ++i) difference(k);
  for (int i = 0; i < D; ++i) difference(static_cast<long>(k) * s);
  rows = static_cast<int>(count / k);
}

void spanpos(int s, int nf, int nb, seriesDate& first, seriesDate& last,
             seriesDate start, seriesDate end, int& length, int& pos,
             int& usable, seriesDate base, int nobs, int m, int h, int& remain,
             seriesDate ref, int& refpos) {
  // The ends move first, because every length and position below is measured from the extended
  // dates.
  if (nf > 0) last = dtadd(end, s, nf);
  if (nb > 0) first = dtadd(start, s, -nb);
  length = dtdiff(last, first, s) + 1;
  pos = dtdiff(first, base, s) + 1;
  remain = nobs - dtdiff(first, base, s);
  const int extended = (m - h > 0 ? m - h : 0) + length;
  usable = remain < extended ? remain : extended;
  refpos = dtdiff(first, ref, s) + 1;
}

int extpos(seriesLayout& st, const seriesSelections& counts, int c,
           int x11Flag) {
  st.posFirstObs = st.x11LeadIn + st.x11BackcastRoom;
  st.posFirstBackcast = st.posFirstObs - counts.backcastCount;
  st.posLastObs = st.posFirstObs + st.seriesObsPlusBeyond - c - 1;
  st.posLastForecast = st.posLastObs + counts.forecastCount;
  st.posX11Start = st.yearStartLead + st.x11BackcastRoom - counts.backcastCount;
  if (x11Flag == 0 && st.fcstTestHoldout > 0) {
    // With posLastObs 120, 12 forecasts and a holdout of 15, 132 drops to 117 and is raised back
    // to 120.
    st.posLastForecast = st.posLastForecast - st.fcstTestHoldout;
    if (st.posLastForecast < st.posLastObs) st.posLastForecast = st.posLastObs;
  }
  return 0;
}

int msgunitTo(int firstUnit, int secondUnit, int number, int unitA, int unitB,
              int flag) {
  // One flag per output, so a unit named by both arguments still gets the message once.
  const bool second = unitA == firstUnit || unitB == firstUnit;
  const bool log = unitA == secondUnit || unitB == secondUnit;
  hostSession* session = currentSession();
  auto issue = [&](int n) {
    if (second) xmsput2(session, kCatX12, n);
    if (log) xmsput(session, kCatX12, n);
  };
  if (flag != 0) issue(2);
  issue(number);
  return 0;
}

int dtinspn(seriesDate start, int length, seriesDate date, int k, int s) {
  const int a = dtdiff(date, start, s);
  return a >= 0 && a + k <= length && k > 0 ? 1 : 0;
}

int datlbl(seriesDate date, int s, char buffer[kDateLabelRoom]) {
  double value;
  int format = 0;
  std::memset(buffer, ' ', kDateLabelRoom);
  if (s == 12) {
    value = xdtmdy(date.period, 1, date.year);
    xfmfind(currentSession(), "MONYY", 5, kFormatKind, nullptr, &format);
  } else {
    value = xdtyyq(date.year, date.period);
    xfmfind(currentSession(), "YYQ", 3, kFormatKind, nullptr, &format);
  }
  xfmwrite(value, -(kDateLabelRoom - 1), format, buffer);
  // The blank fill above makes an unwritten last text position count as blank, which selects the
  // cut after 7 characters.
  const bool wide = buffer[kDateLabelRoom - 2] != ' ';
  int end = wide ? kDateLabelRoom - 1 : 7;
  buffer[end] = '\0';
  // A quarter ("1949Q1") is a character short of a month ("JAN1949"): the
  // blank that pads it would show in every message and name it goes into
  // ("AO1974Q1 is not added", "at 1949Q1)").
  while (end > 0 && buffer[end - 1] == ' ') buffer[--end] = '\0';
  return 0;
}

}  // namespace zov
