// The HTML report of the output tree.
#pragma once

#include <string>

#include "host/report/document.h"

namespace zov::host::report {

// The whole HTML report of a run: one self-contained, well-formed XHTML
// file with a contents list by step, BY group and variable.
std::string htmlOfRun(const run& r);

// Text escaped for XML content and attribute values.
std::string xmlEscape(const std::string& s);
// Appends s escaped for XML content and attribute values.
void appendEscaped(std::string& out, const std::string& s);

}  // namespace zov::host::report
