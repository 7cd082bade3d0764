/*
 * Builds, searches, justifies and compares text held as a pointer and a length, padded with blanks
 * where a field has a fixed size. The writers that take a size argument decode it in one shared
 * helper, which picks between blank padding and a closing NUL. Both case-blind comparisons first
 * ask the host context whether collating is on and hand over to the host's routines if so;
 * otherwise they fold bytes through one upper-case table. Two routines stand apart: one measures
 * the non-missing span of a series of doubles, the other renders a format's name, width and
 * decimals through the current session.
 */
#include "common/blank_text.h"

#include <bit>
#include <cstring>

#include "zov/bind/formats.h"
#include "zov/bind/hooks.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// The host's upper-case table, or plain ASCII when no host is attached.
const unsigned char* upperTable() {
  // Built once, on the first call, and kept for the life of the program, so the pointer returned
  // below stays valid.
  static const auto ascii = [] {
    struct table {
      unsigned char t[256];
    } tb{};
    for (int c = 0; c < 256; ++c)
      tb.t[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return tb;
  }();
  // Looked up on each call, so a host context attached later replaces the ASCII table from then
  // on.
  hostContext* ctx = keptContext();
  return ctx != nullptr && ctx->upperCase != nullptr ? ctx->upperCase : ascii.t;
}

bool collatingOn() {
  hostContext* ctx = keptContext();
  return ctx != nullptr && ctx->nls != nullptr && ctx->nls->collating;
}

// Room and NUL form of a size argument.
void sizeForm(int size, int* room, bool* nulForm) {
  *nulForm = size < 0;
  *room = size < 0 ? ~size : size;
}

}  // namespace

// Text longer than the field is cut; null text or a negative length gives an all-blank field. The
// text may overlap the field, hence memmove.
void txpad(const char* text, int length, char* field, int fieldLength) {
  if (fieldLength <= 0) return;
  int n = length < fieldLength ? length : fieldLength;
  if (n < 0 || text == nullptr) n = 0;
  if (n > 0) std::memmove(field, text, static_cast<std::size_t>(n));
  std::memset(field + n, ' ', static_cast<std::size_t>(fieldLength - n));
}

int txpadz(const char* text, int length, char* buffer, int size) {
  int room;
  bool nulForm;
  // A size of -9 gives room for 8 characters and puts the NUL at most at buffer[8], so the buffer
  // needs 9 bytes; a size of 9 gives 9 blank-padded characters and no NUL.
  sizeForm(size, &room, &nulForm);
  int n = text == nullptr || length < 0 ? 0 : (length < room ? length : room);
  if (n > 0) std::memmove(buffer, text, static_cast<std::size_t>(n));
  if (nulForm) {
    buffer[n] = '\0';
  } else if (room > n) {
    std::memset(buffer + n, ' ', static_cast<std::size_t>(room - n));
  }
  // The count of characters copied, without padding or NUL; less than `length` when the text was
  // cut.
  return n;
}

// Writes no NUL and checks no size: the buffer must hold 11 characters, the length of -2147483648.
int txint(int value, char* buffer) {
  char digits[10];
  int nd = 0;
  // Work in the negative range: the smallest integer has no positive twin.
  int v = value < 0 ? value : -value;
  do {
    // The remainder of a negative v is zero or negative, so subtracting it gives the digit: -47
    // yields '7', then '4', and the digits are copied out in reverse.
    digits[nd++] = static_cast<char>('0' - v % 10);
    v /= 10;
  } while (v != 0);
  int n = 0;
  if (value < 0) buffer[n++] = '-';
  while (nd > 0) buffer[n++] = digits[--nd];
  return n;
}

