// The writers of a BY group's output data sets: X12OUT (OUT=), x12sdout
// (SEATS components) and x12stat (one OUTSTAT= row).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "interval/calendar.h"
#include "interval/step.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "tsdata/dataset_access.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "zov/bind/datasets.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {
namespace {

// The records the observation callbacks of the output copies read and
// write.
struct rowWriteContext {
  rowWriteContext(stepContext& s, const groupContext& g,
                  const seriesPlacement& p)
      : step(s), group(g), placement(p) {}
  stepContext& step;
  const groupContext& group;
  const seriesPlacement& placement;
};

int outCallback(void* context, std::int64_t row, int n, double* values) {
  const auto& c = *static_cast<rowWriteContext*>(context);
  return x12outob(c.step, c.group, c.placement, row, n, values);
}

int seatsCallback(void* context, std::int64_t row, int n, double* values) {
  const auto& c = *static_cast<rowWriteContext*>(context);
  return x12sdob(c.step, c.group, c.placement, row, n, values);
}

// Rewinds the input to the group's first observation and passes over the
// observations that come before the first output row.
void positionInput(stepInputs& s, std::int64_t skip) {
  const int status = xbyrwnd(s.inputData, kRewindGroup);
  if (status != 0) xlogprt("X12OUT: ERROR RC from xbyrwnd: %i", status);
  for (std::int64_t i = 0; i < skip; ++i)
    if (dsnext(&s.inputRequest, nullptr) == nullptr)
      xlogprt("X12OUT: ERROR RC from XBYGET");
}

// The values of one output row besides the table columns: ID variables
// (from the next input observation inside the observations, else missing
// and blanks), the date with its year and season, the BY values of the
// group, and the user variables and events.
void companions(stepContext& step, const groupContext& group,
                const seriesPlacement& placement, std::int64_t k,
                std::int64_t d, bool yearSeason, double* year, double* season) {
  const std::int64_t c = placement.seriesBackcasts;
  const bool inside = c <= k && k < c + group.groupObservations;
  if (step.idVarCount > 0) {
    const bool read = inside && step.inputData != nullptr &&
                      dsnext(&step.inputRequest, step.inputList) != nullptr;
    if (!read)
      for (int i = 0; i < step.idVarCount; ++i) {
        const stepVariable& v = step.idVars[i];
        unsigned char* field = step.idBuffer + v.offset;
        const bool numeric =
            v.description == nullptr || v.description->type == kNumeric;
        if (numeric)
          xnumput(field, v.length, kMissing);
        else
          std::memset(field, ' ', static_cast<std::size_t>(v.length));
      }
  }
  const bool onAxis =
      d >= 0 && d < group.workArrayLength && group.timeValues != nullptr;
  // Rows past the periods the series used (the year of factors OUTFCST
  // saves without forecasts) are dated on from the first period.
  step.dateValue = kMissing;
  if (d >= 0 && group.timeValues != nullptr && group.timeCount > 0) {
    if (d < group.timeCount)
      step.dateValue = group.timeValues[d];
    else
      step.dateValue = zintnx2(&group.stepInterval, group.timeValues[0],
                               static_cast<double>(d));
  }
  if (yearSeason) {
    if (isMissing(step.dateValue)) {
      *year = kMissing;
      *season = kMissing;
    } else {
      const double day = dayOfTimeValue(step, step.dateValue);
      *year = xdtyear(day);
      *season = group.stepPeriod == 12 ? xdtmonth(day) : qtrofdt(day);
    }
  }
  for (int i = 0; i < step.byVarCount; ++i) {
    const stepVariable& v = step.byVars[i];
    if (v.value != nullptr)
      std::memcpy(step.byBuffer + v.offset, v.value,
                  static_cast<std::size_t>(v.length));
  }
  // Values are doubles whatever the variable's byte length.
  for (int i = 0; i < step.userEventCount; ++i) {
    const stepVariable& v = step.userVarList[i];
    const auto* series = reinterpret_cast<const double*>(v.value);
    double value = kMissing;
    const bool dataVariable = i < step.userDataCount;
    if ((inside || !dataVariable) && series != nullptr && onAxis)
      value = series[d];
    std::memcpy(step.userBuffer + v.offset, &value, sizeof value);
  }
}

// A failed transposition (reported by zttrans) leaves no rows to write: the
// group's output rows are lost, which the return code must say.
bool transposed(int status) {
  if (status == 0) return true;
  xrcset(status == 3 ? kRcNoMemory : kRcInternal, kRcKindInternal);
  return false;
}

// A copy that ztout could not finish (reported by it) sets return code 9999.
int written(int status) {
  if (status != 0) xrcset(kRcInternal, kRcKindInternal);
  return status;
}

}  // namespace

int X12OUT(groupContext& groupRec, seriesPlacement& placement,
           stepContext& step) {
  // 1. The caller has given every table column of the group its row.
  // 2. The ID variables come from the group's observations.
  if (step.idVarCount > 0) {
    std::int64_t skip = groupRec.skippedLeading;
    if (skip == 0)
      skip = step.forecast.outBkcst
                 ? placement.outputOffset - groupRec.stepBackcasts
                 : placement.outputOffset;
    positionInput(step, skip);
  }
  // 3. A missing utility file is logged.
  if (step.inputPair[0] == nullptr) xlogfmt("Utility null");
  if (step.inputPair[1] == nullptr) xlogfmt("Infile null");
  // 4-5. The table rows become one row per period, written to OUT=.
  // The columns are the work-array length long (savout); the rows every
  // series of the group needs are kept.
  if (!transposed(
          zttrans(step.inputPair[0], step.inputPair[1], step.outColumnCount,
                  std::min(groupRec.outSeriesLength, groupRec.workArrayLength),
                  groupRec.workArrayLength)))
    return 1;
  rowWriteContext context(step, groupRec, placement);
  return written(ztout(step.outData.handle, step.outList, step.inputPair[1],
                       &context, step.outColumnCount, step.outRow,
                       &outCallback));
}

