// The tables of the automatic model identification in the listing of a
// whole run: the models the differencing test and the order search
// estimate, the test of the mean, the model the final checks start from
// and what each check did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

using zov::testing::readFile;

TEST(AutomdlListing, TablesOfTheSearch) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-automdl-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples" / "data" / "airline.csv",
                folder / "airline.csv");
  // The rows each print setting brings; with PRINT=ALL the tables of the
  // estimated models come too.
  const struct {
    const char* print;
    bool models;
  } cases[] = {{"", false}, {" print=all", true}};
  for (const auto& c : cases) {
    std::ofstream(folder / "p.zov")
        << "libname ex '" << folder.string() << "';\n"
        << "proc x13 data=ex.airline date=date;\n  var passengers;\n"
           "  transform function=log;\n  automdl"
        << c.print << ";\n  outlier;\n  x11;\nrun;\n";
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder / "p.zov").string() +
        " --listing " + (folder / "p.lst").string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.print;
    const std::string listing = readFile(folder / "p.lst");
    auto has = [&](const std::string& text) {
      return listing.find(text) != std::string::npos;
    };
    // The final checks of the airline model find nothing to change.
    EXPECT_TRUE(has("Initial Automatic Model Choice")) << c.print;
    EXPECT_TRUE(has("Final Checks of the Automatic Model")) << c.print;
    EXPECT_TRUE(has("No AR root near one")) << c.print;
    EXPECT_TRUE(has("The final checks are complete")) << c.print;
    // The first test model (2 0 0)(1 0 0) with its three coefficients, the
    // order search's first candidate (3 1 0)(0 1 0) with its BIC row, and
    // the mean of the differenced series found not significant (R:
    // t = -0.168 for the mean of diff(diff(log(AirPassengers), 12)) under
    // the airline model).
    EXPECT_EQ(has("Models Estimated for the Differencing Tests"), c.models);
    EXPECT_EQ(has("Exact ML           2  0  0  1  0  0  Seasonal AR1"),
              c.models);
    EXPECT_EQ(has("Models Compared by the Order Search"), c.models);
    const std::size_t at = listing.find("Mean Significant");
    ASSERT_NE(at, std::string::npos) << c.print;
    const std::size_t row = listing.find('\n', listing.find('\n', at) + 1);
    EXPECT_NE(listing.substr(row, 80).find("No"), std::string::npos)
        << listing.substr(at, 200);
  }
  // PICKMDL's row of the chosen default model: no Ljung-Box p-value and no
  // variance ratio of the order search, which it does not run.
  std::ofstream(folder / "p.zov")
      << "libname ex '" << folder.string() << "';\n"
      << "proc x12 data=ex.airline date=date;\n  var passengers;\n"
         "  transform function=log;\n  pickmdl;\nrun;\n";
  const std::string command = std::string(ZOV_COMMAND) + " " +
                              (folder / "p.zov").string() + " --listing " +
                              (folder / "p.lst").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string listing = readFile(folder / "p.lst");
  const std::size_t at = listing.find("Final Automatic Model Choice");
  ASSERT_NE(at, std::string::npos);
  const std::size_t row = listing.find("Automatic identification", at);
  ASSERT_NE(row, std::string::npos);
  const std::string line = listing.substr(row, listing.find('\n', row) - row);
  // The row's words, whatever the column widths.
  std::string words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
  EXPECT_NE(words.find("0 1 1 0 1 1 . . 0"), std::string::npos) << line;
  fs::remove_all(folder);
}

}  // namespace