int txjoin(char* buffer, int size, int separator, int count,
           const txPiece* pieces) {
  int room;
  bool nulForm;
  sizeForm(size, &room, &nulForm);
  int pos = 0;
  for (int k = 0; k < count && room > 0; ++k) {
    int len = pieces[k].length;
    int n = len < room ? len : room;
    if (n > 0 && pieces[k].text != nullptr) {
      std::memmove(buffer + pos, pieces[k].text, static_cast<std::size_t>(n));
    } else {
      // A null or empty piece adds no text but keeps its separator: "AB", "" and "C" joined by a
      // comma give "AB,,C".
      n = 0;
    }
    pos += n;
    room -= n;
    // The separator needs only one free place, so a full buffer can end in it: "AB" and "C" in a
    // size of 3 give "AB,".
    if (separator >= 0 && k + 1 < count && room > 0) {
      buffer[pos++] = static_cast<char>(separator);
      --room;
    }
  }
  if (nulForm) {
    buffer[pos] = '\0';
  } else if (room > 0) {
    std::memset(buffer + pos, ' ', static_cast<std::size_t>(room));
  }
  return pos;
}

int txfind(const char* text, int length, const char* pattern,
           int patternLength) {
  if (patternLength < 0) {
    if (pattern == nullptr) return 0;
    patternLength = static_cast<int>(std::strlen(pattern));
  }
  // An empty pattern is found at 0 even in null or empty text, so this test must precede the one
  // on the text.
  if (patternLength == 0) return 0;
  if (text == nullptr || length <= 0 || patternLength > length) return -1;
  for (int i = 0; i <= length - patternLength; ++i)
    if (std::memcmp(text + i, pattern,
                    static_cast<std::size_t>(patternLength)) == 0)
      return i;
  return -1;
}

int txchr(const char* text, int length, int character) {
  if (text == nullptr) return -1;
  const auto c = static_cast<unsigned char>(character & 0xFF);
  for (int i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) == c) return i;
  return -1;
}

// Empty text counts as a match and gives 1.
int txall(int character, const char* text, int length) {
  const auto c = static_cast<unsigned char>(character & 0xFF);
  for (int i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) != c) return 0;
  return 1;
}

// Justifies in place and returns the text's length without outer blanks. An unknown mode moves
// nothing but still returns that length.
int txjust(char* field, int length, int mode) {
  if (field == nullptr || length <= 0) return 0;
  int lead = 0;
  while (lead < length && field[lead] == ' ') ++lead;
  int k = length - lead;  // from the first non-blank to the end
  if (k == 0) return 0;
  int t = k;
  while (t > 0 && field[lead + t - 1] == ' ') --t;
  int start = lead;
  int target = start;
  switch (mode) {
    case 'L':
    case 'l':
      target = 0;
      break;
    case 'R':
    case 'r':
      target = length - t;
      break;
    case 'C':
    case 'c':
      // The text's first character goes to floor((L - t) / 2): an odd spare
      // blank goes to the right.
      target = (length - t) / 2;
      break;
    default:
      break;
  }
  if (target != start) {
    // Old and new places can overlap, so the text moves first and only then are the bytes it left
    // blanked.
    std::memmove(field + target, field + start, static_cast<std::size_t>(t));
    if (target < start) {
      std::memset(field + target + t, ' ',
                  static_cast<std::size_t>(length - target - t));
    } else {
      std::memset(field, ' ', static_cast<std::size_t>(target));
    }
  }
  return t;
}

// The result is the 1-based place of the first difference, positive when a is greater: "abc"
// against "ABD" gives -3.
int txcmpi(const char* a, int lengthA, const char* b, int lengthB,
           void* collating) {
  if (collatingOn()) return xstcoll(a, lengthA, b, lengthB, collating);
  const unsigned char* up = upperTable();
  int common = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 0; i < common; ++i) {
    unsigned char ca = up[static_cast<unsigned char>(a[i])];
    unsigned char cb = up[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca > cb ? i + 1 : -(i + 1);
  }
  if (lengthA == lengthB) return 0;
  // The shorter text compares as if padded with blanks, so "AB" equals "AB  ", while "AB" against
  // "AB" plus a tab gives 3, a tab being below a blank.
  bool aLonger = lengthA > lengthB;
  const char* longer = aLonger ? a : b;
  int longLength = aLonger ? lengthA : lengthB;
  for (int i = common; i < longLength; ++i) {
    unsigned char c = up[static_cast<unsigned char>(longer[i])];
    if (c == ' ') continue;
    bool above = c > ' ';
    // The longer side's character against the other side's padding blank.
    return (above == aLonger) ? i + 1 : -(i + 1);
  }
  return 0;
}

