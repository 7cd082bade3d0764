// The renderers of the output tree: the plain-text listing, the HTML report
// and the SVG drawing of a graph.
#pragma once

#include <string>

#include "host/report/document.h"

namespace zov::host::report {

// The listing of one step.
std::string listingOfStep(const step& s);
// The parts of it: the heading of the step, and its items [from, to) of the
// root.
std::string listingHead(const step& s);
std::string listingOfItems(const step& s, std::size_t from, std::size_t to);

// The whole HTML report of a run: one self-contained, well-formed XHTML
// file with a contents list by step, BY group and variable.
std::string htmlOfRun(const run& r);

// An inline SVG drawing of a graph item (an <svg> element).
std::string svgOfGraph(const item& graph);

// Text escaped for XML content and attribute values.
std::string xmlEscape(const std::string& s);

}  // namespace zov::host::report
