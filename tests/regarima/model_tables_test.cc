// The ARIMA model tables, their indexed lists, lag polynomials, parameter
// vectors and the engine helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/engine_helpers.h"
#include "regarima/indexed_list.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

using testing::engineFixture;

std::vector<int> lagsOf(const x12MainStructure& s) {
  return {s.arimaLags + 1, s.arimaLags + s.factorPointers[s.factorCount]};
}
std::vector<int> codesOf(const x12MainStructure& s) {
  return {s.factorCodes + 1, s.factorCodes + s.factorCount + 1};
}

// ---- engine helpers -------------------------------------------------------

TEST(EngineHelpers, SmallRoutines) {
  const std::int32_t x[] = {3, -7, 7};
  int index = 0;
  std::int32_t value = 0;
  imaxabs(x, 3, index, value);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value, 7);
  imaxabs(x, 0, index, value);
  EXPECT_EQ(index, 0);

  std::int32_t y[3];
  iarrop(3, 12, x, 3, 0, y);
  EXPECT_EQ(y[1], -84);
  iarrop(4, 2, x, 3, 0, y);
  EXPECT_EQ(y[1], -3);  // truncated toward zero

  double v = 5;
  dmaxabs(nullptr, 0, v);
  EXPECT_EQ(v, 0);
  const double d[] = {-2, 0.5, 1};
  dminabs(d, 3, v);
  EXPECT_EQ(v, 0.5);

  // (1 - 0.5 B)(1 - 0.3 B^12): two factors with last lags 1 and 12.
  const std::int32_t lags[] = {0, 1, 12};
  const std::int32_t P[] = {1, 2, 3};
  std::int32_t degree = -1;
  lagdeg(lags, P, 1, 2, degree);
  EXPECT_EQ(degree, 13);
  lagdeg(lags, P, 2, 1, degree);
  EXPECT_EQ(degree, 0);
}

TEST(EngineHelpers, RevrowsInPlaceAndCopy) {
  std::vector<double> m = {1, 2, 3, 4, 5, 6};
  revrows(m.data(), 3, 2, m.data());
  EXPECT_EQ(m, (std::vector<double>{5, 6, 3, 4, 1, 2}));
  std::vector<double> out(6);
  revrows(m.data(), 3, 2, out.data());
  EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(EngineHelpers, LabelTextsCutAndPadded) {
  engineFixture f;
  const std::int32_t codes[] = {0, 1, 4};  // 637/880 and 637/883
  const std::string text = f.host.rt().messageText(637, 883, {});
  ASSERT_GT(text.size(), 10u);
  char buffer[33] = {};
  int length = 10;
  x12gtstr(f.s, 880, codes, 2, 2, buffer, length);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(0, 10));
  length = 32;
  x12gtstr(f.s, 880, codes, 2, 2, buffer, length);
  EXPECT_EQ(length, static_cast<int>(text.size()));
  EXPECT_EQ(std::string(buffer, 32), text + std::string(32 - text.size(), ' '));
  x12gtstr(f.s, 880, codes, 2, 3, buffer, length);
  EXPECT_TRUE(f.logged(803, {"x12gtstr"}));
  EXPECT_EQ(f.s.fatal, 1);
}

// ---- indexed lists --------------------------------------------------------

TEST(IndexedLists, InsertFindDelete) {
  engineFixture f;
  std::int32_t P[81], n = 0, values[81] = {};
  lstinit(80, P, n);
  EXPECT_EQ(fndint(values, P, 1, 0, 5), 0);
  EXPECT_EQ(insptr(f.s, 1, 1, 2, 80, 80, P, n), 3);
  EXPECT_TRUE(f.logged(752, {2, 0}));
  f.s.fatal = 0;
  // Items (7), (9 9), (5): appended, then (5) inserted at the front.
  const std::int32_t seven = 7, nines[] = {9, 9}, five = 5;
  insptr(f.s, 1, 1, 1, 80, 80, P, n);
  insint(f.s, &seven, 1, P, n, values);
  insptr(f.s, 1, 2, 2, 80, 80, P, n);
  insint(f.s, nines, 2, P, n, values);
  insptr(f.s, 1, 1, 1, 80, 80, P, n);
  insint(f.s, &five, 1, P, n, values);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<int>(values + 1, values + 5),
            (std::vector<int>{5, 7, 9, 9}));
  EXPECT_EQ(std::vector<int>(P, P + 4), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(fndint(values, P, 1, 3, 9), 3);
  EXPECT_EQ(fndint(values, P, 1, 2, 9), 0);  // only first slots are compared
  delint(f.s, 2, values, P, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::vector<int>(values + 1, values + 4),
            (std::vector<int>{5, 9, 9}));
  delint(f.s, 3, values, P, n);
  EXPECT_TRUE(f.logged(803, {"delint"}));
  EXPECT_EQ(n, 2);
  std::int32_t length = -1;
  f.s.fatal = 0;
  itmlen(f.s, 0, P, n, length);
  EXPECT_TRUE(f.logged(802, {0, 2}));
  EXPECT_EQ(length, -1);
}

