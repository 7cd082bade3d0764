// Vector kernels: stride rules, counts of zero or less, missing values and
// the Euclidean norm.  Expected values are worked by hand in the comments.
#include "numeric/vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/missing.h"

namespace zov {
namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

std::vector<double> iota10() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

TEST(StepCopy, PositiveAndNegativeStepsVisitTheirOwnPositions) {
  struct Case {
    int step;
    std::vector<int> visited;  // 1-based positions copied
  };
  const Case cases[] = {
      {3, {1, 4, 7, 10}},
      {-3, {10, 7, 4, 1}},
      {-4, {10, 6, 2}},
      {4, {1, 5, 9}},
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const std::vector<double> src = iota10();
    std::vector<double> dst(10, 0.0);
    stepcpd(src.data(), 10, c.step, dst.data());
    std::vector<std::int32_t> isrc(10), idst(10, 0);
    for (int i = 0; i < 10; ++i) isrc[i] = 100 + i;
    stepcpi(isrc.data(), 10, c.step, idst.data());
    std::vector<std::uint32_t> lsrc(10, 7u), ldst(10, 0u);
    stepcpl(lsrc.data(), 10, c.step, ldst.data());
    for (int i = 1; i <= 10; ++i) {
      const bool copied =
          std::find(c.visited.begin(), c.visited.end(), i) != c.visited.end();
      EXPECT_EQ(dst[i - 1], copied ? i : 0.0) << i;
      EXPECT_EQ(idst[i - 1], copied ? 99 + i : 0) << i;
      EXPECT_EQ(ldst[i - 1], copied ? 7u : 0u) << i;
    }
  }
  std::vector<double> dst(3, -1);
  const std::vector<double> src = {1, 2, 3};
  stepcpd(src.data(), 0, 1, dst.data());
  stepcpd(src.data(), -2, -1, dst.data());
  EXPECT_EQ(dst, std::vector<double>(3, -1));
}

TEST(PairedStrides, FarEndRuleForNegativeStrides) {
  // strdcpy with incx = -2, incy = 1, n = 3 over x = 1..10: element k of x
  // is x(1 + (3-1-k) 2) = x(5), x(3), x(1).
  const std::vector<double> x = iota10();
  std::vector<double> y(3, 0);
  strdcpy(3, x.data(), -2, y.data(), 1);
  EXPECT_EQ(y, (std::vector<double>{5, 3, 1}));
  // Both negative: the same pairs as both positive.
  std::vector<double> y2(5, 0);
  strdcpy(5, x.data(), -2, y2.data(), -1);
  EXPECT_EQ(y2, (std::vector<double>{1, 3, 5, 7, 9}));
  // A zero stride reads x(1) every time.
  std::vector<double> y3(4, 0);
  strdcpy(4, x.data() + 6, 0, y3.data(), 1);
  EXPECT_EQ(y3, (std::vector<double>{7, 7, 7, 7}));

  // addscl with incx = -1, incy = 1, n = 3 adds a x(3), a x(2), a x(1) to
  // y(1), y(2), y(3): y = (10, 20, 30) + 2 (3, 2, 1) = (16, 24, 32).
  std::vector<double> ya = {10, 20, 30};
  addscl(3, 2.0, x.data(), -1, ya.data(), 1);
  EXPECT_EQ(ya, (std::vector<double>{16, 24, 32}));
  // Unit strides over 7 elements: y + 0.5 x.
  std::vector<double> yb(7, 1.0);
  addscl(7, 0.5, x.data(), 1, yb.data(), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(yb[i], 1.0 + 0.5 * (i + 1));
  // a zero by dbleq, or n <= 0: nothing.
  std::vector<double> yc = {1, 2, 3};
  addscl(3, 1e-21, x.data(), 1, yc.data(), 1);
  addscl(0, 5.0, x.data(), 1, yc.data(), 1);
  addscl(-1, 5.0, x.data(), 1, yc.data(), 1);
  EXPECT_EQ(yc, (std::vector<double>{1, 2, 3}));

  // dotprd: 1*1 + 2*2 + ... + 6*6 = 91 (unit strides); with stride -1 on x
  // and 1 on y over 3: x(3) y(1) + x(2) y(2) + x(1) y(3) = 3 + 4 + 3 = 10;
  // zero strides: n x(1) y(1).
  EXPECT_EQ(dotprd(6, x.data(), 1, x.data(), 1), 91.0);
  EXPECT_EQ(dotprd(3, x.data(), -1, x.data(), 1), 10.0);
  EXPECT_EQ(dotprd(5, x.data() + 2, 0, x.data() + 3, 0), 5 * 3 * 4.0);
  EXPECT_EQ(dotprd(0, x.data(), 1, x.data(), 1), 0.0);
  EXPECT_EQ(dotprd(-3, x.data(), 1, x.data(), 1), 0.0);
}

TEST(OffsetAndSingleStride, PositionsAsGiven) {
  // offcpy: dst(j0 + k incy) := src(i0 + k incx), here i0 = 9, incx = -3,
  // j0 = 1, incy = 2: dst(1) = 9, dst(3) = 6, dst(5) = 3.
  const std::vector<double> x = iota10();
  std::vector<double> d(6, 0);
  offcpy(x.data(), 3, -3, 9, 2, 1, d.data());
  EXPECT_EQ(d, (std::vector<double>{9, 0, 6, 0, 3, 0}));
  // sclstr with stride 3 over n = 3: positions 1, 4, 7; stride 0 nothing.
  std::vector<double> y = iota10();
  sclstr(3, -1.0, y.data(), 3);
  sclstr(3, 100.0, y.data(), 0);
  EXPECT_EQ(y, (std::vector<double>{-1, 2, 3, -4, 5, 6, -7, 8, 9, 10}));
}

TEST(MissingAware, AddsclmAndSclvecm) {
  const double m = kMissing, a_ = missval('A');
  // Unit strides, a = 2, x = (1, ., 3), y = (., 5, 6) -> (. kept, ., 12).
  std::vector<double> x = {1, m, 3}, y = {a_, 5, 6};
  addsclm(3, 2.0, x.data(), 1, y.data(), 1);
  EXPECT_EQ(bits(y[0]), bits(a_));
  EXPECT_EQ(bits(y[1]), bits(kMissing));
  EXPECT_EQ(y[2], 12.0);
  // A missing a makes every element the ordinary missing value.
  std::vector<double> z = {1, 2, 3};
  addsclm(3, a_, x.data(), 1, z.data(), 1);
  for (double v : z) EXPECT_EQ(bits(v), bits(kMissing));
  // Other strides: missing targets skipped, others by the arithmetic.
  std::vector<double> w = {1, a_, 3};
  const std::vector<double> xs = {1, 1, 1};
  addsclm(3, 1.0, xs.data(), -1, w.data(), 1);
  EXPECT_EQ(w[0], 2.0);
  EXPECT_EQ(bits(w[1]), bits(a_));
  EXPECT_EQ(w[2], 4.0);

  std::vector<double> s = {1, a_};
  sclvecm(2.0, 2, s.data());
  EXPECT_EQ(s[0], 2.0);
  EXPECT_EQ(bits(s[1]), bits(a_));
  sclvecm(kMissing, 2, s.data());
  EXPECT_EQ(bits(s[0]), bits(kMissing));
  EXPECT_EQ(bits(s[1]), bits(kMissing));
  std::vector<double> t = {1, 2};
  sclvec(3.0, 2, t.data());
  EXPECT_EQ(t, (std::vector<double>{3, 6}));
}

TEST(VecArith, OperationsAndBadOperands) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x = {6, 6, 6, 6, 6, inf, missval('B'), 6};
  const std::vector<double> y = {3, 3, 3, 3, 0, 1, 1, 3};
  struct Case {
    int op;
    double expected;  // for element 1
  };
  const Case cases[] = {{1, 9}, {2, 3}, {3, 18}, {4, 2}};
  for (const Case& c : cases) {
    std::vector<double> z(8, -1);
    vecarith(c.op, x.data(), y.data(), 8, z.data());
    EXPECT_EQ(z[0], c.expected) << c.op;
    EXPECT_EQ(bits(z[5]), bits(kMissing)) << c.op;  // infinite operand
    EXPECT_EQ(bits(z[6]), bits(kMissing)) << c.op;  // missing operand
    if (c.op == 4) {
      EXPECT_EQ(bits(z[4]), bits(kMissing));  // divisor 0
    }
  }
  std::vector<double> z(8, -1);
  vecarith(5, x.data(), y.data(), 8, z.data());
  EXPECT_EQ(z[0], -1.0);  // unknown op leaves z alone
  EXPECT_EQ(bits(z[5]), bits(kMissing));
}

TEST(SumsFillsAndExtremes, RangesAndMeans) {
  const std::vector<double> x = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10};
  EXPECT_EQ(sumspan(x.data(), 2, 4), -3.0);
  EXPECT_EQ(sumspan(x.data(), 5, 4), 0.0);
  // x(1), x(4), x(7), x(10) = 1, -4, 7, -10: sum -6, mean -1.5, mean
  // absolute 5.5; the same elements with first 10, last 1, step -3.
  EXPECT_EQ(sumsub(x.data(), 1, 10, 3, 0), -6.0);
  EXPECT_EQ(sumsub(x.data(), 1, 10, 3, 1), -1.5);
  EXPECT_EQ(sumsub(x.data(), 1, 10, 3, 2), 5.5);
  EXPECT_EQ(sumsub(x.data(), 10, 1, -3, 1), -1.5);
  // first 1, last 9, step 3: 1, 4, 7 -> divisor (9-1)/3 + 1 = 3.
  EXPECT_EQ(sumsub(x.data(), 1, 9, 3, 1), (1 - 4 + 7) / 3.0);

