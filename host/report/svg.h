// The SVG drawing of a graph item of the output tree.
#pragma once

#include <string>

#include "host/report/document.h"

namespace zov::host::report {

// An inline SVG drawing of a graph item (an <svg> element).
std::string svgOfGraph(const item& graph);

}  // namespace zov::host::report
