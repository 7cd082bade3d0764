// Words of the guide's pages as the tests read them.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace zov::testing {

// The texts between backticks, in order.
inline std::vector<std::string> backticked(const std::string& text) {
  std::vector<std::string> out;
  static const std::regex word("`([^`]+)`");
  for (std::sregex_iterator i(text.begin(), text.end(), word), e; i != e; ++i)
    out.push_back((*i)[1]);
  return out;
}

}  // namespace zov::testing
