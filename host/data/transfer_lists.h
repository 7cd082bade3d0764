// Transfer lists of the data engine.  The engine's list services (xdsilst,
// xdsbind, xdsidone, xdsifree, xdsmvin, xdsolst, xdsdefv, xdscopyv,
// xdsodone, xdsmvout) and the writing of output records are defined in
// transfer_lists.cc; this header holds how a value changes form on the way
// between a record and a binding or a CSV field.
#pragma once

#include <string>
#include <string_view>

#include "host/data/engine_internal.h"

namespace zov::host::data {

// A numeric value moved into a text binding: its text in the variable's
// display format (the shortest exact text without one), "." when missing.
std::string numberAsText(const variable& v, double x);

// A text value moved into a numeric binding: the number or date it holds;
// "." and ".A".."._" their missing values; when it is neither, the missing
// value of missingText.
double textAsNumber(std::string_view raw);

// The missing value of a cell whose text is no number, the text kept
// (missingReadFromText, zov/dataset.h); the ordinary missing value once
// the room for texts is full.
double missingText(std::string_view text);
// The text a missing value of missingText was read from ("" for any other
// value): what xdsmtext gives the module.
std::string missingTextOf(double value);

// The text of a numeric value in a CSV file: empty for the ordinary missing
// value, ".A" for a special one, a date or datetime in ISO form under a date
// format, else the shortest exact number.
std::string numberField(const variable& v, double x);

}  // namespace zov::host::data
