// Formats and informats: the writers and readers, and the services.
#include "host/data/host_formats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/host_calendar.h"
#include "host/data/host_missing.h"
#include "zov/bind/formats.h"

namespace zov::host::data {
namespace {

// Tests formats and informats first as plain functions, then through the bound services. Two
// tables drive writeValue and readValue on specs looked up by name, with 'F' for formats and 'I'
// for informats, and need no host. The ISO tests turn day and second counts into text and compare
// against a parse or an independent printing. The service tests start a live host first, because
// name lookup goes through its session and reading two-digit years follows its options.
const formatSpec& spec(const char* name) {
  const formatSpec* f = formatOfHandle(findFormat(name, 'F'));
  EXPECT_NE(f, nullptr) << name;
  return *f;
}

struct writeCase {
  const char* format;
  int width, decimals;
  double value;
  const char* text;
};
// Day numbers from Python (date(...) - date(1960, 1, 1)).days: 14669 is
// 29 February 2000, 60 is 1 March 1960, 91 is 1 April 1960, 22283 is
// 3 January 2021 (ISO 2020-W53-7), 0 is Friday 1 January 1960 (ISO
// 1959-W53-5).  Seconds: 45015 is 1960-01-01T12:30:15, 1941062399 is
// 2021-07-04T23:59:59.  Number texts by hand: 1/3 to 10 decimals fills 12
// columns; 1234.56 has the 4-decimal mantissa 1.235 in E10.
const writeCase kWrites[] = {
    {"DATE", 9, 0, 0, "01JAN1960"},
    {"DATE", 7, 0, 0, "01JAN60"},
    {"DATE", 11, 0, 14669, "29-FEB-2000"},
    {"DATE", 5, 0, 60, "01MAR"},
    {"DATE", 3, 0, 60, "***"},
    {"MONYY", 7, 0, 14669, "FEB2000"},
    {"MONYY", 5, 0, 14669, "FEB00"},
    {"YYMON", 7, 0, 60, "1960MAR"},
    {"YYQC", 6, 0, 91, "1960:2"},
    {"YYQ", 6, 0, 91, "1960Q2"},
    {"YYQ", 4, 0, 91, "60Q2"},
    {"YEAR", 4, 0, -1, "1959"},
    {"WEEKV", 11, 0, 0, "1959-W53-05"},
    {"WEEKV", 11, 0, 22283, "2020-W53-07"},
    {"WEEKDATX", 29, 0, 0, "       Friday, 1 January 1960"},
    {"DATETIME", 19, 0, 45015, " 01JAN1960:12:30:15"},
    {"DATETIME", 16, 0, 45015, "01JAN60:12:30:15"},
    {"DTDATE", 9, 0, 1941062399, "04JUL2021"},
    {"DTMONYY", 7, 0, 1941062399, "JUL2021"},
    {"BEST", 12, 0, 1.0 / 3, "0.3333333333"},
    {"BEST", 12, 0, 123456789012.0, "123456789012"},
    {"BEST", 12, 0, 1e20, "       1E+20"},
    {"BEST", 6, 0, 1234567, "1.2E+6"},
    {"BEST", 5, 0, -1.5, " -1.5"},
    {"F", 8, 2, 3.14159, "    3.14"},
    {"E", 10, 0, 1234.56, " 1.235E+03"},
    {"INT", 5, 0, 2.6, "    3"},
};

TEST(HostDataFormats, WriteValues) {
  for (const writeCase& c : kWrites) {
    // The loop runs one assertion for all rows, so the trace is what tells which row failed.
    SCOPED_TRACE(::testing::Message() << c.format << c.width << " " << c.value);
    // The result fills the whole width, so the blanks count: the 22 characters of the WEEKDATX
    // text get 7 in front to make 29. A width too small for a date gives asterisks, while BEST
    // turns to an exponent, as with 1234567 in 6 columns.
    EXPECT_EQ(writeValue(spec(c.format), c.value, c.width, c.decimals), c.text);
  }
  // Missing values bypass the format's own layout: a period or the letter is set at the right
  // edge, even under DATE.
  EXPECT_EQ(writeValue(spec("BEST"), ordinaryMissing(), 5, 0), "    .");
  EXPECT_EQ(writeValue(spec("DATE"), missingOf('A'), 9, 0), "        A");
  EXPECT_EQ(writeValue(spec("DATE"), 0, 0, 0),
            "01JAN1960");  // the default width
}

struct readCase {
  const char* informat;
  const char* text;
  bool ok;
  // Compared only when ok is true; the 0 in refused rows is a filler.
  double value;
};
// Days from Python as above; 14641 is 1 February 2000.  Two-digit years
// with the cutoff 1926: 60 is 1960, 00 is 2000.
const readCase kReads[] = {
    {"DATE", "01JAN1960", true, 0},
    {"DATE", "29feb2000", true, 14669},
    {"DATE", "1-Mar-60", true, 60},
    {"DATE", "2000-02-29", true, 14669},
    {"DATE", "31FEB2000", false, 0},
    {"MONYY", "FEB2000", true, 14641},
    {"MONYY", " Feb00 ", true, 14641},
    {"MONYY", "2000-02", true, 14641},
    {"YYQ", "1960Q2", true, 91},
    {"YYQ", "60q2", true, 91},
    {"YYQC", "1960:2", true, 91},
    {"YYQ", "1960Q5", false, 0},
    {"DATETIME", "01JAN1960:12:30:15", true, 45015},
    {"DATETIME", "2021-07-04T23:59:59", true, 1941062399},
    {"DATETIME", "01JAN1960 12:30", true, 45000},
    {"BEST", "-1.5e3", true, -1500},
    {"BEST", "abc", false, 0},
    {"INT", "42", true, 42},
    {"INT", "4.5", false, 0},
};

TEST(HostDataFormats, ReadValues) {
  for (const readCase& c : kReads) {
    SCOPED_TRACE(::testing::Message() << c.informat << " '" << c.text << "'");
    const formatSpec* f = formatOfHandle(findFormat(c.informat, 'I'));
    // The pointer is dereferenced next, so a failed lookup has to end the test here.
    ASSERT_NE(f, nullptr);
    double v = 0;
    // The cutoff is an argument at this level and starts a window of 100 years, here 1926 to 2025.
    EXPECT_EQ(readValue(*f, c.text, &v, 1926), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  double v = 0;
  const formatSpec& best = *formatOfHandle(findFormat("BEST", 'I'));
  // A missing value is a successful read, unlike "abc" above. Blanks around the period are
  // ignored, and the letter of a special missing value may be in lower case.
  EXPECT_TRUE(readValue(best, " . ", &v, 1926));
  EXPECT_EQ(missingKind(v), '.');
  EXPECT_TRUE(readValue(best, ".b", &v, 1926));
  EXPECT_EQ(missingKind(v), 'B');
}

TEST(HostDataFormats, IsoTextsGiveTheValueBack) {
  // A datetime with a fraction of a second, and the largest one: the text
  // reads back to the same bits; a date with a fraction of a day has no ISO
  // text (it is written as a number).
  for (double x : {45015.25, 1941062399.123456, 6589335.0 * 86400 + 86399.5,
                   -142192800.0}) {
    const std::string t = isoDatetimeText(x);
    ASSERT_FALSE(t.empty()) << x;
    double back = 0;
    ASSERT_EQ(parseDateText(t, &back), dateText::isoDatetime) << t;
    // Comparing bits means the text must carry enough digits of the fraction; a value that is
    // merely close fails. The negative case, -1645.75 days, must come back as 06:00 of day -1646.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back),
              std::bit_cast<std::uint64_t>(x))
        << t;
  }
  EXPECT_EQ(isoDateText(14669, false), "2000-02-29");
  // The second argument asks for the year-month form, which is used only where it loses nothing.
  EXPECT_EQ(isoDateText(14641, true), "2000-02");
  EXPECT_EQ(isoDateText(14669, true),
            "2000-02-29");  // not the first of a month
  EXPECT_EQ(isoDateText(0.5, false), "");
  EXPECT_EQ(isoDateText(-0.0, false), "");  // -0 keeps its sign as a number
  // Day 6589335, used in the largest datetime above, still has a text; this is the day after it.
  EXPECT_EQ(isoDateText(6589336, false), "");
  // Across the calendar (1582 to 20000), the text is C printf's
  // "%04d-%02d-%02d" of the civil date.
  for (std::int64_t d = kFirstDate; d <= kLastDate; d += 997) {
    civilDate c;
    ASSERT_TRUE(civilFromDays(d, &c)) << d;
    char expected[32];
    // %04d pads but does not cut, so the year 20000 prints with all five digits.
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", c.year, c.month,
                  c.day);
    ASSERT_EQ(isoDateText(static_cast<double>(d), false), expected) << d;
  }
}

TEST(HostDataFormatServices, ThroughTheBindings) {
  testing::liveHost host(&installDataServices);
  int handle = 0;
  formatAnswer answer;
  // The name arrives in lower case with a width and a period, and still finds DATE.
  ASSERT_EQ(xfmfind(host.session(), "date9.", 6, kFormatKind, &answer, &handle),
            0);
  EXPECT_EQ(answer.defaultWidth, 9);
  char name[32];
  ASSERT_EQ(xfmname(host.session(), handle, name), 0);
  // The service fills all 32 bytes with blanks and no terminator is relied on, hence the explicit
  // count.
  EXPECT_EQ(std::string(name, 32), "DATE" + std::string(28, ' '));
  EXPECT_LT(
      xfmfind(host.session(), "XYZDATE", 7, kFormatKind, nullptr, &handle), 0);
  // YEAR exists as a format, so this refusal shows that the kind is part of the lookup.
  EXPECT_LT(xfmfind(host.session(), "YEAR", 4, kInformatKind, nullptr, &handle),
            0);

  ASSERT_EQ(xfmfind(host.session(), "MONYY", 5, kFormatKind, nullptr, &handle),
            0);
  char text[10] = {};
  ASSERT_EQ(xfmwrite(14669, -8, handle, text), 0);  // left-aligned
  EXPECT_EQ(std::string(text, 8), "FEB2000 ");
  ASSERT_EQ(xfmwrite(14669, 8, handle, text), 0);
  EXPECT_EQ(std::string(text, 8), " FEB2000");

  int informat = 0;
  ASSERT_EQ(
      xfmfind(host.session(), "MONYY", 5, kInformatKind, nullptr, &informat),
      0);
  double v = 0;
  EXPECT_EQ(xfmread("JAN1960 ", 8, 0, informat, &v), 0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(xfmread("JANUARY ", 8, 0, informat, &v), kUnreadable);
  // v held 0 from the read before, so this proves that a failed read stores a missing value.
  EXPECT_TRUE(isMissing(v));
  // xfmread takes no cutoff and uses the option in force, even for a handle found earlier. The
  // window is now 1970 to 2069, so 60 means 2060.
  host.setOption("YEARCUTOFF", "1970");
  EXPECT_EQ(xfmread("JAN60", 5, 0, informat, &v), 0);
  EXPECT_EQ(v, 36525.0);  // 1 January 2060 (Python: 36525 days)

  char norm[32];
  // Passes in the room in norm and comes back as the length of the name without its padding.
  int length = 32;
  ASSERT_EQ(xfmnorm(" datetime ", 10, norm, &length), 0);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(std::string(norm, 32), "DATETIME" + std::string(24, ' '));
}

TEST(HostDataText, FormatNamesAndNumbers) {
  testing::liveHost host(&installDataServices);
  char buffer[16];
  // "%*s" writes exactly the count: a blank-padded field without its blanks.
  EXPECT_EQ(xstfmt(buffer, 16, "[%*s]", 3, "abc     "), 5);
  EXPECT_STREQ(buffer, "[abc]");
  // Eight bytes hold 7 characters and the terminator. The answer is the count written, not the 11
  // that the full text needs, as snprintf would return.
  EXPECT_EQ(xstfmt(buffer, 8, "%d-%d", 12345, 67890), 7);  // cut to fit
  EXPECT_STREQ(buffer, "12345-6");
  char model[40];
  EXPECT_EQ(xstfmtn(host.session(), model, 40, "(%d %d %d)s", 11, 0, 1, 1), 8);
  EXPECT_STREQ(model, "(0 1 1)s");
  // The count is the pattern's length: 10 instead of 11 leaves off the final "s", so one character
  // fewer is written.
  EXPECT_EQ(xstfmtn(host.session(), model, 40, "(%d %d %d)s", 10, 0, 1, 1), 7);

  // Trailing blanks are accepted, but a leading digit, an inner blank or 33 characters are not.
  EXPECT_EQ(xstnamck(0, "_DSVAR_  ", 9), 0);
  EXPECT_NE(xstnamck(0, "1ABC", 4), 0);
  EXPECT_NE(xstnamck(0, "A B", 3), 0);
  EXPECT_NE(xstnamck(0, std::string(33, 'A').c_str(), 33), 0);
  int used = 0, value = 0;
  EXPECT_EQ(xstint(" -42 ", 5, 0, &used, &value), 0);
  EXPECT_EQ(value, -42);
  EXPECT_NE(xstint("4x", 2, 0, &used, &value), 0);
  char upper[] = "abc_1";
  xstupper(upper, 5);
  EXPECT_STREQ(upper, "ABC_1");
  const char* lib = nullptr;
  const char* mem = nullptr;
  int libLength = -1, memLength = -1;
  EXPECT_EQ(
      xdssplit(4, "mylib.Holidays", 14, &lib, &libLength, &mem, &memLength), 0);
  // Each part is a pointer with a length, so the strings are built by count. The case of the names
  // is kept.
  EXPECT_EQ(std::string(lib, static_cast<std::size_t>(libLength)), "mylib");
  EXPECT_EQ(std::string(mem, static_cast<std::size_t>(memLength)), "Holidays");
  EXPECT_EQ(xdssplit(4, "a.b.c", 5, &lib, &libLength, &mem, &memLength), 1);
  double field = 0;
  // field starts as 0, so finding a missing value in it shows that the 8 bytes were stored.
  EXPECT_EQ(xnumput(&field, 8, ordinaryMissing()), 0);
  EXPECT_EQ(missingKind(field), '.');
}

}  // namespace
}  // namespace zov::host::data
