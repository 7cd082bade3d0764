// Interval names: parsing, printing back, descriptors of codes, default
// formats and shift intervals.  Expected values come from the table of
// interval codes, names and shift bounds of the interval library and the
// printing rules (base name, DT for datetime date families, weekend digits,
// multiplier and dot, shift + 1).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"
#include "interval/interval.h"

namespace zov {
namespace {

using IntNames = intervalHostTest;

// Weekend masks: bit 0 Sunday .. bit 6 Saturday.
constexpr int kSunSat = 0x41;

// One row drives the whole round trip: the name is parsed, each field is compared, and the
// descriptor is printed and parsed again.
struct ValidCase {
  const char* name;
  int code;
  // 'd' counts in days, 's' in seconds, 'o' in observations, and 'u' appears for NONE alone. MONTH
  // and DTMONTH share code 45, so only the kind tells them apart.
  char kind;
  int multiplier;
  int shift;  // stored, counted from 0
  // Zero outside the WEEKDAY rows, where it is 7 less the number of distinct weekend days:
  // WEEKDAY761W leaves 4, and WEEKDAY11W leaves 6 because the repeated digit counts once.
  int workingDays;
  // Digit k in the name sets bit k - 1, so 56W sets bits 4 and 5, which is 0x30.
  int weekend;
  // The canonical spelling, which can differ from the name passed. Aliases fall back to one base
  // name, weekend digits come out sorted and without repeats, and the default weekend 17W is
  // dropped. A multiplier of 1 is left out except for WEEK, which prints as WEEK1.
  const char* printed;
};

// Several rows sit exactly on the shift limit, which is the multiplier times the number of shift
// units in one interval: WEEK2.14 is the last shift allowed for 2 x 7 days. The rows just past
// such limits are in kInvalid.
constexpr ValidCase kValid[] = {
    {"NONE", 0, 'u', 1, 0, 0, 0, "NONE"},
    {"OBS", 1, 'o', 1, 0, 0, 0, "OBS"},
    {"SECOND", 10, 's', 1, 0, 0, 0, "SECOND"},
    {"SECONDS", 10, 's', 1, 0, 0, 0, "SECOND"},
    {"SEC", 10, 's', 1, 0, 0, 0, "SECOND"},
    {"MINUTE", 15, 's', 1, 0, 0, 0, "MINUTE"},
    {"MINUTES", 15, 's', 1, 0, 0, 0, "MINUTE"},
    {"MIN", 15, 's', 1, 0, 0, 0, "MINUTE"},
    {"HOUR", 20, 's', 1, 0, 0, 0, "HOUR"},
    {"HOURLY", 20, 's', 1, 0, 0, 0, "HOUR"},
    {"HOURS", 20, 's', 1, 0, 0, 0, "HOUR"},
    {"HR", 20, 's', 1, 0, 0, 0, "HOUR"},
    {"DAY", 25, 'd', 1, 0, 0, 0, "DAY"},
    {"DAILY", 25, 'd', 1, 0, 0, 0, "DAY"},
    {"DAYS", 25, 'd', 1, 0, 0, 0, "DAY"},
    {"WEEKDAY", 27, 'd', 1, 0, 5, kSunSat, "WEEKDAY"},
    {"WEEKDAYS", 27, 'd', 1, 0, 5, kSunSat, "WEEKDAY"},
    {"WEEK", 30, 'd', 1, 0, 0, 0, "WEEK1."},
    {"WEEKLY", 30, 'd', 1, 0, 0, 0, "WEEK1."},
    {"WEEKS", 30, 'd', 1, 0, 0, 0, "WEEK1."},
    {"WEEKV", 31, 'd', 1, 0, 0, 0, "WEEKV"},
    {"TENDAY", 35, 'd', 1, 0, 0, 0, "TENDAY"},
    {"SEMIMONTH", 40, 'd', 1, 0, 0, 0, "SEMIMONTH"},
    {"SEMIMONTHLY", 40, 'd', 1, 0, 0, 0, "SEMIMONTH"},
    {"SEMIMONTHS", 40, 'd', 1, 0, 0, 0, "SEMIMONTH"},
    {"SEMIMON", 40, 'd', 1, 0, 0, 0, "SEMIMONTH"},
    {"MONTH", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"MONTHLY", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"MONTHS", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"MON", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"R445MON", 46, 'd', 1, 0, 0, 0, "R445MON"},
    {"R454MON", 47, 'd', 1, 0, 0, 0, "R454MON"},
    {"R544MON", 48, 'd', 1, 0, 0, 0, "R544MON"},
    {"QTR", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"QUARTER", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"QUARTERLY", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"QUARTERS", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"QTRLY", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"QTRS", 50, 'd', 1, 0, 0, 0, "QTR"},
    {"R445QTR", 51, 'd', 1, 0, 0, 0, "R445QTR"},
    {"R454QTR", 52, 'd', 1, 0, 0, 0, "R454QTR"},
    {"R544QTR", 53, 'd', 1, 0, 0, 0, "R544QTR"},
    {"SEMIYEAR", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"SEMIYEARLY", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"SEMIYEARS", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"SEMIYR", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"SEMIANNUAL", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"SEMIANN", 55, 'd', 1, 0, 0, 0, "SEMIYEAR"},
    {"YEAR", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"YEARS", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"YEARLY", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"YR", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"ANNUAL", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"ANNUALLY", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"ANNUALS", 60, 'd', 1, 0, 0, 0, "YEAR"},
    {"R445YR", 61, 'd', 1, 0, 0, 0, "R445YR"},
    {"R454YR", 62, 'd', 1, 0, 0, 0, "R454YR"},
    {"R544YR", 63, 'd', 1, 0, 0, 0, "R544YR"},
    {"YEARV", 64, 'd', 1, 0, 0, 0, "YEARV"},
    // Case, prefixes, multipliers and shifts.
    {"month", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"Monthly", 45, 'd', 1, 0, 0, 0, "MONTH"},
    {"MONTHLY2", 45, 'd', 2, 0, 0, 0, "MONTH2."},
    {"MONTH2.", 45, 'd', 2, 0, 0, 0, "MONTH2."},
    {"qtr2.3", 50, 'd', 2, 2, 0, 0, "QTR2.3"},  // 3 <= 2 x 3
    {"DTDAY", 25, 's', 1, 0, 0, 0, "DTDAY"},
    {"TDAY", 25, 's', 1, 0, 0, 0, "DTDAY"},
    {"DTMONTH", 45, 's', 1, 0, 0, 0, "DTMONTH"},
    {"DTHOUR", 20, 's', 1, 0, 0, 0, "HOUR"},  // time codes print bare
    {"DTR445MON", 46, 's', 1, 0, 0, 0, "DTR445MON"},
    {"TENDAY2", 35, 'd', 2, 0, 0, 0, "TENDAY2."},  // TE is not a T prefix
    {"SEMIMON3.2", 40, 'd', 3, 1, 0, 0, "SEMIMONTH3.2"},
    {"WEEK.2", 30, 'd', 1, 1, 0, 0, "WEEK1.2"},
    {"WEEK.7", 30, 'd', 1, 6, 0, 0, "WEEK1.7"},  // 7 <= 1 x 7
    {"WEEK2.14", 30, 'd', 2, 13, 0, 0, "WEEK2.14"},
    {"DTWEEK", 30, 's', 1, 0, 0, 0, "DTWEEK"},
    {"YEAR.12", 60, 'd', 1, 11, 0, 0, "YEAR.12"},
    {"YEARV.52", 64, 'd', 1, 51, 0, 0, "YEARV.52"},
    {"WEEKDAY17W", 27, 'd', 1, 0, 5, kSunSat, "WEEKDAY"},
    {"WEEKDAY1W", 27, 'd', 1, 0, 6, 0x01, "WEEKDAY1W"},
    {"WEEKDAY11W", 27, 'd', 1, 0, 6, 0x01, "WEEKDAY1W"},
    {"WEEKDAY56W", 27, 'd', 1, 0, 5, 0x30, "WEEKDAY56W"},
    {"WEEKDAY761W", 27, 'd', 1, 0, 4, 0x61, "WEEKDAY167W"},
    {"WEEKDAY17W2.2", 27, 'd', 2, 1, 5, kSunSat, "WEEKDAY2.2"},
    {"DTWEEKDAY56W", 27, 's', 1, 0, 5, 0x30, "DTWEEKDAY56W"},
    {"OBS5.1", 1, 'o', 5, 0, 0, 0, "OBS5."},
    {"12", 1, 'o', 12, 0, 0, 0, "OBS12."},  // a bare count is OBS
    {".", 1, 'o', 1, 0, 0, 0, "OBS"},
};

// Folds the seven flags into one number so that a single comparison covers the whole weekend. A
// nonzero flag counts as set: flags 0, 5 and 6 give 1 + 32 + 64 = 0x61.
int weekendMask(const intervalDescriptor& d) {
  int mask = 0;
  for (int i = 0; i < 7; ++i)
    if (d.weekend[i]) mask |= 1 << i;
  return mask;
}

TEST_F(IntNames, ValidNamesParseAndPrintBack) {
  for (const ValidCase& c : kValid) {
    SCOPED_TRACE(c.name);
    intervalDescriptor d;
    // The length -1 makes the parser read up to the NUL. A failed parse ends the test here,
    // because the field checks below would have nothing valid to look at.
    ASSERT_EQ(zintprs(c.name, -1, &d), 0);
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.multiplier, c.multiplier);
    EXPECT_EQ(d.shift, c.shift);
    EXPECT_EQ(d.workingDays, c.workingDays);
    EXPECT_EQ(weekendMask(d), c.weekend);
    EXPECT_STREQ(d.name, c.name);  // kept as passed
    EXPECT_EQ(d.nameLength, static_cast<int>(std::strlen(c.name)));

    char text[32];
    // On entry len is the room in text, including the NUL; on return it is the printed length
    // without it.
    int len = sizeof text;
    ASSERT_EQ(zinttxt(text, &len, &d), 0);
    EXPECT_STREQ(text, c.printed);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.printed)));

    // The printed name parses to the same interval.
    intervalDescriptor again;
    // Passing len instead of -1 also proves that the length zinttxt returned is usable as it
    // stands. The names are not compared, since each descriptor keeps the spelling it was given.
    ASSERT_EQ(zintprs(text, len, &again), 0);
    EXPECT_EQ(again.code, d.code);
    EXPECT_EQ(again.kind, d.kind);
    EXPECT_EQ(again.multiplier, d.multiplier);
    EXPECT_EQ(again.shift, d.shift);
    EXPECT_EQ(weekendMask(again), weekendMask(d));
  }
}

