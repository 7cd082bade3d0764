// The B, C and D passes end to end: the zov command adjusts the example
// series in every decomposition mode, and the OUT= columns must satisfy the
// identities of the decomposition on every observed row.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/testing.h"

namespace {

namespace fs = std::filesystem;

class X11Passes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-x11-passes-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    fs::copy(fs::path(ZOV_SOURCE_DIR) / "examples" / "data", folder_ / "data",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder_); }

  int run(const std::string& text) {
    std::ofstream(folder_ / "p.zov") << text;
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder_ / "p.zov").string() + " 2>&1";
    log_.clear();
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), p) != nullptr)
      log_ += buffer.data();
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The OUT= columns by table name, rows with an A1 value only.
  std::map<std::string, std::vector<double>> columns(const std::string& var) {
    std::ifstream in(folder_ / "out" / "o.csv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto rows = zov::host::data::testing::csvRows(text.str());
    std::map<std::string, std::vector<double>> out;
    if (rows.empty()) return out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (rows[r][1].empty()) continue;
      for (std::size_t c = 1; c < rows[0].size(); ++c) {
        const std::string name = rows[0][c].substr(var.size() + 1);
        out[name].push_back(rows[r][c].empty() ? NAN : std::stod(rows[r][c]));
      }
    }
    return out;
  }

  fs::path folder_;
  std::string log_;
};

bool close(double a, double b) {
  return std::fabs(a - b) <= 1e-10 * std::max(1.0, std::fabs(b));
}

TEST_F(X11Passes, DecompositionIdentitiesInEveryMode) {
  struct Case {
    const char *data, *var, *mode, *transform;
  } const cases[] = {
      {"airline", "passengers", "mult", "log"},
      {"airline", "passengers", "add", "none"},
      {"airline", "passengers", "pseudoadd", "log"},
      {"airline", "passengers", "logadd", "log"},
      {"ukgas", "gas", "mult", "log"},
      {"ukgas", "gas", "add", "none"},
      {"ukgas", "gas", "pseudoadd", "log"},
      {"ukgas", "gas", "logadd", "log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " " + c.mode);
    const std::string program =
        std::string("libname ex \"") + (folder_ / "data").string() +
        "\"; libname res \"" + (folder_ / "out").string() +
        "\"; proc x12 data=ex." + c.data + " date=date outstat=res.s; var " +
        c.var + "; transform function=" + c.transform + "; x11 mode=" + c.mode +
        "; output out=res.o a1 b1 d8 d10 d11 d12 d13 d16 e1 e2; run;";
    ASSERT_EQ(run(program), 0) << log_;
    // The test and quality statistics in OUTSTAT=, Q and Q2 within [0, 3].
    std::map<std::string, double> stat;
    {
      std::ifstream in(folder_ / "out" / "s.csv", std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      for (const auto& r : zov::host::data::testing::csvRows(text.str()))
        if (r.size() > 3 && r[2] == "NUM") stat[r[1]] = std::stod(r[3]);
    }
    for (const char* name :
         {"D8Fs", "D8Fm", "RSF", "TMA", "ICRatio", "E5sd", "MCD", "Q", "Q2"})
      EXPECT_EQ(stat.count(name), 1u) << name;
    for (const char* name : {"Q", "Q2"}) {
      EXPECT_GE(stat[name], 0) << name;
      EXPECT_LE(stat[name], 3) << name;
    }
    auto col = columns(c.var);
    ASSERT_FALSE(col["A1"].empty()) << log_;
    const std::string mode = c.mode;
    for (std::size_t t = 0; t < col["A1"].size(); ++t) {
      const double a1 = col["A1"][t], b1 = col["B1"][t], d10 = col["D10"][t],
                   d11 = col["D11"][t], d12 = col["D12"][t],
                   d13 = col["D13"][t], d16 = col["D16"][t];
      ASSERT_FALSE(std::isnan(d10) || std::isnan(d11) || std::isnan(d12) ||
                   std::isnan(d13))
          << t;
      // E1 and E2 are the original and adjusted series but at extremes.
      EXPECT_FALSE(std::isnan(col["E1"][t]) || std::isnan(col["E2"][t])) << t;
      if (mode == "add") {
        EXPECT_TRUE(close(d11, a1 - d16)) << t;
        EXPECT_TRUE(close(d11 + d10, b1)) << t;
        EXPECT_TRUE(close(d12 + d13, d11)) << t;
      } else if (mode == "pseudoadd") {
        EXPECT_TRUE(close(d11, a1 - (d10 - 1) * d12)) << t;
        EXPECT_TRUE(close(d12 * d13, d11)) << t;
      } else {
        EXPECT_TRUE(close(d11, a1 / d16)) << t;
        EXPECT_TRUE(close(d16, d10)) << t;  // no prior or calendar factors
        EXPECT_TRUE(close(d11 * d10, b1)) << t;
        EXPECT_TRUE(close(d12 * d13, d11)) << t;
      }
    }
  }
}

TEST_F(X11Passes, ForcedTotalsAndRounding) {
  for (const std::string force : {"totals", "both"}) {
    SCOPED_TRACE(force);
    const std::string program =
        "libname ex \"" + (folder_ / "data").string() + "\"; libname res \"" +
        (folder_ / "out").string() +
        "\"; proc x12 data=ex.airline date=date; var passengers;"
        " transform function=log; x11 mode=mult force=" +
        force + "; output out=res.o a1 d11 d11a d11r; run;";
    ASSERT_EQ(run(program), 0) << log_;
    auto col = columns("passengers");
    ASSERT_EQ(col["A1"].size(), 144u);
    for (std::size_t year = 0; year < 12; ++year) {
      double a1 = 0, forced = 0, rounded = 0;
      for (std::size_t t = 12 * year; t < 12 * year + 12; ++t) {
        a1 += col["A1"][t];
        forced += col["D11A"][t];
        rounded += col["D11R"][t];
        if (force == "both") {
          EXPECT_EQ(col["D11R"][t], std::round(col["D11R"][t])) << t;
        }
      }
      EXPECT_NEAR(forced, a1, 1e-6 * a1) << year;
      if (force == "both") {
        EXPECT_EQ(rounded, std::round(forced)) << year;
      }
    }
  }
}

}  // namespace
