// The programs and commands of the user's guide (docs/guide/): every
// program the guide quotes is the example file it names, word for word,
// and runs with exit status 0; every command block runs as a user runs it
// from examples/; the sharded BY-group run joins to the data sets of one
// run, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/examples/examples_fixture.h"

namespace zov::examples_testing {
namespace {

namespace fs = std::filesystem;

struct block {
  std::string page;
  std::string quotes;  // the example file a marker names, or ""
  std::string language;
  std::string text;
};

// The fenced blocks of every page of the guide, with the example file that
// a "<!-- example: PATH -->" line just before a block names.
std::vector<block> guideBlocks() {
  std::vector<block> out;
  const fs::path guide = fs::path(ZOV_SOURCE_DIR) / "docs" / "guide";
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(guide))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  const std::regex marker(R"(<!-- example: (\S+) -->)");
  for (const fs::path& page : pages) {
    std::ifstream in(page);
    std::string line, quotes;
    block* open = nullptr;
    while (std::getline(in, line)) {
      std::smatch m;
      if (open != nullptr) {
        if (line.rfind("```", 0) == 0)
          open = nullptr;
        else
          open->text += line + "\n";
      } else if (std::regex_match(line, m, marker)) {
        quotes = m[1];
      } else if (line.rfind("```", 0) == 0) {
        out.push_back({page.filename().string(), quotes, line.substr(3), ""});
        open = &out.back();
        quotes.clear();
      } else if (!line.empty()) {
        quotes.clear();
      }
    }
  }
  return out;
}

class Guide : public Examples {};

TEST_F(Guide, QuotedProgramsAreTheExamplesAndRun) {
  int quoted = 0;
  for (const block& b : guideBlocks()) {
    if (b.quotes.empty()) continue;
    SCOPED_TRACE(b.page + " quotes " + b.quotes);
    ++quoted;
    const fs::path file = fs::path(ZOV_SOURCE_DIR) / b.quotes;
    EXPECT_EQ(b.text, zov::testing::readFile(file));
    if (file.extension() == ".zov") {
      EXPECT_EQ(run(file.filename().string()), 0) << log_;
    }
  }
  EXPECT_GE(quoted, 8);
}

// Every example program a page links to runs with exit status 0.
TEST_F(Guide, LinkedExamplesRun) {
  const fs::path guide = fs::path(ZOV_SOURCE_DIR) / "docs" / "guide";
  std::set<std::string> linked;
  const std::regex link(R"(\(\.\./\.\./examples/([A-Za-z0-9_]+\.zov)\))");
  for (const auto& e : fs::directory_iterator(guide)) {
    const std::string page = zov::testing::readFile(e.path());
    for (std::sregex_iterator i(page.begin(), page.end(), link), end; i != end;
         ++i)
      linked.insert((*i)[1]);
  }
  EXPECT_GE(linked.size(), 12u);
  for (const std::string& program : linked) {
    SCOPED_TRACE(program);
    EXPECT_EQ(run(program), 0) << log_;
  }
}

// Each "sh" block runs line by line from (a copy of) examples/, with `zov`
// standing for the command under test; the pages' blocks run in order, so
// a later command can read what an earlier one wrote.
TEST_F(Guide, CommandsRun) {
  int commands = 0;
  for (const block& b : guideBlocks()) {
    if (b.language != "sh") continue;
    std::istringstream lines(b.text);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      SCOPED_TRACE(b.page + ": " + line);
      ++commands;
      const std::string command = std::regex_replace(
          line, std::regex(R"((^|\s)zov(\s))"), "$1" ZOV_COMMAND "$2");
      std::string output;
      EXPECT_EQ(zov::testing::runCommand(
                    "cd " + folder_.string() + " && " + command + " 2>&1",
                    output),
                0)
          << output;
    }
  }
  EXPECT_GE(commands, 6);
  // The report the guide promises is written where the command names it.
  EXPECT_NE(zov::testing::readFile(folder_ / "airline.html").find("<html"),
            std::string::npos);
}

// shards.py over four BY groups in three shards gives the data sets of one
// run over the whole file, byte for byte.
TEST_F(Guide, ShardsJoinToTheDataSetsOfOneRun) {
  // Four groups: the two series of monthly_pair.csv, each twice under
  // another name, sorted by the BY variable.
  const table pair = readData("monthly_pair");
  {
    std::ofstream out(folder_ / "data" / "monthly_pair.csv");
    out << "series,date,value\n";
    for (const char* suffix : {"", "_copy"})
      for (std::size_t i = 1; i < pair.size(); ++i)
        if (pair[i][0] == "airline")
          out << pair[i][0] << suffix << "," << pair[i][1] << ","
              << pair[i][2] << "\n";
    for (const char* suffix : {"", "_copy"})
      for (std::size_t i = 1; i < pair.size(); ++i)
        if (pair[i][0] == "deaths")
          out << pair[i][0] << suffix << "," << pair[i][1] << ","
              << pair[i][2] << "\n";
  }
  const char* members[] = {"shards_out", "shards_stat", "shards_model"};
  ASSERT_EQ(run("bygroup_shards.zov"), 0) << log_;
  std::vector<std::string> whole;
  for (const char* m : members) {
    whole.push_back(
        zov::testing::readFile(folder_ / "out" / (std::string(m) + ".csv")));
    fs::remove(folder_ / "out" / (std::string(m) + ".csv"));
  }
  EXPECT_EQ(occurrences(whole[1], "airline_copy,"),
            occurrences(whole[1], "deaths_copy,"));
  // The command as the guide writes it: zov by its name on the PATH.
  std::string output;
  ASSERT_EQ(zov::testing::runCommand(
                "cd " + folder_.string() + " && PATH=" +
                    fs::path(ZOV_COMMAND).parent_path().string() +
                    ":$PATH python3 shards.py zov"
                    " bygroup_shards.zov data/monthly_pair.csv series 3 2>&1",
                output),
            0)
      << output;
  for (int k = 1; k <= 3; ++k)
    EXPECT_TRUE(fs::exists(folder_ / "shards" / std::to_string(k) /
                           "listing.txt"))
        << k;
  for (std::size_t i = 0; i < std::size(members); ++i) {
    SCOPED_TRACE(members[i]);
    EXPECT_FALSE(whole[i].empty());
    EXPECT_EQ(zov::testing::readFile(folder_ / "out" /
                                     (std::string(members[i]) + ".csv")),
              whole[i]);
  }
  // The input data set is left as it was.
  EXPECT_EQ(readData("monthly_pair").size(), 2 * (pair.size() - 1) + 1);
}

}  // namespace
}  // namespace zov::examples_testing
