/*
 * Turns the given requests of a regression specification into calls of addreg, one per regressor,
 * with fixed label, group and type codes. addpred works through the requests in a set order, and
 * the order matters: flags in regarima and the added flags that one step sets decide whether a
 * later step accepts, skips or refuses its request. A refusal clears ok and lets the remaining
 * steps run, while a fatal state found at one of the checks after addreg ends the work at once.
 * The calendar families and the holidays have their own helpers, which share those flags with
 * addpred.
 */
#include "regarima/predefined.h"

#include <algorithm>

#include "common/messages.h"
#include "numeric/series.h"
#include "regarima/regression_list.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// With number 0 the refusal is silent: ok is cleared but no message is written. It does not stop
// the caller, so later requests are still examined and can add their own messages.
void refuse(std::int32_t& ok, int number = 0) {
  if (number != 0) xmsput(currentSession(), kCatX12, number);
  ok = 0;
}

// A refusal whose cause is the series' own span or values (a holiday or
// calendar outside the years its dates are known for, a series without
// data), not the statements: the series alone is not adjusted.
void refuseForSeries(stepControl& control, std::int32_t& ok, int number) {
  refuse(ok, number);
  control.seriesOwnRefusal = 1;
}

// The windows of a holiday request in ascending order, each with its
// starting value and fixed flag.
template <class F>
void eachWindow(const windowedSetting& w, F f) {
  // Positions are sorted instead of the windows themselves, so that each window keeps its own
  // value and fixed flag. Windows 15, 1, 8 give the order 1, 2, 0 and are visited as 1, 8, 15. The
  // clamp keeps the count within this array. A repeated window is visited once for each time it
  // occurs.
  int order[kMaxWindows];
  const int n = std::clamp(w.windowCount, 0, kMaxWindows);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order, order + n,
            [&](int a, int b) { return w.window[a] < w.window[b]; });
  for (int i = 0; i < n; ++i)
    f(w.window[order[i]], w.value[order[i]], w.fixed[order[i]]);
}

}  // namespace

