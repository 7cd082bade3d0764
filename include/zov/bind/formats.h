// Bindings of the format, informat and text services (groups grpSupervisor
// and grpSession), with the data-set services of those groups (xdsattrn,
// xdsvfmt, xdssplit).
//
// A format or informat is named by a handle, a positive integer that
// xfmfind gives and xfmname turns back into the name.  Known names: BEST, F,
// E, D, INT, DATE, DATETIME, MONYY, YYMON, YYQ, YYQC, YEAR, WEEKDATX, WEEKV,
// DTDATE, DTMONYY, DTYYQC, DTYEAR, DTWKDATX, DTWEEKV (formats and, where
// the host reads them, informats).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zov/bind/binding.h"
#include "zov/bind/msgarg.h"
#include "zov/dataset.h"
#include "zov/host_context.h"

namespace zov {

using msgArgs = std::initializer_list<msgArg>;

inline constexpr int kFormatKind = 'F';
inline constexpr int kInformatKind = 'I';
// Status of xfmread when the text cannot be read with the informat.
inline constexpr int kUnreadable = 11;

// xfmfind(session, name, length, 'F' or 'I', answer or null, &handle): looks
// a format or informat up by name (case and trailing blanks ignored; a width
// or a trailing point in the name is allowed: "DATE9." finds DATE).
// 0 and the handle; a negative status when there is none.
using xfmfind_fn = int(hostSession* session, const char* name, int length,
                       int kind, formatAnswer* answer, int* handle);
inline int xfmfind(hostSession* session, const char* name, int length, int kind,
                   formatAnswer* answer, int* handle) {
  return ZOV_BOUND(grpSupervisor, xfmfind)
      .orFail(-1, session, name, length, kind, answer, handle);
}

// xfmread(text, width, 0, informat, &value): reads the first width
// characters (leading and trailing blanks ignored).  0 with the value; a
// blank text or "." gives the ordinary missing value and 0, ".A" to ".Z" and
// "._" the special ones; kUnreadable (the value missing) when the text does
// not fit the informat.
using xfmread_fn = int(const char* text, int width, int flags, int informat,
                       double* value);
inline int xfmread(const char* text, int width, int flags, int informat,
                   double* value) {
  return ZOV_BOUND(grpSupervisor, xfmread)
      .orFail(kUnreadable, text, width, flags, informat, value);
}

// xfmwrite(value, width, format, buffer): writes exactly |width| characters,
// right-aligned, or left-aligned (blank-filled on the right) when the width
// is negative; no terminator.  Width 0 uses the format's default width.  A
// value that does not fit is written as asterisks.
using xfmwrite_fn = int(double value, int width, int format, char* buffer);
inline int xfmwrite(double value, int width, int format, char* buffer) {
  return ZOV_BOUND(grpSupervisor, xfmwrite)
      .orFail(-1, value, width, format, buffer);
}

// xfmname(session, handle, name): the name of a format in a 32-character
// blank-padded field; negative for an unknown handle.
using xfmname_fn = int(hostSession* session, int handle, char* name);
inline int xfmname(hostSession* session, int handle, char* name) {
  return ZOV_BOUND(grpSupervisor, xfmname).orFail(-1, session, handle, name);
}

// xfmnorm(name, length, out, &out length): the normal form of a format name
// (upper case, blanks trimmed) in a 32-character blank-padded field; the
// caller presets the length to 32, it comes back as the text's length.
using xfmnorm_fn = int(const char* name, int length, char* out, int* outLength);
inline int xfmnorm(const char* name, int length, char* out, int* outLength) {
  return ZOV_BOUND(grpSession, xfmnorm)
      .orFail(-1, name, length, out, outLength);
}

// xstfmt(buffer, size, format, ...): printf-style text into a buffer of size
// bytes (always terminated when size > 0; the text is cut to fit); the
// length of the text written.  The arguments travel as a typed list
// (msgarg.h), so a conversion that does not match its value prints visibly.
// "%*s" takes a count and a text and writes exactly that many characters
// (blanks past a terminator), so blank-padded fields are written without
// their padding; other conversions are the standard ones (%d %i %u %ld %lld
// %x %f %e %g %s %c %%, with flags, width and precision); a malformed
// conversion is written as it stands.
using xstfmt_fn = int(char* buffer, int size, const char* format, msgArgs args);
template <class... A>
inline int xstfmt(char* buffer, int size, const char* format,
                  const A&... args) {
  return ZOV_BOUND(grpSupervisor, xstfmt)
      .orFail(-1, buffer, size, format, msgArgs{msgArg(args)...});
}

// xstfmth(session, buffer, size, format, ...): the same with a session.
using xstfmth_fn = int(hostSession* session, char* buffer, int size,
                       const char* format, msgArgs args);
template <class... A>
inline int xstfmth(hostSession* session, char* buffer, int size,
                   const char* format, const A&... args) {
  return ZOV_BOUND(grpSupervisor, xstfmth)
      .orFail(-1, session, buffer, size, format, msgArgs{msgArg(args)...});
}

// xstfmtn(session, buffer, size, format, format length, ...): a counted
// format (no terminator needed).
using xstfmtn_fn = int(hostSession* session, char* buffer, int size,
                       const char* format, int formatLength, msgArgs args);
template <class... A>
inline int xstfmtn(hostSession* session, char* buffer, int size,
                   const char* format, int formatLength, const A&... args) {
  return ZOV_BOUND(grpSupervisor, xstfmtn)
      .orFail(-1, session, buffer, size, format, formatLength,
              msgArgs{msgArg(args)...});
}

// xdsattrn(data set, code, numbers, count): an attribute that names
// variables (kAttrnTimeId: the time-ID variable).
using xdsattrn_fn = int(dataSetHandle* dataSet, int code, const int* numbers,
                        int count);
inline int xdsattrn(dataSetHandle* dataSet, int code, const int* numbers,
                    int count) {
  return ZOV_BOUND(grpSupervisor, xdsattrn)
      .orFail(-1, dataSet, code, numbers, count);
}

// xdsvfmt(session, data set, 'F' or 'I', numbers, count): resolves the
// formats (or informats) of the variables so that their descriptions carry
// the handle (formatNumber); negative when a variable has none.
using xdsvfmt_fn = int(hostSession* session, dataSetHandle* dataSet, int kind,
                       const int* numbers, int count);
inline int xdsvfmt(hostSession* session, dataSetHandle* dataSet, int kind,
                   const int* numbers, int count) {
  return ZOV_BOUND(grpSupervisor, xdsvfmt)
      .orFail(-1, session, dataSet, kind, numbers, count);
}

// xdssplit(4, name, length, &library, &library length, &member, &member
// length): splits a one- or two-level name ("LIB.MEMBER" or "MEMBER") into
// pointers into the name; a one-level name has an empty library (WORK).
// Nonzero when the name is empty or has more than two levels.
using xdssplit_fn = int(int mode, const char* name, int length,
                        const char** library, int* libraryLength,
                        const char** member, int* memberLength);
inline int xdssplit(int mode, const char* name, int length,
                    const char** library, int* libraryLength,
                    const char** member, int* memberLength) {
  return ZOV_BOUND(grpSupervisor, xdssplit)
      .orFail(-1, mode, name, length, library, libraryLength, member,
              memberLength);
}

// xstnamck(0, text, length): 0 when the text (trailing blanks ignored) is a
// valid name: a letter or "_" followed by letters, digits and "_", at most 32
// characters.
using xstnamck_fn = int(int mode, const char* text, int length);
inline int xstnamck(int mode, const char* text, int length) {
  return ZOV_BOUND(grpSupervisor, xstnamck).orFail(-1, mode, text, length);
}

// xstupper(text, length): upper-cases a text in place.
using xstupper_fn = int(char* text, int length);
inline int xstupper(char* text, int length) {
  return ZOV_BOUND(grpSession, xstupper).orFail(-1, text, length);
}

// xstint(text, length, 0, &characters used, &value): 0 when the text
// (surrounding blanks ignored) is a decimal integer of 32 bits.
using xstint_fn = int(const char* text, int length, int flags, int* used,
                      int* value);
inline int xstint(const char* text, int length, int flags, int* used,
                  int* value) {
  return ZOV_BOUND(grpSession, xstint)
      .orFail(-1, text, length, flags, used, value);
}

// xnumput(field, length, value): stores a number into a numeric field of
// length bytes (8: the double itself).
using xnumput_fn = int(void* field, int length, double value);
inline int xnumput(void* field, int length, double value) {
  return ZOV_BOUND(grpSession, xnumput).orFail(-1, field, length, value);
}

}  // namespace zov
