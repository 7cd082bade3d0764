// The tables of the automatic model identification in the listing of a
// whole run: the models the differencing test and the order search
// estimate, the test of the mean, the model the final checks start from
// and what each check did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/seasonal_walk.h"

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
    // The first test model (2 0 0)(1 0 0) with its three Hannan-Rissanen
    // coefficients, the order search's first candidate (3 1 0)(0 1 0) with
    // its BIC row, and
    // the mean of the differenced series found not significant (R:
    // t = -0.168 for the mean of diff(diff(log(AirPassengers), 12)) under
    // the airline model).
    EXPECT_EQ(has("Models Estimated for the Differencing Tests"), c.models);
    EXPECT_EQ(has("Hann.-Riss.        2  0  0  1  0  0  Seasonal AR1"),
              c.models);
    EXPECT_EQ(has("Models Compared by the Order Search"), c.models);
    const std::size_t at = listing.find("Mean Significant");
    ASSERT_NE(at, std::string::npos) << c.print;
    const std::size_t row = listing.find('\n', listing.find('\n', at) + 1);
    EXPECT_NE(listing.substr(row, 80).find("No"), std::string::npos)
        << listing.substr(at, 200);
  }
  // PICKMDL's row of the chosen default model: named after the candidate,
  // with the Ljung-Box confidence and residual standard error of that
  // model (as estimated alone: 1 - 0.3169 at 24 lags and 0.0367).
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
  const std::size_t row = listing.find("Candidate DEFAULT1", at);
  ASSERT_NE(row, std::string::npos);
  const std::string line = listing.substr(row, listing.find('\n', row) - row);
  // The row's words, whatever the column widths.
  std::string words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
  EXPECT_NE(words.find("0 1 1 0 1 1 0.683021 0.036716 0"), std::string::npos)
      << line;
  fs::remove_all(folder);
}

// The models of the differencing test on log(USAccDeaths), each fitted by
// Hannan-Rissanen; the third, (1 0 1)(1 1 1), follows a cycle whose
// seasonal AR coefficient 1.037 was explosive, so it is estimated again by
// exact maximum likelihood from 0.1, and those rows carry the same model
// number.  The first model's coefficients are the least-squares fit of the
// demeaned log series on its lags 1, 2, 12, 13 and 14 (rows 15 .. 72), of
// which the lags 1, 2 and 12 are kept:
//   python3 -c "import numpy as np; y = np.log(np.loadtxt('usaccdeaths.csv',
//     delimiter=',', skiprows=1, usecols=1)); x = y - y.mean(); L = [1, 2,
//     12, 13, 14]; X = np.array([[x[t - l] for l in L] for t in range(14,
//     72)]); print(np.linalg.lstsq(X, x[14:], rcond=None)[0][:3])"
//   gives 0.45788525 0.20527457 0.83735438.
// The rows of the table of the differencing test's models in a listing,
// each as its words whatever the column widths.
std::vector<std::string> testModelRows(const std::string& listing) {
  std::vector<std::string> rows;
  const std::size_t from =
      listing.find("Models Estimated for the Differencing Tests");
  if (from == std::string::npos) return rows;
  std::istringstream in(listing.substr(
      from, listing.find("Differencing Orders Chosen", from) - from));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string row;
    for (std::string w; words >> w;) row += (row.empty() ? "" : " ") + w;
    if (!row.empty() && std::isdigit(static_cast<unsigned char>(row[0])))
      rows.push_back(row);
  }
  return rows;
}

// The UnitRootTest row: d, D and the mean's column.
std::string unitRootRow(const std::string& listing) {
  const std::size_t at = listing.find("Mean Significant");
  if (at == std::string::npos) return "";
  const std::size_t row = listing.find('\n', listing.find('\n', at) + 1) + 1;
  std::istringstream line(listing.substr(row, listing.find('\n', row) - row));
  std::string d, D, mean, more;
  line >> d >> D >> mean >> more;
  return d + " " + D + " " + mean + (more.empty() ? "" : " " + more);
}

