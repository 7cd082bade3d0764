// Small primitives: integer max/min, the arc cosine and its domain error,
// the raise of floating-point conditions, wide texts, loggers, buffer
// helpers.
#include "common/primitives.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "host/core/testing.h"
#include "zov/nonlocal.h"

namespace zov {
namespace {

using host::testing::liveHost;
constexpr double kPi = std::numbers::pi;

TEST(Primitives, MaxMin) {
  EXPECT_EQ(imax(3, 3), 3);
  EXPECT_EQ(imax(-1, 2), 2);
  EXPECT_EQ(imin(INT_MIN, 0), INT_MIN);
  EXPECT_EQ(imin(4, 4), 4);
}

TEST(Primitives, ArcCosine) {
  struct Case {
    double x, expected, tolerance;
  };
  // Exact values: acos(1)=0, acos(-1)=pi, acos(0)=pi/2, acos(0.5)=pi/3;
  // below 2.3e-10, acos(x) = pi/2 - x to double precision.  Other rows:
  // python3 math.acos.
  const Case cases[] = {
      {1.0, 0.0, 0.0},
      {-1.0, kPi, 1e-15},
      {0.0, kPi / 2, 0.0},
      {-0.0, kPi / 2, 0.0},
      {0.5, kPi / 3, 1e-15},
      {-0.5, 2 * kPi / 3, 1e-15},
      {1e-12, kPi / 2 - 1e-12, 1e-15},
      {0.5000001, 1.0471974357265401, 1e-15},    // math.acos(0.5000001)
      {0.3, 1.2661036727794992, 1e-15},          // math.acos(0.3)
      {0.9, 0.45102681179626236, 1e-15},         // math.acos(0.9)
      {-0.7, 2.3461938234056494, 1e-15},         // math.acos(-0.7)
      {0.999999, 0.0014142136802445852, 1e-15},  // math.acos(0.999999)
  };
  for (const Case& c : cases)
    EXPECT_NEAR(acosx(c.x), c.expected, c.tolerance) << c.x;
  EXPECT_TRUE(std::isnan(acosx(std::nan(""))));
  // Against the library over a grid: the rational approximation is good to
  // a few units in the last place.
  for (int k = -1000; k <= 1000; ++k) {
    double x = k / 1000.0;
    EXPECT_NEAR(acosx(x), std::acos(x), 1e-15) << x;
  }
}

// A kernel condition routine that lets execution go on (as a handler that
// corrects and continues would).
int continueAfter(kernelConditionObject*, void* record, std::uint32_t code,
                  void*) {
  *static_cast<std::uint32_t*>(record) = code;
  return kConditionAccepted;
}

TEST(Primitives, DomainErrorRaisesThroughTheKernel) {
  liveHost host;
  // No handler takes it: the condition leaves where it was raised.
  try {
    acosx(1.0000001);
    FAIL() << "no condition";
  } catch (const floatingException& e) {
    EXPECT_EQ(e.code, kFloatInvalid);
  }
  // A handler that lets execution go on: acosx then gives 0.
  kernelVector* k = host.rt().kernel();
  kernelConditionObject* conditions = k->kernelConditions(k);
  std::uint32_t seen = 0;
  void* handle =
      conditions->registerHandler(conditions, &continueAfter, &seen, 0);
  EXPECT_EQ(acosx(-1.5), 0.0);
  EXPECT_EQ(seen, kFloatInvalid);
  EXPECT_EQ(fpfail(2, "exp", 800.0, 0.0, 7.0), 7.0);
  EXPECT_EQ(seen, kFloatOverflow);
  seen = 0;
  EXPECT_EQ(fpfail(3, "pow", 1.0, 2.0, 9.0), 9.0);  // kind 3 raises nothing
  EXPECT_EQ(seen, 0u);
  conditions->removeHandler(conditions, handle);
}

// A guard in the signal-extraction style: register, run, and come back
// through passOn; then clean up with trapcln.
struct guardRecord {
  std::uint32_t code = 0;
};
int acceptAndUnwind(kernelConditionObject* handler, void* record,
                    std::uint32_t code, void* extra) {
  if (code == 0 || code == 12) return kConditionDecline;
  static_cast<guardRecord*>(record)->code = code;
  handler->passOn(handler, record, code, extra);
  return kConditionAccepted;
}

int guarded(kernelVector* k, double x, double* result) {
  kernelConditionObject* conditions = k->kernelConditions(k);
  guardRecord record;
  void* handle =
      conditions->registerHandler(conditions, &acceptAndUnwind, &record, 0);
  int status = 0;
  try {
    *result = acosx(x);
  } catch (const conditionUnwind& e) {
    if (e.record != &record) throw;
    trapcln();
    status = -3;
  }
  conditions->removeHandler(conditions, handle);
  return status;
}

TEST(Primitives, GuardCatchesTheUnwind) {
  liveHost host;
  kernelVector* k = host.rt().kernel();
  double r = -1;
  EXPECT_EQ(guarded(k, 0.5, &r), 0);
  EXPECT_NEAR(r, kPi / 3, 1e-15);
  EXPECT_EQ(guarded(k, 2.0, &r), -3);
  EXPECT_EQ(trapcln(), 0);
  // The registration is gone: the next raise is not caught by the guard.
  EXPECT_THROW(acosx(2.0), floatingException);
}

TEST(Primitives, WideTextsAndLoggers) {
  EXPECT_EQ(txwlen(nullptr), 0);
  EXPECT_EQ(txwlen(u""), 0);
  EXPECT_EQ(txwlen(u"App.lum.actions"), 15);
  liveHost host;
  kernelVector* k = host.rt().kernel();
  kernelLoggerFactory* f = k->kernelLoggers(k);
  const char16_t* name = u"App.lum.actions";
  kernelLogger* logger = f->byName(f, name, txwlen(name));
  ASSERT_NE(logger, nullptr);
  kernelLogRecord* record =
      logfmtw(logger, u">> %d %3d %7.4f %7.4f", 0, 3, 12, 0.5, -1.25);
  ASSERT_NE(record, nullptr);
  logger->ops->write(logger, 3, 0, 0, 0, "", "qzoqa2/src/seasigex", 25, record,
                     0);
  EXPECT_EQ(host.log().back(), "[App.lum.actions] >> 3  12  0.5000 -1.2500");
}

TEST(Primitives, Buffers) {
  EXPECT_EQ(szlen(nullptr), 0u);
  EXPECT_EQ(szlen("abc"), 3u);
  char d[8] = "xxxxxxx";
  szcopy("hi", d);
  EXPECT_STREQ(d, "hi");
  szcopy(nullptr, d);
  EXPECT_STREQ(d, "");
  char16_t w[4] = {1, 1, 1, 1};
  wzcopy(u"ab", w);
  EXPECT_EQ(w[1], u'b');
  EXPECT_EQ(w[2], 0);
  char up[] = "aZ9_q";
  mbupper(up, 5);
  EXPECT_STREQ(up, "AZ9_Q");
  mblower(up, 5);
  EXPECT_STREQ(up, "az9_q");
  EXPECT_EQ(mball('a', "", 0), 1);
  EXPECT_EQ(mball('a', "aab", 3), 0);
  const std::uint16_t ws[3] = {7, 7, 8};
  EXPECT_EQ(mwall(7, ws, 2), 1);
  EXPECT_EQ(mwall(7, ws, 3), 0);
  EXPECT_EQ(mwskip(ws, 3, 7), 2);
  EXPECT_EQ(mwskip(ws, 2, 7), -1);
  std::uint16_t wf[3];
  mwfill(wf, 9, 3);
  EXPECT_EQ(mwcmp(wf, ws, 3), 1);
  char f[4];
  mbfill(f, '-', 4);
  EXPECT_EQ(mbcmp(f, "----", 4), 0);
  EXPECT_EQ(mbcmp("\x80", "\x7F", 1), 1);  // unsigned
  EXPECT_EQ(mbcmp("a", "b", 1), -1);
  char mv[] = "abcdef";
  mbmove(mv, mv + 2, 4);
  EXPECT_STREQ(mv, "ababcd");
  char cp[4] = {};
  mbcopy("xyz", cp, 3);
  EXPECT_STREQ(cp, "xyz");
  EXPECT_EQ(mbfind("abc", 3, 'c'), 2);
  EXPECT_EQ(mbfind("abc", 0, 'a'), -1);
  EXPECT_EQ(mbfind(nullptr, 3, 'a'), -1);
  EXPECT_EQ(mbskip("aaa", 3, 'a'), -1);
  EXPECT_EQ(mbskip("aab", 3, 'a'), 2);
  const double dot = std::bit_cast<double>(0xFFFFD10000000000ull);
  const double vals[3] = {1.0, std::nan(""), dot};
  EXPECT_EQ(anymiss(vals, 2), 0);  // a plain NaN is not a missing value
  EXPECT_EQ(anymiss(vals, 3), 1);
  EXPECT_EQ(noHostCall(), 0);
}

}  // namespace
}  // namespace zov