  double out = 5;
  vecmax(x.data(), 10, out);
  EXPECT_EQ(out, 9.0);
  vecmin(x.data(), 10, out);
  EXPECT_EQ(out, -10.0);
  vecmax(x.data(), 0, out);
  EXPECT_EQ(out, 0.0);
  out = 5;
  vecmin(x.data(), -1, out);
  EXPECT_EQ(out, 0.0);

  std::vector<double> d(4, 1);
  filldbl(2.5, 3, d.data());
  EXPECT_EQ(d, (std::vector<double>{2.5, 2.5, 2.5, 1}));
  std::vector<std::int32_t> i(3, 1);
  fillint(-7, 2, i.data());
  fillint(9, 0, i.data());
  EXPECT_EQ(i, (std::vector<std::int32_t>{-7, -7, 1}));
  char c[4] = {'a', 'b', 'c', 'd'};
  fillchr('x', 3, c);
  EXPECT_EQ(std::string(c, 4), "xxxd");
}

TEST(Cpyblk, ColumnMajorBlock) {
  // a is 4 x 3 column-major with a(r, c) = 10 r + c.  Rows 2..3 of columns
  // 2..3: b = (22, 32, 23, 33).
  std::vector<double> a(12);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 4; ++r) a[(c - 1) * 4 + r - 1] = 10 * r + c;
  std::vector<double> b(4, 0);
  cpyblk(a.data(), 4, 2, 3, 2, 3, b.data());
  EXPECT_EQ(b, (std::vector<double>{22, 32, 23, 33}));
  std::vector<double> e(2, -1);
  cpyblk(a.data(), 4, 3, 2, 1, 1, e.data());  // j2 < j1
  cpyblk(a.data(), 4, 1, 1, 3, 2, e.data());  // i2 < i1
  EXPECT_EQ(e, (std::vector<double>{-1, -1}));
}