int x12outob(stepContext& step, const groupContext& group,
             const seriesPlacement& placement, std::int64_t a, int, double*) {
  const std::int64_t c = placement.seriesBackcasts;
  if (c > 0 && !step.forecast.outBkcst && a < c) return -1;
  const std::int64_t k = a + placement.outputOffset;
  const std::int64_t d = k + placement.timeOffset;
  companions(step, group, placement, k, d, step.output.yearSeas.given != 0,
             &step.outYear, &step.outSeason);
  return 0;
}

void x12stat(stepContext& s, const outputLabels& labels, const char* stat,
             int statLength, const char* fmt, int fmtLength, double value,
             const char* cvalue, int cvalueLength) {
  if (s.outStat.handle == nullptr || s.outStatList == nullptr) return;
  auto store = [](std::int16_t& length, char(&field)[32], const char* text,
                  int n) {
    n = std::clamp(n, 0, 32);
    std::memset(field, ' ', sizeof field);
    if (text != nullptr) std::memcpy(field, text, static_cast<std::size_t>(n));
    length = static_cast<std::int16_t>(n);
  };
  store(s.statStatLength, s.statStat, stat, statLength);
  store(s.statFmtLength, s.statFmt, fmt, fmtLength);
  store(s.statCValueLength, s.statCValue, cvalue, cvalueLength);
  // A statistic that is not a finite number fails the series; its row
  // holds a missing value.
  refuseNonFiniteValue(s, labels, s.statStat, s.statStatLength, value);
  s.statValue = value;
  dswrite(&s.outStatRequest, s.outStatList);
}

void x12sdpad(groupContext& group, stepDataRows& dataRows, int k) {
  if (dataRows.seatsPair[0] == nullptr || group.rowScratch == nullptr) return;
  const std::int64_t needed = 5 * static_cast<std::int64_t>(k + 1);
  if (group.seatsRowCount >= needed) return;
  const std::int64_t length =
      std::min<std::int64_t>(group.seatsSeriesLength, group.workArrayLength);
  for (std::int64_t i = 0; i < length; ++i) group.rowScratch[i] = kMissing;
  while (group.seatsRowCount < needed) {
    xutwrite(dataRows.seatsPair[0], group.rowScratch,
             static_cast<std::int64_t>(group.seatsSeriesLength) * 8);
    ++group.seatsRowCount;
  }
}

int x12sdout(groupContext& group, seriesPlacement& placement,
             stepContext& step) {
  // 1-2. Five rows for every analysis variable.
  if (group.rowScratch != nullptr)
    for (std::int32_t i = 0; i < group.workArrayLength; ++i)
      group.rowScratch[i] = kMissing;
  if (step.analysisCount > 0) x12sdpad(group, step, step.analysisCount - 1);
  // 3. With ID variables, the input is positioned at the first row
  // written.
  if (step.idVarCount > 0) {
    std::int64_t skip = group.skippedLeading;
    if (skip == 0)
      skip = placement.outputOffset - (step.seatsDecomp.backcast.given
                                           ? step.seatsDecomp.backcast.value
                                           : 0);
    positionInput(step, skip);
  }
  // 4. A missing utility file is logged.
  if (step.seatsPair[0] == nullptr) xlogfmt("SD Utility null");
  if (step.seatsPair[1] == nullptr) xlogfmt("SD Outfile null");
  // 5-6. The component rows become one row per period, written to the
  // SEATS component data set.
  const int columns = 5 * step.analysisCount;
  if (!transposed(zttrans(step.seatsPair[0], step.seatsPair[1], columns,
                          group.seatsSeriesLength)))
    return 1;
  rowWriteContext context(step, group, placement);
  return written(ztout(step.seatsData.handle, step.seatsList, step.seatsPair[1],
                       &context, columns, step.seatsBlock, &seatsCallback));
}

int x12sdob(stepContext& step, const groupContext& group,
            const seriesPlacement& placement, std::int64_t a, int, double*) {
  const std::int64_t nb =
      step.seatsDecomp.backcast.given ? step.seatsDecomp.backcast.value : 0;
  const std::int64_t nf =
      step.seatsDecomp.lead.given ? step.seatsDecomp.lead.value : 0;
  const std::int64_t L = group.seatsSeriesLength;
  const std::int64_t c = placement.seriesBackcasts;
  const std::int64_t f = placement.seriesForecasts;
  if (c > 0 && (nb >= 1 ? a < c - nb : a < c)) return -1;
  if (f > 0 && (nf >= 1 ? a >= L - f + nf : a >= L - f)) return -1;
  const std::int64_t k = a + placement.outputOffset;
  const std::int64_t d = k + placement.timeOffset;
  companions(step, group, placement, k, d, step.seatsDecomp.yearSeas.given != 0,
             &step.seatsYear, &step.seatsSeason);
  return 0;
}

}  // namespace zov
