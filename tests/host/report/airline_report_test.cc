// The HTML report of a whole default run of the airline series, read back:
// the graphs a user looks for first, with their points, and a report that
// an XML parser reads whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command.h"
#include "tests/host/report/svg_parts.h"

namespace zov::host::report {
namespace {

namespace fs = std::filesystem;

TEST(OdsAirlineReport, DefaultRunShowsSeriesForecastsAndResidualAcf) {
  // The process number keeps test runs at the same time out of each other's folder; anything left
  // under that name is removed first.
  const fs::path folder =
      fs::temp_directory_path() / ("zov-report-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The program's library is this folder and its output data sets are written there, so it works
  // on a copy and leaves the source tree unchanged.
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
                folder / "airline.csv");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the command reads it.
  std::ofstream(folder / "prog.zov")
      << "libname d \"" << folder.string() << "\";\n"
      << "proc x13 data=d.airline date=date outstat=d.stat;\n"
         "  var passengers;\n  transform function=auto;\n  automdl;\n"
         "  outlier;\n  check;\n  x11;\n"
         "  output out=d.out a1 b1 d8 d10 d11 d12 d13;\nrun;\n";
  std::string log;
  const fs::path report = folder / "report.html";
  // Everything below reads the report, so a failed run ends the test and shows the command's
  // output, error stream included.
  ASSERT_EQ(
      zov::testing::runCommand(
          std::string(ZOV_COMMAND) + " " + (folder / "prog.zov").string() +
              " --listing " + (folder / "prog.lst").string() + " --html " +
              report.string() + " 2>&1",
          log),
      0)
      << log;
  std::ostringstream text;
  text << std::ifstream(report).rdbuf();
  const std::string html = text.str();

  using counts = std::vector<std::size_t>;
  // 144 months, 1949-1960; 12 forecasts; the fitted values of the
  // (0 1 1)(0 1 1) model start after the 13 months its differences use;
  // 36 residual autocorrelations.
  struct expectation {
    const char* graph;
    const char* cls;
    // One count for each element of the class, in order: {144, 144, 144} is three lines of 144
    // points, while counts(36, 1) is 36 bars of one point each. The predicted line has 144 - 13 =
    // 131 fitted values plus 12 forecasts, and the band has an upper and a lower point per
    // forecast.
    counts points;
  };
  const expectation cases[] = {
      {"Original, Seasonally Adjusted and Trend-Cycle Series for passengers",
       "series",
       {144, 144, 144}},
      {"Forecasts for passengers", "actual", {144}},
      {"Forecasts for passengers", "predicted", {131 + 12}},
      {"Forecasts for passengers", "band", {2 * 12}},
      {"Forecasts for passengers", "origin", {1}},
      {"Residual Autocorrelations of passengers", "bar", counts(36, 1)},
      {"Residual Autocorrelations of passengers", "limit", {36, 36}},
  };
  for (const expectation& e : cases) {
    SCOPED_TRACE(std::string(e.graph) + " / " + e.cls);
    const auto svgs = testing::svgsTitled(html, e.graph);
    ASSERT_EQ(svgs.size(), 1u) << "each graph once";
    EXPECT_EQ(testing::pointsOfClass(svgs[0], e.cls), e.points);
  }
  EXPECT_NE(testing::svgsTitled(html, "Forecasts for passengers")
                .front()
                .find(">95% Confidence Limits</text>"),
            std::string::npos);
  // The chart of the series opens the variable's section, before A1.
  const std::size_t main = html.find("<main>");
  // Both searches start at the main part, so the same words earlier in the page do not count.
  EXPECT_LT(html.find("<title>Original, Seasonally Adjusted", main),
            html.find("A1  Time series data", main));
  // Every contents entry leads to one element of the report.
  auto attributes = [&](const std::string& key) {
    std::vector<std::string> out;
    // The key ends with the opening quote, so the value runs from there to the next quote. The
    // blank before id keeps longer attribute names that end in id from matching.
    for (auto p = html.find(key); p != std::string::npos;
         p = html.find(key, p + 1))
      out.push_back(html.substr(
          p + key.size(), html.find('"', p + key.size()) - p - key.size()));
    return out;
  };
  std::set<std::string> ids;
  for (const std::string& id : attributes(" id=\""))
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
  const auto links = attributes("href=\"#");
  // Without a minimum, a report with no links would pass the loop below unchecked.
  EXPECT_GT(links.size(), 50u);
  for (const std::string& link : links)
    EXPECT_TRUE(ids.contains(link)) << "contents entry #" << link;
  EXPECT_EQ(html.find("<link"), std::string::npos) << "no external assets";
  EXPECT_EQ(html.find("src="), std::string::npos) << "no external assets";
  std::string parsed;
  // The Python parser raises an error on markup that is not well formed, which gives a non-zero
  // exit status and puts its message in the output shown.
  EXPECT_EQ(zov::testing::runCommand(
                "python3 -c \"import sys, xml.etree.ElementTree as E; "
                "E.parse(sys.argv[1])\" '" +
                    report.string() + "' 2>&1",
                parsed),
            0)
      << parsed;
  // A failed ASSERT returns before this line, so the folder then remains for inspection.
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zov::host::report
