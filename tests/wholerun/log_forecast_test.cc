// A log airline series whose automatic search tries other models before it
// puts the airline model back: the model put back must forecast with its own
// estimation results.  Forecasts made with the presample factors and
// regression cross products of the last model tried were absurd on the log
// scale (thousands), could not be taken back from the log, and the series
// failed under the default program with "The series without its regression
// effects cannot be taken back from its transformation".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::csvTable;
using zov::testing::scratchRun;

// Twelve years of a growing level, a seasonal sine and log-normal noise:
// group s01095 of bench/wholerun/memory.sh (seed 20261214).
const std::vector<double> kLogAirline = {
    123.56, 127.84, 114.36, 104.45, 98.10,  90.67,  92.94,  98.04,  106.82,
    116.83, 128.23, 138.51, 129.60, 134.80, 130.77, 118.37, 102.16, 103.20,
    101.24, 108.34, 110.79, 124.43, 136.80, 151.08, 144.89, 135.70, 132.25,
    124.00, 112.05, 111.67, 106.86, 116.70, 122.40, 138.08, 152.05, 162.39,
    165.83, 158.18, 149.96, 141.15, 133.16, 122.16, 127.01, 130.61, 132.83,
    152.57, 162.95, 163.61, 177.05, 167.19, 157.83, 145.02, 137.98, 127.74,
    132.14, 135.09, 146.26, 164.85, 185.62, 189.40, 198.08, 188.54, 171.03,
    159.21, 149.78, 146.97, 136.78, 150.06, 155.31, 184.79, 195.35, 199.76,
    205.35, 203.21, 197.39, 172.17, 165.42, 156.45, 154.09, 164.85, 187.93,
    194.75, 221.42, 223.22, 232.03, 216.89, 197.02, 195.38, 179.10, 170.81,
    174.87, 172.06, 183.48, 198.75, 228.49, 238.74, 241.18, 235.30, 221.71,
    211.47, 191.50, 180.06, 183.82, 190.30, 204.93, 240.15, 256.22, 256.88,
    253.38, 261.14, 249.32, 223.89, 208.25, 199.41, 203.66, 205.49, 221.49,
    247.72, 269.90, 297.36, 293.88, 296.07, 275.65, 261.16, 228.50, 224.72,
    217.99, 221.34, 263.32, 278.03, 298.58, 301.88, 309.44, 313.49, 269.42,
    281.75, 248.21, 242.73, 244.63, 258.22, 282.55, 312.62, 316.15, 338.13};

TEST(LogAirlineForecasts, ModelPutBackBySearchAdjustsTheSeries) {
  scratchRun run("log-airline");
  run.writeSeries("series", 12, kLogAirline);
  std::string log;
  const int status = run.run(
      "proc x13 data=d.series date=date outstat=d.stat;\n var y;\n"
      " transform function=auto;\n automdl;\n outlier;\n check;\n x11;\n"
      " output out=d.out a1 b1 d8 d10 d11 d12 d13;\nrun;\n",
      log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("cannot be taken back"), std::string::npos) << log;
  EXPECT_EQ(log.find("not adjusted"), std::string::npos) << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;

  // The airline model on the log scale, with both standard errors.
  const std::string listing = run.listing();
  EXPECT_NE(listing.find("Model: ARIMA Model (0 1 1)(0 1 1)"),
            std::string::npos);
  const std::size_t seasonal = listing.rfind("Seasonal MA      12");
  ASSERT_NE(seasonal, std::string::npos);
  const std::string row =
      listing.substr(seasonal, listing.find('\n', seasonal) - seasonal);
  EXPECT_EQ(row.find(" . "), std::string::npos) << row;

  // The seasonally adjusted series covers every month within the range of
  // the data.
  const csvTable out = run.read("out");
  const int d11 = columnOf(out, "y_D11");
  ASSERT_GE(d11, 0);
  ASSERT_EQ(out.size(), kLogAirline.size() + 1);
  const auto [low, high] =
      std::minmax_element(kLogAirline.begin(), kLogAirline.end());
  for (std::size_t i = 1; i < out.size(); ++i) {
    const std::string& cell = out[i][static_cast<std::size_t>(d11)];
    ASSERT_FALSE(cell.empty()) << "row " << i;
    const double v = std::stod(cell);
    EXPECT_GT(v, 0.8 * *low) << "row " << i;
    EXPECT_LT(v, 1.2 * *high) << "row " << i;
  }
}

}  // namespace
