// Inputs that fuzzing found to break the CSV reader, the date texts or the
// informats, kept as a table so that each stays mended.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "host/data/csv.h"
#include "host/data/host_formats.h"

namespace zov::host::data {
namespace {

// Values whose day number does not fit 64 bits: no ISO text, no crash.
TEST(FuzzFound, DateTextsOfValuesFarOutsideTheCalendar) {
  const double values[] = {4.37222e46, -4.37222e46,
                           1e300,      -1e19,
                           9.3e18,     std::numeric_limits<double>::max()};
  for (double v : values) {
    EXPECT_EQ(isoDateText(v, false), "") << v;
    EXPECT_EQ(isoDateText(v, true), "") << v;
    EXPECT_EQ(isoDatetimeText(v), "") << v;
  }
  // A file of such a number reads as an ordinary number.
  csvTable table;
  csvError error;
  ASSERT_TRUE(
      parseCsv("x\n\n\n\n43722222222222222222222222222222222222222222222"
               "\n",
               &table, &error));
  // (A blank line of a one-column file is a missing value.)
  ASSERT_EQ(table.count, 4);
  double v;
  std::memcpy(
      &v, table.records.data() + 3 * table.observationLength + table.offsets[0],
      sizeof v);
  EXPECT_EQ(v, 4.3722222222222222e46);
  EXPECT_EQ(isoDateText(v, false), "");
}

}  // namespace
}  // namespace zov::host::data
