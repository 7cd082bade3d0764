// x12rdby: reads one BY group of DATA= (and AUXDATA=) into the utility
// files, once, with the group's time axis, user variables and events.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "tsdata/aux_columns.h"
#include "interval/calendar.h"
#include "interval/cycle.h"
#include "interval/format_names.h"
#include "interval/infer.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "zov/bind/datasets.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/dataset.h"

namespace zov {
namespace {

constexpr std::uint32_t kArrayFlags = 0x2002;
constexpr int kSeatsBackcasts = 70;

int trimmed(const char* text, int n) {
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return n;
}

// The group cannot be analysed: its analysis is skipped and it counts as
// failed.
void unusable(stepControl& s) {
  s.accepted = 0;
  s.byGroupFailed = 1;
}

bool usableValue(double x) { return !notFinite(x); }

// The records the row callback of the input copy reads and writes.
struct rowReadContext {
  rowReadContext(stepContext& s, groupContext& g) : step(s), group(g) {}
  stepContext& step;
  groupContext& group;
};

int rowCallback(void* context, std::int64_t rows, int n, double* row) {
  const auto& c = *static_cast<rowReadContext*>(context);
  return x12rdrow(c.step, c.group, rows, n, row);
}

void fillMissing(double* values, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) values[i] = kMissing;
}

// Pending condition after an allocation of the series work area.
void workAreaShort(stepControl& s) {
  const int pending = xcdpend();
  if (pending != 0) xcdmsg(pending);
  xrcset(kRcNoMemory, kRcKindInternal);
  unusable(s);
}

double* array(groupPools& s, std::int64_t n) {
  return static_cast<double*>(xmpalloc(
      s.seriesPool,
      static_cast<std::size_t>(std::max<std::int64_t>(n, 1)) * sizeof(double),
      kArrayFlags));
}

// Catalogue 421 message of a time ID whose interval cannot be inferred.
int inferenceMessage(int status) {
  switch (status) {
    case 1:
      return 1020;
    case 2:
      return 1021;
    case 10:
      return 1022;
    case 20:
      return 1023;
    case 21:
      return 1024;
    case 30:
      return 1025;
    default:
      return 1026;
  }
}

bool isDatetimeFormat(const char (&format)[32]) {
  char datetime[32];
  std::memset(datetime, ' ', sizeof datetime);
  std::memcpy(datetime, "DATETIME", 8);
  return std::memcmp(format, datetime, sizeof datetime) == 0;
}

// The ARIMA statement's period, 0 when not given.
int arimaPeriod(const stepContext& s) {
  return s.arimaGiven ? s.arimaStmtRecord.period : 0;
}

bool periodFits(const groupLayout& s, int p) {
  if (p == 0) return true;
  if (s.stepInterval.code == kIntQtr && p != 4) return false;
  if (s.stepInterval.code == kIntMonth && p != 12) return false;
  return true;
}

// The interval of the time values.  A date variable holds days whatever
// their size, but the inference takes values beyond +-86,400 for datetime
// seconds (dates after 2196 or before 1723): such days are moved by whole
// 400-year Gregorian cycles (146,097 days, also whole weeks) into that
// range, which changes no month, quarter or weekday, and the interval is
// inferred on them (by whole 400-year steps of the year where the dates
// pass a year divisible by 4000, whose February is a day short).
int inferDays(const groupLayout& groupLayout, const stepDataRows& dataRows,
              int n, intervalDescriptor* found) {
  constexpr double kCycle = 146097;
  const double* t = groupLayout.timeValues;
  const bool days = fmtcat(dataRows.dateFormatToUse,
                           trimmed(dataRows.dateFormatToUse, 32)) == kFmtDate;
  if (!days || n < 1 || !std::isfinite(t[0]) || !std::isfinite(t[n - 1]) ||
      (std::fabs(t[0]) < 86400 && std::fabs(t[n - 1]) < 86400))
    return zintinf(t, n, found, nullptr);
  const double cycles = std::round((t[0] + t[n - 1]) / 2 / kCycle);
  // A cycle that holds 29 February of a year divisible by 4000, which the
  // calendar lacks, is a day short: the shift is counted from the first
  // date to the one of its month and day 400 years a cycle away, so that
  // the dates keep their months and days (and lose their weekdays only
  // then).
  double shift = kCycle * cycles;
  if (double y = 0, m = 0, d = 0; dtymd(&y, &m, &d, t[0]) == 1) {
    const double target = ymddt(y - 400 * cycles, m, d);
    if (std::isfinite(target)) shift = t[0] - target;
  }
  std::vector<double> moved(t, t + n);
  for (double& v : moved)
    if (std::isfinite(v)) v -= shift;
  const int status = zintinf(moved.data(), n, found, nullptr);
  if (status == 0) return status;
  // The calendar has no 29 February in a year divisible by 4000, so the 400
  // years that hold one are a day short of a cycle and the dates after it
  // move to another day of their month; and dates whose span straddles the
  // edge of the range read as days (from 1700 to 1824, say) leave it after
  // any whole number of cycles.  Such dates are moved instead by whole
  // centuries of years, keeping their month and day, into years that are
  // leap years exactly where theirs are; the inference then sees the months
  // and quarters (and the ends of months) they are in.
  double y0 = 0, y1 = 0, m = 0, d = 0;
  if (dtymd(&y0, &m, &d, t[0]) != 1 || dtymd(&y1, &m, &d, t[n - 1]) != 1)
    return status;
  // Years whose days stay inside the range the inference reads as days.
  constexpr double kLow = 1724, kHigh = 2195;
  // The move, in years: forward (negative) for dates before the range.
  double years = 0;
  bool moves = false;
  for (double c = 100 * std::ceil((y1 - kHigh) / 100); y0 - c >= kLow;
       c += 100) {
    bool same = true;
    for (long long y = static_cast<long long>(y0); y <= y1 && same; ++y)
      same = isLeapYear(y) == isLeapYear(y - static_cast<long long>(c));
    if (same) {
      years = c;
      moves = true;
      break;
    }
  }
  if (!moves) return status;
  for (int i = 0; i < n; ++i) {
    double y = 0;
    if (!std::isfinite(t[i]) || dtymd(&y, &m, &d, t[i]) != 1) return status;
    moved[i] = ymddt(y - years, m, d);
    if (!std::isfinite(moved[i])) return status;
  }
  intervalDescriptor byYears;
  if (zintinf(moved.data(), n, &byYears, nullptr) != 0) return status;
  *found = byYears;
  return 0;
}

}  // namespace

