// Small helpers that the engine stages share: series dates and their
// arithmetic, allocation with the engine's flags, differencing in place, the
// positions of a span extended by backcasts and forecasts, one message sent
// to two outputs, and the date label of a series date.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/series_context.h"
#include "common/series_date.h"
#include "common/series_settings.h"
#include "zov/host_context.h"

namespace zov {

// A date of a series, (year, period): common/series_date.h (shared with the
// procedure state).

// date + n periods for s periods per year (s >= 1 is the caller's limit).
seriesDate dtadd(seriesDate date, int s, int n);

// The number of periods from date2 to date1 (negative when date1 comes
// first).
int dtdiff(seriesDate date1, seriesDate date2, int s);

// 1 when the k periods beginning at `date` all lie inside the span (start,
// length); 0 for k <= 0.
int dtinspn(seriesDate start, int length, seriesDate date, int k, int s);

// Allocation flags of the engine's work arrays.
inline constexpr std::uint32_t kEngineAllocFlags = 8194;  // 0x2002

// A block of n bytes from the allocator (the engine passes its scratch
// pool), or null when the allocator fails or is null.
void* opsalloc(allocatorOps* allocator, std::size_t n);
// Gives a block of opsalloc back to its allocator (nothing for a null
// block or allocator).
void opsfree(allocatorOps* allocator, void* block, std::size_t n, int mode);

// d regular, then D seasonal differences of lag s of an n x k series stored
// point after point, in place; rows := the points left, n - d - D s (zero or
// negative when nothing is left; the values behind the front are left as
// they were).
void difmat(int n, int k, int d, int D, int s, double* values, int& rows);

// Dates and positions of a span extended by nb backcasts and nf forecasts,
// with s periods per year: last := end + nf when nf > 0, first := start - nb
// when nb > 0 (otherwise the caller's values stand); length := the periods
// from first to last; pos := the 1-based position of first from base;
// remain := the nobs stored observations from first on; usable := min(remain,
// max(m - h, 0) + length); refpos := the 1-based position of first from ref.
void spanpos(int s, int nf, int nb, seriesDate& first, seriesDate& last,
             seriesDate start, seriesDate end, int& length, int& pos,
             int& usable, seriesDate base, int nobs, int m, int h, int& remain,
             seriesDate ref, int& refpos);

// Recomputes the five positions of the extended layout from its other
// fields and the series' forecast and backcast counts:
//   posFirstObs      = x11BackcastRoom + x11LeadIn
//   posFirstBackcast = posFirstObs - backcastCount
//   posLastObs       = posFirstObs + seriesObsPlusBeyond - c - 1
//   posLastForecast  = posLastObs + forecastCount
//   posX11Start      = yearStartLead - backcastCount + x11BackcastRoom
// c is the forecast count the caller counted into seriesObsPlusBeyond.
// When x11Flag is 0 and fcstTestHoldout > 0, posLastForecast is lowered by
// fcstTestHoldout, not below posLastObs.
int extpos(seriesLayout& st, const seriesSelections& counts, int c,
           int x11Flag);

// Issues message `number` of the procedure's catalogue, without arguments,
// to each output whose unit is named by unitA or unitB: firstUnit (1 in the
// procedure state) names the second message output (xmsput2), secondUnit
// (2) the log (xmsput).  With flag != 0, message 2 goes first to the same
// outputs.
int msgunitTo(int firstUnit, int secondUnit, int number, int unitA, int unitB,
              int flag);

// msgunitTo with the two unit numbers of the procedure state.
template <class State>
int msgunit(const State& st, int number, int unitA, int unitB, int flag) {
  return msgunitTo(st.msgUnitFirst, st.msgUnitSecond, number, unitA, unitB,
                   flag);
}

// The label of a series date, NUL-terminated: the host format MONYY of the
// month's first day for s = 12, YYQ of the quarter's first day otherwise.
// It takes at most 7 characters ("JAN1960", "1960Q1", without the blank a
// format of width 7 would pad it with); a longer label is kept whole.
int datlbl(seriesDate date, int s, char buffer[kDateLabelRoom]);

}  // namespace zov
