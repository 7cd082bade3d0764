// Series dates, differencing, span positions, allocation, the two-output
// message and date labels.  Expected values are worked by hand.
#include "numeric/series.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/install.h"
#include "zov/bind/session.h"
#include "zov/codes.h"

namespace zov {
namespace {

TEST(SeriesDates, AddAndDifference) {
  struct Case {
    seriesDate date;
    int s, n;
    seriesDate expected;
  };
  const Case cases[] = {
      {{2000, 12}, 12, 0, {2000, 12}},  {{2000, 12}, 12, 1, {2001, 1}},
      {{2000, 1}, 12, -1, {1999, 12}},  {{2000, 1}, 12, 23, {2001, 12}},
      {{2000, 3}, 12, -27, {1997, 12}}, {{1999, 4}, 4, 5, {2001, 1}},
      {{1999, 1}, 4, -4, {1998, 1}},    {{1990, 0}, 1, 7, {1997, 0}},
      {{-1, 1}, 12, -1, {-2, 12}},      {{0, 1}, 12, -13, {-2, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.date.year << ":" << c.date.period << " + " << c.n);
    const seriesDate r = dtadd(c.date, c.s, c.n);
    EXPECT_EQ(r.year, c.expected.year);
    EXPECT_EQ(r.period, c.expected.period);
    // Counting the periods back gives the step.
    EXPECT_EQ(dtdiff(r, c.date, c.s), c.n);
  }
  EXPECT_EQ(dtdiff({2001, 3}, {2000, 11}, 12), 4);
  EXPECT_EQ(dtdiff({2000, 11}, {2001, 3}, 12), -4);
  EXPECT_EQ(dtdiff({2005, 0}, {2001, 0}, 1), 4);
}

TEST(Difmat, RegularAndSeasonalDifferencesInPlace) {
  // (1, 4, 9, 16, 25): d = 1 gives (3, 5, 7, 9 | 25) and 4 rows; d = 2 the
  // front (2, 2, 2) and 3 rows.
  std::vector<double> v = {1, 4, 9, 16, 25};
  int rows = 0;
  difmat(5, 1, 1, 0, 12, v.data(), rows);
  EXPECT_EQ(v, (std::vector<double>{3, 5, 7, 9, 25}));
  EXPECT_EQ(rows, 4);
  v = {1, 4, 9, 16, 25};
  difmat(5, 1, 2, 0, 12, v.data(), rows);
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 3),
            (std::vector<double>{2, 2, 2}));
  EXPECT_EQ(rows, 3);
  // Two columns: (1,10), (3,30), (6,60); d = 1 gives (2,20), (3,30) and the
  // untouched last point; d = 1, D = 1 with s = 1 leaves (1, 10).
  std::vector<double> m = {1, 10, 3, 30, 6, 60};
  difmat(3, 2, 1, 0, 1, m.data(), rows);
  EXPECT_EQ(m, (std::vector<double>{2, 20, 3, 30, 6, 60}));
  EXPECT_EQ(rows, 2);
  m = {1, 10, 3, 30, 6, 60};
  difmat(3, 2, 1, 1, 1, m.data(), rows);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[1], 10.0);
  EXPECT_EQ(rows, 1);
  // Seasonal lag 4 on 6 quarters: x(t+4) - x(t).
  std::vector<double> q = {1, 2, 3, 4, 11, 22};
  difmat(6, 1, 0, 1, 4, q.data(), rows);
  EXPECT_EQ(q[0], 10.0);
  EXPECT_EQ(q[1], 20.0);
  EXPECT_EQ(rows, 2);
  // Too many differences: nothing changes, the row count goes negative.
  std::vector<double> s = {1, 2, 3};
  difmat(3, 1, 1, 1, 12, s.data(), rows);
  EXPECT_EQ(s, (std::vector<double>{1, 1, 3}));
  EXPECT_EQ(rows, -10);  // 3 - 1 - 12
}

TEST(Spanpos, ExtendedSpanPositions) {
  // start (2000,1), end (2000,12), 12 forecasts, first preset to (2000,1):
  // last (2001,12), length 24; base (1999,1): pos 13, remain nobs - 12;
  // usable min(remain, max(m - h, 0) + length); ref (1998,7): refpos 19.
  seriesDate first{2000, 1}, last{0, 0};
  int length = 0, pos = 0, usable = 0, remain = 0, refpos = 0;
  spanpos(12, 12, 0, first, last, {2000, 1}, {2000, 12}, length, pos, usable,
          {1999, 1}, 60, 5, 2, remain, {1998, 7}, refpos);
  EXPECT_EQ(last.year, 2001);
  EXPECT_EQ(last.period, 12);
  EXPECT_EQ(first.year, 2000);
  EXPECT_EQ(length, 24);
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(remain, 48);
  EXPECT_EQ(usable, 27);  // min(48, 3 + 24)
  EXPECT_EQ(refpos, 19);
  // Three backcasts, no forecasts (last preset), quarterly.
  first = {0, 0};
  last = {2003, 4};
  spanpos(4, 0, 3, first, last, {2001, 2}, {2003, 4}, length, pos, usable,
          {2000, 1}, 10, 0, 4, remain, {2000, 3}, refpos);
  EXPECT_EQ(first.year, 2000);
  EXPECT_EQ(first.period, 3);
  EXPECT_EQ(length, 14);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(remain, 8);
  EXPECT_EQ(usable, 8);
  EXPECT_EQ(refpos, 1);
}