struct InvalidCase {
  const char* name;
  int length;  // -1: up to the NUL
  // In these rows 101 stands for a bad length, 102 for a malformed suffix, 103 for an unknown base
  // name, 1 for a bad multiplier and 2 for a bad shift.
  int status;
};

// Many rows pair with an accepted neighbour: 22 characters fail on length while 21 get as far as
// the name lookup, and 5.1 fails although OBS5.1 is valid. The eleven-digit numbers do not fit 32
// bits and must be reported as out of range, not wrapped into a valid value.
constexpr InvalidCase kInvalid[] = {
    {"MONTH", 0, 101},
    {"MONTHMONTHMONTHMONTHMO", -1, 101},  // 22 characters
    {"MONTHMONTHMONTHMONTHM", -1, 103},   // 21 pass the length check
    {"WEEKDAY1234567W", -1, 102},         // more than 6 weekend digits
    {"WEEKDAY8W", -1, 102},
    {"WEEKDAYW", -1, 103},  // W is part of the keyword
    {"MONTHW", -1, 103},    // W is part of the keyword
    {"MONTH2W", -1, 102},
    {"MONTH2.0", -1, 2},
    {"MONTH0", -1, 1},
    {"MONTH..", -1, 102},
    {"MONTH99999999999", -1, 1},
    {"MONTH.99999999999", -1, 2},
    {"WEEK.8", -1, 2},    // 8 > 1 x 7
    {"YEARV.53", -1, 2},  // 53 > 1 x 52
    {"YEAR.13", -1, 2},
    {"MONTH2.3", -1, 2},  // 3 > 2 x 1
    {"R446MON", -1, 103},
    {"XR445MON", -1, 103},
    {"NONE2", -1, 103},
    {"0", -1, 1},
    {"5W", -1, 102},
    {"5.1", -1, 2},         // a bare count takes no shift
    {"MON@TH", -1, 103},    // irregular, no custom interval
    {"MONTH.2X", -1, 102},  // irregular suffix
};

