// Reading the files a test run leaves behind, and a folder of its own for
// a test to run in.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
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

// A new folder of the test's own in the temporary folder, named
// "<prefix>-" and six characters no other folder has, removed with all it
// holds when the object ends.  path() is empty when the folder could not
// be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How many times `what` occurs in `text`.
inline std::size_t occurrences(const std::string& text,
                               const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

// The text of a CSV file of the given rows, the header first where one is
// given, each cell as it stands (no quoting: the cases write what they
// test).
inline std::string csvText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c)
      text += (c > 0 ? "," : "") + row[c];
    text += '\n';
  }
  return text;
}
inline std::string csvText(const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows) {
  return csvText({header}) + csvText(rows);
}

}  // namespace zov::testing