TEST(IndexedLists, CapacitiesAtEightyItems) {
  engineFixture f;
  std::int32_t P[81], n = 0;
  lstinit(80, P, n);
  for (int i = 1; i <= 80; ++i)
    ASSERT_EQ(insptr(f.s, 1, 0, i, 80, 80, P, n), 0);
  EXPECT_EQ(insptr(f.s, 1, 0, 81, 80, 80, P, n), 1);  // 750, even of length 0
  EXPECT_TRUE(f.logged(750));
  f.s.fatal = 0;
  EXPECT_EQ(insptr(f.s, 0, 1, 80, 80, 80, P, n), 0);  // lengthening is allowed
  EXPECT_EQ(insptr(f.s, 0, 80, 80, 80, 80, P, n), 2);
  EXPECT_TRUE(f.logged(751));
}

TEST(IndexedLists, TextPoolAndPutint) {
  engineFixture f;
  char pool[21];
  std::memset(pool, ' ', 20);
  pool[20] = '\0';
  std::int32_t P[6], n = 0;
  lstinit(5, P, n);
  putstr(f.s, "LS", 1, 5, pool, P, n);
  putstr(f.s, nullptr, 2, 5, pool, P, n);
  putstr(f.s, "AO", 1, 5, pool, P, n);
  char buffer[8];
  std::int32_t length = 0;
  getstr(f.s, pool, P, n, 1, buffer, length);
  EXPECT_STREQ(buffer, "AO");
  getstr(f.s, pool, P, n, 3, buffer, length);
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(buffer, "");
  getstr(f.s, pool, P, n, 2, buffer, length);
  EXPECT_STREQ(buffer, "LS");

  struct Case {
    std::int32_t value;
    int position, size;
    const char* text;
    int next;
  };
  const Case cases[] = {
      {0, 1, 8, "0", 2}, {-45, 3, 8, "-45", 6}, {123456, 1, 8, "123456", 7}};
  for (const Case& c : cases) {
    char b[9] = "........";
    std::int32_t position = c.position;
    putint(f.s, c.value, b, position, c.size);
    EXPECT_EQ(std::string(b + c.position - 1, std::strlen(c.text)), c.text);
    EXPECT_EQ(position, c.next);
  }
  char b[9] = "........";
  std::int32_t position = 6;
  putint(f.s, 12345, b, position, 8);
  EXPECT_TRUE(f.logged(115, {12345, 3}));
  EXPECT_EQ(position, 6);
}

// ---- ARIMA model tables ---------------------------------------------------

