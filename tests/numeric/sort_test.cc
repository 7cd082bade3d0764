// Sorting and order statistics against a straightforward reference
// (std::sort, and the definition of the ranked values on the sorted data).
#include "numeric/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "zov/bind/binding.h"
#include "zov/bind/hooks.h"

namespace zov {
namespace {

// Inputs of several shapes: random, with many ties, sorted, reversed, all
// equal, organ pipe.
std::vector<std::vector<double>> shapes(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> u(-100, 100);
  std::uniform_int_distribution<int> few(0, 4);
  std::vector<std::vector<double>> out(6, std::vector<double>(n));
  for (int i = 0; i < n; ++i) {
    out[0][i] = u(rng);
    out[1][i] = few(rng);
    out[2][i] = i;
    out[3][i] = n - i;
    out[4][i] = 3.5;
    out[5][i] = std::min(i, n - i);
  }
  return out;
}

TEST(Gapsort, MatchesStdSort) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 10, 101, 1000}) {
    for (std::vector<double> v : shapes(rng, n)) {
      std::vector<double> expected = v;
      std::sort(expected.begin(), expected.end());
      gapsort(n, v.data());
      EXPECT_EQ(v, expected) << n;
    }
  }
  std::vector<double> v = {3, 1, 2};
  gapsort(3, v.data());
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));
}

// A value that compares with nothing once made the sort swap it back and
// forth for ever (an X-11 spectrum of a series without usable values).
TEST(Gapsort, EndsOnNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> v(61, nan);
  gapsort(61, v.data());
  for (double x : v) EXPECT_TRUE(std::isnan(x));
  std::vector<double> mixed = {3, nan, 1, 2, nan, 0};
  gapsort(6, mixed.data());
  EXPECT_EQ(std::count_if(mixed.begin(), mixed.end(),
                          [](double x) { return std::isnan(x); }),
            2);
}

