// The catalogue of the host's format and informat names with their
// categories, and the two look-ups that the interval library and the event
// library make in it.
#pragma once

namespace zov {

// Category numbers of fmtcat.
inline constexpr int kFmtOther = 0;
inline constexpr int kFmtNumeric = 4;
inline constexpr int kFmtDate = 8;
inline constexpr int kFmtTime = 9;
inline constexpr int kFmtDatetime = 10;
inline constexpr int kFmtUnknown = -1;

// Category of a format or informat name (no terminator needed): 4 numeric,
// 8 date, 9 time, 10 datetime, 0 any other, -1 not in the catalogue.
int fmtcat(const char* name, int length);

// Interval kind of the values a format displays: 'o' numeric, 'd' date,
// 's' time or datetime, 0 any other or unknown.
char fmtkind(const char* name, int length);

}  // namespace zov
