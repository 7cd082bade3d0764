// Merging rules, timing positions and the shapes of simple events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "event/event.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "numeric/missing.h"

namespace zov {
namespace {

// Checks three layers of the event code against hand-worked tables: the rules that merge two
// values, the mapping of a timing value to a position on a time index, and the shapes that write a
// definition's values into a series. The layers build on one another, since a shape places its
// timing on the index and then merges its terms into the cells by the definition's rule. The shape
// tests go through run, which starts from a series of missing cells, so a cell still missing
// afterwards was not written. Tests that parse intervals need the live host of the EventPlace
// fixture.
constexpr double kBig = std::numeric_limits<double>::max();
// Used both as a missing operand and as the expected content of an unwritten cell. It is matched
// bit for bit by sameValue, so a different non-finite value does not pass for it.
constexpr double U = kMissing;  // untouched by the shape

// Missing values are compared by their bits because a NaN is unequal even to itself. Finite values
// may differ by 1e-12, taken relative to b once its magnitude exceeds 1, so results near zero get
// an absolute tolerance.
bool sameValue(double a, double b) {
  if (notFinite(a) || notFinite(b)) return doubleBits(a) == doubleBits(b);
  return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
}

// Runs each row through evrule and evrulev and expects them to differ in two ways. With a missing
// operand their results can differ, and with an invalid rule evrule still returns the present
// operand with status 0, while evrulev returns 14.
TEST(EventRule, PairAndArrayForms) {
  struct Case {
    double a, b;
    int rule;
    double pair;
    int status;
    double array;  // the array form's result
  };
  // Overflow is clamped to the largest double with its sign: 1e200 * -1e200 gives -kBig, not minus
  // infinity. kRuleMinNz ignores a zero when the other operand is nonzero, so {3, 0} gives 3, yet
  // {0, 0} gives 0. kRuleMinMag compares magnitudes but returns the signed operand, so {-1, 2}
  // gives -1, and the tie {-2, 2} gives 2.
  const Case cases[] = {
      {U, 3.0, 9, 3.0, 0, 3.0},  // missing before the rule test
      {2.0, 3.0, 9, U, 14, U},
      {U, U, 1, U, 0, U},
      {kBig, 1e300, kRuleAdd, kBig, 0, kBig},
      {-1e308, -1e308, kRuleAdd, -kBig, 0, -kBig},
      {1e308, -1e308, kRuleAdd, 0, 0, 0},
      {1e200, -1e200, kRuleMult, -kBig, 0, -kBig},
      {0.5, 1e308, kRuleMult, 5e307, 0, 5e307},
      {0, -2, kRuleMinNz, -2, 0, -2},
      {3, 0, kRuleMinNz, 3, 0, 3},
      {0, 0, kRuleMinNz, 0, 0, 0},
      {4, -1, kRuleMinNz, -1, 0, -1},
      {-2, 2, kRuleMinMag, 2, 0, 2},
      {-1, 2, kRuleMinMag, -1, 0, -1},
      {3, -1, kRuleAnd, 1, 0, 1},
      {0, -0.0, kRuleOr, 0, 0, 0},
      {2, 5, kRuleMax, 5, 0, 5},
      {2, 5, kRuleMin, 2, 0, 2},
      // A missing operand: the pair form gives the other one for every
      // rule, the array form "." for MULT and AND and 0/1 for OR.
      {U, 5, kRuleMult, 5, 0, U},
      {5, U, kRuleAnd, 5, 0, U},
      {U, 7, kRuleOr, 7, 0, 1},
      {U, U, kRuleOr, U, 0, 0},
      {U, 4, kRuleAdd, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " rule " << c.rule);
    // Starts at a value no row expects, so a call that fails to store a status is caught.
    int status = -1;
    EXPECT_TRUE(sameValue(evrule(c.a, c.b, c.rule, &status), c.pair));
    EXPECT_EQ(status, c.status);
    // Array form, also with the result aliasing either operand.
    for (int alias = 0; alias < 3; ++alias) {
      // Fresh copies are made on each pass because an aliased call overwrites its own operand.
      double first = c.a, second = c.b, out = -7;
      double* result = alias == 0 ? &out : alias == 1 ? &first : &second;
      const int s = evrulev(&first, &second, result, 1, c.rule);
      // Rules 1 to 8 are valid. The array form rejects others even when an operand is missing, as
      // in the first row with rule 9.
      EXPECT_EQ(s, c.rule >= 1 && c.rule <= 8 ? 0 : 14);
      if (s == 0) {
        EXPECT_TRUE(sameValue(*result, c.array)) << alias;
      }
    }
  }
  double keep = 9;
  // The rule is checked even when there is nothing to merge: with count 0, rule 1 gives 0 but rule
  // 0 gives 14. The final check on keep shows that neither an empty nor a rejected call writes to
  // the result.
  EXPECT_EQ(evrulev(&keep, &keep, &keep, 0, 1), 0);
  EXPECT_EQ(evrulev(&keep, &keep, &keep, 0, 0), 14);
  EXPECT_EQ(evrulev(&keep, &keep, &keep, 1, 0), 14);
  EXPECT_EQ(keep, 9);
}

TEST(EventRule, LongArraysKeepMissingAndClampRules) {
  // Blocks with and without a missing operand or an overflowing sum.
  std::vector<double> a(600, 1.0), b(600, 2.0);
  // The special cells sit early, in the middle and at the very last index, so both whole blocks
  // and the tail of the array are exercised. The result is written back over a.
  a[10] = kBig;
  b[10] = kBig;
  a[300] = U;
  b[599] = U;
  EXPECT_EQ(evrulev(a.data(), b.data(), a.data(), 600, kRuleAdd), 0);
  for (std::size_t i = 0; i < 600; ++i) {
    // kBig + kBig stays at kBig, a missing operand yields the other one (2 from b at 300, 1 from a
    // at 599), and the remaining cells are 1 + 2 = 3.
    const double want = i == 10 ? kBig : i == 300 ? 2.0 : i == 599 ? 1.0 : 3.0;
    EXPECT_EQ(a[i], want) << i;
  }
}

// Swapping the operands must not change the result, and extreme pairs such as 1e308 with 1e308
// must stay finite under addition and multiplication. kRuleMinMag is not in the list; the table
// above covers it.
TEST(EventRule, CommutativeOnPresentOperands) {
  const double values[] = {-3, -1, 0, 0.5, 2, 1e308, -1e308};
  for (int rule :
       {kRuleAdd, kRuleMax, kRuleMin, kRuleMinNz, kRuleMult, kRuleAnd, kRuleOr})
    for (double a : values)
      for (double b : values) {
        int s1 = 0, s2 = 0;
        const double ab = evrule(a, b, rule, &s1), ba = evrule(b, a, rule, &s2);
        EXPECT_TRUE(sameValue(ab, ba)) << rule << " " << a << " " << b;
        EXPECT_TRUE(std::isfinite(ab));
      }
}

// Dated intervals step through the host's calendar services.
class EventPlace : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so the host is up before the body runs and is
  // torn down after it.
  host::testing::liveHost host{&host::installAllServices};
};

// A monthly index from January 2000 (day 14610), or another interval.
eventTimeIndex makeIndex(const char* interval, double first, std::int64_t n) {
  eventTimeIndex index;
  zintprs(interval, -1, &index.interval.interval);
  // The start is in the interval's own unit: days for MONTH and DAY, seconds for HOUR, and an
  // observation number for OBS.
  index.first = first;
  index.count = n;
  return index;
}

// A resolved definition with the given shape attributes.
eventDefinition makeEvent(int type, int db, int da, int shift = 0,
                          int slopeBefore = kSlopeGrowth,
                          int slopeAfter = kSlopeGrowth, double value = 1,
                          const char* pulse = nullptr) {
  eventDefinition d;
  d.type = type;
  d.value = value;
  // Adding to a missing cell yields the added term, so on an untouched series the result is the
  // shape itself.
  d.rule = kRuleAdd;
  d.durBefore = db;
  d.durAfter = da;
  d.shift = shift;
  d.slopeBefore = slopeBefore;
  d.slopeAfter = slopeAfter;
  // Each TC step away from the peak therefore halves the value, which keeps the expected numbers
  // exact in binary.
  d.tcParm = 0.5;
  if (pulse != nullptr) {
    d.g.pulseGiven = 1;
    zintprs(pulse, -1, &d.g.pulseInterval);
    // The shapes are handed this definition directly, so the pulse is set both as the given option
    // and as the resolved value.
    d.pulse = d.g.pulseInterval;
  }
  return d;
}

// A code of 0 or more is the zero-based position. The negative codes are -1 for a value that is
// missing or cannot be mapped, -2 for before the start, -3 for past the end and -4 for a timing
// that cannot be placed on this index. For -2 and -3 the raw position keeps the signed offset,
// which shapes starting outside the series need; for -1 and -4 it is 0.
TEST_F(EventPlace, PositionCodesAndRawPositions) {
  const eventTimeIndex month = makeIndex("MONTH", 14610, 12);
  const eventTimeIndex day = makeIndex("DAY", 14610, 31);
  eventTimeIndex noBase = month;
  noBase.first = kMissing;
  // This is 1 February 2000, so with the fallback as base, day 14610 falls one month before the
  // start: code -2, raw -1.
  double fallback = 14610 + 31;
  eventTimeIndex withFallback = noBase;
  withFallback.fallbackFirst = &fallback;
  struct Case {
    const eventTimeIndex* index;
    double value;
    int kind;
    std::int64_t code, raw;
  };
  const Case cases[] = {
      {&month, 14610 + 45, kTimeDate, 1, 1},     // 15 Feb 2000
      {&month, 14610 - 1, kTimeDate, -2, -1},    // 31 Dec 1999
      {&month, 14610 + 366, kTimeDate, -3, 12},  // 1 Jan 2001
      {&month, 1, kTimeObs, 0, 0},
      {&month, 0, kTimeObs, -2, -1},
      {&month, 13, kTimeObs, -3, 12},
      {&month, kMissing, kTimeDate, -1, 0},
      {&month, kMissing, kTimeObs, -1, 0},
      {&noBase, 14610, kTimeDate, -4, 0},
      {&withFallback, 14610, kTimeDate, -2, -1},
      {&day, (14610 + 3) * 86400.0 + 5, kTimeDatetime, 3, 3},
      // An observation number beyond any count cannot be mapped; a kind
      // with no rule of its own (a time of day) is not placed.
      {&month, 1e19, kTimeObs, -1, 0},
      {&month, 14610, kTimeOfDay, -4, 0},
  };
  for (const Case& c : cases) {
    // No row expects 99, so the rows with raw 0 prove that the position is stored even when the
    // code is -1 or -4.
    std::int64_t raw = 99;
    EXPECT_EQ(evtmpos(c.value, c.kind, c.index, &raw), c.code) << c.value;
    EXPECT_EQ(raw, c.raw) << c.value;
  }
  // A date on a datetime index is turned into seconds.
  const eventTimeIndex hours = makeIndex("HOUR", 14610 * 86400.0, 48);
  // Day 14611 is one day after the base, hence position 24 on the hourly index.
  std::int64_t raw = 0;
  EXPECT_EQ(evtmpos(14611, kTimeDate, &hours, &raw), 24);
}

// A shift by a pulse of observations on a monthly index moves the
// reference by months (OBS3: three months per step), as the window does.
TEST_F(EventPlace, ObservationPulseShiftsByThePeriods) {
  const eventTimeIndex month = makeIndex("MONTH", 14610, 24);
  // The shift of 1 counts pulses of three periods, so the position is 1 + 1 * 3 = 4; counting
  // plain periods would give 2.
  const eventDefinition d = makeEvent(6, 0, 0, 1, kSlopeGrowth, kSlopeGrowth,
                                      1, "OBS3");
  std::int64_t code = 0;
  double time = 0;
  // 15 Feb 2000 (observation 1) shifted by one step of three months.
  EXPECT_EQ(evrefpos(&d, nullptr, 14610 + 45, kTimeDate, &month, &code, &time),
            4);
  EXPECT_EQ(code, 4);
}

// The values a shape writes into 12 untouched observations.
using Shape = int (*)(double, int, const eventDefinition*,
                      const eventDefinition*, const eventTimeIndex*, double*);

// Timings are observation numbers by default, so timing 6 means index 5. The shape's status is
// dropped unless the caller passes a pointer for it.
std::vector<double> run(Shape shape, const eventDefinition& d, double timing,
                        int kind = kTimeObs, std::int64_t n = 12,
                        const eventDefinition* key = nullptr,
                        int* status = nullptr) {
  const eventTimeIndex index = makeIndex("MONTH", 14610, n);
  std::vector<double> v(static_cast<std::size_t>(n), U);
  const int s = shape(timing, kind, &d, key, &index, v.data());
  if (status != nullptr) *status = s;
  return v;
}

// Fits evtrend to the Shape signature by deriving its extra degree argument from the type: 6, 7
// and 8 become 1, 2 and 3. Other types must not be passed.
int trend1(double t, int k, const eventDefinition* d,
           const eventDefinition* key, const eventTimeIndex* i, double* v) {
  return evtrend(t, k, d, key, d->type - 5, i, v);
}

void expectValues(const std::vector<double>& got,
                  const std::vector<double>& want, const std::string& what) {
  // A fatal assertion leaves only this helper, not the calling test; it keeps the loop from
  // indexing past the end of want.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(sameValue(got[i], want[i]))
        << what << " at " << i << ": " << got[i] << " vs " << want[i];
}

TEST_F(EventPlace, ShapeEdgeCases) {
  const int G = kSlopeGrowth, D = kSlopeDecay;
  struct Case {
    const char* what;
    Shape shape;
    eventDefinition event;
    double timing;  // observation number (1 = first)
    std::vector<double> want;
  };
  // Ramp steps. A 1/4 window has four observations and so three steps of 1/3. A 3/4 window has 3 +
  // 4 - 1 = 6 observations, since both sides count the occurrence, and so five steps of 1/5.
  const double t = 1.0 / 3, f = 0.2;
  // Both durations include the occurrence, and 0 means unbounded: a point with 3/2 at observation
  // 6 fills indexes 3 to 6. Type 3 holds its end level outside the window where type 4 leaves
  // cells untouched. Inverse and log count from the window's start, or from the first observation
  // if unbounded before. A start ahead of the series still counts: inverse at timing -1 lies at
  // index -2, so the first cell is already the third term, 1/3. TC growth-growth 1/4 peaks at the
  // window's end, so it starts at 0.5^3 = .125.
  const Case cases[] = {
      {"point",
       evpoint,
       makeEvent(1, 1, 1),
       6,
       {U, U, U, U, U, 1, U, U, U, U, U, U}},
      {"point shift 2",
       evpoint,
       makeEvent(1, 1, 1, 2),
       6,
       {U, U, U, U, U, U, U, 1, U, U, U, U}},
      {"point shift -1",
       evpoint,
       makeEvent(1, 1, 1, -1),
       6,
       {U, U, U, U, 1, U, U, U, U, U, U, U}},
      {"point durations 3/2",
       evpoint,
       makeEvent(1, 3, 2),
       6,
       {U, U, U, 1, 1, 1, 1, U, U, U, U, U}},
      {"ls",
       evpoint,
       makeEvent(2, 1, 0),
       6,
       {U, U, U, U, U, 1, 1, 1, 1, 1, 1, 1}},
      {"ls before start",
       evpoint,
       makeEvent(2, 1, 0),
       -3,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"ls after end",
       evpoint,
       makeEvent(2, 1, 0),
       20,
       {U, U, U, U, U, U, U, U, U, U, U, U}},
      {"unbounded before, after end",
       evpoint,
       makeEvent(1, 0, 1),
       20,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"linear",
       trend1,
       makeEvent(6, 0, 0),
       5,
       {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"quad",
       trend1,
       makeEvent(7, 0, 0),
       5,
       {16, 9, 4, 1, 0, 1, 4, 9, 16, 25, 36, 49}},
      {"cubic",
       trend1,
       makeEvent(8, 0, 0),
       5,
       {-64, -27, -8, -1, 0, 1, 8, 27, 64, 125, 216, 343}},
      {"linear before start",
       trend1,
       makeEvent(6, 0, 0),
       -2,
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"linear from occurrence",
       trend1,
       makeEvent(6, 1, 0),
       5,
       {U, U, U, U, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"linear shift 2",
       trend1,
       makeEvent(6, 0, 0, 2),
       1,
       {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"inverse",
       evinvlog,
       makeEvent(9, 1, 0),
       3,
       {U, U, 1, 1. / 2, 1. / 3, 1. / 4, 1. / 5, 1. / 6, 1. / 7, 1. / 8, 1. / 9,
        1. / 10}},
      {"log",
       evinvlog,
       makeEvent(10, 1, 0),
       3,
       {U, U, 0, std::log(2.), std::log(3.), std::log(4.), std::log(5.),
        std::log(6.), std::log(7.), std::log(8.), std::log(9.), std::log(10.)}},
      {"inverse durBefore 3",
       evinvlog,
       makeEvent(9, 3, 0),
       5,
       {U, U, 1, 1. / 2, 1. / 3, 1. / 4, 1. / 5, 1. / 6, 1. / 7, 1. / 8, 1. / 9,
        1. / 10}},
      {"inverse unbounded",
       evinvlog,
       makeEvent(9, 0, 0),
       5,
       {1, 1. / 2, 1. / 3, 1. / 4, 1. / 5, 1. / 6, 1. / 7, 1. / 8, 1. / 9,
        1. / 10, 1. / 11, 1. / 12}},
      {"inverse before start",
       evinvlog,
       makeEvent(9, 1, 0),
       -1,
       {1. / 3, 1. / 4, 1. / 5, 1. / 6, 1. / 7, 1. / 8, 1. / 9, 1. / 10,
        1. / 11, 1. / 12, 1. / 13, 1. / 14}},
      {"tc default",
       evtc,
       makeEvent(5, 1, 0, 0, G, D),
       5,
       {U, U, U, U, 1, .5, .25, .125, .0625, .03125, .015625, .0078125}},
      {"tc 3 before start",
       evtc,
       makeEvent(5, 1, 0, 0, G, D),
       -2,
       {.125, .0625, .03125, .015625, .0078125, .00390625, .001953125,
        .0009765625, .00048828125, .000244140625, .0001220703125,
        .00006103515625}},
      {"tc after end",
       evtc,
       makeEvent(5, 1, 0, 0, G, D),
       14,
       {U, U, U, U, U, U, U, U, U, U, U, U}},
      {"tc unbounded after end",
       evtc,
       makeEvent(5, 0, 0, 0, G, D),
       13,
       {1. / 4096, 1. / 2048, 1. / 1024, 1. / 512, 1. / 256, 1. / 128, 1. / 64,
        1. / 32, 1. / 16, 1. / 8, 1. / 4, 1. / 2}},
      {"tc 3/3 growth-decay",
       evtc,
       makeEvent(5, 3, 3, 0, G, D),
       6,
       {U, U, U, .25, .5, 1, .5, .25, U, U, U, U}},
      {"tc decay-decay 3/1",
       evtc,
       makeEvent(5, 3, 1, 0, D, D),
       6,
       {U, U, U, 1, .5, .25, U, U, U, U, U, U}},
      {"tc growth-growth 1/4",
       evtc,
       makeEvent(5, 1, 4, 0, G, G),
       6,
       {U, U, U, U, U, .125, .25, .5, 1, U, U, U}},
      {"tc decay-growth 3/5",
       evtc,
       makeEvent(5, 3, 5, 0, D, G),
       6,
       {U, U, U, .25, .125, .0625, .125, .25, .5, 1, U, U}},
      {"tc decay-decay 5/2 after end",
       evtc,
       makeEvent(5, 5, 2, 0, D, D),
       13,
       {U, U, U, U, U, U, U, U, 1, .5, .25, .125}},
      {"ramp default",
       evramp,
       makeEvent(3, 1, 0),
       6,
       {U, U, U, U, U, 0, 1, 2, 3, 4, 5, 6}},
      {"ramp 1/4",
       evramp,
       makeEvent(3, 1, 4),
       6,
       {U, U, U, U, U, 0, t, 2 * t, 1, 1, 1, 1}},
      {"tr 1/4",
       evramp,
       makeEvent(4, 1, 4),
       6,
       {U, U, U, U, U, 0, t, 2 * t, 1, U, U, U}},
      {"ramp 3/4",
       evramp,
       makeEvent(3, 3, 4),
       6,
       {U, U, U, 0, f, 2 * f, 3 * f, 4 * f, 1, 1, 1, 1}},
      {"ramp decay-decay 3/4",
       evramp,
       makeEvent(3, 3, 4, 0, D, D),
       6,
       {1, 1, 1, 1, 4 * f, 3 * f, 2 * f, f, 0, U, U, U}},
      {"ramp growth-decay 3/4",
       evramp,
       makeEvent(3, 3, 4, 0, G, D),
       6,
       {U, U, U, 0, .5, 1, 2 * t, t, 0, U, U, U}},
      {"ramp growth-decay 3/1",
       evramp,
       makeEvent(3, 3, 1, 0, G, D),
       6,
       {U, U, U, 0, .5, 1, 1, 1, 1, 1, 1, 1}},
      {"tr growth-decay 3/1",
       evramp,
       makeEvent(4, 3, 1, 0, G, D),
       6,
       {U, U, U, 0, .5, 1, U, U, U, U, U, U}},
      {"ramp decay-growth 3/4",
       evramp,
       makeEvent(3, 3, 4, 0, D, G),
       6,
       {1, 1, 1, 1, .5, 0, t, 2 * t, 1, 1, 1, 1}},
      {"ramp unbounded growth-decay",
       evramp,
       makeEvent(3, 0, 0, 0, G, D),
       6,
       {-5, -4, -3, -2, -1, 0, -1, -2, -3, -4, -5, -6}},
      {"ramp 2 before start",
       evramp,
       makeEvent(3, 3, 4),
       -1,
       {.8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"ramp decay-decay after end",
       evramp,
       makeEvent(3, 1, 3, 0, D, D),
       15,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"tr decay-decay after end",
       evramp,
       makeEvent(4, 1, 3, 0, D, D),
       15,
       {U, U, U, U, U, U, U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::vector<double> got =
        run(c.shape, c.event, c.timing, kTimeObs, 12, nullptr, &status);
    EXPECT_EQ(status, 0) << c.what;
    expectValues(got, c.want, c.what);
  }
}

TEST_F(EventPlace, ShapeFailuresAndObservationIndex) {
  const eventDefinition point = makeEvent(1, 1, 1);
  int status = 0;
  run(evpoint, point, kMissing, kTimeDate, 12, nullptr, &status);
  EXPECT_EQ(status, 15);
  // evinvlog is given type 1 here, whereas the table above uses it with types 9 and 10.
  run(evinvlog, makeEvent(1, 1, 0), 3, kTimeObs, 12, nullptr, &status);
  EXPECT_EQ(status, 21);
  // A date timing on an observation-numbered series writes nothing; an
  // observation-number timing is placed by its number.
  const eventTimeIndex obs = makeIndex("OBS", 1, 6);
  std::vector<double> v(6, U);
  // The definition has type 1, for which evinvlog returned 21 above, yet 0 is expected here: a
  // timing that cannot be placed ends the call without that error. The array is compared only
  // after the next evpoint call, which also shows that none of these four wrote to it.
  for (Shape s : {evpoint, evtc, evramp, evinvlog}) {
    EXPECT_EQ(s(14610, kTimeDate, &point, nullptr, &obs, v.data()), 0);
  }
  EXPECT_EQ(evpoint(3, kTimeObs, &point, nullptr, &obs, v.data()), 0);
  expectValues(v, {U, U, 1, U, U, U}, "obs index");
  // A date pulse on an observation-numbered series is ignored.
  const eventDefinition weekly = makeEvent(1, 1, 1, 0, 2, 2, 1, "WEEK");
  // The array still holds the earlier 1 at index 2, so this call must add just the one at index 4.
  EXPECT_EQ(evpoint(5, kTimeObs, &weekly, nullptr, &obs, v.data()), 0);
  expectValues(v, {U, U, 1, U, 1, U}, "obs index, week pulse");
  // An invalid rule: the combination status comes back.
  eventDefinition bad = point;
  bad.rule = 0;
  // The cells start at 0 rather than missing because evrule accepts a missing operand before it
  // looks at the rule, which could hide the invalid rule 0.
  std::vector<double> w(12, 0.0);
  const eventTimeIndex month = makeIndex("MONTH", 14610, 12);
  EXPECT_EQ(evpoint(2, kTimeObs, &bad, nullptr, &month, w.data()), 14);
  // TC terms beyond the largest double are clamped with the sign of x.
  double h = 0;
  // With k = 30 and direction -1 the term is 1e300 * 0.5^-30, about 1.07e309, which is above the
  // largest double of about 1.8e308.
  std::int64_t first = 0, k = 30;
  EXPECT_EQ(evtcfill(&h, 1, &first, 0, &k, 1e300, 0.5, -1, kRuleAdd), 0);
  EXPECT_EQ(h, kBig);
  // All three are reset because they are passed by address and the term is added to h: starting
  // from kBig, a clamped -kBig would sum to 0.
  h = 0, first = 0, k = 30;
  evtcfill(&h, 1, &first, 0, &k, -1e300, 0.5, -1, kRuleAdd);
  EXPECT_EQ(h, -kBig);
  first = 5;
  EXPECT_EQ(evtcfill(&h, 1, &first, 4, &k, 1, 0.5, 1, kRuleAdd), 10);
  // r = 0: every term is 0.
  eventDefinition zero = makeEvent(5, 0, 0, 0, kSlopeGrowth, kSlopeDecay);
  // The occurrence itself must also be 0, although std::pow(0, 0) is 1, and the zeros must really
  // be written, since an untouched cell would be missing.
  zero.tcParm = 0;
  expectValues(run(evtc, zero, 3), std::vector<double>(12, 0.0), "r = 0");
}

TEST_F(EventPlace, ShapeInvariants) {
  // Away from clipping: LINEAR first differences are v, QUAD second
  // differences 2v, CUBIC third differences 6v; INVERSE j*f(j) = v; LOG
  // f(j+1)-f(j) = v log((j+1)/j); TC ratio r; RAMP step v/D to v; ADD is
  // linear in v.
  for (double v : {1.0, -2.5, 7.0}) {
    const auto lin = run(trend1, makeEvent(6, 0, 0, 0, 2, 2, v), 4);
    const auto quad = run(trend1, makeEvent(7, 0, 0, 0, 2, 2, v), 4);
    const auto cub = run(trend1, makeEvent(8, 0, 0, 0, 2, 2, v), 4);
    // Timing 1 puts the occurrence at index 0, so cell i holds term j = i + 1 of the inverse and
    // log shapes.
    const auto inv = run(evinvlog, makeEvent(9, 1, 0, 0, 2, 2, v), 1);
    const auto lg = run(evinvlog, makeEvent(10, 1, 0, 0, 2, 2, v), 1);
    const auto tc = run(evtc, makeEvent(5, 1, 0, 0, 2, 1, v), 1);
    const auto ramp = run(evramp, makeEvent(3, 1, 5, 0, 2, 2, v), 3);
    // The bound keeps cub[i + 3], the furthest cell read, inside the 12 observations.
    for (std::size_t i = 0; i + 3 < 12; ++i) {
      EXPECT_NEAR(lin[i + 1] - lin[i], v, 1e-12);
      EXPECT_NEAR(quad[i + 2] - 2 * quad[i + 1] + quad[i], 2 * v, 1e-12);
      // Cubic terms reach 7 * 8^3 = 3584 here, so the tolerance is wider than for the other
      // differences.
      EXPECT_NEAR(cub[i + 3] - 3 * cub[i + 2] + 3 * cub[i + 1] - cub[i], 6 * v,
                  1e-9);
      const double j = static_cast<double>(i + 1);
      EXPECT_NEAR(j * inv[i], v, 1e-12);
      EXPECT_NEAR(lg[i + 1] - lg[i], v * std::log((j + 1) / j), 1e-12);
      EXPECT_NEAR(tc[i + 1] / tc[i], 0.5, 1e-12);
    }
    // Timing 3 with a duration of 5 spans indexes 2 to 6, which is four steps of v/4; from index 6
    // on the ramp holds v.
    for (std::size_t i = 2; i < 6; ++i)
      EXPECT_NEAR(ramp[i + 1] - ramp[i], v / 4, 1e-12);
    for (std::size_t i = 6; i < 12; ++i) EXPECT_NEAR(ramp[i], v, 1e-12);
    const auto unit = run(evramp, makeEvent(3, 1, 5, 0, 2, 2, 1), 3);
    // Indexes 0 and 1 lie before the ramp and stay missing, so comparing them with EXPECT_NEAR
    // would fail.
    for (std::size_t i = 2; i < 12; ++i)
      EXPECT_NEAR(ramp[i], v * unit[i], 1e-12);
  }
}

}  // namespace
}  // namespace zov
