// Internal to the custom-interval routines: a view of the rows of a custom
// interval, over a loaded table or over rows read from the data set.
#pragma once

#include <cstdint>
#include <vector>

#include "interval/custom.h"

namespace zov::cint {

// Rows 1..n of a custom interval (1-based accessors).
struct rowView {
  std::int64_t n = 0;
  const double* b = nullptr;  // BEGIN
  const double* e = nullptr;  // END or null
  const double* s = nullptr;  // SEASON or null

  double begin(std::int64_t i) const { return b[i - 1]; }
  double endValue(std::int64_t i) const { return e[i - 1]; }
  double seasonOf(std::int64_t i) const;  // "." without SEASON
  bool hasEnd() const { return e != nullptr; }
  // The end of row i: END; without END the next BEGIN less 1 ("." when that
  // BEGIN is missing) and .I (open) for the last row.
  double end(std::int64_t i) const;
};

// Rows read from the data set when no table can be had.
struct rowStore {
  std::vector<double> b, e, s;
  bool hasEnd = false, hasSeason = false;
  rowView view() const;
};

// Where the rows of an interval come from for one call.
struct rowSource {
  rowView rows;
  rowStore store;  // filled on the direct path
};

// Rows of x: the table in x (loaded into it on first use; a failed load is
// reported), else, when `direct` is true, the data set read directly.
// False when neither can be had.
bool getRows(extendedInterval* x, bool direct, rowSource* source);

// Reads the rows of x's interval data set (through its INTERVALDS pair).
// 0, or a negative status.
int readDirect(extendedInterval* x, rowStore* store);

// Reports a status through the host (xcdstat).
void reportStatus(int status);

}  // namespace zov::cint