TEST(ArimaTables, AirlineModel) {
  struct Case {
    int exactAr, exactMa, lost, presample;
  };
  const Case cases[] = {
      {0, 1, 13, 13}, {1, 1, 13, 13}, {0, 0, 13, 0}, {1, 0, 13, 13}};
  for (const Case& c : cases) {
    engineFixture f;
    f.s.exactArOption = c.exactAr;
    f.s.exactMaOption = c.exactMa;
    armaclr(f.s, f.s);
    std::int32_t ok = 0;
    armaset(f.s, f.s, f.s, f.s, 0, 1, 1, 0, 1, 1, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(codesOf(f.s), (std::vector<int>{880, 883, 882, 885}));
    EXPECT_EQ(lagsOf(f.s), (std::vector<int>{1, 12, 1, 12}));
    EXPECT_EQ(f.s.arimaCoefficients[1], 1.0);
    EXPECT_EQ(f.s.arimaFixed[2], 1);
    EXPECT_TRUE(isMissing(f.s.arimaCoefficients[3]));
    EXPECT_EQ(f.s.arimaFixed[4], 0);
    EXPECT_EQ(f.s.diffDegree, 13);
    EXPECT_EQ(f.s.maDegree, 13);
    EXPECT_EQ(f.s.arDegree, 0);
    EXPECT_STREQ(f.s.arimaText, "(0 1 1)(0 1 1)");
    EXPECT_STREQ(f.s.arimaPeriodText, "(0 1 1)(0 1 1)12");
    EXPECT_EQ(f.s.lostObservations, c.lost);
    EXPECT_EQ(f.s.exactPresample, c.presample);
    EXPECT_EQ(f.s.exactMa, c.exactMa);
    EXPECT_EQ(f.s.arimaSetCount, 1);
  }
}

TEST(ArimaTables, OrdersTextsAndDifferencing) {
  engineFixture f;
  std::int32_t ok = 0;
  armaset(f.s, f.s, f.s, f.s, 0, 0, 0, 0, 0, 0, ok);
  EXPECT_EQ(f.s.factorCount, 0);
  EXPECT_STREQ(f.s.arimaPeriodText, "(0 0 0)(0 0 0)12");
  EXPECT_EQ(f.s.arimaSetCount, 1);

  armaclr(f.s, f.s);
  armaset(f.s, f.s, f.s, f.s, 0, 2, 0, 0, 0, 0, ok);
  EXPECT_EQ(lagsOf(f.s), (std::vector<int>{1, 2}));
  EXPECT_EQ(f.s.arimaCoefficients[1], 2.0);
  EXPECT_EQ(f.s.arimaCoefficients[2], -1.0);

  armaclr(f.s, f.s);
  armaset(f.s, f.s, f.s, f.s, 2, 1, 0, 0, 1, 1, ok);
  std::int32_t o[12];
  armaord(f.s, f.s, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9],
          o[10], o[11]);
  EXPECT_EQ(std::vector<int>(o, o + 12),
            (std::vector<int>{2, 0, 1, 1, 0, 1, 13, 2, 12, 2, 1, 3}));

  armaclr(f.s, f.s);
  f.s.seasonalPeriod = 6;
  armaset(f.s, f.s, f.s, f.s, 0, 1, 1, 0, 1, 1, ok);
  EXPECT_STREQ(f.s.arimaPeriodText, "(0 1 1)(0 1 1)");
}

// armaclr zeroes the whole ARMA work area, also where it zeroes only what
// was written since it last cleared the same block: a block it has not
// cleared (filled with -1), the covariance copied into a cleared one, and
// a block in place of the cleared one.
TEST(ArimaTables, ClearingZeroesTheWorkArea) {
  engineFixture f;
  f.s.workArrayLength = 4;
  const std::size_t size = 25 * 4 + 1908;
  std::vector<double> first(size, -1.0), second(size, -1.0);
  auto allZero = [](const std::vector<double>& w) {
    for (double v : w)
      if (v != 0.0) return false;
    return true;
  };
  f.s.arimaWork = first.data();
  armaclr(f.s, f.s);
  EXPECT_TRUE(allZero(first));
  f.s.armaCovariance.assign(2 * (4 + 72), 7.0);  // two free parameters
  placeArmaCovariance(f.s, f.s);
  EXPECT_EQ(first[77], 7.0);  // through the last diagonal element
  EXPECT_EQ(first[78], 0.0);
  armaclr(f.s, f.s);
  EXPECT_TRUE(allZero(first));
  f.s.arimaWork = second.data();
  armaclr(f.s, f.s);
  EXPECT_TRUE(allZero(second));
  f.s.arimaWork = nullptr;
}

