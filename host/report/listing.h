// The plain-text listing of the output tree.
#pragma once

#include <cstddef>
#include <string>

#include "host/report/document.h"

namespace zov::host::report {

// The listing of one step.
std::string listingOfStep(const step& s);
// The parts of it: the heading of the step, and its items [from, to) of the
// root.
std::string listingHead(const step& s);
std::string listingOfItems(const step& s, std::size_t from, std::size_t to);

}  // namespace zov::host::report