TEST(Winfrac, HolidayWindowShares) {
  EXPECT_EQ(winfrac(8, 3, 1, 0), 0.375);
  EXPECT_EQ(winfrac(8, 3, 0, 0), -0.625);
  EXPECT_EQ(winfrac(8, 8, 0, 0), 0.0);
  EXPECT_EQ(winfrac(8, 3, 1, 1), 1.0);
  EXPECT_EQ(winfrac(8, 8, 1, 0), 1.0);
}

TEST(Eucnorm, NoOverflowNoUnderflowAndOrderFree) {
  const std::vector<double> v34 = {3, 4};
  EXPECT_EQ(eucnorm(2, v34.data()), 5.0);
  const std::vector<double> big = {1e200, 1e200};
  EXPECT_NEAR(eucnorm(2, big.data()), std::sqrt(2.0) * 1e200, 1e185);
  // Tiny components: 2e-25 sqrt(1.25) = sqrt(5) e-25 in either order.
  const std::vector<double> t1 = {1e-25, 2e-25}, t2 = {2e-25, 1e-25};
  EXPECT_NEAR(eucnorm(2, t1.data()), 2.2360679774997897e-25, 1e-40);
  EXPECT_NEAR(eucnorm(2, t2.data()), 2.2360679774997897e-25, 1e-40);
  // Mixed: sqrt(3^2 + 4^2 + (1e-30)^2) = 5; sqrt(1e300^2 + 1) = 1e300.
  const std::vector<double> mixed = {3, 1e-30, 4};
  EXPECT_EQ(eucnorm(3, mixed.data()), 5.0);
  const std::vector<double> huge = {1e300, 1, -1e300};
  EXPECT_NEAR(eucnorm(3, huge.data()), std::sqrt(2.0) * 1e300, 1e285);
  // All tiny but mixed with zeros, and all zero.
  const std::vector<double> tz = {0, 3e-21, 0, 4e-21};
  EXPECT_NEAR(eucnorm(4, tz.data()), 5e-21, 1e-36);
  const std::vector<double> zeros(5, 0.0);
  EXPECT_EQ(eucnorm(5, zeros.data()), 0.0);
  // A sum of squares of middle components below the zero tolerance still
  // counts beside a tiny component: the norm is that of the larger one.
  const std::vector<double> midAndTiny = {1e-12, 1e-21};
  EXPECT_NEAR(eucnorm(2, midAndTiny.data()), 1e-12, 1e-27);
  EXPECT_EQ(eucnorm(0, v34.data()), 0.0);
  EXPECT_EQ(eucnorm(-2, v34.data()), 0.0);
  // Components all between the limits take the plain sum of squares; one
  // beyond them (NaN, the 1e300 above) takes the scaled sums.
  std::vector<double> mid(37);
  double squares = 0;
  for (std::size_t i = 0; i < mid.size(); ++i) {
    mid[i] = (i % 3 == 0 ? -1.0 : 1.0) * (0.37 + 0.91 * static_cast<double>(i));
    squares += mid[i] * mid[i];
  }
  EXPECT_EQ(eucnorm(37, mid.data()), std::sqrt(squares));
  mid[20] = std::nan("");
  EXPECT_TRUE(std::isnan(eucnorm(37, mid.data())));
}

}  // namespace
}  // namespace zov