// Lengths must match exactly: trailing blanks that the blank-padded comparison above ignores make
// two texts unequal here.
int txeqi(const char* a, int lengthA, const char* b, int lengthB) {
  if (lengthA != lengthB) return 0;
  if (collatingOn()) return xstcolleq(a, lengthA, b, lengthB) != 0 ? 1 : 0;
  if (lengthA <= 0) return 1;
  const unsigned char* up = upperTable();
  for (int i = 0; i < lengthA; ++i)
    if (up[static_cast<unsigned char>(a[i])] !=
        up[static_cast<unsigned char>(b[i])])
      return 0;
  return 1;
}

// With M for missing, the values M 1 2 M 3 M give a leading count of 1, a span of 4 (gap included)
// and a return of 2, the length of the first unbroken run.
int nmspan(const double* values, int* spanLength, int* leadingCount, int n) {
  auto missing = [](double v) {
    // An exponent of all ones marks NaN and the infinities alike, so both count as missing.
    return (std::bit_cast<std::uint64_t>(v) & 0x7FF0000000000000ull) ==
           0x7FF0000000000000ull;
  };
  int first = 0;
  while (first < n && missing(values[first])) ++first;
  *leadingCount = first < n ? first : (n > 0 ? n : 0);
  // With no usable value the leading count is n. Past this point values[first] is present, which
  // stops the backward scan below without a bounds test.
  if (n <= 0 || first >= n) {
    *spanLength = 0;
    return 0;
  }
  int run = first;
  while (run < n && !missing(values[run])) ++run;
  int last = n - 1;
  while (missing(values[last])) --last;
  *spanLength = last - first + 1;
  return run - first;
}

void fmttext(const formatDescription* format, formatText* out) {
  out->length = 0;
  std::memset(out->text, ' ', sizeof out->text);
  char name[32];
  std::memset(name, ' ', sizeof name);
  xfmname(currentSession(), static_cast<int>(format->number), name);
  int nameLength = 32;
  while (nameLength > 0 && name[nameLength - 1] == ' ') --nameLength;
  // The host formatter terminates its text: format into a buffer one byte
  // longer than the field, then copy, so the field stays blank-padded.
  char buffer[sizeof out->text + 1];
  int n;
  // A zero width or decimals is left out but the period stays: name F with 8 and 2 gives "F8.2",
  // with 8 alone "F8.", with neither "F.".
  if (format->width != 0 && format->decimals != 0) {
    n = xstfmt(buffer, sizeof buffer, "%*s%i.%i", nameLength, name,
               static_cast<int>(format->width),
               static_cast<int>(format->decimals));
  } else if (format->width != 0) {
    n = xstfmt(buffer, sizeof buffer, "%*s%i.", nameLength, name,
               static_cast<int>(format->width));
  } else if (format->decimals != 0) {
    n = xstfmt(buffer, sizeof buffer, "%*s.%i", nameLength, name,
               static_cast<int>(format->decimals));
  } else {
    n = xstfmt(buffer, sizeof buffer, "%*s.", nameLength, name);
  }
  // A negative count from the formatter leaves the field blank with length 0.
  if (n < 0) n = 0;
  if (n > static_cast<int>(sizeof out->text)) n = sizeof out->text;
  std::memcpy(out->text, buffer, static_cast<std::size_t>(n));
  out->length = static_cast<std::int16_t>(n);
}

}  // namespace zov