namespace {

// 4. The calendar families (a: TD, b: TD without leap year, c: one
// trading-day coefficient, d: the same without leap year, e: length of
// month or quarter, f: leap year, g: stock length of month).  False when
// the run fails.
bool addCalendarFamilies(outputLabels& labels, regarimaWork& regarima,
                         seriesContext& series, stepControl& control,
                         const regressionSpec& spec, int s,
                         std::int32_t& tdAdded, std::int32_t& lomAdded,
                         std::int32_t& leapAdded, std::int32_t& ok) {
  // Leaves leapYearInModel and leapAdded untouched. After families a and c it is tdWithLeapYear
  // that makes e and f refuse a second leap-year effect.
  auto addLeapYear = [&](double value, std::int32_t fixed) {
    if (regarima.leapYearInModel == 0)
      addreg(labels, regarima, series, control, value, 306, 0, 306, 7, fixed);
  };
  // The six labels are 538 to 543. The loop stops at the first fatal state, and the caller must
  // test control.fatal itself afterwards.
  auto contrasts = [&](const double* values, const std::int32_t* fixed) {
    for (int i = 1; i <= 6 && !control.fatal; ++i)
      addreg(labels, regarima, series, control, values[i - 1], 537 + i, 0, 303,
             4, fixed[i - 1]);
  };
  // Families a to d exclude one another through tdInModel: the first one given, in this order, is
  // added and a later one is refused silently. With td and td1Coef both given, a sets the flag and
  // c then clears ok. A flag already set on entry refuses them all.
  if (spec.td.given) {  // a
    if (regarima.tdInModel == 0) {
      regarima.tdWithLeapYear = regarima.tdInModel = series.leapYearInTd = 1;
      contrasts(spec.td.values, spec.td.fixed);
      if (control.fatal) return false;
      tdAdded = 1;
      // The seventh element of td belongs to the leap year; the first six belong to the contrasts.
      addLeapYear(spec.td.values[6], spec.td.fixed[6]);
      if (control.fatal) return false;
    } else {
      refuse(ok);
    }
  }
  if (spec.tdNoLpYear.given) {  // b
    if (regarima.tdInModel == 0) {
      regarima.tdInModel = 1;
      contrasts(spec.tdNoLpYear.values, spec.tdNoLpYear.fixed);
      if (control.fatal) return false;
      tdAdded = 1;
    } else {
      refuse(ok);
    }
  }
  if (spec.td1Coef.given) {  // c
    if (regarima.tdInModel == 0) {
      regarima.tdWithLeapYear = regarima.tdInModel = series.leapYearInTd = 1;
      addreg(labels, regarima, series, control, spec.td1Coef.values[0], 545, 0,
             303, 41, spec.td1Coef.fixed[0]);
      if (control.fatal) return false;
      tdAdded = 1;
      // The leap-year term takes its starting value and fixed flag from lpyear, whether or not
      // lpyear was requested, because td1Coef supplies only the single trading-day coefficient.
      addLeapYear(spec.lpyear.values[0], spec.lpyear.fixed[0]);
      if (control.fatal) return false;
    } else {
      refuse(ok);
    }
  }
  if (spec.td1NoLpYear.given) {  // d
    if (regarima.tdInModel == 0) {
      regarima.tdInModel = 1;
      addreg(labels, regarima, series, control, spec.td1NoLpYear.values[0], 545,
             0, 303, 41, spec.td1NoLpYear.fixed[0]);
      if (control.fatal) return false;
      tdAdded = 1;
    } else {
      refuse(ok);
    }
  }
  // When lom is given too, e decides whether f runs. If e refuses because trading day already
  // carries the leap year, this stays false and f does not write the same message again.
  bool leapCheck = spec.lpyear.given && !spec.lom.given;
  if (spec.lom.given) {  // e
    if (regarima.tdWithLeapYear) {
      refuse(ok, msgno::kLengthWithLeapYearTd);
    } else {
      // Neither f, which runs later, nor addLeapYear has set leapAdded by now, so a nonzero value
      // here comes from the caller.
      if (leapAdded) {
        refuse(ok);
      } else if (regarima.lomInModel == 0) {
        // The caller admits only periods 12 and 4, so any period but 12 means quarters here: label
        // and group 305 with type 6.
        addreg(labels, regarima, series, control, spec.lom.values[0],
               s == 12 ? 304 : 305, 0, s == 12 ? 304 : 305, s == 12 ? 5 : 6,
               spec.lom.fixed[0]);
        if (control.fatal) return false;
        lomAdded = 1;
      }
      regarima.lomInModel = 1;
      leapCheck = spec.lpyear.given;
    }
  }
  if (leapCheck) {  // f
    if (regarima.tdWithLeapYear) {
      refuse(ok, msgno::kLengthWithLeapYearTd);
    } else if (lomAdded) {
      refuse(ok);  // the length of month covers the leap year
    } else if (regarima.leapYearInModel == 0) {
      // A leap-year regressor already in the model is neither added again nor refused.
      addreg(labels, regarima, series, control, spec.lpyear.values[0], 306, 0,
             306, 7, spec.lpyear.fixed[0]);
      if (control.fatal) return false;
      leapAdded = 1;
      regarima.leapYearInModel = 1;
    }
  }
  if (spec.lomStock.given) {  // g
    // leapAdded may come from f just above or from the caller, so g has to follow f.
    if (leapAdded) {
      refuse(ok, msgno::kLeapYearConflict);
    } else if (s == 12) {
      addreg(labels, regarima, series, control, spec.lomStock.values[0], 308, 0,
             308, 9, spec.lomStock.fixed[0]);
      if (control.fatal) return false;
      lomAdded = 1;
    } else {
      refuse(ok, 50);
    }
  }
  return true;
}

// 6.-8. Holidays: Easter (EASTER or SCEASTER), Labor Day and
// Thanksgiving, each within the years its dates are known.
void addHolidays(outputLabels& labels, regarimaWork& regarima,
                 seriesContext& series, stepControl& control,
                 const regressionSpec& spec, int s, int y0, int y1,
                 std::int32_t& holidayAdded, std::int32_t& ok) {
  if (spec.easter.given || spec.scEaster.given) {
    // The span must lie wholly within 1901 to 2100, the same bounds that the Labor Day and
    // Thanksgiving tests express as 1900 and 2101.
    if (y0 < 1901 || y1 > 2100) {
      refuseForSeries(control, ok, 62);
    } else {
      if (spec.easter.given) {
        series.easterWindowMode = 0;
        eachWindow(spec.easter, [&](int w, double v, std::int32_t f) {
          // A window outside the range adds nothing and leaves ok as it was. The upper limit is 25
          // here but 24 for scEaster.
          if (w >= 1 && w <= 25)
            addreg(labels, regarima, series, control, v, 347, w, 309, 10, f);
        });
      }
      if (spec.scEaster.given) {
        // Set after the easter branch, so the mode ends as 1 when both kinds are requested.
        series.easterWindowMode = 1;
        eachWindow(spec.scEaster, [&](int w, double v, std::int32_t f) {
          if (w >= 1 && w <= 24)
            addreg(labels, regarima, series, control, v, 348, w, 328, 29, f);
        });
      }
      holidayAdded = 1;
    }
  }
  if (spec.labor.given) {
    if (s != 12)
      refuse(ok, 67);
    else if (y0 <= 1900 || y1 >= 2101)
      refuseForSeries(control, ok, 68);
    else {
      eachWindow(spec.labor, [&](int w, double v, std::int32_t f) {
        if (w >= 1 && w <= 25)
          addreg(labels, regarima, series, control, v, 349, w, 310, 11, f);
      });
      holidayAdded = 1;
    }
  }
  if (spec.thank.given) {
    if (s != 12)
      refuse(ok, 69);
    else if (y0 <= 1900 || y1 >= 2101)
      refuseForSeries(control, ok, 80);
    else {
      eachWindow(spec.thank, [&](int w, double v, std::int32_t f) {
        // Unlike the other holidays, zero and negative windows are accepted here, and eachWindow
        // delivers the negative ones first.
        if (w >= -8 && w <= 17)
          addreg(labels, regarima, series, control, v, 350, w, 311, 12, f);
      });
      holidayAdded = 1;
    }
  }
}

}  // namespace

