// The shapes of simple events: one occurrence of a timing combined into the
// regressor values by the event's rule.  POINT and LS apply the value over
// a window; LINEAR, QUAD and CUBIC a polynomial in the distance from the
// reference position; INVERSE and LOG value/j and value*log j over the
// covered range; TC a geometric pattern value*r^e; RAMP and TEMPRAMP a
// linear transition (a RAMP keeps its full value beyond a bounded end).
#include <cmath>
#include <limits>

#include "event/place.h"
#include "numeric/power.h"

namespace zov {

using namespace evinternal;

namespace {

// The limit at which tcTerm stops instead of running into infinity.
constexpr double kBig = std::numeric_limits<double>::max();

// Clips lo..hi to the series and combines x into it.
int combineClipped(double* values, std::int64_t lo, std::int64_t hi,
                   std::int64_t n, double x, int rule) {
  // A window entirely outside the series is not an error: with n = 10, the range 12..15 becomes
  // 12..9, which is empty, and the result is 0.
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min<std::int64_t>(hi, n - 1);
  return lo > hi ? 0 : combine(values, lo, hi, x, rule);
}

// The key event's widened occurrence: its begin and end times.
bool keyTimes(const eventDefinition* key, double value, int kind,
              const eventTimeIndex* index, double* tb, double* te) {
  // The positions are required outputs of evwindow but are dropped here; the callers work from the
  // two times.
  std::int64_t f = 0, l = 0, rf = 0, rl = 0;
  return evwindow(key, value, kind, index, &f, &l, &rf, &rl, tb, te) == 0;
}

// The event's window around the key occurrence (begin tb, end te) when the
// event has a pulse: first and raw first of tb's window, last and raw last
// of te's.
bool pulseAround(const eventDefinition* event, double tb, double te, int kind,
                 const eventTimeIndex* index, std::int64_t* first,
                 std::int64_t* last, std::int64_t* rawFirst,
                 std::int64_t* rawLast) {
  // Two windows are computed, one around each end of the key occurrence. The start is taken from
  // the first and the end from the second, so the result spans both; the inner ends land in unused
  // locals.
  std::int64_t f = 0, l = 0, rf = 0, rl = 0;
  if (evwindow(event, tb, kind, index, first, &l, rawFirst, &rl, nullptr,
               nullptr) != 0)
    return false;
  return evwindow(event, te, kind, index, &f, last, &rf, rawLast, nullptr,
                  nullptr) == 0;
}

// Raw positions of the key occurrence's ends moved by the event's shift;
// false when either end cannot be mapped.
bool shiftedEnds(const eventDefinition* event, double tb, double te, int kind,
                 const eventTimeIndex* index, std::int64_t* lo,
                 std::int64_t* hi) {
  std::int64_t pb = 0, pe = 0;
  if (evtmpos(tb, kind, index, &pb) == kPosUnmapped ||
      evtmpos(te, kind, index, &pe) == kPosUnmapped)
    return false;
  // The shift is added as a double, and wholePart turns the sums back into positions. They are not
  // clipped, so they may lie before or after the series.
  const double s = event->shift;
  *lo = wholePart(static_cast<double>(pb) + s);
  *hi = wholePart(static_cast<double>(pe) + s);
  return true;
}

// The observations of the shifted key window: bounded sides are cut to the
// series, unbounded ones run to its ends.
void boundedRange(std::int64_t rlo, std::int64_t rhi, int db, int da,
                  std::int64_t n, std::int64_t* lo, std::int64_t* hi) {
  *lo = rlo < 0 || db == 0 ? 0 : rlo;
  *hi = rhi >= n || da == 0 ? n - 1 : rhi;
}

// x * r^e with the TC limits: overflow clamps to the largest double with the
// sign of x, a zero r with e <= 0 gives 0.
double tcTerm(double x, double r, double e) {
  int status = 0;
  const double p = powchk(r, e, status);
  switch (status) {
    case 0:
      // The test divides instead of multiplying, so it cannot overflow itself. For x = -10 and p =
      // 1e308 the limit is about 1.8e307, so the result is the negative largest double. When the
      // size of x is at most 1, the product cannot exceed p.
      if (std::fabs(x) > 1 && p > kBig / std::fabs(x))
        return x < 0 ? -kBig : kBig;
      return p * x;
    case 1:
      // The power itself overflowed and counts as the largest double. An x of 0.5 gives half of
      // it, while an x of size above 1 would overflow again and is clamped by its sign.
      if (std::fabs(x) > 1) return x < 0 ? -kBig : kBig;
      return kBig * x;
    case 3:
      return 0;
    default:
      return kMissing;
  }
}

// Where one occurrence of a TC or ramp falls: reference Q, raw window ends
// s*..u* and written observations F..L.
struct placed {
  // The defaults F = 0 and L = -1 describe an empty range, so a placing that is not filled in
  // writes nothing.
  std::int64_t Q = 0, s = 0, u = 0, F = 0, L = -1;
  // Set when the window comes from a pulse or the key and not from simple counting around the
  // reference. evtc uses it when it decides how far to write.
  bool formC = false;
};

// The common placing of TC and RAMP.  Returns -1 when placed, else the
// status to hand back (0 nothing to write, 15 unmappable).
int placeOccurrence(double value, int kind, const eventDefinition* event,
                    const eventDefinition* key, const eventTimeIndex* index,
                    bool rampWindows, placed* w) {
  const std::int64_t n = index->count;
  const bool pulse = hasPulse(event, index);
  const bool adds = keyAdds(key, index);
  const int db = event->durBefore, da = event->durAfter;
  std::int64_t P = 0;
  std::int64_t code = evtmpos(value, kind, index, &P);
  if (code == kPosUnmapped) return 15;
  // The shift moves the position only for events without a pulse, and the code is then renewed for
  // the moved position.
  if (!pulse && event->shift != 0) P = evposshift(P, event->shift, n, &code);
  // With both sides unbounded the reference serves as both raw ends and the whole series is
  // written. This is decided before the position code is looked at, so an occurrence outside the
  // series can still contribute.
  if (db == 0 && da == 0) {
    w->Q = w->s = w->u = P;
    w->F = 0;
    w->L = n - 1;
    return -1;
  }
  if (!pulse && !adds) {
    if (code == kPosNoBase) return 0;
    w->Q = P;
    // A duration counts the reference observation itself: P = 10 with 3 before and 2 after gives s
    // = 8 and u = 11. An unbounded side keeps its raw end at P, while the written range runs to
    // the end of the series.
    w->s = db >= 1 ? P - db + 1 : P;
    w->u = da >= 1 ? P + da - 1 : P;
    w->F = db == 0 ? 0 : std::max<std::int64_t>(0, w->s);
    w->L = da == 0 ? n - 1 : std::min<std::int64_t>(n - 1, w->u);
    return -1;
  }
  w->formC = true;
  std::int64_t refCode = 0;
  w->Q = evrefpos(event, key, value, kind, index, &refCode, nullptr);
  if (refCode == kPosUnmapped) return 15;
  if (!adds) {
    return evwindow(event, value, kind, index, &w->F, &w->L, &w->s, &w->u,
                    nullptr, nullptr) == 0
               ? -1
               : 15;
  }
  double tb = 0, te = 0;
  // A key window that cannot be formed means nothing to write, whereas an unmappable reference
  // above gives 15.
  if (!keyTimes(key, value, kind, index, &tb, &te)) return 0;
  if (pulse)
    return pulseAround(event, tb, te, kind, index, &w->F, &w->L, &w->s, &w->u)
               ? -1
               : 0;
  // Ramps take the start from the window at tb and the end from the window at te; TC events work
  // from the shifted ends below.
  if (rampWindows) {
    std::int64_t l = 0, f = 0, rl = 0, rf = 0;
    if (evrampwin(event, tb, kind, index, &w->F, &l, &w->s, &rl) != 0 ||
        evrampwin(event, te, kind, index, &f, &w->L, &rf, &w->u) != 0)
      return 0;
    return -1;
  }
  if (!shiftedEnds(event, tb, te, kind, index, &w->s, &w->u)) return 0;
  boundedRange(w->s, w->u, db, da, n, &w->F, &w->L);
  return -1;
}

}  // namespace

int evpoint(double value, int kind, const eventDefinition* event,
            const eventDefinition* key, const eventTimeIndex* index,
            double* values) {
  // When obsIndex holds, only timings of kind kTimeObs are applied. Others are passed over with
  // status 0; the other shape functions start with the same test.
  if (kind != kTimeObs && obsIndex(index)) return 0;
  if (keyAdds(key, index))
    return evpointk(value, kind, event, key, index, values);
  return evapply(value, kind, event, nullptr, index, values);
}

// Applies the event's value over the window of a key occurrence, widened by the event's own
// durations or pulse. If the key adds nothing, evapply handles the occurrence as if there were no
// key.
int evpointk(double value, int kind, const eventDefinition* event,
             const eventDefinition* key, const eventTimeIndex* index,
             double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  if (!keyAdds(key, index))
    return evapply(value, kind, event, nullptr, index, values);
  const std::int64_t n = index->count;
  std::int64_t raw = 0;
  if (evtmpos(value, kind, index, &raw) == kPosUnmapped) return 15;
  std::int64_t fk = 0, lk = 0, rfk = 0, rlk = 0;
  double tb = 0, te = 0;
  if (evwindow(key, value, kind, index, &fk, &lk, &rfk, &rlk, &tb, &te) != 0)
    return 0;
  if (hasPulse(event, index)) {
    std::int64_t p = 0;
    // Both ends are tried first so that an unmappable time gives 15. After that, a failing window
    // only means that there is nothing to write.
    if (evtmpos(tb, kind, index, &p) == kPosUnmapped ||
        evtmpos(te, kind, index, &p) == kPosUnmapped)
      return 15;
    std::int64_t f = 0, l = 0, rf = 0, rl = 0;
    if (!pulseAround(event, tb, te, kind, index, &f, &l, &rf, &rl)) return 0;
    return combineClipped(values, f, l, n, event->value, event->rule);
  }
  const std::int64_t s = event->shift, db = event->durBefore,
                     da = event->durAfter;
  std::int64_t rlo = rfk, rhi = rlk, clo = fk, chi = lk;
  if (s != 0) {
    rlo = wholePart(static_cast<double>(rfk) + static_cast<double>(s));
    rhi = wholePart(static_cast<double>(rlk) + static_cast<double>(s));
    clo = codeOf(rlo, n);
    chi = codeOf(rhi, n);
  }
  // An empty range to start with. Branches that find no overlap with the series leave it alone,
  // and combineClipped then writes nothing.
  std::int64_t lo = 0, hi = -1;
  if (clo < -1 || chi < -1) {
    if (rlo < 0) {
      if (da == 0) {
        hi = n - 1;
      } else if (rhi + da > 0) {
        hi = std::min<std::int64_t>(n - 1, rhi + da - 1);
      }
    } else if (rhi >= n) {
      if (db == 0) {
        hi = n - 1;
      } else if (rlo - db + 1 < n) {
        lo = std::max<std::int64_t>(0, rlo - db + 1);
        hi = n - 1;
      }
    }
  } else if (clo != -1 && chi != -1) {
    lo = db == 0 ? 0 : std::max<std::int64_t>(0, clo - db + 1);
    hi = da == 0 ? n - 1 : std::min<std::int64_t>(n - 1, chi + da - 1);
  }
  return combineClipped(values, lo, hi, n, event->value, event->rule);
}

// Adds a polynomial of the given degree in the distance from the reference position r. The window
// only decides which observations are written; r is found separately and is not clipped.
int evtrend(double value, int kind, const eventDefinition* event,
            const eventDefinition* key, int degree, const eventTimeIndex* index,
            double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  const std::int64_t n = index->count;
  const bool adds = keyAdds(key, index), pulse = hasPulse(event, index);
  std::int64_t code = 0;
  const std::int64_t r =
      evrefpos(event, key, value, kind, index, &code, nullptr);
  if (code == kPosUnmapped) return 15;
  const int db = event->durBefore, da = event->durAfter;
  std::int64_t lo = 0, hi = n - 1, rf = 0, rl = 0;
  // Nothing to do: both sides are unbounded and lo..hi already covers the series.
  if (db == 0 && da == 0) {
  } else if (!adds && !pulse) {
    lo = db == 0 ? 0 : r - db + 1;
    hi = da == 0 ? n - 1 : r + da - 1;
  } else if (adds) {
    double tb = 0, te = 0;
    if (!keyTimes(key, value, kind, index, &tb, &te)) return 0;
    if (pulse) {
      if (!pulseAround(event, tb, te, kind, index, &lo, &hi, &rf, &rl))
        return 0;
    } else {
      std::int64_t rlo = 0, rhi = 0;
      if (!shiftedEnds(event, tb, te, kind, index, &rlo, &rhi)) return 0;
      boundedRange(rlo, rhi, db, da, n, &lo, &hi);
    }
  } else if (evwindow(event, value, kind, index, &lo, &hi, &rf, &rl, nullptr,
                      nullptr) != 0) {
    return 0;
  }
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min<std::int64_t>(hi, n - 1);
  int status = 0;
  for (std::int64_t i = lo; i <= hi; ++i) {
    // The distance is signed and measured from r, so clipping the window does not move the curve.
    // With value 3, an observation two before r gets 4 * 3 = 12 for degree 2 and -8 * 3 = -24 for
    // degree 3.
    const auto d = static_cast<std::int32_t>(i - r);
    const double term = powovf(static_cast<double>(d), degree) * event->value;
    values[i] = evrule(values[i], term, event->rule, &status);
  }
  return status;
}

// Writes value/j or value*log j, where j counts from 1 at the raw start b of the covered range.
// Other event types are refused with 21 before anything is written.
int evinvlog(double value, int kind, const eventDefinition* event,
             const eventDefinition* key, const eventTimeIndex* index,
             double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  if (event->type != kShapeInverse && event->type != kShapeLog) return 21;
  const std::int64_t n = index->count;
  const bool adds = keyAdds(key, index), pulse = hasPulse(event, index);
  std::int64_t p = 0;
  if (evtmpos(value, kind, index, &p) == kPosUnmapped) return 15;
  if (!pulse && event->shift != 0)
    p = wholePart(static_cast<double>(p) + event->shift);
  const int db = event->durBefore, da = event->durAfter;
  std::int64_t lo = 0, hi = n - 1, b = 0, rl = 0, l = 0;
  // With both sides unbounded b stays 0, so j counts from the first observation of the series
  // wherever the occurrence lies.
  if (db == 0 && da == 0) {
  } else if (!adds && !pulse) {
    // b stays unclipped so that j keeps counting from the true start. With p = 1 and db = 4, b is
    // -2, and the first written observation, 0, has j = 3.
    b = db == 0 ? 0 : p - db + 1;
    lo = std::max<std::int64_t>(0, b);
    hi = da == 0 ? n - 1 : std::min<std::int64_t>(n - 1, p + da - 1);
  } else {
    std::int64_t code = 0;
    // Called only for its code, to refuse an unmappable reference; the position is not needed,
    // since j is counted from b.
    evrefpos(event, key, value, kind, index, &code, nullptr);
    if (code == kPosUnmapped) return 15;
    if (adds) {
      double tb = 0, te = 0;
      if (!keyTimes(key, value, kind, index, &tb, &te)) return 0;
      if (pulse) {
        if (!pulseAround(event, tb, te, kind, index, &lo, &hi, &b, &rl))
          return 0;
      } else {
        std::int64_t rlo = 0, rhi = 0;
        if (!shiftedEnds(event, tb, te, kind, index, &rlo, &rhi)) return 0;
        b = rlo;
        boundedRange(rlo, rhi, db, da, n, &lo, &hi);
      }
    } else if (evwindow(event, value, kind, index, &lo, &hi, &b, &l, nullptr,
                        nullptr) != 0) {
      return 0;
    }
    // Without a bound before the event, both the count and the written range begin at the first
    // observation.
    if (db == 0) lo = b = 0;
  }
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min<std::int64_t>(hi, n - 1);
  int status = 0;
  for (std::int64_t i = lo; i <= hi; ++i) {
    const double j = static_cast<std::int32_t>(i - b + 1);
    // At j = 1 INVERSE gives the full value and LOG gives 0, because log 1 is 0.
    const double term = event->type == kShapeInverse
                            ? event->value / j
                            : std::log(j) * event->value;
    values[i] = evrule(values[i], term, event->rule, &status);
  }
  return status;
}

// Writes x * r^(k*sigma) over first..last and raises k by one per observation. With x = 8, r =
// 0.5, sigma = 1 and k = 0 the terms are 8, 4 and 2. Returns 10 when no observation of the series
// is covered.
int evtcfill(double* values, std::int64_t n, std::int64_t* first,
             std::int64_t last, std::int64_t* k, double x, double r,
             double sigma, int rule) {
  if (*first > last || *first >= n) return 10;
  // Skipped leading observations still use up exponents: first = -3 with k = 0 continues at first
  // = 0 with k = 3.
  if (*first < 0) {
    *k -= *first;
    *first = 0;
    if (last < 0 || n <= 0) return 10;
  }
  last = std::min<std::int64_t>(last, n - 1);
  int status = 0;
  // Both counters belong to the caller and end one past the last observation written, so a
  // following call can continue the pattern.
  for (; *first <= last; ++*first, ++*k) {
    const double h = tcTerm(x, r, static_cast<double>(*k) * sigma);
    values[*first] = evrule(values[*first], h, rule, &status);
  }
  return status;
}

int evtc(double value, int kind, const eventDefinition* event,
         const eventDefinition* key, const eventTimeIndex* index,
         double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  placed w;
  const int status = placeOccurrence(value, kind, event, key, index, false, &w);
  // A status of 0 or more ends the occurrence; only -1 means that w has been filled.
  if (status >= 0) return status;
  const std::int64_t n = index->count;
  const bool decayBefore = event->slopeBefore == kSlopeDecay;
  const bool decayAfter = event->slopeAfter == kSlopeDecay;
  const std::int64_t bl = event->durBefore != 0 ? w.Q - w.s : 0;
  const std::int64_t al = event->durAfter != 0 ? w.u - w.Q : 0;
  // The exponent is 0, meaning the full value, at the start when both sides decay, at the end when
  // neither does, and at Q when only the after side decays. When only the before side decays it is
  // 0 at the farther end: with bl = 2 and al = 3 it is 3 at Q, 0 at Q + 3 and 1 at Q - 2.
  auto exponent = [&](std::int64_t i) -> std::int64_t {
    const std::int64_t d = i > w.Q ? i - w.Q : w.Q - i;
    if (decayBefore && decayAfter) return i - w.s;
    if (!decayBefore && !decayAfter) return w.u - i;
    if (!decayBefore) return d;
    return std::max(bl, al) - d;
  };
  std::int64_t last = w.L;
  // With mixed slopes and a reference behind the window, writing goes on up to the reference: L =
  // 5 and Q = 8 in a series of 20 gives last = 8.
  if (w.formC && decayBefore != decayAfter && w.Q > w.L)
    last = std::min<std::int64_t>(w.Q, n - 1);
  // Receives what evrule reports; unlike evramp, this function returns 0 once the occurrence is
  // placed.
  int ignored = 0;
  for (std::int64_t i = std::max<std::int64_t>(w.F, 0);
       i <= std::min<std::int64_t>(last, n - 1); ++i) {
    const double h =
        tcTerm(event->value, event->tcParm, static_cast<double>(exponent(i)));
    values[i] = evrule(values[i], h, event->rule, &ignored);
  }
  return 0;
}

std::int64_t evposshift(std::int64_t raw, std::int64_t shift, std::int64_t n,
                        std::int64_t* code) {
  // The moved position is returned unclipped, because window lengths are computed from it. Whether
  // it lies in the series is told by the code alone.
  const std::int64_t g =
      wholePart(static_cast<double>(raw) + static_cast<double>(shift));
  *code = codeOf(g, n);
  return g;
}

// Gives the written range and raw position for one end of a ramp's key occurrence. With n = 10 and
// g = 12 a bounded event gets 12..9, which is empty, while one unbounded on both sides gets 0..9.
int evrampwin(const eventDefinition* event, double value, int kind,
              const eventTimeIndex* index, std::int64_t* first,
              std::int64_t* last, std::int64_t* rawFirst,
              std::int64_t* rawLast) {
  const std::int64_t n = index->count;
  std::int64_t p = 0;
  if (evtmpos(value, kind, index, &p) == kPosUnmapped) return 15;
  const std::int64_t g =
      wholePart(static_cast<double>(event->shift) + static_cast<double>(p));
  const int db = event->durBefore, da = event->durAfter;
  if (g >= n) {
    *first = db != 0 ? g : 0;
  } else {
    *first = g >= 0 && db != 0 ? g : 0;
  }
  if (g < 0) {
    *last = da != 0 ? g : n - 1;
  } else {
    *last = g < n && da != 0 ? g : n - 1;
  }
  *rawFirst = *rawLast = g;
  return 0;
}

int evramp(double value, int kind, const eventDefinition* event,
           const eventDefinition* key, const eventTimeIndex* index,
           double* values) {
  if (kind != kTimeObs && obsIndex(index)) return 0;
  placed w;
  const int placing = placeOccurrence(value, kind, event, key, index, true, &w);
  if (placing >= 0) return placing;
  const std::int64_t n = index->count;
  const int db = event->durBefore, da = event->durAfter;
  const bool decayBefore = event->slopeBefore == kSlopeDecay;
  const bool decayAfter = event->slopeAfter == kSlopeDecay;
  // At least 1, so that a window of a single observation does not divide by zero.
  const double D = static_cast<double>(std::max<std::int64_t>(1, w.u - w.s));
  const double bl = db != 0 ? static_cast<double>(w.Q - w.s) : 0;
  const double al = da != 0 ? static_cast<double>(w.u - w.Q) : 0;
  // A side without a length borrows that of the other side, so the transition keeps the same
  // steepness across the reference.
  const double before = bl != 0 ? bl : al, after = al != 0 ? al : bl;
  // The part of the value reached at an observation. With s = 4 and u = 8 a rising ramp gives 0,
  // 0.5 and 1 at 4, 6 and 8, and a falling one the reverse. Mixed slopes give a peak of 1 at Q or
  // a low of 0 there. On unbounded sides the line simply continues, so results outside 0..1 are
  // possible.
  auto fraction = [&](std::int64_t i) -> double {
    const double fi = static_cast<double>(i);
    const double q = static_cast<double>(w.Q);
    if (!decayBefore && !decayAfter) return (fi - static_cast<double>(w.s)) / D;
    if (decayBefore && decayAfter) return (static_cast<double>(w.u) - fi) / D;
    if (!decayBefore) {
      // No length on either side: the line falls by one per observation on both sides of Q.
      if (bl == 0 && al == 0) return -std::fabs(fi - q);
      return i <= w.Q ? 1 - (q - fi) / before : 1 - (fi - q) / after;
    }
    return i <= w.Q ? (q - fi) / (before != 0 ? before : 1)
                    : (fi - q) / (after != 0 ? after : 1);
  };
  const double x = event->value;
  const bool ramp = event->type == kShapeRamp;
  int status = 0;
  // A bounded RAMP that starts at its full value holds that value for the observations before the
  // window. For a falling ramp with s = 4 and u = 8, fraction(4) is 4/4, so observations 0 to 3
  // receive x.
  if (ramp && db >= 1 && w.s > 0 && fraction(w.s) == 1)
    for (std::int64_t i = 0; i <= std::min<std::int64_t>(w.s - 1, n - 1); ++i)
      values[i] = evrule(values[i], x, event->rule, &status);
  for (std::int64_t i = std::max<std::int64_t>(w.F, 0);
       i <= std::min<std::int64_t>(w.L, n - 1); ++i)
    values[i] = evrule(values[i], x * fraction(i), event->rule, &status);
  // The same on the other side: a rising ramp that ends at 8 gives x to observation 9 and those
  // after it. A TEMPRAMP fails the ramp test and gets no such extension.
  if (ramp && da >= 1 && w.u < n - 1 && fraction(w.u) == 1)
    for (std::int64_t i = std::max<std::int64_t>(w.u + 1, 0); i < n; ++i)
      values[i] = evrule(values[i], x, event->rule, &status);
  return status;
}

}  // namespace zov
