// Placing timings on a series' time index: positions, the window of one
// occurrence with a pulse, reference positions after a shift, and the
// plain application of an event's value over an occurrence.
#include <cmath>

#include "event/place.h"
#include "interval/cycle.h"
#include "interval/step.h"

namespace zov {

namespace evinternal {

bool baseOf(const eventTimeIndex* index, double* base) {
  if (!notFinite(index->first)) {
    *base = index->first;
    return true;
  }
  if (index->fallbackFirst != nullptr && !notFinite(*index->fallbackFirst)) {
    *base = *index->fallbackFirst;
    return true;
  }
  return false;
}

bool hasPulse(const eventDefinition* d, const eventTimeIndex* index) {
  if (d == nullptr || d->g.pulseGiven == 0) return false;
  return !(index->interval.interval.code == kIntObs && d->pulse.code >= 10 &&
           d->pulse.code <= 60);
}

bool keyAdds(const eventDefinition* key, const eventTimeIndex* index) {
  return key != nullptr &&
         (hasPulse(key, index) || key->durBefore != 1 || key->durAfter != 1);
}

std::int64_t codeOf(std::int64_t raw, std::int64_t n) {
  return raw < 0 ? kPosBefore : raw >= n ? kPosAfter : raw;
}

std::int64_t wholePart(double x) {
  // Beyond this every position is far outside any series; clamping keeps
  // the conversion defined.
  constexpr double kFar = 4.0e18;
  if (std::isnan(x)) return 0;
  if (x > kFar) return static_cast<std::int64_t>(kFar);
  if (x < -kFar) return -static_cast<std::int64_t>(kFar);
  return static_cast<std::int64_t>(std::trunc(x));
}

bool pulseStep(const intervalDescriptor& pulse, const eventTimeIndex* index,
               intervalDescriptor* step) {
  const intervalDescriptor& I = index->interval.interval;
  *step = pulse;
  if (pulse.code != kIntObs || I.code == kIntObs) return true;
  if (pulse.multiplier <= 1) {
    *step = I;
    return true;
  }
  extendedInterval source;
  extendedInterval target;
  source.interval = I;
  if (zintscal(&source, pulse.multiplier, &target, 1) != 0) return false;
  *step = target.interval;
  return true;
}

bool obsIndex(const eventTimeIndex* index) {
  return index->interval.interval.code == kIntObs;
}

int combine(double* values, std::int64_t lo, std::int64_t hi, double x,
            int rule) {
  int status = 0;
  for (std::int64_t i = lo; i <= hi; ++i)
    values[i] = evrule(values[i], x, rule, &status);
  return status;
}

bool indexWindow(std::int64_t g, std::int64_t db, std::int64_t da,
                 std::int64_t n, std::int64_t* lo, std::int64_t* hi) {
  if (n <= 0) return false;
  if (g >= 0 && g < n) {
    *lo = db == 0 ? 0 : std::max<std::int64_t>(0, g - db + 1);
    *hi = da == 0 ? n - 1 : std::min<std::int64_t>(n - 1, g + da - 1);
  } else if (g < 0) {
    *lo = 0;
    if (da == 0) {
      *hi = n - 1;
    } else if (g + da > 0) {
      *hi = std::min<std::int64_t>(n - 1, g + da - 1);
    } else {
      return false;
    }
  } else {
    *hi = n - 1;
    if (db == 0) {
      *lo = 0;
    } else if (g - db + 1 < n) {
      *lo = std::max<std::int64_t>(0, g - db + 1);
    } else {
      return false;
    }
  }
  return *lo <= *hi;
}

std::int64_t shiftedRaw(double value, int kind, const eventTimeIndex* index,
                        std::int64_t shift, std::int64_t* code) {
  std::int64_t p = 0;
  if (evtmpos(value, kind, index, &p) == kPosUnmapped) {
    *code = kPosUnmapped;
    return 0;
  }
  const std::int64_t g =
      wholePart(static_cast<double>(shift) + static_cast<double>(p));
  *code = codeOf(g, index->count);
  return g;
}

}  // namespace evinternal

using namespace evinternal;

std::int64_t evtmpos(double value, int kind, const eventTimeIndex* index,
                     std::int64_t* raw) {
  *raw = 0;
  const intervalDescriptor& I = index->interval.interval;
  if (kind == kTimeObs) {
    if (notFinite(value) || std::fabs(value) > 4.0e18) return kPosUnmapped;
    *raw = static_cast<std::int64_t>(std::trunc(value)) - 1;
    return codeOf(*raw, index->count);
  }
  // Other kinds have no place of their own: treated as unplaceable, like a
  // value on an index without a base.
  if (kind != kTimeDate && kind != kTimeDatetime && kind != kTimeUnits)
    return kPosNoBase;
  double v = value;
  if (kind == kTimeDate && I.kind == kKindDatetime) v *= 86400.0;
  if (kind == kTimeDatetime && I.kind == kKindDate) v = std::floor(v / 86400);
  double base = 0;
  if (!baseOf(index, &base)) return kPosNoBase;
  std::int64_t number = 0;
  if (zintpn64(&I, "B", &v, 1, base, 0, &number, nullptr, nullptr, nullptr) < 0)
    return kPosUnmapped;
  *raw = number;
  return codeOf(number, index->count);
}

int evwindow(const eventDefinition* event, double value, int kind,
             const eventTimeIndex* index, std::int64_t* first,
             std::int64_t* last, std::int64_t* rawFirst, std::int64_t* rawLast,
             double* begin, double* end) {
  const intervalDescriptor& I = index->interval.interval;
  const std::int64_t n = index->count;
  // The working interval is the pulse; without one (a key event whose
  // durations alone widen it) the durations count observations, so the
  // window steps by the index's own periods.
  intervalDescriptor D = I;
  if (hasPulse(event, index) && !pulseStep(event->pulse, index, &D)) return 15;
  if (I.kind == kKindDatetime) D.kind = kKindDatetime;

  double t = 0;
  if (I.code == kIntObs) {
    t = value;
  } else if (kind == kTimeObs) {
    double base = kMissing;
    baseOf(index, &base);
    t = zintnxa(&I, base, value - 1, "Begin", nullptr);
    if (D.kind != I.kind && !notFinite(t)) t *= 86400.0;
  } else if (kind == kTimeDate) {
    t = D.kind == kKindDatetime ? value * 86400.0 : value;
  } else if (kind == kTimeDatetime) {
    t = value;
    D.kind = kKindDatetime;
  }
  if (event->shift != 0) t = zintnxa(&D, t, event->shift, "Same", nullptr);
  if (notFinite(t)) return 15;
  const int db = event->durBefore, da = event->durAfter;
  double b = zintnxa(&D, t, db >= 2 ? 1 - db : 0, "Begin", nullptr);
  double e = zintnxa(&D, t, da >= 2 ? da - 1 : 0, "End", nullptr);
  // A window whose end the calendar cannot reach (the end of a period is
  // the next period's start less one, and the period after the calendar's
  // last one has none) runs to the calendar's last day: no observation
  // lies past it, so the observations it covers are the same.
  if (notFinite(e) && !notFinite(b) &&
      (D.kind == kKindDate || D.kind == kKindDatetime))
    e = D.kind == kKindDatetime ? (kMaxDay + 1) * 86400.0 - 1 : kMaxDay;
  if (notFinite(b) || notFinite(e)) return 15;

  const int c = D.kind == kKindDatetime ? kTimeDatetime
                : D.kind == kKindDate   ? kTimeDate
                                        : kTimeObs;
  std::int64_t rf = 0, rl = 0;
  const std::int64_t cf = evtmpos(b, c, index, &rf);
  if (cf == kPosUnmapped) return 15;
  const std::int64_t cl = evtmpos(e, c, index, &rl);
  if (cl == kPosUnmapped) return 15;
  if (cf == kPosAfter) {
    *first = db != 0 ? rf : 0;
  } else {
    *first = rf < 0 || db == 0 ? 0 : rf;
  }
  if (cl == kPosBefore) {
    *last = da != 0 ? rl : n - 1;
  } else {
    *last = rl >= n || da == 0 ? n - 1 : rl;
  }
  *rawFirst = rf;
  *rawLast = rl;
  if (begin != nullptr) *begin = b;
  if (end != nullptr) *end = e;
  return 0;
}

std::int64_t evrefpos(const eventDefinition* event, const eventDefinition* key,
                      double value, int kind, const eventTimeIndex* index,
                      std::int64_t* code, double* time) {
  double ref = value;
  std::int64_t raw = 0;
  // One shift s applied to the unshifted value: by the pulse interval
  // when the shifting event has a pulse, else by observations.
  auto shiftBy = [&](const eventDefinition* d, std::int64_t s) {
    if (hasPulse(d, index)) {
      // A pulse of observations on a dated index steps by the index's own
      // periods, as the window of the occurrence does.
      intervalDescriptor step;
      if (!pulseStep(d->g.pulseInterval, index, &step)) {
        *code = kPosUnmapped;
        return;
      }
      ref = zintnxa(&step, value, static_cast<double>(s), "Same", nullptr);
      *code = evtmpos(ref, kind, index, &raw);
      return;
    }
    raw = shiftedRaw(value, kind, index, s, code);
    if (*code == kPosUnmapped) return;
    double base = kMissing;
    baseOf(index, &base);
    ref = zintnx2(&index->interval.interval, base, static_cast<double>(raw));
  };
  if (event->shift != 0) {
    shiftBy(event, event->shift);
  } else if (key != nullptr && key->shift != 0) {
    shiftBy(key, key->shift);
  } else {
    *code = evtmpos(value, kind, index, &raw);
  }
  if (time != nullptr) *time = ref;
  return raw;
}

int evapply(double value, int kind, const eventDefinition* event,
            const eventDefinition* /*key*/, const eventTimeIndex* index,
            double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  const std::int64_t n = index->count;
  std::int64_t lo = 0, hi = -1, g = 0;
  if (!hasPulse(event, index)) {
    std::int64_t code = 0;
    if (event->shift != 0) {
      g = shiftedRaw(value, kind, index, event->shift, &code);
      if (code == kPosUnmapped) return 15;
    } else {
      code = evtmpos(value, kind, index, &g);
      if (code == kPosUnmapped) return 15;
      if (code == kPosNoBase) return 0;
    }
    if (!indexWindow(g, event->durBefore, event->durAfter, n, &lo, &hi))
      return 0;
    return combine(values, lo, hi, event->value, event->rule);
  }
  double base = 0;
  if ((kind == kTimeDate || kind == kTimeDatetime || kind == kTimeUnits) &&
      baseOf(index, &base) && evtmpos(value, kind, index, &g) == kPosUnmapped)
    return 15;
  std::int64_t rf = 0, rl = 0;
  if (evwindow(event, value, kind, index, &lo, &hi, &rf, &rl, nullptr,
               nullptr) != 0)
    return 0;
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min<std::int64_t>(hi, n - 1);
  if (lo > hi) return 0;
  return combine(values, lo, hi, event->value, event->rule);
}

}  // namespace zov
