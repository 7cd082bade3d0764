// The airline passengers (examples/data/airline.csv) with columns beside
// them; airlineWithRegressors: two made-up regressors, x1 = sin(0.9 k) and
// x2 = cos(0.7 k) of the month k counted from 0, a data set whose every
// statement of the language has something to read.  Needs ZOV_SOURCE_DIR.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/common/files.h"

namespace zov::testing {

// The airline passengers with columns of its own beside them: `names`
// (",u,v") extends the header, and `cells(date, k)` gives the cells
// (",0,1") of month k (from 0) dated `date` (YYYY-MM-DD).
inline std::string airlineWith(
    const std::string& names,
    const std::function<std::string(const std::string&, int)>& cells) {
  const std::string text = readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                                    "examples/data/airline.csv");
  std::string out = "date,passengers" + names + "\n";
  int k = 0;
  for (std::size_t at = text.find('\n') + 1; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    out += line + cells(line.substr(0, line.find(',')), k++) + "\n";
  }
  return out;
}

inline std::string airlineWithRegressors() {
  return airlineWith(",x1,x2", [](const std::string&, int k) {
    char cells[64];
    std::snprintf(cells, sizeof cells, ",%.4f,%.4f", std::sin(0.9 * k),
                  std::cos(0.7 * k));
    return std::string(cells);
  });
}

}  // namespace zov::testing