TEST_F(IntNames, InvalidNamesFailWithTheirStatus) {
  for (const InvalidCase& c : kInvalid) {
    SCOPED_TRACE(c.name);
    intervalDescriptor d;
    EXPECT_EQ(zintprs(c.name, c.length, &d), c.status);
  }
  intervalDescriptor d;
  // Null pointers have a status of their own, even when the length is plausible.
  EXPECT_EQ(zintprs(nullptr, 5, &d), 1001);
  EXPECT_EQ(zintprs("MONTH", 5, nullptr), 1001);
  // After a failure the name, its length and multiplier 1 stay.
  EXPECT_EQ(zintprs("MONTH2.3", -1, &d), 2);
  EXPECT_STREQ(d.name, "MONTH2.3");
  // The length covers the whole name with its suffix, not just the keyword MONTH.
  EXPECT_EQ(d.nameLength, 8);
}

// MONTH has 5 characters, so room for 5 is refused and room for 6 is just enough.
TEST_F(IntNames, PrintingNeedsRoomForTheNul) {
  intervalDescriptor d;
  ASSERT_EQ(zintprs("MONTH", -1, &d), 0);
  char text[8];
  int len = 5;
  EXPECT_EQ(zinttxt(text, &len, &d), 101);
  // len is both input and output, so the room is stated afresh before the second call.
  len = 6;
  EXPECT_EQ(zinttxt(text, &len, &d), 0);
  EXPECT_EQ(len, 5);
  EXPECT_STREQ(text, "MONTH");
  // len is 5 after the successful call, too small for MONTH, yet the result is 1001 and not 101:
  // the null check comes before the room check.
  EXPECT_EQ(zinttxt(nullptr, &len, &d), 1001);
  EXPECT_EQ(zinttxt(text, &len, nullptr), 1001);
}

