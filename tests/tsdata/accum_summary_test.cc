// Period occupancy, interval candidates, median and summary statistics of
// the accumulation library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "tsdata/zts_summary.h"

namespace zov {
namespace {

// Each period gets one mark: 0 for a gap between the first and last occupied period, 1 for one
// observation, 2 for more than one, 3 for a period before the first observation and 4 for one
// after the last. In the first case 0, 1, 1, 3 over 6 periods leave period 2 as a gap and periods
// 4 and 5 as trailing, so the gap count is 1.
TEST(AccumSummary, PeriodMarks) {
  struct marksCase {
    std::vector<std::int32_t> numbers;
    std::int32_t P;
    std::vector<int> marks;
    // The result is -1 when a period is duplicated, even if there are gaps too, 1 for gaps alone
    // and 0 otherwise. Leading and trailing periods do not count as gaps.
    int duplicates, gaps, result;
  } const cases[] = {
      {{0, 1, 1, 3}, 6, {1, 2, 0, 1, 4, 4}, 1, 1, -1},
      {{2, 3}, 4, {3, 3, 1, 1}, 0, 0, 0},
      {{1, 4}, 5, {3, 1, 0, 0, 1}, 0, 2, 1},
      // No period numbers at all: every period lies before the first one.
      {{}, 3, {3, 3, 3}, 0, 0, 0},
  };
  for (const marksCase& c : cases) {
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(c.P), 0);
    // Starting from -1 shows that a count of 0 is really written.
    std::int32_t d = -1, g = -1;
    // For the empty case data() may be null with a length of 0, and that must still give result 0.
    EXPECT_EQ(ZTSPeriodMarks(c.numbers.data(),
                             static_cast<std::int32_t>(c.numbers.size()), c.P,
                             marks.data(), &d, &g),
              c.result);
    EXPECT_EQ(std::vector<int>(marks.begin(), marks.end()), c.marks);
    EXPECT_EQ(d, c.duplicates);
    EXPECT_EQ(g, c.gaps);
    // The 64-bit member agrees.
    std::vector<std::int64_t> wide(c.numbers.begin(), c.numbers.end());
    std::vector<std::uint8_t> marks64(static_cast<std::size_t>(c.P), 0);
    std::int64_t d64 = 0, g64 = 0;
    EXPECT_EQ(
        ZTSPeriodMarks64(wide.data(), static_cast<std::int64_t>(wide.size()),
                         c.P, marks64.data(), &d64, &g64),
        c.result);
    EXPECT_EQ(marks64, marks);
  }
  // With 5 periods the valid numbers are 0 to 4, so 5 is refused.
  const std::int32_t bad[] = {0, 5};
  std::uint8_t marks[5] = {};
  std::int32_t d = 0, g = 0;
  EXPECT_EQ(ZTSPeriodMarks(bad, 2, 5, marks, &d, &g), -99);
}

TEST(AccumSummary, IntervalCandidates) {
  host::testing::liveHost host(&host::installDataServices);
  std::int64_t starts[4];
  // The starts are spread evenly from 0 to n - 3, so that the last triple ends on the last date.
  // For 10 dates and 4 triples the step is 7 / 3, and 0, 2.33, 4.67, 7 are cut down to 0, 2, 4, 7.
  ZTSTripleStarts(10, 4, starts);
  EXPECT_EQ(std::vector<std::int64_t>(starts, starts + 4),
            (std::vector<std::int64_t>{0, 2, 4, 7}));
  ZTSTripleStarts(5, 2, starts);
  EXPECT_EQ(starts[1], 2);

  // Monthly dates (days since 1960-01-01), 1990-01 .. 1990-12 without 1990-06.
  const double monthly[] = {10958,
                            10989,
                            11017,
                            11048,
                            11078,
                            /* June left out */ 11139,
                            11170,
                            11201,
                            11231,
                            11262,
                            11292};
  intervalDescriptor cands[4] = {};
  ASSERT_EQ(ZTSIntervalCands(monthly, 11, 0, 1, cands), 1);
  EXPECT_EQ(
      std::string(cands[0].name, static_cast<std::size_t>(cands[0].nameLength)),
      "MONTH");
  // Quarterly dates (1960) and then monthly ones: the first triple gives
  // QTR, the last MONTH; the month fits all pairs but two, the quarter all
  // but three, so MONTH comes first.
  const double mixed[] = {0, 91, 182, 213, 244, 274, 305};
  // The candidates come back ordered by fit, not by where they were found: QTR comes from the
  // first triple but ends up second. An interval that several triples suggest is listed once.
  const int n = ZTSIntervalCands(mixed, 7, 0, 4, cands);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(
      std::string(cands[0].name, static_cast<std::size_t>(cands[0].nameLength)),
      "MONTH");
  EXPECT_EQ(
      std::string(cands[1].name, static_cast<std::size_t>(cands[1].nameLength)),
      "QTR");
  // Asking for no candidates gives 0 and is no error, while two dates cannot form a triple and
  // give -1.
  EXPECT_EQ(ZTSIntervalCands(monthly, 11, 0, 0, cands), 0);
  EXPECT_EQ(ZTSIntervalCands(monthly, 2, 0, 3, cands), -1);

  // The checking member: a missing value; values out of order are taken in
  // ascending order.
  const double withMissing[] = {10958, kMissing, 11017};
  EXPECT_EQ(ZTSIntervalCandsChk(withMissing, 3, 0, 1, cands), -2);
  const double unordered[] = {11017, 10958, 10989, 11048};
  intervalDescriptor one[2] = {};
  ASSERT_EQ(ZTSIntervalCandsChk(unordered, 4, 0, 2, one), 1);
  EXPECT_EQ(
      std::string(one[0].name, static_cast<std::size_t>(one[0].nameLength)),
      "MONTH");
}

TEST(AccumSummary, Median) {
  host::testing::liveHost host;
  double work[3];
  double m = 0;
  // The missing value is left out, so the median is that of 1 and 3.
  double a[] = {3, kMissing, 1};
  EXPECT_EQ(ZTSMedian(3, a, work, &m), 0);
  EXPECT_EQ(m, 2.0);
  double b[] = {kMissing, kMissing};
  EXPECT_EQ(ZTSMedian(2, b, work, &m), -1);
  EXPECT_TRUE(isMissing(m));
  double c[] = {7.5};
  // A single value needs no work array.
  EXPECT_EQ(ZTSMedian(1, c, nullptr, &m), 0);
  EXPECT_EQ(m, 7.5);
  EXPECT_EQ(ZTSMedian(0, c, nullptr, &m), -99);

  // Against numpy:
  // /usr/bin/python3 -c "import numpy as np; x=np.array([np.sin(i*1.7)*10+
  //   (i%7) for i in range(21)]); print(np.median(x), np.var(x,ddof=1),
  //   np.median(x[:20]), np.var(x[:20],ddof=1))"
  // -> 4.590583540221683 57.72931722175188 3.5502966410398473
  //    57.424254897415146
  std::vector<double> x;
  for (int i = 0; i < 21; ++i) x.push_back(std::sin(i * 1.7) * 10 + (i % 7));
  std::vector<double> w(x.size());
  // The values must keep their order here: the next call takes the first 20 of the same array,
  // which would be a different set had this one sorted it in place.
  EXPECT_EQ(ZTSMedian64(21, x.data(), w.data(), &m), 0);
  EXPECT_NEAR(m, 4.590583540221683, 1e-14);
  EXPECT_EQ(ZTSMedian(20, x.data(), w.data(), &m), 0);
  EXPECT_NEAR(m, 3.5502966410398473, 1e-14);
  std::vector<std::int32_t> periods(21, 0);
  // Two work elements per value, the same proportion as in the summary test below.
  std::vector<double> work2(42);
  ZTSSummaryStats r[1];
  EXPECT_EQ(
      ZTSPeriodSummary(x.data(), periods.data(), 21, 0, 1, 0, work2.data(), r),
      0);
  EXPECT_NEAR(r[0].variance, 57.72931722175188, 1e-12);
  EXPECT_NEAR(r[0].median, 4.590583540221683, 1e-14);
  EXPECT_EQ(
      ZTSPeriodSummary(x.data(), periods.data(), 20, 0, 1, 1, work2.data(), r),
      0);
  EXPECT_NEAR(r[0].variance, 57.424254897415146, 1e-12);
}

TEST(AccumSummary, SummaryByPeriodAndTotal) {
  host::testing::liveHost host;
  // Period 1: 1, 2, 3, . ; period 2: 5 ; period 3: all missing.
  const double values[] = {1, 2, 3, kMissing, 5, kMissing};
  const std::int32_t periods[] = {1, 1, 1, 1, 2, 3};
  double work[12];
  ZTSSummaryStats r[4];
  // The records are indexed by the period number itself, not by its distance from the first
  // period, so periods 1 to 3 need four records. The status is 1 because period 3 has no value
  // present.
  EXPECT_EQ(ZTSPeriodSummary(values, periods, 6, 1, 3, 0, work, r), 1);
  EXPECT_EQ(r[1].n, 4);
  EXPECT_EQ(r[1].nonMissing, 3);
  EXPECT_EQ(r[1].missing, 1);
  EXPECT_EQ(r[1].minimum, 1);
  EXPECT_EQ(r[1].maximum, 3);
  EXPECT_EQ(r[1].range, 2);
  EXPECT_EQ(r[1].sum, 6);
  EXPECT_EQ(r[1].mean, 2);
  EXPECT_EQ(r[1].uss, 14);
  // 14 - 6 * 6 / 3 = 2, and the variance divides that by 3 - 1.
  EXPECT_EQ(r[1].css, 2);
  EXPECT_EQ(r[1].variance, 1);
  EXPECT_EQ(r[1].stdDev, 1);
  EXPECT_EQ(r[1].median, 2);
  EXPECT_EQ(r[2].css, 0);
  // One value leaves a divisor of n - 1 = 0, hence missing and not 0.
  EXPECT_TRUE(isMissing(r[2].variance));
  EXPECT_EQ(r[2].median, 5);
  EXPECT_EQ(r[3].n, 1);
  EXPECT_EQ(r[3].missing, 1);
  EXPECT_TRUE(isMissing(r[3].mean));
  EXPECT_TRUE(isMissing(r[3].median));
  EXPECT_EQ(r[2].medianStatus, 0);
  EXPECT_EQ(r[3].medianStatus, 255) << "no value to take the median of";
  // A period without observations: status 1 and no median either.
  ZTSSummaryStats empty[2];
  // The only observation lies in period 1, outside the single period 0 asked for, so period 0
  // stays empty.
  const std::int32_t late[] = {1};
  EXPECT_EQ(ZTSPeriodSummary(values, late, 1, 0, 1, 1, work, empty), 1);
  EXPECT_EQ(empty[0].n, 0);
  EXPECT_EQ(empty[0].medianStatus, 255);

  // Groups: periods 1 and 2 together.
  const std::int32_t groups[] = {0, 0, 0, 1};
  ZTSSummaryStats g[2];
  EXPECT_EQ(ZTSGroupSummary(values, periods, 6, 1, 3, 2, groups, work, g), 1);
  EXPECT_EQ(g[0].nonMissing, 4);
  EXPECT_EQ(g[0].sum, 11);

  // Pooling (1, 3) with (5).
  const double a[] = {1, 3, 5};
  const std::int32_t pa[] = {0, 0, 1};
  ZTSSummaryStats two[2];
  ZTSPeriodSummary(a, pa, 3, 0, 2, 0, work, two);
  ZTSSummaryStats total;
  // The median cannot be derived from the period records, so the caller supplies it (3.0) and it
  // is passed through. The rest is pooled: sum 4 + 5 = 9, USS 10 + 25 = 35, CSS 35 - 81 / 3 = 8,
  // variance 8 / 2 = 4.
  EXPECT_EQ(ZTSSummaryTotal(two, 2, 3.0, &total), 0);
  EXPECT_EQ(total.n, 3);
  EXPECT_EQ(total.sum, 9);
  EXPECT_EQ(total.mean, 3);
  EXPECT_EQ(total.uss, 35);
  EXPECT_EQ(total.css, 8);
  EXPECT_EQ(total.variance, 4);
  EXPECT_EQ(total.stdDev, 2);
  EXPECT_EQ(total.median, 3);
  ZTSSummaryStats64 two64[2], total64;
  const std::int64_t pa64[] = {0, 0, 1};
  ZTSPeriodSummary64(a, pa64, 3, 0, 2, 0, work, two64);
  EXPECT_EQ(ZTSSummaryTotal64(two64, 2, 3.0, &total64), 0);
  EXPECT_EQ(total64.variance, 4);
  // Nothing to pool.
  EXPECT_EQ(ZTSSummaryTotal(r + 3, 1, 0.0, &total), -1);
  // Zero observations in the whole call is a bad argument, unlike a single period without any,
  // which only gives status 1.
  EXPECT_EQ(ZTSPeriodSummary(values, periods, 0, 1, 3, 0, work, r), -99);
}

}  // namespace
}  // namespace zov
