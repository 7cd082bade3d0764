// The airline passengers (examples/data/airline.csv) with two made-up
// regressors beside them, x1 = sin(0.9 k) and x2 = cos(0.7 k) of the month
// k counted from 0: a data set whose every statement of the language has
// something to read.  Needs ZOV_SOURCE_DIR.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/common/files.h"

namespace zov::testing {

inline std::string airlineWithRegressors() {
  const std::string text = readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                                    "examples/data/airline.csv");
  std::string out = "date,passengers,x1,x2\n";
  int k = 0;
  for (std::size_t at = text.find('\n') + 1; at < text.size(); ++k) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    char cells[64];
    std::snprintf(cells, sizeof cells, ",%.4f,%.4f", std::sin(0.9 * k),
                  std::cos(0.7 * k));
    out += line + cells + "\n";
  }
  return out;
}

}  // namespace zov::testing