// Descriptors can also be built without a name, from a code alone (zintcod) or from a code,
// multiplier and shift (zintmak).
TEST_F(IntNames, CodesAndParts) {
  intervalDescriptor d;
  EXPECT_EQ(zintcod(61, &d), 1);  // retail years have no base name here
  EXPECT_EQ(zintcod(65, &d), 1);
  EXPECT_EQ(zintcod(99, &d), 1);
  ASSERT_EQ(zintcod(45, &d), 0);
  EXPECT_EQ(d.code, 45);
  EXPECT_STREQ(d.name, "MONTH");
  ASSERT_EQ(zintcod(1, &d), 0);
  EXPECT_STREQ(d.name, "OBS");
  ASSERT_EQ(zintcod(0, &d), 0);
  EXPECT_EQ(d.kind, 'u');

  // zintmak takes the shift as a name writes it, counted from 1, and applies the same limit and
  // status as the parser.
  EXPECT_EQ(zintmak(45, 2, 3, &d), 2);  // MONTH2.3: 3 > 2 x 1
  EXPECT_EQ(zintmak(45, -1, 0, &d), 1);
  EXPECT_EQ(zintmak(45, 0, -1, &d), 2);
  // The code that zintcod refuses with 1 is refused here with 103, the status of an unknown base
  // name.
  EXPECT_EQ(zintmak(61, 1, 0, &d), 103);
  // A multiplier of 0 means not given and is stored as 1, while the shift 2 is stored as 1.
  ASSERT_EQ(zintmak(30, 0, 2, &d), 0);  // WEEK.2
  EXPECT_EQ(d.code, 30);
  EXPECT_EQ(d.multiplier, 1);
  EXPECT_EQ(d.shift, 1);
  ASSERT_EQ(zintmak(25, 7, 4, &d), 0);  // DAY7.4
  EXPECT_EQ(d.multiplier, 7);
  EXPECT_EQ(d.shift, 3);
}

struct FormatCase {
  const char* name;  // null: no descriptor
  const char* format;
  // The short width is two less than the width in every row except the DATETIME ones, where the
  // two are equal.
  int width, shortWidth;
};