double dayOfTimeValue(const stepDataRows& s, double t) {
  if (isDatetimeFormat(s.dateFormatToUse)) return std::floor(t / 86400.0);
  return t;
}

std::string dateBeyondCalendar(const groupContext& group,
                               const stepDataRows& rows, std::int64_t n,
                               std::int64_t* count) {
  *count = 0;
  const double* t = group.timeValues;
  n = std::min(n, group.timeCapacity);
  if (t == nullptr || n <= 0) return {};
  std::int64_t anchor = -1;
  for (std::int64_t i = 0; i < n; ++i) {
    if (isMissing(t[i]))
      ++*count;
    else if (anchor < 0)
      anchor = i;
  }
  if (*count == 0) return {};
  const int periods = group.stepPeriod == 4 ? 4 : 12;
  if (anchor < 0) return periods == 12 ? "a month" : "a quarter";
  // The date nearest the calendar: the one before the first date held when
  // the dates begin outside it, else the one after the last.
  const std::int64_t at = isMissing(t[0]) ? anchor - 1 : [&] {
    std::int64_t i = anchor;
    while (i < n && !isMissing(t[i])) ++i;
    return i;
  }();
  const double day = dayOfTimeValue(rows, t[anchor]);
  const std::int64_t first =
      static_cast<std::int64_t>(xdtyear(day)) * periods +
      static_cast<std::int64_t>(periods == 12 ? xdtmonth(day) : qtrofdt(day)) -
      1;
  const std::int64_t k = first + (at - anchor);
  const std::int64_t year = k >= 0 ? k / periods : (k - periods + 1) / periods;
  const int period = static_cast<int>(k - year * periods) + 1;
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR",
                                            "MAY", "JUN", "JUL", "AUG",
                                            "SEP", "OCT", "NOV", "DEC"};
  return periods == 12 ? kMonths[period - 1] + std::to_string(year)
                       : std::to_string(year) + "Q" + std::to_string(period);
}

int x12rdrow(stepContext& step, groupContext& group, std::int64_t rowsWritten,
             int, double* row) {
  bool value = false;
  for (int i = 0; i < step.analysisCount && !value; ++i)
    value = usableValue(row[step.analysisVars[i].position]);
  // Leading observations without any analysis value are dropped, unless
  // backcasts are wanted or NOTRIMMISS keeps them.
  if (group.firstObservation < 0) {
    if (value) {
      group.firstObservation = rowsWritten;
      group.lastObservation = rowsWritten;
    } else if (group.stepBackcasts < 1 && !step.proc.noTrimMiss) {
      ++group.skippedLeading;
      return -1;
    }
  } else if (value) {
    group.lastObservation = rowsWritten;
  }
  if (rowsWritten == 0) {
    dataSetRequest query = step.inputRequest;
    query.requestCode = kRequestQuery;
    group.firstObservationNumber = xdsqry(&query) == 0 ? query.directAccess : 0;
  }
  if (rowsWritten == 0)
    for (int i = 0; i < step.byVarCount; ++i) {
      const stepVariable& v = step.byVars[i];
      if (v.value != nullptr && step.byBuffer != nullptr)
        std::memcpy(v.value, step.byBuffer + v.offset,
                    static_cast<std::size_t>(v.length));
    }
  return 0;
}

