// The tables formed from the forced or rounded series (D11F, E6A, E6R)
// where they would divide by a 0 of that series: the values there become
// missing, the other values stay as they are, and one note names the
// table and the dates (the first six, and the count of the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "tests/regarima/diag_fixture.h"
#include "x11/forcing.h"

namespace zov {
namespace {

using ForcedTables = testing::DiagFixture;

TEST_F(ForcedTables, ValuesThatCannotBeFormedAreMissingWithOneNote) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int table;
    int period;
    std::vector<int> bad;  // positions (1..40) holding inf or NaN
    const char* note;      // expected in the log; "" for none
  } const cases[] = {
      {"no value to replace", kTableE6A, 4, {}, ""},
      {"one quarter",
       kTableE6R,
       4,
       {6},
       "Table E6R of series air cannot be formed at 1961Q2: "},
      {"two months",
       kTableD11F,
       12,
       {2, 15},
       "Table D11F of series air cannot be formed at FEB1960, MAR1961: "},
      {"more dates than the note lists",
       kTableE6A,
       4,
       {2, 3, 5, 7, 11, 13, 17, 19, 23},
       "Table E6A of series air cannot be formed at 1960Q2, 1960Q3, 1961Q1, "
       "1961Q3, 1962Q3, 1963Q1 and 3 further dates: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clearLog();
    st().x11Period = c.period;
    st().x11StartYear = 1960;
    std::vector<double> v(41);
    for (int t = 0; t <= 40; ++t) v[t] = 0.01 * t - 0.1;
    v[30] = kMissing;  // a missing value stays, without a note
    for (std::size_t k = 0; k < c.bad.size(); ++k)
      v[c.bad[k]] = k % 2 == 0 ? inf : nan;
    const int made =
        missingWhereNotFormed(st(), st(), v.data(), 2, 40, c.table);
    EXPECT_EQ(made, static_cast<int>(c.bad.size()));
    for (int t = 0; t <= 40; ++t) {
      const bool bad = std::find(c.bad.begin(), c.bad.end(), t) != c.bad.end();
      if (bad || t == 30)
        EXPECT_TRUE(isMissing(v[t])) << t;
      else
        EXPECT_EQ(v[t], 0.01 * t - 0.1) << t;
    }
    const std::string log = host.logText();
    if (*c.note == '\0') {
      EXPECT_EQ(log.find("cannot be formed"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(c.note), std::string::npos) << log;
      EXPECT_EQ(testing::occurrences(log, "cannot be formed"), 1u) << log;
    }
  }
}

}  // namespace
}  // namespace zov
