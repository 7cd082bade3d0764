// Sample series of examples/data for the estimation tests.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zov::testing {

// The last column of a CSV file of examples/data, or of the source tree
// when `file` names a folder (an empty cell is NaN, a missing value); with
// `series` given, the rows whose first column equals it.
inline std::vector<double> sampleSeries(const std::string& file,
                                        const std::string& series = "") {
  std::ifstream in(
      std::string(ZOV_SOURCE_DIR) +
      (file.find('/') == std::string::npos ? "/examples/data/" : "/") + file);
  std::vector<double> out;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!series.empty() && line.rfind(series + ",", 0) != 0) continue;
    const std::string cell = line.substr(line.rfind(',') + 1);
    out.push_back(cell.empty() ? NAN : std::stod(cell));
  }
  return out;
}

inline std::vector<double> logOf(std::vector<double> v) {
  for (double& x : v) x = std::log(x);
  return v;
}

}  // namespace zov::testing