int x12wkar(groupContext& groupRec, stepContext& step, std::int32_t n) {
  hostSession* session = currentSession();
  if (n > groupRec.largestWorkLength) {
    // The pool is sized in advance for every series array of the group.
    const std::int64_t N = n;
    const std::int64_t U = step.userAllCount;
    std::int64_t S = 8 * N * (U + 56) + 8 * (N / 4) + 4744 * N + 368 * N +
                     20 * std::max<std::int64_t>(N, 120) + 156232;
    S = std::min<std::int64_t>(S, 0x7FFFFFFF);
    xmpdel(groupRec.seriesPool);
    groupRec.seriesPool = nullptr;
    const int status = xmpnew(&groupRec.seriesPool, static_cast<int>(S),
                              static_cast<int>(S / 2), 2, session);
    if (status < 0) groupRec.seriesPool = nullptr;
    groupRec.largestWorkLength = n;
  }
  if (groupRec.seriesPool == nullptr) {
    const int status = xmpnew(&groupRec.seriesPool, 0, 1024, 2, session);
    if (status < 0) {
      groupRec.seriesPool = nullptr;
      xcdstat(nullptr, status);
      // Memory that ran out is 1016, like every other allocation failure.
      xrcset(status == kStatusNoMemory ? kRcNoMemory : kRcInternal,
             kRcKindInternal);
      unusable(step);
      return -1;
    }
  }
  // Every array of the group, at this group's length.
  groupRec.timeValues = array(groupRec, n);
  groupRec.timeCapacity = n;
  groupRec.timeValues2 = array(groupRec, n);
  groupRec.seriesBuffer = array(groupRec, n);
  groupRec.rowScratch = array(groupRec, n);
  for (int i = 0; i < step.userAllCount; ++i)
    step.userVarList[i].value =
        reinterpret_cast<unsigned char*>(array(groupRec, n));
  if (xcdpend() != 0 || groupRec.timeValues == nullptr ||
      groupRec.timeValues2 == nullptr || groupRec.seriesBuffer == nullptr ||
      groupRec.rowScratch == nullptr) {
    workAreaShort(step);
    return -1;
  }
  return 0;
}

