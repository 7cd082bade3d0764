// The check of a SEATS component data set that the example tests share.
#pragma once

#include <cstddef>
#include <string>

#include "tests/examples/examples_fixture.h"

namespace zov::examples_testing {

// The components of `series` in `t` recombine into the series (products on
// the logs, else sums) to 1e-8 relative, and on the observed rows the
// series is the input (`input`, the rows of its CSV file); the rows are
// keyed by the other columns of both.  Returns the observed rows matched.
std::size_t seatsComponents(const table& t, const std::string& series,
                            bool logs, const table& input);

}  // namespace zov::examples_testing