// A shift can change the result. QTR.2 begins in February, so it takes MONYY in place of the
// quarter format YYQC, and HOUR2.2 needs the 13 columns of MINUTE where HOUR needs 10.
constexpr FormatCase kFormats[] = {
    {nullptr, "D", 9, 7},
    {"NONE", "D", 9, 7},
    {"OBS", "F", 6, 4},
    {"SECOND", "DATETIME", 16, 16},
    {"MINUTE", "DATETIME", 13, 13},
    {"MINUTE2.2", "DATETIME", 16, 16},
    {"HOUR", "DATETIME", 10, 10},
    {"HOUR2.2", "DATETIME", 13, 13},
    {"DAY", "DATE", 9, 7},
    {"WEEKDAY", "DATE", 9, 7},
    {"DTDAY", "DTDATE", 9, 7},
    {"WEEK", "WEEKDATX", 17, 15},
    {"DTWEEK", "DTWKDATX", 17, 15},
    {"WEEKV", "WEEKV", 9, 7},
    {"R445MON", "WEEKV", 9, 7},
    {"R544YR", "WEEKV", 9, 7},
    {"YEARV", "WEEKV", 9, 7},
    {"MONTH", "MONYY", 7, 5},
    {"DTMONTH", "DTMONYY", 7, 5},
    {"SEMIYEAR", "MONYY", 7, 5},
    {"QTR", "YYQC", 6, 4},
    {"QTR.2", "MONYY", 7, 5},
    {"YEAR", "YEAR", 4, 2},
    {"DTYEAR", "DTYEAR", 4, 2},
    {"YEAR.7", "MONYY", 7, 5},
};

TEST_F(IntNames, DefaultFormats) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    intervalDescriptor d;
    if (c.name != nullptr) {
      ASSERT_EQ(zintprs(c.name, -1, &d), 0);
    }
    char fmt[kFormatNameMax];
    // The blanks make a stray terminator visible: the character after the name must still be a
    // blank after the call.
    std::memset(fmt, ' ', sizeof fmt);
    std::int16_t len = 0, width = 0, shortWidth = 0;
    zintfmt(c.name ? &d : nullptr, fmt, &len, &width, &shortWidth);
    // The string is built from the returned length because the buffer holds no NUL to stop at.
    EXPECT_EQ(std::string(fmt, static_cast<std::size_t>(len)), c.format);
    EXPECT_EQ(fmt[len], ' ');  // not terminated
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(shortWidth, c.shortWidth);
  }
}

// The shift interval is the unit in which a shift is counted: YEARV.52 is valid because YEARV
// shifts by WEEKV.
struct ShiftCase {
  const char* name;
  const char* shiftInterval;  // as zinttxt prints it
};

// The multiplier is dropped (HOUR2 gives HOUR), while the datetime kind and the weekend days carry
// over, as DTYEAR and WEEKDAY1W show.
constexpr ShiftCase kShifts[] = {
    {"QTR", "MONTH"},      {"SEMIYEAR", "MONTH"},      {"YEARV", "WEEKV"},
    {"DTYEAR", "DTMONTH"}, {"WEEKDAY1W", "WEEKDAY1W"}, {"WEEKDAY", "WEEKDAY"},
    {"WEEK", "DAY"},       {"WEEKV", "DAY"},           {"HOUR2", "HOUR"},
    {"OBS3", "OBS"},       {"R454YR", "R454MON"},      {"TENDAY", "TENDAY"},
    {"NONE", "NONE"},
};

TEST_F(IntNames, ShiftIntervals) {
  for (const ShiftCase& c : kShifts) {
    SCOPED_TRACE(c.name);
    intervalDescriptor d, s;
    ASSERT_EQ(zintprs(c.name, -1, &d), 0);
    ASSERT_EQ(zintshf(&d, &s), 0);
    char text[32];
    int len = sizeof text;
    // Comparing the printed form checks code, kind, multiplier, shift and weekend of the result at
    // once.
    ASSERT_EQ(zinttxt(text, &len, &s), 0);
    EXPECT_STREQ(text, c.shiftInterval);
  }
  intervalDescriptor bad;
  bad.code = 99;
  intervalDescriptor s;
  // Starting from a nonzero code shows that the failing call itself resets the output to 0.
  s.code = 45;
  EXPECT_EQ(zintshf(&bad, &s), 2);
  EXPECT_EQ(s.code, 0);
}

}  // namespace
}  // namespace zov
