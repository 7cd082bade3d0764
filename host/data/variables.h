// Variables of the data engine's data sets.  The engine's variable services
// (xdsvnum, xdsvres, xdsattr, xdsattrn, xdsbegin, xdsvinfo, xdsvfmt) are
// defined in variables.cc; this header holds the fixed-width fields they
// fill.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zov::host::data {

// `text` cut to `width` characters or blank-padded to them (a field of a
// variable description or a data-set attribute).
std::string padded(std::string_view text, std::size_t width);

}  // namespace zov::host::data
