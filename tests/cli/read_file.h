// The whole text of a file, for the tests of the command.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zov::cli::testing {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zov::cli::testing
