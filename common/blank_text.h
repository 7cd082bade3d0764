// Blank-padded text fields and character helpers.
//
// Every character value of the procedure is a fixed-length field of
// single-byte characters padded on the right with blanks; its length travels
// beside it.  Two fields are equal when they differ only by trailing blanks.
// Positions are 0-based unless a routine says otherwise.
//
// Size arguments of the filling routines (txpadz, txjoin): n >= 0 asks for a
// blank-padded field of exactly n characters; the one's complement ~n asks
// for at most n characters followed by a NUL (the buffer holds n + 1 bytes),
// for texts handed on to printf-style host services.
//
// Case-insensitive comparisons use the host's upper-case table, or the
// host's collating services (xstcoll, xstcolleq) when the session's
// national-language settings ask for collating.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zov {

// Copies min(length, fieldLength) characters into the field and blanks the
// rest; a length of 0 blanks the whole field.  Text and field may overlap.
void txpad(const char* text, int length, char* field, int fieldLength);

// Copies min(length, room) characters and returns that count.  Size n >= 0:
// blank-fills the rest of the n characters (a null text gives n blanks).
// Size ~n: room is n and a NUL follows (a null text gives an empty text).
int txpadz(const char* text, int length, char* buffer, int size);

// Writes the decimal digits of value ("-" first when negative), without a
// terminator; returns their number (1 to 11).
int txint(int value, char* buffer);

// One piece of txjoin.
struct txPiece {
  const char* text;
  int length;
};

// Joins the pieces into the buffer with the separator character between
// them (a negative separator: none) and returns the characters written
// (pieces and separators).  Size as txpadz: blank fill, or a NUL after the
// text in the ~n form.
int txjoin(char* buffer, int size, int separator, int count,
           const txPiece* pieces);
inline int txjoin(char* buffer, int size, int separator,
                  std::initializer_list<txPiece> pieces) {
  return txjoin(buffer, size, separator, static_cast<int>(pieces.size()),
                pieces.begin());
}

// Position of the first occurrence of the pattern, or -1.  A pattern length
// of 0 gives 0; a negative pattern length means a NUL-terminated pattern (a
// null pattern then gives 0).  Exact comparison.
int txfind(const char* text, int length, const char* pattern,
           int patternLength);

// Position of the first byte equal to the character's low byte, or -1 (also
// for a null text).
int txchr(const char* text, int length, int character);

// 1 when each of the length bytes equals the character (also for length <=
// 0), else 0.
int txall(int character, const char* text, int length);

// Justifies the field in place ('L' left, 'R' right, 'C' centre, either
// case; other modes only measure) and returns the length of its text (first
// to last non-blank character; 0 for an all-blank or empty field).
int txjust(char* field, int length, int mode);

// Case-insensitive comparison with blank padding: 0 when equal, else plus or
// minus the 1-based position of the first difference, positive when a sorts
// after b.  `collating` goes unchanged to xstcoll (callers pass null).
int txcmpi(const char* a, int lengthA, const char* b, int lengthB,
           void* collating);

// 1 when the texts are equal ignoring case; texts of different lengths are
// never equal (no padding rule).
int txeqi(const char* a, int lengthA, const char* b, int lengthB);

// For n doubles: stores the number of missing values before the first usable
// one and the span from the first to the last usable value (0 when none),
// and returns the length of the first unbroken run of usable values.  A
// value is missing when its exponent bits are all ones (every special
// missing value, NaN and infinity).
int nmspan(const double* values, int* spanLength, int* leadingCount, int n);

// A format description and its text (see fmttext).
struct formatDescription {
  std::int16_t width;     // 0: not given
  std::int16_t decimals;  // 0: not given
  std::uint32_t number;   // the format's handle in the host's format list
};
struct formatText {
  std::int16_t length;
  char text[40];  // blank-padded
};

// Writes the text of a format: its name without trailing blanks, the width
// when given, a point, the decimals when given ("MONYY7.", "DATE.",
// "F10.2").  The name comes from the host (xfmname).
void fmttext(const formatDescription* format, formatText* out);

}  // namespace zov