int addpred(outputLabels& labels, regarimaWork& regarima, seriesContext& series,
            stepControl& control, const regressionSpec& spec, seriesDate start,
            int n, int, int hasData, int, std::int32_t& tdAdded,
            std::int32_t& holidayAdded, std::int32_t& lomAdded,
            std::int32_t& leapAdded, std::int32_t& ok, std::int32_t& result) {
  const int s = labels.seasonalPeriod;
  const int y0 = start.year;
  // The last observation lies n - 1 periods after the start: 120 months from January 1990 end in
  // December 1999, so y1 is 1999.
  const int y1 = dtadd(start, s, n - 1).year;
  ok = 1;
  // ok starts afresh in each call, while result carries over: a 0 from before stays 0. The return
  // value is 0 even after a fatal state, which the caller must read from control.
  auto finish = [&] {
    result = result != 0 && ok != 0 ? 1 : 0;
    return 0;
  };

  // 1. Constant.
  if (spec.constant.given) {
    addreg(labels, regarima, series, control, spec.constant.values[0], 300, 0,
           300, 1, spec.constant.fixed[0]);
    if (control.fatal) return finish();
  }
  // 2. Seasonal contrasts.
  if (spec.seasonal.given) {
    if (!hasData)
      refuseForSeries(control, ok, 43);
    else if (s == 1)
      refuse(ok, 44);
    else if (series.identSeasDiff)
      refuse(ok, 45);
    else if (regarima.seasonalDiffFlag || regarima.seasonalRegFlag)
      refuse(ok, 46);
    else {
      // One contrast fewer than there are periods, since a full set of seasonal effects would be
      // collinear with a constant. Period 12 uses labels 514 to 524 and period 4 uses 526 to 528,
      // so the two ranges do not meet.
      for (int i = 1; i <= s - 1; ++i) {
        addreg(labels, regarima, series, control, spec.seasonal.values[i - 1],
               (s == 12 ? 513 : 525) + i, 0, 301, 2,
               spec.seasonal.fixed[i - 1]);
        if (control.fatal) return finish();
      }
      // Makes step 3 refuse trigonometric terms beside these contrasts, as both describe the same
      // fixed seasonal pattern.
      if (ok) regarima.seasonalRegFlag = 1;
    }
    if (control.fatal) return finish();
  }
  // 3. Trigonometric terms.
  if (spec.sincos.given) {
    if (series.identSeasDiff)
      refuse(ok, 81);
    else if (regarima.seasonalDiffFlag || regarima.seasonalRegFlag)
      refuse(ok, 84);
    else {
      const sincosSetting& sc = spec.sincos;
      for (int sine = 0; sine <= 1; ++sine) {
        // The sine stops one frequency earlier because at s / 2 it is zero at every whole period.
        // For s = 12 this allows cosines 1 to 6 and sines 1 to 5, together 11 terms. Cosines enter
        // first, by ascending frequency, whatever the order of the request.
        for (int k = 1; k <= s / 2 - sine; ++k) {
          for (int i = 0; i < sc.frequencyCount && i < 6; ++i)
            if (sc.frequency[i] == k)
              addreg(labels, regarima, series, control, sc.values[i][sine],
                     sine ? 353 : 352, k, 302, 3, sc.fixed[i][sine]);
        }
      }
      if (ok) regarima.seasonalRegFlag = 1;
    }
  }
  // 4. Calendar families.
  const bool calendar = spec.td.given || spec.tdNoLpYear.given ||
                        spec.lom.given || spec.lpyear.given ||
                        spec.lomStock.given || spec.td1Coef.given ||
                        spec.td1NoLpYear.given;
  if (calendar) {
    if (!hasData)
      refuseForSeries(control, ok, 11);
    else if (s != 12 && s != 4)
      refuse(ok, 12);
    else if (y0 < 1776)
      refuseForSeries(control, ok, msgno::kTradingDayBefore1776);
    else if (!addCalendarFamilies(labels, regarima, series, control, spec, s,
                                  tdAdded, lomAdded, leapAdded, ok))
      return finish();
  }
  // 5. Stock trading day.  A start before 1776 is outside the trading-day
  // calendar, as for TD: 637/13.
  if (spec.tdStock.given) {
    if (s != 12)
      refuse(ok, 83);
    else if (y0 < 1776)
      refuseForSeries(control, ok, msgno::kTradingDayBefore1776);
    else if (regarima.tdInModel)
      refuse(ok);
    else {
      // The labels are those of the ordinary contrasts, 538 to 543; group 307 and type 8 tell the
      // stock form apart, and tdStockDay goes where holidays pass their window.
      for (int i = 1; i <= 6; ++i)
        addreg(labels, regarima, series, control, spec.tdStock.values[i - 1],
               537 + i, spec.tdStockDay, 307, 8, spec.tdStock.fixed[i - 1]);
      regarima.tdInModel = 1;
      tdAdded = 1;
    }
  }
  // 6-8. Holidays.
  addHolidays(labels, regarima, series, control, spec, s, y0, y1, holidayAdded,
              ok);
  return finish();
}

}  // namespace zov
