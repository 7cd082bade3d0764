// One step of the event procedures after their statements are read: the
// set resolved, its outputs prepared, the event data sets written, and for
// each BY group of the input data set the dummy and occurrence data sets
// over the time axis that the group's ID values span.
#include <cmath>
#include <cstring>
#include <vector>

#include "event/place.h"
#include "interval/cycle.h"
#include "interval/infer.h"
#include "interval/step.h"
#include "tsdata/dataset_access.h"
#include "zov/bind/datasets.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// The time axis of one group: the begin of the interval of the first ID to
// that of the last.  False when the IDs give no axis.
bool groupAxis(const std::vector<double>& ids, const intervalDescriptor& given,
               eventTimeIndex* index) {
  std::vector<double> known;
  for (double v : ids)
    if (!notFinite(v)) known.push_back(v);
  if (known.empty()) return false;
  intervalDescriptor I = given;
  if (I.code == 0) {
    if (known.size() < 2) return false;
    // An interval that fits with gaps is still the axis' interval.
    const int st =
        zintinf(known.data(), static_cast<int>(known.size()), &I, nullptr);
    if ((st != 0 && st != 1) || I.code == 0) return false;
  }
  const double first = zintnxa(&I, known.front(), 0, "Begin", nullptr);
  const double steps = zintck2(&I, first, known.back());
  if (notFinite(first) || notFinite(steps) || steps < 0 || steps > 1e9)
    return false;
  index->interval = extendedInterval();
  index->interval.interval = I;
  zintsetc(&index->interval, first, nullptr, nullptr);
  index->first = first;
  index->count = static_cast<std::int64_t>(steps) + 1;
  return true;
}

}  // namespace

int evdrive(eventSet* set, const eventStepInput* in) {
  if (set == nullptr) return 2;
  evsetfix(set, nullptr);
  eventInput input;
  const bool rows =
      set->dummyOutputGiven != 0 || set->occurrenceOutputGiven != 0;
  const bool axis = in != nullptr && in->data != nullptr && in->idNumber > 0;
  if (axis) {
    input.dataSet = in->data;
    input.byCount = in->byCount;
    input.byNumbers = in->byNumbers;
    input.carriedCount = in->varCount;
    input.carriedNumbers = in->varNumbers;
    xdsvinfo(in->data, in->idNumber, &input.id);
    input.missingMode = in->missingMode;
    input.fill = in->fill;
    // The axis' kind, which names the start column of the occurrence rows:
    // the ID statement's interval says it (an OBS interval fills
    // `_STARTOBS_`, as the rows do).  Without one (or with NONE, whose code
    // is 0) the axis is inferred from the ID values, and the ID variable's
    // format tells their kind: DATETIME datetimes, another format dates,
    // none observation numbers.
    if (in->interval.code != 0)
      input.idKind = in->interval.kind == kKindDatetime ? kKindDatetime
                     : in->interval.kind == kKindObs    ? kKindObs
                                                        : kKindDate;
    else if (std::strncmp(input.id.formatName, "DATETIME", 8) == 0)
      input.idKind = kKindDatetime;
    else
      input.idKind = input.id.formatNameLength > 0 &&
                             input.id.formatName[0] != ' ' &&
                             input.id.formatName[0] != '\0'
                         ? kKindDate
                         : kKindObs;
  }
  evwrsetup(set, axis ? &input : nullptr);
  for (eventDataSet* out = set->outputs; out != nullptr; out = out->nextDataSet)
    evoutrows(set, out);
  if (!rows) return 0;
  if (!axis) {
    // Dummy and occurrence rows follow a series' time axis: without DATA=
    // and an ID variable there is none.
    xmsput(currentSession(), kCatEvent, 485, {});
    xrcset(kRcStatements, 0);
    return kRcStatements;
  }

  // The ID and the carried variables of each observation.
  const int carried = in->varCount;
  std::vector<double> buffer(static_cast<std::size_t>(carried) + 1, kMissing);
  transferList* list = nullptr;
  xdsilst(in->data, carried + 1, &list);
  if (list == nullptr) return kRcNoMemory;
  xdsbind(list, in->idNumber, kBindAsNumber, &buffer[0], 8);
  for (int c = 0; c < carried; ++c)
    xdsbind(list, in->varNumbers[c], kBindAsNumber,
            &buffer[static_cast<std::size_t>(c) + 1], 8);
  xdsbegin(in->data);
  xdsidone(list);
  dataSetRequest request;
  request.dataSet = in->data;
  int status = 0;
  for (;;) {
    if (xbynext(in->data) <= 0) break;
    std::vector<double> ids, values;
    while (dsnext(&request, list) != nullptr) {
      ids.push_back(buffer[0]);
      values.insert(values.end(), buffer.begin() + 1, buffer.end());
    }
    eventTimeIndex index;
    if (!groupAxis(ids, in->interval, &index)) {
      xmsput(currentSession(), kCatEvent, 486, {});
      status = kRcStatements;
      xrcset(kRcStatements, 0);
      continue;
    }
    input.ids = ids.data();
    input.carried = values.data();
    input.rows = static_cast<std::int64_t>(ids.size());
    if (in->byCount > 0) {
      // The BY variables are copied from the group's current observation.
      xbyrwnd(in->data, kRewindGroup);
      dsnext(&request, nullptr);
    }
    evdumrows(set, &index, &input);
    evoccrows(set, &index);
  }
  return status;
}

}  // namespace zov
