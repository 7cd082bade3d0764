// Blank-padded text helpers.  Expected values are hand-worked from the
// definitions (each row's field layout is written out in the row).
#include "common/blank_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "host/core/message_format.h"
#include "host/core/testing.h"
#include "zov/bind/formats.h"

namespace zov {
namespace {

using host::testing::liveHost;

// The buffer is one byte longer than the five-character field and is filled with '#' before each
// call, so a write past the field shows up as a lost last '#'. Longer text is cut, "ABCDEFG" to
// "ABCDE", and a length of 0 gives five blanks whatever the text pointer holds.
TEST(BlankText, PadAndPadz) {
  char f[6];
  struct PadCase {
    const char* text;
    int length;
    const char* expected;  // 5 characters
  };
  const PadCase pads[] = {
      {"AB", 2, "AB   "}, {"ABCDEFG", 7, "ABCDE"}, {"AB", 0, "     "}};
  for (const PadCase& c : pads) {
    std::memset(f, '#', sizeof f);
    txpad(c.text, c.length, f, 5);
    EXPECT_EQ(std::string(f, 6), std::string(c.expected) + "#") << c.text;
  }
  // Overlapping source and field: shift "xxABC" left by two.
  char o[] = "xxABC";
  // The copy has to come out as if the source were read in full before the field is written. "ABC"
  // moves from offset 2 to 0, and its last two old places, offsets 3 and 4, become blanks.
  txpad(o + 2, 3, o, 5);
  EXPECT_EQ(std::string(o, 5), "ABC  ");

  char b[12];
  std::memset(b, '#', sizeof b);
  // A complemented length asks for a terminated string instead of a padded field: ~8 allows 8
  // characters and a null byte after them, so the buffer needs 9 bytes. The result counts the
  // characters kept, 8 of the 10.
  EXPECT_EQ(txpadz("0123456789", 10, b, ~8), 8);
  EXPECT_EQ(std::string(b, 9), std::string("01234567") + '\0');
  std::memset(b, '#', sizeof b);
  // A null source counts as empty text whatever length comes with it. The plain length still
  // blanks all 8 places, while ~8 below writes just the terminator.
  EXPECT_EQ(txpadz(nullptr, 4, b, 8), 0);
  EXPECT_EQ(std::string(b, 9), "        #");
  EXPECT_EQ(txpadz(nullptr, 4, b, ~8), 0);
  EXPECT_EQ(b[0], '\0');
  // The result is 3, the length of the text, not the width 5 of the padded field.
  EXPECT_EQ(txpadz("abc", 3, b, 5), 3);
  EXPECT_EQ(std::string(b, 5), "abc  ");
}

TEST(BlankText, IntAndJoin) {
  struct IntCase {
    int value;
    const char* digits;
  };
  const IntCase ints[] = {{0, "0"},
                          {7, "7"},
                          {-45, "-45"},
                          {INT_MAX, "2147483647"},
                          {INT_MIN, "-2147483648"}};
  for (const IntCase& c : ints) {
    // INT_MIN is the longest value, 11 characters with its sign, and its magnitude does not fit an
    // int. The string is built from the returned count, so the test does not rely on a terminator.
    char buf[12];
    int n = txint(c.value, buf);
    EXPECT_EQ(std::string(buf, n), c.digits);
  }

  char b[12];
  std::memset(b, '#', sizeof b);
  // 2 + 1 + 2 characters give 5; the rest of the 10 is blanked and the byte after it stays '#'.
  EXPECT_EQ(txjoin(b, 10, '.', {{"AB", 2}, {"CD", 2}}), 5);
  EXPECT_EQ(std::string(b, 11), "AB.CD     #");
  std::memset(b, '#', sizeof b);
  // With ~4 the joined "AB.CD" is cut inside its second piece. The result is the 4 characters
  // stored, not the 5 wanted, and the null byte goes to b[4].
  EXPECT_EQ(txjoin(b, ~4, '.', {{"AB", 2}, {"CD", 2}}), 4);
  EXPECT_EQ(std::string(b, 5), std::string("AB.C") + '\0');
  std::memset(b, '#', sizeof b);
  // A separator of -1 joins the pieces directly, and the empty piece adds nothing: 2 + 0 + 2 = 4.
  EXPECT_EQ(txjoin(b, ~10, -1, {{"AB", 2}, {"", 0}, {"CD", 2}}), 4);
  EXPECT_STREQ(b, "ABCD");
  // Room runs out exactly at a separator: no separator, no overflow.
  std::memset(b, '#', sizeof b);
  EXPECT_EQ(txjoin(b, 2, '.', {{"AB", 2}, {"CD", 2}}), 2);
  EXPECT_EQ(std::string(b, 3), "AB#");
}

TEST(BlankText, FindCharAll) {
  struct FindCase {
    const char* text;
    int length;
    const char* pattern;
    int patternLength;
    int expected;
  };
  // The result is the 0-based offset of the first match, so "CD" is found at 2 and not at 4. A
  // pattern length of -1 has the pattern measured up to its terminator. An empty or null pattern
  // matches at 0, even in empty text, and case matters.
  const FindCase finds[] = {
      {"ABCDCD", 6, "CD", 2, 2},  {"ABCDCD", 6, "X", 1, -1},
      {"AB", 2, "ABC", 3, -1},    {"", 0, "", 0, 0},
      {"", 0, "A", 1, -1},        {"ABCDCD", 6, "DC", -1, 3},
      {"ABC", 3, nullptr, -1, 0}, {"abc", 3, "B", 1, -1},
  };
  for (const FindCase& c : finds)
    EXPECT_EQ(txfind(c.text, c.length, c.pattern, c.patternLength), c.expected)
        << c.text << " / " << (c.pattern ? c.pattern : "null");
  EXPECT_EQ(txchr("ABC", 3, 'C'), 2);
  EXPECT_EQ(txchr("ABC", 3, 0x100 + 'B'), 1);  // the low byte counts
  EXPECT_EQ(txchr(nullptr, 3, 'A'), -1);
  EXPECT_EQ(txall(' ', "   ", 3), 1);
  EXPECT_EQ(txall(' ', " x ", 3), 0);
  // No character differs in an empty text, so the answer is yes.
  EXPECT_EQ(txall(' ', "", 0), 1);
}

TEST(BlankText, Justify) {
  struct JustCase {
    int mode;
    const char* expected;
    int length;
  };
  // The field "  AB      " (two blanks, AB, six blanks).
  const JustCase cases[] = {{'C', "    AB    ", 2},
                            {'R', "        AB", 2},
                            {'L', "AB        ", 2},
                            {'c', "    AB    ", 2},
                            {'X', "  AB      ", 2}};
  for (const JustCase& c : cases) {
    // txjust moves the text within the field itself, so each mode needs a fresh copy. Centring
    // "AB" in 10 leaves 8 spare blanks, 4 on each side. An unknown mode such as 'X' leaves the
    // field as it is but still returns the text's length, 2.
    char f[] = "  AB      ";
    EXPECT_EQ(txjust(f, 10, c.mode), c.length);
    EXPECT_EQ(std::string(f, 10), c.expected) << static_cast<char>(c.mode);
  }
  // Odd spare blank goes to the right: "ABC" in 6 starts at floor(3/2) = 1.
  char g[] = "ABC   ";
  EXPECT_EQ(txjust(g, 6, 'C'), 3);
  EXPECT_EQ(std::string(g, 6), " ABC  ");
  char h[] = "     ";
  EXPECT_EQ(txjust(h, 5, 'C'), 0);
  EXPECT_EQ(txjust(h, 0, 'C'), 0);
}

TEST(BlankText, CompareIgnoringCase) {
  liveHost host;  // the host's upper-case table
  struct CmpCase {
    const char* a;
    int la;
    const char* b;
    int lb;
    int expected;
  };
  // The shorter text compares as if padded with blanks. The result is the 1-based position of the
  // first difference, negative when the first text sorts lower: "abc" against "ABD" differs at 3
  // and gives -3. A blank sorts below '!' but above a tab, hence -3 and 3 for "AB" against "AB!"
  // and "AB\t".
  const CmpCase cases[] = {
      {"abc", 3, "ABC  ", 5, 0},   {"abc", 3, "ABD", 3, -3},
      {"ABCD", 4, "ABC", 3, 4},    {"AB", 2, "AB!", 3, -3},
      {"AB", 2, "AB\t", 3, 3},     {"AB!", 3, "AB", 2, 3},
      {"AB\t", 3, "AB", 2, -3},    {"", 0, "   ", 3, 0},
      {"a\xE9", 2, "A\xC9", 2, 2},  // only ASCII letters fold
  };
  for (const CmpCase& c : cases)
    EXPECT_EQ(txcmpi(c.a, c.la, c.b, c.lb, nullptr), c.expected)
        << c.a << " / " << c.b;
  EXPECT_EQ(txeqi("abc", 3, "ABC", 3), 1);
  // Unlike txcmpi, txeqi does not pad: a trailing blank makes the texts unequal.
  EXPECT_EQ(txeqi("abc", 3, "abc ", 4), 0);
  EXPECT_EQ(txeqi("", 0, "", 0), 1);
  EXPECT_EQ(txeqi("abc", 3, "abd", 3), 0);
  // Under national-language collating the host decides (sign only).
  host.rt().enableNls(false, true);
  EXPECT_EQ(txcmpi("abc", 3, "ABC  ", 5, nullptr), 0);
  EXPECT_GT(txcmpi("abd", 3, "ABC", 3, nullptr), 0);
  EXPECT_EQ(txeqi("Sales", 5, "SALES", 5), 1);
  EXPECT_EQ(txeqi("Sales", 5, "SALES ", 6), 0);  // lengths first
  EXPECT_EQ(host.context()->groupUsed[grpCollation], 1);
}

TEST(BlankText, SpanOfUsableValues) {
  // This bit pattern is itself a NaN, so comparing with == could never recognise it.
  const double m = std::bit_cast<double>(0xFFFFD10000000000ull);  // "."
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct SpanCase {
    std::initializer_list<double> values;
    int leading, span, run;
  };
  // leading counts the missing values at the start, span runs from the first usable value to the
  // last, and run, the returned value, stops at the first gap. In the first row one value is
  // skipped, 1, 2, m, 3 span 4, and 1, 2 make a run of 2.
  const SpanCase cases[] = {
      {{m, 1, 2, m, 3, m, m}, 1, 4, 2},
      {{m, m, m}, 3, 0, 0},
      {{}, 0, 0, 0},
      {{1, 2, 3}, 0, 3, 3},
      {{nan, 5, inf, 6}, 1, 3, 1},  // NaN and infinity count as missing
  };
  for (const SpanCase& c : cases) {
    // Starting at -1 shows that both results are written even when they are 0, as for the empty
    // list.
    int span = -1, leading = -1;
    int n = static_cast<int>(c.values.size());
    EXPECT_EQ(nmspan(c.values.begin(), &span, &leading, n), c.run);
    EXPECT_EQ(leading, c.leading);
    EXPECT_EQ(span, c.span);
  }
}

// fmttext against a host whose format list holds DATE (handle 3) and MONYY
// (handle 5); the formatter is the host's.
int fakeFmName(hostSession*, int handle, char* name) {
  const char* n = handle == 3 ? "DATE" : handle == 5 ? "MONYY" : "F";
  // The name comes back blank-padded to 32 characters with no terminator, so the caller has to
  // find its end.
  std::memset(name, ' ', 32);
  std::memcpy(name, n, std::strlen(n));
  return 0;
}
// Keeps at most size - 1 characters so that the terminator fits, and returns the number kept, not
// the full length. The size must be at least 1.
int fakeStFmt(char* buffer, int size, const char* format, msgArgs args) {
  std::string s = host::formatPrintf(format, {args.begin(), args.size()});
  int n = static_cast<int>(s.size()) < size - 1 ? static_cast<int>(s.size())
                                                : size - 1;
  std::memcpy(buffer, s.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

TEST(BlankText, FormatText) {
  liveHost host;
  host.rt().install<xfmname_fn>(grpSupervisor, slot::xfmname, &fakeFmName);
  host.rt().install<xstfmt_fn>(grpSupervisor, slot::xstfmt, &fakeStFmt);
  struct FmtCase {
    std::int16_t width, decimals;
    std::uint32_t number;
    const char* text;
  };
  // A width or decimals of 0 is left out, but the dot stays: "DATE." has neither, "F.3" has no
  // width.
  const FmtCase cases[] = {{0, 0, 3, "DATE."},
                           {7, 0, 5, "MONYY7."},
                           {10, 2, 1, "F10.2"},
                           {0, 3, 1, "F.3"}};
  for (const FmtCase& c : cases) {
    formatDescription d{c.width, c.decimals, c.number};
    formatText out;
    fmttext(&d, &out);
    ASSERT_EQ(out.length, static_cast<std::int16_t>(std::strlen(c.text)));
    // The text field is blank-padded to 40: "DATE." is followed by 35 blanks.
    EXPECT_EQ(std::string(out.text, 40),
              std::string(c.text) + std::string(40 - std::strlen(c.text), ' '));
  }
}

}  // namespace
}  // namespace zov