namespace {

// What the steps of x12rdby share about the group being read.
struct groupRead {
  hostSession* session = nullptr;
  std::int64_t nb = 0;  // backcast slots
  std::int64_t r = 0;   // observations of DATA=
  std::int64_t ra = 0;  // observations of AUXDATA=
  std::int64_t W = 0;   // the length of every series array
  double* scratch = nullptr;
  bool hasDate = false;
  int nameLength = 0;
  // AUXDATA= rows [a, a + c) go to the axis from place b.
  std::int64_t a = 0, b = 0, c = 0;
  // The AUXDATA= rows kept by their dates: auxOrder holds the rows with a
  // date in the order of their dates, and kept row k stands for the rows
  // auxOrder[auxFirst[k]] to auxOrder[auxEnd[k] - 1], of one date.  Empty
  // when AUXDATA= has no date column, and then every row is kept in its
  // place.
  std::int64_t raKept = 0;
  std::vector<std::int64_t> auxOrder, auxFirst, auxEnd;
  // Set when the kept rows' dates have gaps: the place on the axis of each
  // kept row (its date counted in the series' interval from the axis'
  // first date); the dates between them have no value.
  std::vector<std::int64_t> auxPlace;
};

// Per-group counts and the placement of the output rows start afresh.
void resetGroupCounts(groupContext& group, seriesPlacement& placement) {
  placement.outColumnsWritten = 0;
  group.seatsRowCount = 0;
  placement.outputOffset = 0;
  placement.timeOffset = 0;
  placement.seriesBackcasts = 0;
  placement.seriesForecasts = 0;
  group.timeCount = 0;
}

// Step 1: backcast slots.
std::int64_t backcastSlots(groupLayout& groupLayout, stepContext& step) {
  if (step.seatsGiven)
    groupLayout.stepBackcasts = kSeatsBackcasts;
  else if (step.forecast.backcast.given)
    groupLayout.stepBackcasts = std::max(step.forecast.backcast.value, 0);
  const std::int64_t nb = groupLayout.stepBackcasts;
  groupLayout.backcastRoom = nb;
  return nb;
}

// Step 2: the group's observations; false when the group cannot be used.
bool readObservations(groupContext& group, stepContext& step, groupRead& g) {
  const int w = step.inputRowWidth;
  rowReadContext context(step, group);
  const std::int64_t r =
      ztin(&step.inputRequest, step.inputList, step.inputPair[0], &context, w,
           step.inputRow, &rowCallback);
  g.r = r;
  if (r < 0) {
    if (!hostReportedUtilityFailure())
      xlogprt("Error in ztin. Error code is %lld", static_cast<long long>(r));
    xrcset(kRcInternal, kRcKindInternal);
    unusable(step);
    return false;
  }
  if (r == 0) {
    unusable(step);
    xmsput(g.session, kCatX12, group.skippedLeading > 0 ? 95 : 28, {});
    return false;
  }
  if (group.firstObservation < 0) {
    unusable(step);
    xmsput(g.session, kCatX12, 95, {});
    return false;
  }
  return true;
}

// Step 3: AUXDATA=; false when its rows could not be copied.  The copy
// fails as the input's does: the group is not read on, for its regressors
// would be taken from no rows at all.
bool readAuxObservations(stepContext& s, groupRead& g) {
  g.ra = 0;
  if (s.auxList == nullptr || s.auxRowWidth <= 0) return true;
  const std::int64_t ra = ztin(&s.auxRequest, s.auxList, s.auxPair[0], nullptr,
                               s.auxRowWidth, s.auxRow, nullptr);
  if (ra < 0) {
    if (!hostReportedUtilityFailure())
      xlogprt("Error in ztin. Error code is %lld", static_cast<long long>(ra));
    xrcset(kRcInternal, kRcKindInternal);
    unusable(s);
    return false;
  }
  g.ra = ra;
  return true;
}

// Step 4: the work area; false when it could not be had.
bool makeWorkArea(groupContext& group, seriesPlacement& placement,
                  stepContext& step, groupRead& g) {
  const std::int64_t r = g.r, ra = g.ra;
  group.groupObservations = r;
  group.groupObservations32 = static_cast<std::int32_t>(r);
  placement.seriesObsRead = r;
  const std::int64_t W = r + kSeriesSpare;
  g.W = W;
  group.workArrayLength = static_cast<std::int32_t>(W);
  group.outSeriesLength = static_cast<std::int32_t>(r);
  if (x12wkar(group, step, static_cast<std::int32_t>(W)) != 0) return false;
  if (ra > 0) {
    group.auxTimeValues = array(group, ra + kSeriesSpare);
    g.scratch = static_cast<double*>(
        xmpalloc(group.scratchPool,
                 static_cast<std::size_t>(ra) * sizeof(double), kArrayFlags));
    if (group.auxTimeValues == nullptr || g.scratch == nullptr) {
      workAreaShort(step);
      return false;
    }
  }
  return true;
}

// Step 6: one row per variable; false when the group cannot be read.
bool transposeRows(stepContext& s, const groupRead& g) {
  int status = zttrans(s.inputPair[0], s.inputPair[1], g.r, s.inputRowWidth);
  if (status == 0 && g.ra > 0)
    status = zttrans(s.auxPair[0], s.auxPair[1], g.ra, s.auxRowWidth);
  if (status != 0) {
    // Without its transposition the group cannot be read: its rows would be
    // taken from an empty or partly written file.
    if (!hostReportedUtilityFailure())
      xlogprt("Error in  zttrans. Error code is %d.", status);
    xrcset(status == 3 ? kRcNoMemory : kRcInternal, kRcKindInternal);
    unusable(s);
    return false;
  }
  return true;
}

// The date text of a time value in the DATE= variable's format; the number
// when the format is not known.
std::string timeValueText(hostSession* session, const stepDataRows& rows,
                          double t) {
  int handle = 0;
  // xfmwrite writes the format's default width, blank-padded, and no end.
  char text[401];
  std::memset(text, ' ', sizeof text);
  if (xfmfind(session, rows.dateFormatToUse, 32, kFormatKind, nullptr,
              &handle) == 0 &&
      xfmwrite(t, 0, handle, text) == 0) {
    const std::string_view v(text, 400);
    const std::size_t a = v.find_first_not_of(' ');
    const std::size_t b = v.find_last_not_of(' ');
    if (a != std::string_view::npos) return std::string(v.substr(a, b - a + 1));
  }
  char number[32];
  std::snprintf(number, sizeof number, "%.17g", t);
  return number;
}

// 637/9277 (BY) or 9278: the first date that repeats the one before it,
// with the line of the file that repeats it.  False when the line is not
// known (the caller says 421/1024 or 637/9274).
bool duplicateDateMessage(const groupContext& group, const stepContext& step,
                          const groupRead& g, const msgArg& name, bool by) {
  const double* t = group.timeValues;
  std::int64_t i = 1;
  while (i < g.r && !(t[i] == t[i - 1])) ++i;
  if (i >= g.r || group.firstObservationNumber < 1) return false;
  dataSetHandle* data = step.inputRequest.dataSet;
  attributeLine line;
  line.observation = group.firstObservationNumber + i;
  attributeText full;
  if (xdsattr(data, kAttrObservationLine, &line) != 0 ||
      xdsattr(data, kAttrFullName, &full) != 0)
    return false;
  const std::string date = timeValueText(g.session, step, t[i]);
  xmsput(g.session, kCatX12,
         by ? msgno::kDuplicateDateAt : msgno::kDuplicateDateAtNoBy,
         {name, date.c_str(), static_cast<long long>(line.line),
          msgArg::chars(full.length, full.text)});
  return true;
}

// A time ID the interval cannot be inferred from: in a step without BY the
// message speaks of the step's series, not of a BY group; a repeated date
// is named, with the line of the file that repeats it.
void timeIdMessage(const groupContext& group, const stepContext& step,
                   const groupRead& g, int status) {
  const bool by = step.byVarCount > 0;
  const msgArg name = msgArg::chars(g.nameLength, step.dateIdName);
  const int number = inferenceMessage(status);
  if (number == 1024 && duplicateDateMessage(group, step, g, name, by)) return;
  if (by)
    xmsput(g.session, kCatSeries, number, {name});
  else
    xmsput(g.session, kCatX12, msgno::kTimeIdNoBy + number - 1020, {name});
  // A variable without a date format holds plain numbers (1969.01): say
  // that they are no dates, and how dates are written.
  if (trimmed(step.dateFormatToUse, 32) == 0 && g.r > 0 &&
      std::isfinite(group.timeValues[0])) {
    char first[32];
    std::snprintf(first, sizeof first, "%g", group.timeValues[0]);
    xmsput(g.session, kCatX12, msgno::kDateColumnNumbers, {name, first});
  }
}

// Steps 7-8: time values, interval and period; false when the group's time
// axis cannot be used.
bool readTimeAxis(groupContext& group, stepContext& step, const groupRead& g) {
  hostSession* session = g.session;
  const std::int64_t r = g.r;
  if (!g.hasDate) {
    if (group.stepInterval.kind == 0) group.stepInterval = step.proc.interval;
    if (step.proc.startGiven)
      for (std::int64_t i = 0; i < r; ++i)
        group.timeValues[i] =
            zintnx2(&group.stepInterval, step.proc.startDate,
                    static_cast<double>(i + group.skippedLeading));
  } else {
    ztget(step.inputPair[1], 0, static_cast<int>(r), group.timeValues);
    intervalDescriptor inferred;
    const int inferStatus =
        inferDays(group, step, static_cast<int>(r), &inferred);
    if (inferStatus != 0) {
      unusable(step);
      timeIdMessage(group, step, g, inferStatus);
      return false;
    }
    const int p = arimaPeriod(step);
    if (step.proc.intervalGiven) {
      group.stepInterval = step.proc.interval;
      if (!periodFits(group, p)) {
        unusable(step);
        xmsput(session, kCatX12, msgno::kArimaPeriodMismatch,
               {p, group.stepPeriod});
        return false;
      }
    } else {
      group.stepInterval = inferred;
      if (inferred.code == kIntMonth) group.stepPeriod = 12;
      if (inferred.code == kIntQtr) group.stepPeriod = 4;
      if (!periodFits(group, p)) {
        unusable(step);
        xmsput(session, kCatX12, msgno::kArimaPeriodMismatch,
               {p, group.stepPeriod});
        return false;
      }
    }
    // MONTH2 data are not monthly: the multiplier counts as the code does.
    if (group.stepInterval.code != inferred.code ||
        std::max(group.stepInterval.multiplier, 1) !=
            std::max(inferred.multiplier, 1)) {
      unusable(step);
      if (step.proc.periodGiven) {
        xmsput(session, kCatX12, 41, {group.stepPeriod});
      } else {
        // Room for the longest interval name: an inferred interval of
        // seconds with a large multiplier and its shift runs past 16
        // characters, and the message must say what the data hold.
        char name[64] = {};
        int length = static_cast<int>(sizeof name);
        if (zintshow(name, &length, &inferred) != 0) length = 0;
        xmsput(session, kCatX12, 16, {msgArg::chars(length, name)});
      }
      return false;
    }
    const stepServices* h = step.stepHooks;
    if (h != nullptr && h->checkPeriod != nullptr &&
        h->checkPeriod(&group.stepInterval, &group.stepPeriod, true) != 0) {
      unusable(step);
      return false;
    }
    if (group.stepInterval.name[0] == 'D' &&
        group.stepInterval.name[1] == 'T') {
      std::memset(step.dateFormatToUse, ' ', sizeof step.dateFormatToUse);
      std::memcpy(step.dateFormatToUse, "DATETIME", 8);
    }
    const double day = dayOfTimeValue(step, group.timeValues[0]);
    if (group.stepPeriod == 12 || group.stepPeriod == 4) {
      group.firstYear = static_cast<std::int32_t>(xdtyear(day));
      group.firstPeriod = static_cast<std::int32_t>(
          group.stepPeriod == 12 ? xdtmonth(day) : qtrofdt(day));
    }
  }
  return true;
}

// Step 9: backcast slots in front of the observations.
void addBackcastSlots(groupLayout& groupLayout, seriesPlacement& placement,
                      stepContext& step, const groupRead& g) {
  const std::int64_t r = g.r, nb = g.nb;
  groupLayout.timeCount = r;
  if (nb > 0) {
    std::memmove(groupLayout.timeValues + nb, groupLayout.timeValues,
                 static_cast<std::size_t>(r) * sizeof(double));
    for (std::int64_t k = 1; k <= nb; ++k)
      groupLayout.timeValues[nb - k] =
          zintnx2(&groupLayout.stepInterval, groupLayout.timeValues[nb],
                  -static_cast<double>(k));
    groupLayout.timeCount = r + nb;
    groupLayout.outSeriesLength = static_cast<std::int32_t>(r + nb);
  }
  // Where the output rows lie until the series set-up places them: the
  // backcast slots first, then the observations.
  placement.seriesBackcasts = static_cast<std::int32_t>(nb);
  placement.seriesStartOffset = nb;
  groupLayout.seatsSeriesLength = groupLayout.outSeriesLength;
  // The SEATS component rows go on past the observations by the forecasts
  // SEATSDECOMP asks for (LEAD=), with their dates; the series set-up makes
  // the regARIMA stage forecast at least that far.  Every row of the group
  // has this length, whatever later becomes of its series.
  if (step.seatsGiven && step.seatsDecomp.lead.given &&
      step.seatsDecomp.lead.value > 0) {
    const std::int64_t lead = std::min<std::int64_t>(
        step.seatsDecomp.lead.value, g.W - groupLayout.timeCount);
    for (std::int64_t k = 0; k < lead; ++k)
      groupLayout.timeValues[groupLayout.timeCount + k] =
          zintnx2(&groupLayout.stepInterval, groupLayout.timeValues[0],
                  static_cast<double>(groupLayout.timeCount + k));
    groupLayout.timeCount += lead;
    placement.seriesForecasts = static_cast<std::int32_t>(lead);
    groupLayout.seatsSeriesLength =
        static_cast<std::int32_t>(groupLayout.outSeriesLength + lead);
  }
}

// Step 10: the series-input object learns the interval.
void tellSeriesInputInterval(groupLayout& groupLayout, stepDataRows& dataRows) {
  if (dataRows.seriesInput.methods != nullptr &&
      dataRows.seriesInput.methods->ztsSetInterval != nullptr) {
    intervalDescriptor copy = groupLayout.stepInterval;
    dataRows.seriesInput.methods->ztsSetInterval(&dataRows.seriesInput, &copy);
  }
}

// A cell of AUXDATA= as the messages give it: "." for a missing value, a
// number no value holds as it was written.
std::string auxCellText(double v) {
  return isMissing(v) && columnWrittenText(v).empty() ? std::string(".")
                                                      : columnCellText(v);
}

// The AUXDATA= rows by their date cells (kAuxDateColumn): a row whose date
// breaks the rule is skipped and named; the others are taken in the order
// of their dates, whatever the order of the rows, and rows of one date are
// kept as one, whose values readAuxUserVariables judges.  The kept rows'
// dates move to the front of auxTimeValues, in ascending order.
void keepDatedAuxRows(const groupLayout& groupLayout, const stepContext& step,
                      groupRead& g) {
  double* t = groupLayout.auxTimeValues;
  const attributeText& set = step.auxData.fullName;
  g.auxOrder.clear();
  g.auxFirst.clear();
  g.auxEnd.clear();
  for (std::int64_t i = 0; i < g.ra; ++i) {
    if (judgeCell(kAuxDateColumn, t[i]) != cellVerdict::taken) {
      const std::string value = auxCellText(t[i]);
      xmsput(g.session, kCatX12,
             step.byVarCount > 0 ? msgno::kAuxRowNoDateBy
                                 : msgno::kAuxRowNoDate,
             {static_cast<long long>(i + 1),
              msgArg::chars(set.length, set.text),
              msgArg::chars(g.nameLength, step.dateIdName), value.c_str()});
      continue;
    }
    g.auxOrder.push_back(i);
  }
  std::stable_sort(g.auxOrder.begin(), g.auxOrder.end(),
                   [t](std::int64_t a, std::int64_t b) { return t[a] < t[b]; });
  for (std::size_t k = 0; k < g.auxOrder.size(); ++k) {
    if (k > 0 && t[g.auxOrder[k]] == t[g.auxOrder[k - 1]]) {
      g.auxEnd.back() = static_cast<std::int64_t>(k) + 1;
      continue;
    }
    g.auxFirst.push_back(static_cast<std::int64_t>(k));
    g.auxEnd.push_back(static_cast<std::int64_t>(k) + 1);
  }
  g.raKept = static_cast<std::int64_t>(g.auxFirst.size());
  std::vector<double> dates(static_cast<std::size_t>(g.raKept));
  for (std::int64_t k = 0; k < g.raKept; ++k)
    dates[static_cast<std::size_t>(k)] =
        t[g.auxOrder[static_cast<std::size_t>(g.auxFirst[k])]];
  std::copy(dates.begin(), dates.end(), t);
  fillMissing(t + g.raKept, g.ra - g.raKept);
}

// Step 11: alignment of AUXDATA= on the axis (g.a, g.b, g.c).
void alignAuxData(const groupLayout& groupLayout, const stepContext& step,
                  groupRead& g) {
  hostSession* session = g.session;
  g.raKept = g.ra;
  if (step.auxHasDate && g.ra > 0) {
    ztget(step.auxPair[1], 0, static_cast<int>(g.ra),
          groupLayout.auxTimeValues);
    keepDatedAuxRows(groupLayout, step, g);
  }
  const std::int64_t nb = g.nb, ra = g.raKept, W = g.W;
  std::int64_t a = 0, b = nb > 0 ? nb : 0,
               c = nb > 0 ? std::min(W - nb, ra) : std::min(W, ra);
  // AUXDATA= without a row for the group has no dates to align either: its
  // interval is not inferable (fewer than three values), which is said.
  if (step.auxHasDate) {
    const int auxName = g.nameLength;
    intervalDescriptor d2;
    const int st = zintinf(ra > 0 ? groupLayout.auxTimeValues : nullptr,
                           static_cast<int>(ra), &d2, nullptr);
    bool aligned = false;
    g.auxPlace.clear();
    if (st == 1 && ra > 0) {
      // Gaps (rows skipped for their dates, or dates not given): each row
      // goes to its own date, and a date without a row has no value.
      aligned = true;
      c = 0;
      for (std::int64_t k = 0; k < ra; ++k) {
        const double d = zintck2(&groupLayout.stepInterval,
                                 groupLayout.timeValues[0],
                                 groupLayout.auxTimeValues[k]);
        g.auxPlace.push_back(isMissing(d) ? -1
                                          : static_cast<std::int64_t>(d));
      }
    } else if (st != 0) {
      // The 421 message's consequence (the group is skipped) is not this
      // one's: 637/77 below says what is done with AUXDATA=.
      xmsput(session, kCatX12, msgno::kAuxTimeId + inferenceMessage(st) - 1020,
             {msgArg::chars(auxName, step.dateIdName)});
    } else {
      const double relation = zintc(&d2, &groupLayout.stepInterval);
      if (!isMissing(relation) && relation == 0) {
        const double d = zintck2(&d2, groupLayout.auxTimeValues[0],
                                 groupLayout.timeValues[0]);
        if (!isMissing(d)) {
          aligned = true;
          const std::int64_t di = static_cast<std::int64_t>(d);
          if (di > 0) {
            a = di;
            b = 0;
            c = std::min(ra - di, W);
          } else {
            a = 0;
            b = -di;
            c = std::min(W + di, ra);
          }
        }
      }
    }
    if (!aligned) {
      xmsput(session, kCatX12, 77, {msgArg::chars(auxName, step.dateIdName)});
      a = 0;
      b = nb > 0 ? nb : 0;
      c = nb > 0 ? std::min(W - nb, ra) : std::min(W, ra);
    }
  }
  g.a = a;
  g.b = b;
  g.c = c;
}

// Step 12: DATA= user variables, placed after the backcast slots.
void readDataUserVariables(stepContext& s, const groupRead& g) {
  for (int i = 0; i < s.userDataCount; ++i) {
    stepVariable& v = s.userVarList[i];
    auto* series = reinterpret_cast<double*>(v.value);
    fillMissing(series, g.W);
    ztget(s.inputPair[1], v.position, static_cast<int>(g.r), series + g.nb);
  }
}

// The values of a user regressor on the AUXDATA= rows kept by their dates
// (keepDatedAuxRows), moved to the front of `values` in the order of the
// dates: rows of one date that agree give their value; two values at one
// date give none, named.
void keepAuxValues(const groupLayout& groupLayout, const stepContext& s,
                   const groupRead& g, const stepVariable& v, double* values) {
  const auto same = [](double x, double y) {
    return isMissing(x) ? isMissing(y) : x == y;
  };
  const attributeText& set = s.auxData.fullName;
  const std::vector<double> read(values, values + g.ra);
  const auto cell = [&](std::int64_t k) {
    return read[static_cast<std::size_t>(g.auxOrder[static_cast<std::size_t>(k)])];
  };
  for (std::size_t k = 0; k < g.auxFirst.size(); ++k) {
    double value = cell(g.auxFirst[k]);
    for (std::int64_t j = g.auxFirst[k] + 1; j < g.auxEnd[k]; ++j) {
      if (same(cell(j), value)) continue;
      const std::string date =
          timeValueText(g.session, s, groupLayout.auxTimeValues[k]);
      const std::string first = auxCellText(value);
      const std::string second = auxCellText(cell(j));
      xmsput(g.session, kCatX12, msgno::kAuxDateTwoValues,
             {msgArg::chars(set.length, set.text), date.c_str(),
              msgArg::chars(v.nameLength, v.name), first.c_str(),
              second.c_str()});
      value = kMissingTwoValues;
      break;
    }
    values[k] = value;
  }
}

// Step 13: AUXDATA= user variables.
void readAuxUserVariables(const groupLayout& groupLayout, stepContext& s,
                          const groupRead& g) {
  const std::int64_t ra = g.raKept, W = g.W, a = g.a, b = g.b, c = g.c;
  for (int i = s.userDataCount; i < s.userAllCount; ++i) {
    stepVariable& v = s.userVarList[i];
    auto* series = reinterpret_cast<double*>(v.value);
    // A date that AUXDATA= read by its dates has no row for has no cell.
    std::fill(series, series + W, s.auxHasDate ? kMissingNoRow : kMissing);
    if (g.ra <= 0) continue;
    ztget(s.auxPair[1], v.position, static_cast<int>(g.ra), g.scratch);
    if (s.auxHasDate) keepAuxValues(groupLayout, s, g, v, g.scratch);
    for (std::size_t k = 0; k < g.auxPlace.size(); ++k)
      if (g.auxPlace[k] >= 0 && g.auxPlace[k] < W)
        series[g.auxPlace[k]] = g.scratch[k];
    if (a < ra && c > 0 && b + c <= W)
      std::memcpy(series + b, g.scratch + a,
                  static_cast<std::size_t>(c) * sizeof(double));
  }
}

// The regressor of event i through the step's services (null without the
// service).
const double* eventValues(const stepServices* h,
                          const statementOptions& options, int i,
                          const eventTimeIndex& index, allocatorOps* pool,
                          int* status) {
  return h != nullptr && h->eventRegressor != nullptr
             ? h->eventRegressor(options, i, index, pool, status)
             : nullptr;
}

// Step 14: events over the axis.
void placeEvents(groupContext& group, stepContext& step, const groupRead& g) {
  hostSession* session = g.session;
  const std::int64_t W = g.W;
  const stepServices* h = step.stepHooks;
  if (step.eventCount > 0) {
    eventTimeIndex index;
    extendedInterval cycle;  // filled by zintsetc, lives with the index
    index.first = group.timeValues[0];
    index.interval.interval = group.stepInterval;
    index.interval.cycle = &cycle;
    // The seasonal cycle and season count that recurring events read.
    zintsetc(&index.interval, index.first, nullptr, nullptr);
    int handle = 0;
    if (g.hasDate)
      xfmfind(session, step.dateInformat, 32, kFormatKind, nullptr, &handle);
    index.format = handle;
    index.count = W;
    for (int e = 0; e < step.eventCount; ++e) {
      stepVariable& v = step.userVarList[step.userAllCount + e];
      int st = 0;
      const double* values =
          eventValues(h, step, v.number, index, group.groupPool, &st);
      double* series = array(group, W);
      if (series == nullptr) {
        workAreaShort(step);
        break;
      }
      if (values != nullptr) {
        std::memcpy(series, values,
                    static_cast<std::size_t>(W) * sizeof(double));
        v.kind = 1;
      } else {
        fillMissing(series, W);
        v.kind = -1;
        if (step.userVars.groupKind != nullptr &&
            step.userAllCount + e < step.userVars.total)
          step.userVars.groupKind[step.userAllCount + e] = -1;
        xmsput(session, kCatX12, msgno::kEventRegressorMissing,
               {msgArg::chars(v.nameLength, v.name)});
      }
      v.value = reinterpret_cast<unsigned char*>(series);
    }
  }
}

}  // namespace

