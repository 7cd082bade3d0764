// The host's formatters: printf-style with typed values, and catalogue
// message texts with typed slots.
#include "host/core/message_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <vector>

namespace zov::host {
namespace {

std::string fmt(const char* format, std::initializer_list<msgArg> args,
                int* problems = nullptr) {
  return formatPrintf(format, {args.begin(), args.size()}, problems);
}

TEST(Printf, StandardConversions) {
  struct Case {
    const char* format;
    std::vector<msgArg> args;
    const char* expected;
  };
  // Expected: python3, `format % args` (C printf semantics).
  const Case cases[] = {
      {"%d", {42}, "42"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {-42}, "-42  |"},
      {"%05d", {42}, "00042"},
      {"%+d", {7}, "+7"},
      {"%x %X %o", {255, 255, 8}, "ff FF 10"},
      {"%u", {3}, "3"},
      {"%c%c", {65, 66}, "AB"},
      {"%s|%8s|%-8s|%.2s",
       {"ab", "ab", "ab", "abcdef"},
       "ab|      ab|ab      |ab"},
      {"%f", {0.5}, "0.500000"},
      {"%.3f", {2.0 / 3}, "0.667"},
      {"%10.4f|", {-3.14159}, "   -3.1416|"},
      {"%e", {12345.678}, "1.234568e+04"},
      {"%g %g", {1e-5, 123456789.0}, "1e-05 1.23457e+08"},
      {"%7.4f %7.4f", {0.5, -1.25}, " 0.5000 -1.2500"},
      {"%%", {}, "%"},
      {"%ld %lld %zu", {5L, 6LL, std::size_t{7}}, "5 6 7"},
  };
  for (const Case& c : cases) {
    int problems = -1;
    EXPECT_EQ(formatPrintf(c.format, c.args, &problems), c.expected)
        << c.format;
    EXPECT_EQ(problems, 0) << c.format;
  }
}

TEST(Printf, HostConventionsAndMisuse) {
  // "%n" is a new line, never a write through a pointer.
  EXPECT_EQ(fmt("a%nb", {}), "a\nb");
  // "%*s": a count and a text, exactly that many characters; the text needs
  // no terminator.
  const char field[4] = {'D', 'A', 'T', 'E'};
  EXPECT_EQ(fmt("%*s%i.", {4, field, 9}), "DATE9.");
  EXPECT_EQ(fmt("[%*s]", {6, "AB"}), "[AB    ]");
  EXPECT_EQ(fmt("[%.*s]", {2, "ABCD"}), "[AB]");
  // A missing value prints as its conversion; a mismatched one as what it is.
  int problems = 0;
  EXPECT_EQ(fmt("%d and %s", {3}, &problems), "3 and %s");
  EXPECT_EQ(problems, 1);
  EXPECT_EQ(fmt("%d", {"text"}, &problems), "text");
  EXPECT_EQ(problems, 1);
  EXPECT_EQ(fmt("%f", {2}, &problems),
            "2.000000");  // an integer for %f is fine
  EXPECT_EQ(problems, 0);
  // A value never acts as a format; an unknown conversion prints as is.
  EXPECT_EQ(fmt("%s", {"100%n%s"}), "100%n%s");
  EXPECT_EQ(fmt("50%q", {}), "50%q");
  EXPECT_EQ(fmt("end%", {}), "end%");
  // A missing real prints as ".".
  EXPECT_EQ(fmt("%8.2f|", {std::bit_cast<double>(0xFFFFD10000000000ull)}),
            "       .|");
}

std::string vfmt(const char* format, ...) {
  std::va_list ap;
  va_start(ap, format);
  std::string out = formatPrintfV(format, ap);
  va_end(ap);
  return out;
}

TEST(Printf, VariableArgumentsShareTheConversions) {
  // Expected: python3, `format % args` (C printf semantics); a "*" width is
  // an argument, negative for left adjustment, as in C.
  EXPECT_EQ(vfmt("%d|%5s|%.2f|%%|%ld", 42, "ab", 2.0 / 3, 7L),
            "42|   ab|0.67|%|7");
  EXPECT_EQ(vfmt("[%*d][%-*d][%.*f]", 4, 7, 3, 7, 1, 0.25), "[   7][7  ][0.2]");
  EXPECT_EQ(vfmt("[%*d]", -4, 7), "[7   ]");
  // The most negative int as a "*" width: left adjustment, capped at 4096
  // columns like every width.
  EXPECT_EQ(vfmt("%*d|", INT_MIN, 42), "42" + std::string(4094, ' ') + "|");
  EXPECT_EQ(vfmt("a%nb%q"), "a\nb%q");
}

TEST(MessageText, TypedSlots) {
  const std::vector<msgArg> args = {12, 2.5, "sales",
                                    msgArg::chars(3, "X13xx")};
  struct Case {
    const char* text;
    const char* expected;
    int problems;
  };
  const Case cases[] = {
      {"{3:text} has {1:int} values", "sales has 12 values", 0},
      {"mean {2:real}, {2:real:3}", "mean 2.5, 2.500", 0},
      {"PROC {4:text}", "PROC X13", 0},
      {"{1:text}", "12", 1},  // a mismatch prints the value it got
      {"{5:int} left", "{5:?} left", 1},
      {"{{1:int}} and {x} and {1}", "{1:int}} and {x} and {1}", 0},
      {"unclosed {1:int", "unclosed {1:int", 0},
  };
  for (const Case& c : cases) {
    int problems = -1;
    EXPECT_EQ(formatMessageText(c.text, args, &problems), c.expected) << c.text;
    EXPECT_EQ(problems, c.problems) << c.text;
  }
  EXPECT_EQ(realText(std::bit_cast<double>(0xFFFFD10000000000ull)), ".");
  EXPECT_EQ(realText(1.0 / 3), "0.3333333333");
}

}  // namespace
}  // namespace zov::host
