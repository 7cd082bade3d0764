// The fixture of the example programs' tests: each test runs programs of
// examples/ by the zov command, as a user runs them, on a copy of the
// folder (the outputs go to its out/ folder).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/command.h"
#include "tests/common/files.h"

namespace zov::examples_testing {

namespace fs = std::filesystem;
using table = std::vector<std::vector<std::string>>;

class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-examples-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(fs::path(ZOV_SOURCE_DIR) / "examples", folder_,
             fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(folder_ / "out"))
      if (e.path().extension() == ".csv") fs::remove(e.path());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs one program; its exit status, with the log in `log_`.  With
  // `report` the HTML report is written too (report.html).
  int run(const std::string& program, bool report = false) {
    std::string command = std::string(ZOV_COMMAND) + " " +
                          (folder_ / program).string() + " --listing " +
                          (folder_ / "listing.txt").string();
    if (report) command += " --html " + (folder_ / "report.html").string();
    return zov::testing::runCommand(command + " 2>&1", log_);
  }

  table read(const std::string& member) const {
    return zov::testing::readCsv(folder_ / "out" / (member + ".csv"));
  }

  table readData(const std::string& member) const {
    return zov::testing::readCsv(folder_ / "data" / (member + ".csv"));
  }

  // Writes data/<member>.csv: the airline series with a 0/1 column named
  // `column`, 1 on the dates (YYYY-MM-DD) that `on` accepts.
  void writeAirlineWith(const std::string& member, const std::string& column,
                        const std::function<bool(const std::string&)>& on) {
    const table airline = readData("airline");
    std::ofstream out(folder_ / "data" / (member + ".csv"));
    out << "date,passengers," << column << "\n";
    for (std::size_t i = 1; i < airline.size(); ++i)
      out << airline[i][0] << "," << airline[i][1] << ","
          << (on(airline[i][0]) ? 1 : 0) << "\n";
  }

  fs::path folder_;
  std::string log_;
};

using zov::testing::occurrences;

}  // namespace zov::examples_testing
