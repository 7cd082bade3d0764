// The log of tests/automdl/data/outlier_airline.csv: an airline-model
// series with a planted AO, LS and TC (make_outlier_airline.py).
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace zov::testing {

inline std::vector<double> outlierAirline() {
  std::ifstream in(std::string(ZOV_SOURCE_DIR) +
                   "/tests/automdl/data/outlier_airline.csv");
  std::vector<double> y;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line))
    y.push_back(std::log(std::stod(line.substr(line.find(',') + 1))));
  return y;
}

}  // namespace zov::testing