TEST(ArimaTables, Limits) {
  {
    engineFixture f;
    std::strcpy(f.s.seriesName, "sales");
    std::int32_t ok = 1;
    armaset(f.s, f.s, f.s, f.s, 37, 0, 0, 0, 0, 0, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(f.logged(1931, {37, 36}));
    EXPECT_TRUE(f.logged(25, {"X12", "sales"}));
    EXPECT_EQ(f.rc(), 1012);
    EXPECT_EQ(f.s.factorCount, 0);
    EXPECT_EQ(f.s.arimaSetCount, 0);
  }
  {
    engineFixture f;
    std::int32_t ok = 1;
    armaset(f.s, f.s, f.s, f.s, 36, 0, 0, 1, 0, 0, ok);
    EXPECT_EQ(f.s.arDegree, 48);
    EXPECT_TRUE(f.logged(31));
    EXPECT_EQ(ok, 0);
  }
  {
    engineFixture f;  // 36 + 61 + 36 = 133 slots
    std::int32_t ok = 0;
    armaset(f.s, f.s, f.s, f.s, 36, 61, 36, 0, 0, 0, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(f.s.factorPointers[f.s.factorCount] - 1, 133);
    armaclr(f.s, f.s);
    armaset(f.s, f.s, f.s, f.s, 36, 62, 36, 0, 0, 0, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(f.logged(1933, {133}));
  }
}

TEST(ArimaTables, AddfacRefusalsLeaveTablesAlone) {
  engineFixture f;
  std::int32_t ok = 0;
  armaset(f.s, f.s, f.s, f.s, 36, 60, 36, 0, 0, 0, ok);  // 132 slots
  const std::vector<int> before(f.s.factorGroups, f.s.factorGroups + 4);
  const double c[2] = {0.1, 0.2};
  const std::int32_t lags[2] = {1, 2}, fixed[2] = {0, 0};
  std::int32_t fits = 1, allFit = 1;
  addfac(f.s, f.s, 2, c, lags, fixed, 2, 1, 881, fits, allFit);
  EXPECT_EQ(fits, 0);
  EXPECT_EQ(allFit, 0);
  EXPECT_EQ(std::vector<int>(f.s.factorGroups, f.s.factorGroups + 4), before);
  std::int32_t degree = 0;
  lagdeg(f.s.arimaLags, f.s.factorPointers, f.s.factorGroups[1],
         f.s.factorGroups[2] - 1, degree);
  EXPECT_EQ(degree, 36);

  armaclr(f.s, f.s);
  for (int k = 1; k <= 9; ++k)
    addfac(f.s, f.s, 2, c, lags, fixed, 1, 1, 881, fits, allFit);
  EXPECT_EQ(f.s.factorCount, 9);
  addfac(f.s, f.s, 2, c, lags, fixed, 1, 1, 881, fits, allFit);
  EXPECT_TRUE(f.logged(751));
  EXPECT_EQ(f.s.fatal, 1);
}

TEST(ArimaTables, OrderRecordsWithLagLists) {
  engineFixture f;
  std::int32_t lags[] = {3, 1}, fixed[] = {1, 0};
  double values[] = {0.3, 0.1};
  modelOrderRecord r;
  r.p = 2;
  r.d = 1;
  r.lists[0] = {2, lags, fixed, values};
  std::int32_t ok = 0, allOk = 1;
  armaspc(f.s, f.s, f.s, f.s, ok, allOk, r);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(allOk, 1);
  EXPECT_EQ(f.s.arDegree, 3);  // the list is sorted: its last lag is 3
  EXPECT_EQ(lagsOf(f.s), (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(f.s.arimaCoefficients[2], 0.1);
  EXPECT_EQ(f.s.arimaFixed[3], 1);
  EXPECT_EQ(f.s.arimaCoefficients[3], 0.3);
  EXPECT_EQ(f.s.diffOrder, 1);
  EXPECT_STREQ(f.s.arimaPeriodText, "(2 1 0)(0 0 0)");
}

TEST(ArimaTables, OrderRecordsOfAnotherPeriod) {
  std::int32_t ok = 0, allOk = 1;
  engineFixture g;
  modelOrderRecord six;
  six.D = 1;
  six.Q = 1;
  six.P = 1;
  six.period = 6;
  armaspc(g.s, g.s, g.s, g.s, ok, allOk, six);
  EXPECT_EQ(codesOf(g.s), (std::vector<int>{886, 887, 888}));
  EXPECT_EQ(lagsOf(g.s), (std::vector<int>{6, 6, 6}));
  EXPECT_STREQ(g.s.arimaPeriodText, "(0 0 0)(1 1 1)6");
}

TEST(ArimaTables, OrderRecordRefusals) {
  std::int32_t ok = 0, allOk = 1;
  {
    engineFixture h;
    modelOrderRecord big;
    big.q = 37;
    allOk = 1;
    armaspc(h.s, h.s, h.s, h.s, ok, allOk, big);
    EXPECT_EQ(allOk, 0);
    EXPECT_TRUE(h.logged(1932, {37, 36}));
    EXPECT_EQ(h.rc(), 1012);
  }
  engineFixture conflict;
  std::strcpy(conflict.s.seriesName, "sales");
  conflict.s.seasonalRegFlag = 1;
  modelOrderRecord airline;
  airline.d = airline.D = airline.q = airline.Q = 1;
  allOk = 1;
  armaspc(conflict.s, conflict.s, conflict.s, conflict.s, ok, allOk, airline);
  EXPECT_TRUE(conflict.logged(32));
  EXPECT_TRUE(conflict.logged(25, {"X12", "sales"}));
  EXPECT_EQ(allOk, 0);
}

TEST(ArimaTables, SparseProducts) {
  const double a[] = {1.0}, b[] = {1.0, 1.0};
  const std::int32_t la[] = {1}, lb[] = {1, 12};
  double c[8];
  std::int32_t l[8], n = 0;
  lagprod(a, la, 1, b, lb, 2, 8, c, l, n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<int>(l, l + 4), (std::vector<int>{1, 2, 12, 13}));
  EXPECT_EQ(std::vector<double>(c, c + 4),
            (std::vector<double>{2.0, -1.0, 1.0, -1.0}));
  lagadd(-1.0, 12, n, c, l);  // cancels to 0 and stays
  EXPECT_EQ(n, 4);
  EXPECT_EQ(c[2], 0.0);
}

// ---- lag polynomials and parameter vectors --------------------------------

TEST(LagPolynomials, ParameterVector) {
  engineFixture f;
  std::int32_t ok = 0;
  armaset(f.s, f.s, f.s, f.s, 0, 1, 1, 0, 1, 1, ok);
  armadef(f.s);
  EXPECT_EQ(f.s.arimaCoefficients[3], 0.1);
  EXPECT_EQ(f.s.arimaCoefficients[4], 0.1);
  EXPECT_EQ(f.s.arimaCoefficients[2], 1.0);
  const double params[] = {0.4, 0.6};
  armaput(f.s, params);
  EXPECT_EQ(f.s.arimaCoefficients[3], 0.4);
  EXPECT_EQ(f.s.arimaCoefficients[4], 0.6);
}

// The starting values of a factor stay stationary (and invertible) at every
// order: up to nine open slots take 0.1, more share 0.9, so that the sum of
// the magnitudes stays below 1 (ten 0.1s would put a root at B = 1).
TEST(LagPolynomials, StartingValuesStationaryAtEveryOrder) {
  struct Case {
    int p, q;
    double arStart, maStart;
  } const cases[] = {
      {9, 1, 0.1, 0.1},      {10, 1, 0.09, 0.1},   {11, 0, 0.9 / 11, 0},
      {36, 12, 0.025, 0.075}, {1, 10, 0.1, 0.09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "p " << c.p << " q " << c.q);
    engineFixture f;
    std::int32_t ok = 0;
    armaset(f.s, f.s, f.s, f.s, c.p, 1, c.q, 0, 1, 1, ok);
    ASSERT_EQ(ok, 1);
    armadef(f.s);
    const int* G = f.s.factorGroups;
    for (int k = G[1]; k < G[3]; ++k) {
      double sum = 0;
      const int a = f.s.factorPointers[k - 1], b = f.s.factorPointers[k];
      for (int l = a; l < b; ++l) sum += std::fabs(f.s.arimaCoefficients[l]);
      EXPECT_LT(sum, 1.0) << "factor " << k;
    }
    // The first AR and the first nonseasonal MA slot follow the
    // differencing slots.
    const int ar = f.s.factorPointers[G[1] - 1];
    EXPECT_DOUBLE_EQ(f.s.arimaCoefficients[ar], c.arStart);
    if (c.q > 0) {
      const int ma = f.s.factorPointers[G[2] - 1];
      EXPECT_DOUBLE_EQ(f.s.arimaCoefficients[ma], c.maStart);
    }
  }
}

// Orders beyond the capacities of the dense arrays (p 5, q 4) leave them
// untouched and are said so; the orders still come back.
TEST(LagPolynomials, DenseArraysRefuseOrdersBeyondThem) {
  struct Case {
    int p, d, q, P, D, Q, beyond;
  } const cases[] = {
      {5, 1, 4, 0, 1, 1, 0}, {6, 1, 0, 0, 1, 1, 1}, {0, 1, 5, 0, 1, 1, 1},
      {0, 1, 1, 0, 1, 2, 0}, {12, 1, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "p " << c.p << " q " << c.q << " Q "
                                      << c.Q);
    engineFixture f;
    std::int32_t ok = 0;
    armaset(f.s, f.s, f.s, f.s, c.p, c.d, c.q, c.P, c.D, c.Q, ok);
    ASSERT_EQ(ok, 1);
    armadef(f.s);
    std::int32_t o[12];
    double ar[5], sar[61], ma[5], sma[61], maPlain[10], smaPlain[20];
    std::fill(std::begin(ar), std::end(ar), -7.0);
    std::fill(std::begin(ma), std::end(ma), -7.0);
    EXPECT_EQ(
        armapoly(f.s, f.s, f.s, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                 o[8], o[9], o[10], o[11], ar, sar, ma, sma, maPlain, smaPlain),
        c.beyond);
    EXPECT_EQ(o[0], c.p);
    EXPECT_EQ(o[4], c.q);
    EXPECT_EQ(o[5], c.Q);
    EXPECT_EQ(ar[0] == -7.0, c.beyond == 1);
  }
}

TEST(LagPolynomials, DenseArrays) {
  engineFixture f;
  std::int32_t ok = 0;
  armaset(f.s, f.s, f.s, f.s, 2, 1, 1, 0, 1, 1, ok);
  const double params[] = {0.5, -0.2, 0.3, 0.7};
  armaput(f.s, params);
  std::int32_t o[12];
  double ar[5], sar[61], ma[5], sma[61], maPlain[10], smaPlain[20];
  armapoly(f.s, f.s, f.s, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
           o[9], o[10], o[11], ar, sar, ma, sma, maPlain, smaPlain);
  EXPECT_EQ(std::vector<double>(ar, ar + 5),
            (std::vector<double>{0.5, -0.2, 0, 0, 0}));
  EXPECT_EQ(std::vector<double>(ma, ma + 5),
            (std::vector<double>{1, 0.3, 0, 0, 0}));
  EXPECT_EQ(sma[0], 1.0);
  EXPECT_EQ(sma[12], 0.7);
  EXPECT_EQ(sma[1], 0.0);
  EXPECT_EQ(maPlain[0], 0.3);
  EXPECT_EQ(smaPlain[0], 0.7);
  EXPECT_EQ(smaPlain[1], 0.0);
}

// Factors with lags left out: AR lags 1 and 3, MA lag 2, seasonal MA lag
// 24 (2 years) alone.  Each coefficient lands at its lag with 0 in the
// gaps, and the orders are the degrees 3, 2 and 2, not the slot counts.
TEST(LagPolynomials, DenseArraysKeepTheLags) {
  engineFixture f;
  std::int32_t fits = 1, allFit = 1;
  const double ar[] = {0.3, 0.2}, ma[] = {0.4}, sma[] = {0.5};
  const std::int32_t arLags[] = {1, 3}, maLags[] = {2}, smaLags[] = {24},
                     free[] = {0, 0};
  addfac(f.s, f.s, 2, ar, arLags, free, 2, 1, 881, fits, allFit);
  addfac(f.s, f.s, 3, ma, maLags, free, 1, 1, 882, fits, allFit);
  addfac(f.s, f.s, 3, sma, smaLags, free, 1, 12, 885, fits, allFit);
  ASSERT_EQ(allFit, 1);
  std::int32_t o[12];
  double a[5], sa[61], m[5], sm[61], mPlain[10], smPlain[20];
  ASSERT_EQ(
      armapoly(f.s, f.s, f.s, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
               o[8], o[9], o[10], o[11], a, sa, m, sm, mPlain, smPlain),
      0);
  EXPECT_EQ(o[0], 3);  // p
  EXPECT_EQ(o[1], 0);  // P
  EXPECT_EQ(o[4], 2);  // q
  EXPECT_EQ(o[5], 2);  // Q
  EXPECT_EQ(std::vector<double>(a, a + 5),
            (std::vector<double>{0.3, 0, 0.2, 0, 0}));
  EXPECT_EQ(std::vector<double>(m, m + 5),
            (std::vector<double>{1, 0, 0.4, 0, 0}));
  EXPECT_EQ(std::vector<double>(mPlain, mPlain + 3),
            (std::vector<double>{0, 0.4, 0}));
  EXPECT_EQ(sm[0], 1.0);
  EXPECT_EQ(sm[12], 0.0);
  EXPECT_EQ(sm[24], 0.5);
  EXPECT_EQ(std::vector<double>(smPlain, smPlain + 3),
            (std::vector<double>{0, 0.5, 0}));
}

// Factors of a model filtered over 5 interleaved columns (lags times 5):
// (1 - .4B - .2B^2 + .1B^3), a tiny coefficient, and (1 - .6B^12); runs of
// independent values, the first values (lags reaching before the start)
// and values beyond nStart.  The results must be the same to the last bit.
TEST(LagPolynomials, FastFormsAddInTheSameOrder) {
  const double coefs[] = {0, 0.4, 0.2, -0.1, 1e-160, 0.6, 0.5};
  const std::int32_t lags[] = {0, 5, 10, 15, 20, 60, 1};
  const std::int32_t P[] = {1, 5, 6, 7};
  std::vector<double> start(307);
  for (std::size_t i = 0; i < start.size(); ++i)
    start[i] = std::sin(0.37 * static_cast<double>(i) + 0.1) * 3.0;
  start[7] = 1e-170;  // a tiny value is skipped
  for (int last : {2, 3}) {
    for (int nStart : {1, 40, 307}) {
      std::vector<double> got = start, want = start;
      polydiv(nStart, coefs, lags, P, 1, last, 307, got.data());
      polydivReference(nStart, coefs, lags, P, 1, last, 307, want.data());
      EXPECT_EQ(got, want) << "polydiv " << last << " " << nStart;
    }
    std::vector<double> got = start, want = start;
    polymulf(301, coefs, lags, P, 1, last, got.data());
    polymulfReference(301, coefs, lags, P, 1, last, want.data());
    EXPECT_EQ(got, want) << "polymulf " << last;
  }
}

// The same comparison, bit by bit, for factors of one term (first order,
// seasonal, and a lag of 5 as in interleaved columns) and of two, over
// values with signed zeros, a NaN, an infinity and tiny values: a skipped
// term must leave a value exactly as it is, -0.0 included.  A first factor
// with lags rising up to 4 is filtered together with the factor after it:
// the rows from the sixth cover it alone, before a factor of one and of
// two terms, with gaps in its lags, with a tiny coefficient, and after it a
// factor whose lags do not rise (it starts after its first lag), against
// lags that do not rise and three factors, which go factor by factor.
TEST(LagPolynomials, FastFormsKeepEveryBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
    return b;
  };
  struct factors {
    std::vector<double> c;
    std::vector<std::int32_t> lag, P;
  };
  const factors cases[] = {
      {{0, 0.45}, {0, 1}, {1, 2}},
      {{0, -0.6}, {0, 12}, {1, 2}},
      {{0, 0.3}, {0, 5}, {1, 2}},
      {{0, 0.45, 0.6}, {0, 1, 12}, {1, 2, 3}},
      {{0, 0.2, -0.5}, {0, 4, 8}, {1, 3}},
      {{0, 0.45, 0.3}, {0, 1, 2}, {1, 3}},
      {{0, 0.45, 0.3, 0.6}, {0, 1, 2, 12}, {1, 3, 4}},
      {{0, 0.4, 0.2, 0.1, 0.5}, {0, 1, 2, 3, 12}, {1, 4, 5}},
      {{0, 0.3, 0.25, 0.6}, {0, 2, 4, 24}, {1, 3, 4}},
      {{0, 0.45, 0.6, 0.3}, {0, 1, 12, 24}, {1, 2, 4}},
      {{0, 1e-160, 0.45, 0.6}, {0, 1, 2, 12}, {1, 3, 4}},
      {{0, 0.45, 0.6, 0.3}, {0, 1, 12, 6}, {1, 2, 4}},
      {{0, 0.3, 0.5}, {0, 2, 1}, {1, 3}},
      {{0, 0.45, 0.6, 0.2}, {0, 1, 12, 1}, {1, 2, 3, 4}},
  };
  std::vector<double> start(90);
  for (std::size_t i = 0; i < start.size(); ++i)
    start[i] = std::cos(0.71 * static_cast<double>(i)) * 2.0;
  start[0] = -0.0;
  start[3] = 0.0;
  start[9] = -0.0;
  start[20] = 1e-160;
  start[21] = -1e-170;
  start[40] = nan;
  start[70] = inf;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const factors& f = cases[k];
    const int last = static_cast<int>(f.P.size()) - 1;
    for (int nStart : {1, 30, 90}) {
      std::vector<double> got = start, want = start;
      polydiv(nStart, f.c.data(), f.lag.data(), f.P.data(), 1, last, 90,
              got.data());
      polydivReference(nStart, f.c.data(), f.lag.data(), f.P.data(), 1, last,
                       90, want.data());
      EXPECT_EQ(bits(got), bits(want)) << "polydiv " << k << " " << nStart;
    }
    std::vector<double> got = start, want = start;
    polymulf(90, f.c.data(), f.lag.data(), f.P.data(), 1, last, got.data());
    polymulfReference(90, f.c.data(), f.lag.data(), f.P.data(), 1, last,
                      want.data());
    EXPECT_EQ(bits(got), bits(want)) << "polymulf " << k;
  }
}

// polyfilt against the filter value by value, factor after factor:
// x(k) = x(k + L) - sum c x(k + L - lag), L the factor's last lag.  The
// differencing (1 - B)(1 - B^12) and an AR factor of three terms; lengths
// around the blocks of eight values computed together; signed zeros, tiny
// values and a NaN.  Bit for bit.
TEST(LagPolynomials, FilterMatchesValueByValue) {
  struct factors {
    std::vector<double> c;
    std::vector<std::int32_t> lag, P;
  };
  const factors cases[] = {
      {{0, 1, 1}, {0, 1, 12}, {1, 2, 3}},
      {{0, 0.5, -0.3, 0.2}, {0, 1, 2, 3}, {1, 4}},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const factors& f = cases[k];
    const int last = static_cast<int>(f.P.size()) - 1;
    for (int n : {3, 14, 20, 21, 29, 144}) {
      std::vector<double> x(n);
      for (int i = 0; i < n; ++i) x[i] = std::sin(0.9 * i) * 5.0;
      x[std::min(n - 1, 4)] = -0.0;
      x[std::min(n - 1, 9)] = 1e-300;
      x[std::min(n - 1, 17)] = std::numeric_limits<double>::quiet_NaN();
      std::vector<double> want = x;
      int wantLength = n;
      for (int g = 1; g <= last; ++g) {
        const int a = f.P[g - 1], b = f.P[g] - 1;
        const int L = f.lag[b];
        wantLength -= L;
        for (int t = 1; t <= wantLength; ++t) {
          double v = want[t + L - 1];
          for (int j = a; j <= b; ++j) v -= f.c[j] * want[t + L - f.lag[j] - 1];
          want[t - 1] = v;
        }
      }
      int length = -1;
      polyfilt(n, f.c.data(), f.lag.data(), f.P.data(), 1, last, x.data(),
               length);
      EXPECT_EQ(length, wantLength) << k << " " << n;
      EXPECT_EQ(0, std::memcmp(x.data(), want.data(), n * sizeof(double)))
          << k << " " << n;
    }
  }
}

// A factor whose first lag lies beyond the n values asked for: polydiv
// writes nothing past v(n).
TEST(LagPolynomials, NothingWrittenPastTheEnd) {
  const double coefs[] = {0, 0.5, 0.25};
  const std::int32_t lags[] = {0, 12, 24}, P[] = {1, 3};
  std::vector<double> v(20, 7.0);
  v[0] = 1;
  polydiv(1, coefs, lags, P, 1, 1, 5, v.data());
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5),
            (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<double>(v.begin() + 5, v.end()),
            std::vector<double>(15, 7.0));
}

TEST(LagPolynomials, Recursions) {
  const double coefs[] = {0, 0.5};
  const std::int32_t lags[] = {0, 1}, P[] = {1, 2};
  std::vector<double> v = {1, 9, 9, 9};
  polydiv(1, coefs, lags, P, 1, 1, 4, v.data());
  EXPECT_EQ(v, (std::vector<double>{1, 0.5, 0.25, 0.125}));
  v = {0, 0, 0, 1};
  polymulf(4, coefs, lags, P, 1, 1, v.data());
  EXPECT_EQ(v, (std::vector<double>{0.125, 0.25, 0.5, 1}));
  const double tiny[] = {0, 1e-160};
  v = {1, 9};
  polydiv(1, tiny, lags, P, 1, 1, 2, v.data());
  EXPECT_EQ(v[1], 0.0);
}

}  // namespace
}  // namespace zov
