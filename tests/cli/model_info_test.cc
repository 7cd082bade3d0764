// MDLINFOOUT= names each predefined regressor with the type of its own
// group, and a model read back through MDLINFOIN= and written again gives
// the same regressors under the same names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

using zov::testing::readFile;

// Columns 1 to 8 of each REG row (name, model type, part, component,
// parameter type, variable, value, factor); the estimates are left out.
std::vector<std::string> regRows(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(",REG,") == std::string::npos) continue;
    std::size_t at = 0;
    for (int comma = 0; comma < 8 && at != std::string::npos; ++comma)
      at = line.find(',', at + 1);
    rows.push_back(line.substr(0, at));
  }
  return rows;
}

// The type and variable of each REG row, as "type:variable".
std::vector<std::string> typesOf(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (cells.size() >= 6) out.push_back(cells[4] + ":" + cells[5]);
  }
  return out;
}

TEST(ModelInfoTypes, PredefinedRegressorsRoundTrip) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-mdlinfo-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples" / "data" / "airline.csv",
                folder / "airline.csv");
  const struct {
    const char* regression;
    const char* transform;
    std::vector<std::string> types;
  } cases[] = {
      {"tdstock(15) easter(8) labor(8) thank(3)",
       "log",
       {"tdstock:Mon", "tdstock:Tue", "tdstock:Wed", "tdstock:Thu",
        "tdstock:Fri", "tdstock:Sat", "easter:easter", "labor:labor",
        "thanks:thank"}},
      {"lomstock sceaster(8)",
       "log",
       {"lomstock:lomstock", "sceaster:sceaster"}},
      // Without a transformation the leap-year regressor stays with TD.
      {"td",
       "none",
       {"td:Mon", "td:Tue", "td:Wed", "td:Thu", "td:Fri", "td:Sat",
        "LPYEAR:LPYEAR"}},
      {"tdnolpyear lom",
       "none",
       {"td:Mon", "td:Tue", "td:Wed", "td:Thu", "td:Fri", "td:Sat", "LOM:LOM"}},
  };
  for (const auto& c : cases) {
    fs::remove(folder / "a.csv");
    fs::remove(folder / "b.csv");
    std::ofstream(folder / "p.zov")
        << "libname ex '" << folder.string() << "';\n"
        << "proc x12 data=ex.airline date=date mdlinfoout=ex.a;\n"
        << "  var passengers;\n  transform function=" << c.transform
        << ";\n  regression predefined=(" << c.regression
        << ");\n  arima model=((0,1,1)(0,1,1));\n  estimate;\nrun;\n"
        << "proc x12 data=ex.airline date=date mdlinfoin=ex.a"
           " mdlinfoout=ex.b;\n  var passengers;\n  estimate;\nrun;\n";
    const std::string command = std::string(ZOV_COMMAND) + " " +
                                (folder / "p.zov").string() +
                                " --listing /dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.regression;
    const std::vector<std::string> first = regRows(readFile(folder / "a.csv"));
    EXPECT_EQ(typesOf(first), c.types) << c.regression;
    EXPECT_EQ(regRows(readFile(folder / "b.csv")), first) << c.regression;
  }
  fs::remove_all(folder);
}

}  // namespace
