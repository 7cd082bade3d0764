// Reading the files a test run leaves behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/data_testing.h"

namespace zov::testing {

// The whole text of a file (empty when there is none).
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of a CSV file as the data engine writes it (csvRows of
// host/data/data_testing.h; link zov_host_data_testing).
inline std::vector<std::vector<std::string>> readCsv(
    const std::filesystem::path& p) {
  return host::data::testing::csvRows(readFile(p));
}

// How many times `what` occurs in `text`.
inline std::size_t occurrences(const std::string& text,
                               const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

}  // namespace zov::testing
