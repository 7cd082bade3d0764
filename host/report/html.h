// The HTML report of the output tree.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "host/report/document.h"

namespace zov::host::report {

// The whole HTML report of a run: one self-contained, well-formed XHTML
// file with a contents list by step, BY group and variable.
std::string htmlOfRun(const run& r);

// The same report drawn as the run goes, so that a step of many BY groups
// holds one group's output at a time: the items of a step are drawn as they
// are finished and their body goes to a temporary file; only the contents
// list stays in memory until `write` puts the report together.  The report
// is the one htmlOfRun draws of the same items.
class htmlReport {
 public:
  // toFile: the body goes to a temporary file (else it is kept in memory).
  explicit htmlReport(bool toFile);
  ~htmlReport();
  htmlReport(const htmlReport&) = delete;
  htmlReport& operator=(const htmlReport&) = delete;

  // Draws items [first, last) of the step's root (its section opens with
  // the first call for the step).
  void draw(const step& s, std::size_t first, std::size_t last);
  // Closes the step's section (opens it first when nothing was drawn).
  void endStep(const step& s);
  // Writes the report of everything drawn: false when the body cannot be
  // read back or the stream fails.
  bool write(std::ostream& out);

 private:
  struct state;
  std::unique_ptr<state> st_;
};

// Text escaped for XML content and attribute values.
std::string xmlEscape(const std::string& s);
// Appends s escaped for XML content and attribute values.
void appendEscaped(std::string& out, const std::string& s);

}  // namespace zov::host::report