void x12rdby(groupContext& groupRec, seriesPlacement& placement,
             stepContext& step) {
  groupRead g;
  g.session = currentSession();
  resetGroupCounts(groupRec, placement);

  // 1. Backcast slots.
  g.nb = backcastSlots(groupRec, step);
  // 2. The group's observations.
  if (!readObservations(groupRec, step, g)) return;
  // 3. AUXDATA=.
  if (!readAuxObservations(step, g)) return;
  // 4. The work area.
  if (!makeWorkArea(groupRec, placement, step, g)) return;

  // 5. The time values start missing.
  fillMissing(groupRec.timeValues, g.W);
  if (g.ra > 0) fillMissing(groupRec.auxTimeValues, g.ra + kSeriesSpare);

  // 6. One row per variable.
  if (!transposeRows(step, g)) return;
  // 7-8. Time values, interval and period.
  g.hasDate = step.dateVariable != nullptr && *step.dateVariable > 0;
  g.nameLength = trimmed(step.dateIdName, 32);
  if (!readTimeAxis(groupRec, step, g)) return;
  // 9. Backcast slots in front of the observations.
  addBackcastSlots(groupRec, placement, step, g);
  // Every row of the group is written with its date: a date the calendar
  // does not hold (START= near its end, backcasts before its start) would
  // be written empty, so the group is refused.
  std::int64_t outside = 0;
  if (const std::string date =
          dateBeyondCalendar(groupRec, step, groupRec.timeCount, &outside);
      outside > 0) {
    xmsput(g.session, kCatX12, msgno::kDateBeyondCalendar,
           {date.c_str(), outside});
    unusable(step);
    if (g.scratch != nullptr) xmpfree(groupRec.scratchPool, g.scratch, 0, 4);
    return;
  }
  // 10. The series-input object learns the interval.
  tellSeriesInputInterval(groupRec, step);
  // 11. Alignment of AUXDATA= on the axis.
  alignAuxData(groupRec, step, g);
  // 12. DATA= user variables, placed after the backcast slots.
  readDataUserVariables(step, g);
  // 13. AUXDATA= user variables.
  readAuxUserVariables(groupRec, step, g);
  // 14. Events over the axis.
  placeEvents(groupRec, step, g);

  // 15. The scratch row goes back.
  if (g.scratch != nullptr) xmpfree(groupRec.scratchPool, g.scratch, 0, 4);
}

}  // namespace zov
