// A data set of several BY groups: without an HTML report each group's
// listing is written as the next group starts and its output given back;
// the listing must be the one a run that keeps everything (for the report)
// writes, groups in order and none lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

using zov::testing::readFile;

TEST(ManyGroups, StreamedListingIsTheWholeListing) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-groups-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream data(folder / "groups.csv");
  data << "series,date,value\n";
  for (int g = 0; g < 5; ++g)
    for (int k = 0; k < 48; ++k)
      data << "g" << g << "," << 2000 + k / 12 << "-" << (k % 12 < 9 ? "0" : "")
           << k % 12 + 1 << "-01," << 100 + g + k + (k % 12 == 6 ? 9 : 0)
           << "\n";
  data.close();
  std::ofstream(folder / "p.zov")
      << "libname ex '" << folder.string() << "';\n"
      << "proc x12 data=ex.groups date=date outstat=ex.stat;\n"
         "  by series; var value; x11 mode=mult;\n"
         "  output out=ex.out d11;\nrun;\n";
  auto run = [&](const std::string& extra) {
    const std::string command = std::string(ZOV_COMMAND) + " " +
                                (folder / "p.zov").string() + " " + extra +
                                " >/dev/null 2>&1";
    const int st = std::system(command.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  ASSERT_EQ(run("--listing " + (folder / "streamed.txt").string()), 0);
  ASSERT_EQ(run("--listing " + (folder / "kept.txt").string() + " --html " +
                (folder / "report.html").string()),
            0);
  const std::string streamed = readFile(folder / "streamed.txt");
  EXPECT_EQ(streamed, readFile(folder / "kept.txt"));
  std::size_t at = 0;
  for (int g = 0; g < 5; ++g) {
    const std::size_t next = streamed.find("series=g" + std::to_string(g), at);
    ASSERT_NE(next, std::string::npos) << g;
    at = next;
  }
  fs::remove_all(folder);
}

}  // namespace