TEST(Extpos, PositionsAndTheHoldout) {
  // 3 backcasts, lead-in 5 (3 + period 3 of the backcast start - 1), 100
  // observations plus 12 forecasts counted with them, 12 forecasts.
  seriesLayout st;
  seriesSelections counts;
  counts.backcastCount = 3;
  st.x11BackcastRoom = 1;
  st.x11LeadIn = 5;
  st.yearStartLead = 5;
  st.seriesObsPlusBeyond = 112;
  counts.forecastCount = 12;
  st.fcstTestHoldout = 20;
  extpos(st, counts, 12, 1);  // X-11 flag set: no trimming
  EXPECT_EQ(st.posFirstObs, 6);
  EXPECT_EQ(st.posFirstBackcast, 3);
  EXPECT_EQ(st.posLastObs, 105);  // 6 + 112 - 12 - 1
  EXPECT_EQ(st.posLastForecast, 117);
  EXPECT_EQ(st.posX11Start, 3);  // 5 - 3 + 1
  extpos(st, counts, 12, 0);  // holdout 20 > 12 forecasts: back to the span end
  EXPECT_EQ(st.posLastForecast, 105);
  st.fcstTestHoldout = 5;
  extpos(st, counts, 12, 0);
  EXPECT_EQ(st.posLastForecast, 112);
}

struct unitFields {
  int msgUnitFirst = 1, msgUnitSecond = 2;
};

TEST(Msgunit, EachNamedOutputGetsTheMessage) {
  host::testing::liveHost host;
  std::vector<std::string> second;
  host.rt().setSecondOutput(
      [&](std::string_view text) { second.emplace_back(text); });
  host.rt().messages().add(kCatX12, 2, host::severity::note, "HEADER");
  host.rt().messages().add(kCatX12, 140, host::severity::note, "CONSTANT");
  const unitFields st;
  auto logCount = [&](const char* text) {
    int n = 0;
    for (const std::string& line : host.log())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  };
  // The second output only, with the header first.
  msgunit(st, 140, 1, 0, 1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second[0].find("HEADER"), std::string::npos);
  EXPECT_NE(second[1].find("CONSTANT"), std::string::npos);
  EXPECT_EQ(logCount("CONSTANT"), 0);
  // Both outputs, no header.
  second.clear();
  msgunit(st, 140, 2, 1, 0);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(logCount("CONSTANT"), 1);
  EXPECT_EQ(logCount("HEADER"), 0);
  // Units that match neither output: nothing, even with the flag.
  second.clear();
  msgunit(st, 140, 7, 7, 1);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(logCount("CONSTANT"), 1);
}

TEST(Datlbl, MonthlyAndQuarterlyLabels) {
  host::testing::liveHost host(&host::installAllServices);
  char buffer[kDateLabelRoom];
  std::memset(buffer, 'x', sizeof buffer);
  datlbl({2001, 3}, 12, buffer);
  EXPECT_EQ(buffer[7], '\0');
  EXPECT_STREQ(buffer, "MAR2001");
  std::memset(buffer, 'x', sizeof buffer);
  datlbl({2001, 3}, 4, buffer);
  // A quarter's label has no blank padding it to a month's length.
  EXPECT_STREQ(buffer, "2001Q3");
  // A five-digit year is kept whole.
  datlbl({20000, 12}, 12, buffer);
  EXPECT_STREQ(buffer, "DEC20000");
  datlbl({20000, 4}, 4, buffer);
  EXPECT_STREQ(buffer, "20000Q4");
}

TEST(Opsalloc, EngineFlagsFromThePool) {
  host::testing::liveHost host;
  allocatorOps* pool = nullptr;
  ASSERT_GE(xmpnew(&pool, 0, 1024, 0, host.session()), 0);
  ASSERT_NE(pool, nullptr);
  void* block = opsalloc(pool, 64);
  EXPECT_NE(block, nullptr);
  host.failAllocation(1);
  EXPECT_EQ(opsalloc(pool, 64), nullptr);
  EXPECT_EQ(opsalloc(nullptr, 64), nullptr);
  xmpdel(pool);
}

}  // namespace
}  // namespace zov