TEST(Qsortix, OrdersAndCompanionsMatchAReference) {
  std::mt19937 rng(11);
  for (int n : {1, 2, 3, 16, 17, 500, 4096}) {
    for (const std::vector<double>& base : shapes(rng, n)) {
      for (int code : {2, 1, 0, -2}) {
        SCOPED_TRACE(::testing::Message() << n << " code " << code);
        std::vector<double> v = base, companion(n);
        for (int i = 0; i < n; ++i) companion[i] = i;
        std::vector<std::pair<double, double>> pairs(n);
        for (int i = 0; i < n; ++i) pairs[i] = {v[i], companion[i]};
        qsortix(v.data(), companion.data(), n, code);
        std::vector<double> expected = base;
        std::sort(expected.begin(), expected.end());
        if (code <= 0) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(v, expected);
        if (code == 2 || code == -2) {
          // Every value still has its own companion.
          std::vector<std::pair<double, double>> after(n);
          for (int i = 0; i < n; ++i) after[i] = {v[i], companion[i]};
          std::sort(pairs.begin(), pairs.end());
          std::sort(after.begin(), after.end());
          EXPECT_EQ(after, pairs);
        } else {
          for (int i = 0; i < n; ++i) EXPECT_EQ(companion[i], i);
        }
      }
    }
  }
  // The worked example: (3, 1, 2) with companions (1, 2, 3).
  std::vector<double> x = {3, 1, 2}, c = {1, 2, 3};
  qsortix(x.data(), c.data(), 3, 2);
  EXPECT_EQ(x, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(c, (std::vector<double>{2, 3, 1}));
  x = {3, 1, 2};
  c = {1, 2, 3};
  qsortix(x.data(), c.data(), 3, -2);
  EXPECT_EQ(x, (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(c, (std::vector<double>{1, 3, 2}));
}

// Two tests that ctest runs side by side (each sorts 5,000,000 values
// twice, once with std::sort in the tests' unoptimised code).
class QsortixLarge : public ::testing::TestWithParam<bool> {};

TEST_P(QsortixLarge, MoreValuesThanAFixedStackOfTwentyOneHolds) {
  // 5,000,000 values exceed the 4,194,303 that a 21-entry stack allows, but
  // random values split unevenly and never hold more than 16 segments
  // pending.  Equal values split each segment in halves, so a run of them
  // keeps 22 pending (counted with a copy of the routine that records its
  // depth); every thousandth value differs, so the order is still tested.
  const int n = 5'000'000;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  const bool mostlyEqual = GetParam();
  // The mostly equal values follow the random ones in one stream.
  if (mostlyEqual)
    for (int k = 0; k < n; ++k) u(rng);
  std::vector<double> v(n, 1.0);
  for (int k = 0; k < n; ++k)
    if (!mostlyEqual || k % 1000 == 0) v[k] = 2 * u(rng);
  std::vector<double> expected = v;
  std::sort(expected.begin(), expected.end());
  qsortix(v.data(), nullptr, n, 1);
  EXPECT_TRUE(v == expected);
}

INSTANTIATE_TEST_SUITE_P(Values, QsortixLarge, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "MostlyEqual" : "Random";
                         });

// The ranked values by their definition on the sorted data: the value at
// rank r is the first v(j) whose cumulative count reaches r + 1; next is
// v(j+1) when the target is reached exactly at the end of v(j), else v(j).
struct ranked {
  double value, next;
};
ranked reference(std::vector<double> x, const std::vector<double>* weights,
                 double rank) {
  const std::size_t n = x.size();
  std::vector<std::pair<double, double>> vw(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    vw[i] = {x[i], weights != nullptr ? (*weights)[i] : 1.0};
    sum += vw[i].second;
  }
  std::stable_sort(vw.begin(), vw.end(), [](const auto& a, const auto& b) {
    return a.first < b.first;
  });
  const double scale = static_cast<double>(n) / sum;
  const double target = rank + 1;
  double c = 0;
  for (std::size_t j = 0; j < n; ++j) {
    c += weights != nullptr ? vw[j].second * scale : 1.0;
    const bool reached =
        weights != nullptr ? c * 1.0000000000002274 >= target : c >= target;
    if (!reached) continue;
    const bool exact =
        weights != nullptr ? target * 1.0000000000002274 >= c : c == target;
    if (exact && j + 1 < n) return {vw[j].first, vw[j + 1].first};
    return {vw[j].first, vw[j].first};
  }
  return {vw[n - 1].first, vw[n - 1].first};
}

TEST(Selrank, RandomAndTiedInputsMatchTheDefinition) {
  std::mt19937 rng(5);
  for (int n : {1, 2, 5, 10, 11, 40, 41, 300, 2001}) {
    for (const std::vector<double>& base : shapes(rng, n)) {
      // Rank sets: the ends, a median, several at once.
      std::vector<std::vector<double>> rankSets = {
          {0}, {static_cast<double>(n - 1)}, {std::floor((n - 1) / 2.0)}};
      std::uniform_int_distribution<int> pick(0, n - 1);
      std::vector<double> several;
      for (int i = 0; i < 5; ++i) several.push_back(pick(rng));
      std::sort(several.begin(), several.end());
      rankSets.push_back(several);
      for (bool weighted : {false, true}) {
        std::vector<double> weights(n);
        std::uniform_real_distribution<double> wu(0.1, 3.0);
        for (double& w : weights) w = wu(rng);
        for (const std::vector<double>& ranks : rankSets) {
          SCOPED_TRACE(::testing::Message()
                       << "n " << n << " weighted " << weighted
                       << " first rank " << ranks[0]);
          std::vector<double> x = base, w = weights;
          const int k = static_cast<int>(ranks.size());
          std::vector<double> out(k), next(k);
          ASSERT_EQ(selrank(n, x.data(), weighted ? w.data() : nullptr, k,
                            ranks.data(), out.data(), next.data(), nullptr, 0,
                            nullptr),
                    0);
          for (int i = 0; i < k; ++i) {
            const ranked want =
                reference(base, weighted ? &weights : nullptr, ranks[i]);
            EXPECT_EQ(out[i], want.value) << "rank " << ranks[i];
            EXPECT_EQ(next[i], want.next) << "rank " << ranks[i];
          }
          // x is a permutation of the input, weights moved along.
          std::vector<double> a = x, b = base;
          std::sort(a.begin(), a.end());
          std::sort(b.begin(), b.end());
          EXPECT_EQ(a, b);
        }
      }
    }
  }
}

TEST(Selrank, WorkedCasesAndErrors) {
  std::vector<double> seven = {9, 2, 7, 4, 1, 8, 3};  // sorted 1 2 3 4 7 8 9
  double rank = 3, out = 0, next = 0;
  ASSERT_EQ(selrank(7, seven.data(), nullptr, 1, &rank, &out, &next, nullptr, 0,
                    nullptr),
            0);
  EXPECT_EQ(out, 4.0);
  EXPECT_EQ(next, 7.0);
  // 1 .. 8 in any order, rank 3: 4 and 5, whose mean is the median.
  std::vector<double> eight = {5, 8, 1, 4, 7, 2, 6, 3};
  ASSERT_EQ(selrank(8, eight.data(), nullptr, 1, &rank, &out, &next, nullptr, 0,
                    nullptr),
            0);
  EXPECT_EQ((out + next) / 2, 4.5);
  // Rank 0: a unique minimum gives the second smallest as next; two copies
  // give the minimum.
  rank = 0;
  std::vector<double> m1 = {5, 2, 9}, m2 = {5, 2, 2, 9};
  selrank(3, m1.data(), nullptr, 1, &rank, &out, &next, nullptr, 0, nullptr);
  EXPECT_EQ(out, 2.0);
  EXPECT_EQ(next, 5.0);
  selrank(4, m2.data(), nullptr, 1, &rank, &out, &next, nullptr, 0, nullptr);
  EXPECT_EQ(next, 2.0);
  // Ranks (n-2, n-2, n-1) on distinct values.
  std::vector<double> d = {4, 1, 3, 2};
  const double ranks3[3] = {2, 2, 3};
  double out3[3], next3[3];
  ASSERT_EQ(selrank(4, d.data(), nullptr, 3, ranks3, out3, next3, nullptr, 0,
                    nullptr),
            0);
  EXPECT_EQ(std::vector<double>(out3, out3 + 3),
            (std::vector<double>{3, 3, 4}));
  EXPECT_EQ(std::vector<double>(next3, next3 + 3),
            (std::vector<double>{4, 4, 4}));
  // Weights (1, 1, 2) on (10, 20, 30): scaled (0.75, 0.75, 1.5), C = (0.75,
  // 1.5, 3); rank 1 (target 2) is reached at 30.
  std::vector<double> v3 = {10, 20, 30}, w3 = {1, 1, 2};
  rank = 1;
  ASSERT_EQ(selrank(3, v3.data(), w3.data(), 1, &rank, &out, &next, nullptr, 0,
                    nullptr),
            0);
  EXPECT_EQ(out, 30.0);
  // Errors.
  std::vector<double> e = {1, 2, 3};
  const double bad1[2] = {2, 1};
  double o2[2];
  EXPECT_EQ(
      selrank(3, e.data(), nullptr, 2, bad1, o2, nullptr, nullptr, 0, nullptr),
      -1);
  rank = -2;
  EXPECT_EQ(selrank(3, e.data(), nullptr, 1, &rank, &out, nullptr, nullptr, 0,
                    nullptr),
            -1);
  rank = 3;  // beyond n - 1 without weights
  EXPECT_EQ(selrank(3, e.data(), nullptr, 1, &rank, &out, nullptr, nullptr, 0,
                    nullptr),
            -1);
  rank = 0;
  EXPECT_EQ(selrank(0, e.data(), nullptr, 1, &rank, &out, nullptr, nullptr, 0,
                    nullptr),
            -1);
  std::vector<double> zeros = {0, 0, 0};
  rank = 1;
  EXPECT_EQ(selrank(3, e.data(), zeros.data(), 1, &rank, &out, nullptr, nullptr,
                    0, nullptr),
            -2);
  EXPECT_EQ(out, 2.0);  // ranks + 1 is left in out
  // More ranks than the pending-segment stack holds.
  std::vector<double> many(33, 0.0);
  std::vector<double> big(100, 1.0), outs(33);
  EXPECT_EQ(selrank(100, big.data(), nullptr, 33, many.data(), outs.data(),
                    nullptr, nullptr, 0, nullptr),
            -1);
}

TEST(Selrank, CompanionRowsAndTheWideCount) {
  struct row {
    double value;
    int id;
  };
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> few(0, 30);
  const int n = 257;
  std::vector<double> x(n);
  std::vector<row> rows(n);
  for (int i = 0; i < n; ++i) {
    x[i] = few(rng);
    rows[i] = {x[i], i};
  }
  const std::vector<double> base = x;
  const double ranks[2] = {100, 128};
  double out[2], next[2], out8[2], next8[2];
  row swap;
  ASSERT_EQ(selrank(n, x.data(), nullptr, 2, ranks, out, next, rows.data(),
                    sizeof(row), &swap),
            0);
  for (int i = 0; i < n; ++i) EXPECT_EQ(rows[i].value, x[i]);
  std::vector<double> y = base;
  ASSERT_EQ(selrank8(n, y.data(), nullptr, 2, ranks, out8, next8, nullptr, 0,
                     nullptr),
            0);
  for (int i = 0; i < 2; ++i) {
    const ranked want = reference(base, nullptr, ranks[i]);
    EXPECT_EQ(out[i], want.value);
    EXPECT_EQ(next[i], want.next);
    EXPECT_EQ(out8[i], want.value);
    EXPECT_EQ(next8[i], want.next);
  }
}

// A stand-in for the host's text comparison, installed in a service table
// of the test's own.
int compareTexts(const char* a, const char* b, int length) {
  return std::memcmp(a, b, static_cast<std::size_t>(length));
}

TEST(Fndstr, ExactAndPrefixMatches) {
  genericRoutine hooks[kMaxSlots] = {};
  hostServiceTable table;
  table.groups[grpHooks] = hooks;
  table.install<xstcmp_fn>(grpHooks, slot::xstcmp, &compareTexts);
  hostContextHead head;
  head.services = &table;
  hostContextHead* saved = gModule.context;
  gModule.context = &head;

  // Items "ABC", "AB", "X", "ABD" in one pool.
  const char pool[] = "ABCABXABD";
  const std::int32_t p[5] = {1, 4, 6, 7, 10};
  EXPECT_EQ(fndstr(0, pool, p, 1, 4, "AB"), 2);
  EXPECT_EQ(fndstr(1, pool, p, 1, 4, "AB"), 1);
  EXPECT_EQ(fndstr(1, pool, p, 3, 4, "AB"), 4);
  EXPECT_EQ(fndstr(0, pool, p, 1, 4, "ABD"), 4);
  EXPECT_EQ(fndstr(0, pool, p, 1, 4, "Q"), 0);
  EXPECT_EQ(fndstr(0, pool, p, 3, 2, "X"), 0);  // last < first
  gModule.context = saved;
}

}  // namespace
}  // namespace zov
