// ARIMA and REGRESSION statements of zov programs reach the model: the
// example programs with a REGRESSION statement added, run by the zov command.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/command.h"

namespace {

namespace fs = std::filesystem;

struct program {
  std::string log;
  int status = -1;
};

// Runs examples/<name> with `statement` added after the line holding
// `after`, reading the example data and writing to a temporary folder.
program run(const std::string& name, const std::string& after,
            const std::string& statement) {
  const fs::path folder =
      fs::temp_directory_path() / ("zov-model-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ifstream in(fs::path(ZOV_SOURCE_DIR) / "examples" / name);
  std::ofstream out(folder / name);
  const std::string data = (fs::path(ZOV_SOURCE_DIR) / "examples" / "data");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("libname ex", 0) == 0) line = "libname ex \"" + data + "\";";
    if (line.rfind("libname res", 0) == 0)
      line = "libname res \"" + folder.string() + "\";";
    out << line << "\n";
    if (line.find(after) != std::string::npos) out << statement << "\n";
  }
  out.close();
  program p;
  p.status = zov::testing::runCommand(
      std::string(ZOV_COMMAND) + " " + (folder / name).string() + " 2>&1",
      p.log);
  fs::remove_all(folder);
  return p;
}

TEST(ModelStatements, TradingDayAndEasterEnterTheAirlineModel) {
  const program p = run("airline.zov", "arima model",
                        "  regression predefined=(td easter(8));");
  EXPECT_EQ(p.status, 0) << p.log;
  EXPECT_EQ(p.log.find("is not part of this version"), std::string::npos)
      << p.log;
  EXPECT_EQ(p.log.find("(armaspc)"), std::string::npos) << p.log;
}

TEST(ModelStatements, SeasonalRegressorsWithSeasonalDifferencing) {
  const program p =
      run("airline.zov", "arima model", "  regression predefined=(seasonal);");
  // The model's own refusal sets return code 1012.
  EXPECT_EQ(p.status, 3) << p.log;
  EXPECT_EQ(p.log.find("{2:"), std::string::npos) << p.log;
  EXPECT_NE(p.log.find("seasonal differencing together with seasonal "
                       "regressors"),
            std::string::npos)
      << p.log;
  EXPECT_NE(p.log.find("PROC X12 cannot use its specification"),
            std::string::npos);
}

TEST(ModelStatements, LaborDayNeedsAMonthlySeries) {
  const program p =
      run("ukgas.zov", "forecast lead", "  regression predefined=(labor(8));");
  EXPECT_NE(p.log.find("LABOR needs a monthly series"), std::string::npos)
      << p.log;
}

}  // namespace