TEST(AutomdlListing, DifferencingTestModels) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-diffid-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(
      fs::path(ZOV_SOURCE_DIR) / "examples" / "data" / "usaccdeaths.csv",
      folder / "usaccdeaths.csv");
  {
    // Three years of a seasonal random walk (the whole-run tests' walk_m36).
    std::ofstream walk(folder / "walk.csv");
    walk << "date,y\n" << std::setprecision(17);
    const std::vector<double> y = zov::testing::seasonalWalk(36, 12, 1);
    for (std::size_t k = 0; k < y.size(); ++k)
      walk << 1990 + k / 12 << "-" << (k % 12 < 9 ? "0" : "") << k % 12 + 1
           << "-01," << y[k] << "\n";
  }
  auto run = [&](const std::string& member, const std::string& var,
                 const std::string& transform, std::string& log,
                 const std::string& options = "") {
    std::ofstream(folder / "p.zov")
        << "libname ex '" << folder.string() << "';\n"
        << "proc x13 data=ex." << member << " date=date;\n  var " << var
        << ";\n"
        << transform << "  automdl print=(unitroottestmdl unitroottest)"
        << options << ";\nrun;\n";
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder / "p.zov").string() +
        " --listing " + (folder / "p.lst").string() + " --log " +
        (folder / "p.log").string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    log = readFile(folder / "p.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string log;
  ASSERT_EQ(run("usaccdeaths", "deaths", "  transform function=log;\n", log), 0)
      << log;
  std::string listing = readFile(folder / "p.lst");
  const std::vector<std::string> expected = {
      "1 Hann.-Riss. 2 0 0 1 0 0 AR1 0.457885",
      "1 Hann.-Riss. 2 0 0 1 0 0 AR2 0.205275",
      "1 Hann.-Riss. 2 0 0 1 0 0 Seasonal AR1 0.837354",
      "2 Hann.-Riss. 1 0 1 1 0 1 AR1 0.747386",
      "2 Hann.-Riss. 1 0 1 1 0 1 Seasonal AR1 1.036863",
      "2 Hann.-Riss. 1 0 1 1 0 1 MA1 0.201354",
      "2 Hann.-Riss. 1 0 1 1 0 1 Seasonal MA1 0.427237",
      "3 Hann.-Riss. 1 0 1 1 1 1 AR1 0.935578",
      "3 Hann.-Riss. 1 0 1 1 1 1 Seasonal AR1 0.212875",
      "3 Hann.-Riss. 1 0 1 1 1 1 MA1 0.576369",
      "3 Hann.-Riss. 1 0 1 1 1 1 Seasonal MA1 0.701718",
      "3 Exact ML 1 0 1 1 1 1 AR1 0.986063",
      // A fit stopped at TOL=: its sixth digit follows the rounding of the
      // likelihood (0.248288 before the AR pre-sample's autocovariances
      // were computed in extended precision).
      "3 Exact ML 1 0 1 1 1 1 Seasonal AR1 0.248287",
      "3 Exact ML 1 0 1 1 1 1 MA1 0.467748",
      "3 Exact ML 1 0 1 1 1 1 Seasonal MA1 0.995522",
      "4 Hann.-Riss. 1 1 1 1 1 1 AR1 0.264877",
      "4 Hann.-Riss. 1 1 1 1 1 1 Seasonal AR1 0.344352",
      "4 Hann.-Riss. 1 1 1 1 1 1 MA1 0.597721",
      "4 Hann.-Riss. 1 1 1 1 1 1 Seasonal MA1 0.770727"};
  EXPECT_EQ(testModelRows(listing), expected);
  // d = 1 and D = 1, as R's forecast::nsdiffs(log(USAccDeaths)) = 1 and
  // ndiffs(diff(log(USAccDeaths), 12)) = 1; the mean is significant.
  EXPECT_EQ(unitRootRow(listing), "1 1 Yes");
  // The test of the mean estimates with the iteration limit of the exact
  // fits (MAXEXACTFIRST=) once the third model was fitted exactly: that
  // fit converges within the 18 (14 suffice), the constant's model needs
  // more than 22 (it converges with 24), so the mean is not tested.
  ASSERT_EQ(run("usaccdeaths", "deaths", "  transform function=log;\n", log,
                " maxexactfirst=18"),
            0)
      << log;
  listing = readFile(folder / "p.lst");
  EXPECT_EQ(testModelRows(listing), expected);
  EXPECT_EQ(unitRootRow(listing), "1 1 Not tested");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  // The walk: the Hannan-Rissanen fits of the third and fourth models
  // fail on their 24 and 23 differenced values, and so does their exact
  // fit (23 observations, 27 needed); the conditional retries stand
  // in the table under the same model numbers.  The test of the mean
  // cannot estimate its model either: "Not tested", and no error.
  ASSERT_EQ(run("walk", "y", "", log), 0) << log;
  listing = readFile(folder / "p.lst");
  std::vector<std::string> methods;
  for (const std::string& row : testModelRows(listing))
    methods.push_back(row.substr(0, row.find(' ', row.find(' ') + 1)));
  const std::vector<std::string> walkMethods = {
      "1 Hann.-Riss.", "1 Hann.-Riss.", "1 Hann.-Riss.", "2 Hann.-Riss.",
      "2 Hann.-Riss.", "2 Hann.-Riss.", "2 Hann.-Riss.", "3 Cond.",
      "3 Cond.",       "3 Cond.",       "3 Cond.",       "4 Cond.",
      "4 Cond.",       "4 Cond.",       "4 Cond."};
  EXPECT_EQ(methods, walkMethods);
  EXPECT_EQ(unitRootRow(listing), "1 1 Not tested");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  fs::remove_all(folder);
}

}  // namespace

// The order search fits its candidates with the tolerance of the search,
// 0.001 whenever ESTIMATE TOL= is below it: the rows of the candidates
// (coefficients, BIC, BIC2) are the same for TOL=0.00001 and TOL=0.001.
// Fitted to TOL=0.00001, the candidate (3 1 0)(0 1 1) of log airline
// passengers shows AR1 -0.36979; to 0.001, -0.36981.
TEST(AutomdlListing, SearchToleranceOfTheCandidates) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-ordsrch-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples" / "data" / "airline.csv",
                folder / "airline.csv");
  auto candidates = [&](const char* tol) {
    std::ofstream(folder / "p.zov")
        << "libname ex '" << folder.string() << "';\n"
        << "proc x13 data=ex.airline date=date;\n  var passengers;\n"
           "  transform function=log;\n  estimate tol="
        << tol << ";\n  automdl print=autochoicemdl;\n  x11;\nrun;\n";
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder / "p.zov").string() +
        " --listing " + (folder / "p.lst").string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << tol;
    const std::string listing = readFile(folder / "p.lst");
    const std::size_t from = listing.find("Models Compared by the Order Search");
    if (from == std::string::npos) return std::string();
    return listing.substr(
        from, listing.find("Automatic Model Choice", from) - from);
  };
  const std::string fine = candidates("0.00001");
  ASSERT_NE(fine.find("Seasonal MA1"), std::string::npos);
  EXPECT_EQ(fine, candidates("0.001"));
  fs::remove_all(folder);
}
