// The SEATS run of one series on a prepared state: the airline series with
// the model (0,1,1)(0,1,1), theta 0.4018, Theta 0.5569 (R:
// arima(log(AirPassengers), order=c(0,1,1), seasonal=c(0,1,1)) prints
// ma1 = -0.4018, sma1 = -0.5569), the regARIMA extension stood in for by
// seasonal-naive backcasts and forecasts, and a stand-in for the model
// tables.  Reference values: tests/seats/run_reference.py and
// tests/seats/reference.py (command beside each value).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/install.h"
#include "numeric/missing.h"
#include "seats/seats_run.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

std::vector<double> readColumn(const char* file, int column) {
  std::ifstream f(std::string(ZOV_SOURCE_DIR) + "/examples/data/" + file);
  std::string line;
  std::getline(f, line);
  std::vector<double> x;
  while (std::getline(f, line)) {
    size_t at = 0;
    for (int c = 0; c < column; ++c) at = line.find(',', at) + 1;
    x.push_back(std::stod(line.substr(at)));
  }
  return x;
}

seatsArimaModel airlineModel(double th = 0.4018, double bth = 0.5569) {
  seatsArimaModel m;
  m.d = m.bd = m.q = m.bq = 1;
  m.theta[0] = th;
  m.btheta[0] = bth;
  return m;
}

// The model tables as the regARIMA stage leaves them: the orders always,
// the coefficients unless the series failed.
seatsArimaModel gModel;
bool gSeriesFailed = false;
int readModel(seatsArimaModel& out) {
  seatsArimaModel m = gModel;
  if (gSeriesFailed) {
    std::fill(m.phi, m.phi + 10, 0.0);
    std::fill(m.bphi, m.bphi + 61, 0.0);
    std::fill(m.theta, m.theta + 10, 0.0);
    std::fill(m.btheta, m.btheta + 20, 0.0);
  }
  out = m;
  return 0;
}

struct preparedRun {
  host::testing::liveHost host{&host::installAllServices};
  std::unique_ptr<x12MainStructure> s = std::make_unique<x12MainStructure>();
  std::vector<double> obs, extended, scratch;
  std::vector<double> rows[5];
  seatsRunInput in;
  int n = 0, nb = 0, nf = 0;

  preparedRun(std::vector<double> x, int period, int backcasts, int leads,
              seatsArimaModel model, int transform = 1, int work = 0)
      : obs(std::move(x)),
        n(static_cast<int>(obs.size())),
        nb(backcasts),
        nf(leads) {
    gModel = model;
    gSeriesFailed = false;
    const int length = work > 0 ? work : n + 240;
    s->workArrayLength = length;
    s->seasonalPeriod = period;
    s->scratchPool = host.rt().makePool();
    s->seatsDecomp.lead = {1, nf};
    s->seatsDecomp.backcast = {1, nb};
    s->transformCode = transform;
    std::strcpy(s->seriesName, "passengers");
    std::strcpy(s->procName, "X13");
    EXPECT_EQ(ztinit(&s->seatsPair[0], &s->seatsPair[1]), 0);
    s->seatsSeriesLength = nb + n + nf;
    scratch.assign(length, 0.0);
    s->rowScratch = scratch.data();
    for (int k = 0; k < 5; ++k) {
      rows[k].assign(length, -1.0);
      s->seatsComponentRows[k] = rows[k].data();
    }
    // Seasonal-naive backcasts and forecasts stand in for the regARIMA ones.
    extended.assign(nb + n + nf, 0.0);
    for (int t = 0; t < n; ++t) extended[nb + t] = obs[t];
    for (int j = nb - 1; j >= 0; --j) extended[j] = extended[j + period];
    for (int j = nb + n; j < nb + n + nf; ++j)
      extended[j] = extended[j - period];
    in.series = extended.data();
    in.b0 = 1;
    in.b1 = nb + 1;
    in.b2 = nb + n;
    in.b3 = nb + n + nf;
    in.armapoly = &readModel;
    in.backcastArma = model;
    in.modelText = "(0 1 1)(0 1 1)";
    in.bcstCount = in.bcstCountPlanned = nb;
  }
  ~preparedRun() { ztclose(s->seatsPair[0], s->seatsPair[1]); }

  int run() { return seatsRunSeries(*s, *s, *s, *s, *s, in); }
  // Row k at position j (from 1).
  double at(int k, int j) const { return rows[k][j - 1]; }
  // The rows as the utility file holds them.
  std::vector<double> fileRow(int r) {
    const int L = s->seatsSeriesLength;
    std::vector<double> out(L);
    xutseek(s->seatsPair[0], std::int64_t{8} * L * r);
    xutread(s->seatsPair[0], out.data(), std::int64_t{8} * L);
    return out;
  }
};

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// (0,1,1)(0,1,1) on the airline, logs and levels: the identities of the
// components over the span, the forecasts and the backcasts.
TEST(SeatsRun, AirlineComponents) {
  struct row {
    int code;
    double power;
    bool logs;
  };
  // LOG, NONE, a power of exactly 1, a power of 0.5, SQRT or INVERSE.
  for (const row& c : {row{1, 0, true}, row{4, 0, false}, row{5, 1.0, false},
                       row{5, 0.5, true}, row{6, 0, true}}) {
    SCOPED_TRACE(c.code * 10 + c.power);
    preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel(),
                  c.code);
    r.s->transformPower = c.power;
    r.run();
    EXPECT_EQ(r.s->seatsResult, 0);
    EXPECT_EQ(r.s->seatsRowCount, 5);
    EXPECT_EQ(r.host.returnCode(), 0);
    const bool logs = c.logs;
    for (int j = 1; j <= 180; ++j) {
      SCOPED_TRACE(j);
      const double os = r.at(0, j), sc = r.at(1, j), tc = r.at(2, j),
                   sa = r.at(3, j), ic = r.at(4, j);
      ASSERT_FALSE(isMissing(os) || isMissing(sc) || isMissing(tc) ||
                   isMissing(sa));
      if (logs) {
        EXPECT_LT(rel(sa * sc, os), 1e-8);
      } else {
        EXPECT_LT(std::fabs(sa + sc - os), 1e-8 * std::fabs(os));
      }
      const bool span = j >= 13 && j <= 156;
      if (!span) {
        EXPECT_TRUE(isMissing(ic));
        continue;
      }
      EXPECT_EQ(os, r.obs[j - 13]);
      if (logs)
        EXPECT_LT(rel(tc * sc * ic, os), 1e-8);
      else
        EXPECT_LT(std::fabs(tc + sc + ic - os), 1e-8 * std::fabs(os));
    }
    // The rows reach the file in component order, place j - 1.
    for (int k = 0; k < 5; ++k) {
      const std::vector<double> row = r.fileRow(k);
      for (int j = 1; j <= 180; ++j)
        EXPECT_EQ(std::memcmp(&row[j - 1], &r.rows[k][j - 1], 8), 0) << k;
    }
  }
}

// The canonical property of the decomposition and the weight trace:
// variances of the numerics' airline table
// (/usr/bin/python3 tests/seats/reference.py airline) and the sum of the
// weights against the psi-weights of theta(B)/phi(B)
// (/usr/bin/python3 tests/seats/run_reference.py psi).
TEST(SeatsRun, CanonicalPropertyAndWeightSum) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  r.run();
  const sigexRecord& x = lastSigex();
  EXPECT_NEAR(x.irregularVariance, 0.2977438251, 1e-9);
  const double sigma = x.sigmaUsed;
  EXPECT_GT(sigma, 0.03);
  EXPECT_LT(sigma, 0.04);
  EXPECT_NEAR(x.trendSd / sigma, std::sqrt(0.0540083786), 1e-8);
  EXPECT_NEAR(x.seasonalSd / sigma, std::sqrt(0.0542559642), 1e-8);
  EXPECT_NEAR(x.adjustedSd / sigma, std::sqrt(0.6256334008), 1e-8);
  ASSERT_EQ(x.tracedLags, 24);
  const double psi[25] = {
      1.0,        0.5982,     0.5982,     0.5982,     0.5982,
      0.5982,     0.5982,     0.5982,     0.5982,     0.5982,
      0.5982,     0.5982,     1.0413,     0.86326242, 0.86326242,
      0.86326242, 0.86326242, 0.86326242, 0.86326242, 0.86326242,
      0.86326242, 0.86326242, 0.86326242, 0.86326242, 1.30636242};
  for (int k = 0; k <= 24; ++k) {
    EXPECT_NEAR(x.psitot[550 + k], psi[k], 1e-6) << k;
    if (k > 0) {
      EXPECT_NEAR(x.psitot[550 - k], 0.0, 1e-6) << -k;
    }
  }
}

// The level-3 trace of each pass: the entry line, the header and the rows
// of lags -24..24; nothing when the logger does not take level 3.
TEST(SeatsRun, WeightTrace) {
  for (int level : {3, 4}) {
    preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
    r.host.rt().setLoggerLevel("App.lum.actions", level);
    r.run();
    const std::vector<std::string>& log = r.host.log();
    auto count = [&](const std::string& text) {
      return std::count_if(log.begin(), log.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
      });
    };
    const int on = level == 3 ? 1 : 0;
    EXPECT_EQ(count(">> Entering sigex_"), 2 * on);
    EXPECT_EQ(count(">> idx lag   psiep   psies   psiec   psiue  psitot"),
              2 * on);
    EXPECT_EQ(count(">> 526 -24 "), 2 * on);
    EXPECT_EQ(count(">> 574  24 "), 2 * on);
    EXPECT_EQ(count(">> "), (2 + 2 * 50) * on);
    if (on == 1) {
      // At lag 0 the weights sum to 1 (psi_0 of theta(B)/phi(B)).
      const auto at0 =
          std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find(">> 550   0 ") != std::string::npos &&
                   l.ends_with(" 1.0000");
          });
      EXPECT_EQ(at0, 2);
    }
  }
}

// The run on the reversed series mirrors the span estimates (d + D = 2:
// the reversed series needs no change of sign).
TEST(SeatsRun, ForwardBackwardConsistency) {
  struct row {
    const char* name;
    seatsArimaModel model;
    int constant;
  };
  seatsArimaModel once = airlineModel();
  once.bd = 0;  // d + D = 1: the reversed differences change sign
  const row rows[] = {{"airline", airlineModel(), 0},
                      {"airline with a constant", airlineModel(), 1},
                      {"(0,1,1)(0,0,1) with a constant", once, 1}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = readColumn("airline.csv", 1);
    std::vector<double> forward[5];
    {
      preparedRun f(x, 12, 12, 24, c.model);
      f.in.hasConstant = c.constant;
      f.run();
      EXPECT_EQ(f.s->seatsResult, 0);
      for (int k = 0; k < 5; ++k) forward[k] = f.rows[k];
    }
    std::reverse(x.begin(), x.end());
    preparedRun b(x, 12, 12, 24, c.model);
    b.in.hasConstant = c.constant;
    b.run();
    for (int k = 1; k <= 4; ++k)
      for (int t = 0; t < 144; ++t)
        EXPECT_LT(rel(forward[k][12 + t], b.at(k, 156 - t)), 1e-7)
            << k << " " << t;
  }
}

// Quarterly UK gas: finite forecasts that satisfy the model's differencing
// of the logs at leads 6 to 24.
TEST(SeatsRun, UkgasForecasts) {
  preparedRun r(readColumn("ukgas.csv", 1), 4, 8, 24, airlineModel(0.5, 0.6));
  r.run();
  EXPECT_EQ(r.s->seatsResult, 0);
  const int b2 = r.in.b2;
  for (int h = 1; h <= 24; ++h)
    for (int k = 0; k <= 3; ++k)
      EXPECT_TRUE(std::isfinite(r.at(k, b2 + h)) &&
                  !isMissing(r.at(k, b2 + h)));
  auto l = [&](int h) { return std::log(r.at(0, b2 + h)); };
  for (int h = 6; h <= 24; ++h)
    EXPECT_NEAR(l(h) - l(h - 1) - l(h - 4) + l(h - 5), 0.0, 1e-10) << h;
}

// Every refusal and failure through the run: message, result, and which
// rows carry values.
TEST(SeatsRun, ErrorPaths) {
  struct row {
    const char* name;
    int length;    // observations (0: the airline's 144)
    double scale;  // of the airline values
    int work;      // work-array length (0: observations + 240)
    seatsArimaModel model;
    bool fatal;
    const char* text;  // part of the message
    int result;
    bool seriesAsRead;  // the series row holds x(b0..b3) as read
    int components;     // seasonal row: 0 missing, 1 set; 2 rows partly set
  };
  auto with = [](seatsArimaModel m, auto change) {
    change(m);
    return m;
  };
  const seatsArimaModel air = airlineModel();
  const row rows[] = {
      {"p = 4", 0, 1, 0, with(air, [](auto& m) { m.p = 4; }), false,
       "has regular AR lags up to 4, and SEATS treats at most 3", -1001, true,
       0},
      {"failed earlier", 0, 1, 0, air, true, "failed in an earlier stage",
       -1001, true, 0},
      {"(0,0,1)(0,0,1)", 0, 1, 0, with(air, [](auto& m) { m.d = m.bd = 0; }),
       false, "has neither an AR part", -1004, true, 0},
      {"P = 2", 0, 1, 0,
       with(air,
            [](auto& m) {
              m.bd = 0, m.bp = 2, m.bphi[0] = 0.3, m.bphi[1] = 0.2;
            }),
       false, "has 2 seasonal AR terms", -1004, true, 0},
      {"Phi1 = -0.3", 0, 1, 0,
       with(air, [](auto& m) { m.bp = 1, m.bphi[0] = -0.3; }), false,
       "coefficient of its model (0 1 1)(0 1 1) is -0.3", -1004, true, 0},
      {"(0.9, -0.9)", 0, 1, 0, airlineModel(0.9, -0.9), false,
       "has no admissible SEATS decomposition", -1004, false, 0},
      {"theta1 = 1.0", 0, 1, 0, airlineModel(1.0, 0.5569), false,
       "has a root on the unit circle", -1004, true, 0},
      {"Theta1 = 0.9999999", 0, 1, 0, airlineModel(0.4, 0.9999999), false,
       "has a root on the unit circle", -1004, true, 0},
      {"P = 1 with D = 2", 0, 1, 0,
       with(air, [](auto& m) { m.bd = 2, m.bp = 1, m.bphi[0] = 0.3; }), false,
       "has a seasonal AR term with two seasonal differences", -1001, true, 0},
      {"d + D + p + P = 8", 0, 1, 0,
       with(air, [](auto& m) { m.d = 3, m.p = 3, m.bp = 1, m.bphi[0] = 0.3; }),
       false,
       "has AR lags and differences, regular and seasonal, adding up to 8, "
       "and SEATS treats at most 7",
       -1001, true, 0},
      {"overlong span", 700, 1, 0, air, false, "at most 641 observations",
       -1001, true, 0},
      {"short work arrays", 0, 1, 190, air, false, "at most 109 observations",
       -1001, true, 0},
      {"too short a span", 14, 1, 0, air, false, "too short for SEATS", -1001,
       true, 0},
      {"levels near the largest double", 0, 2.8e305, 0, air, false,
       "Some SEATS components of series passengers cannot", 0, false, 2},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = readColumn("airline.csv", 1);
    for (int t = 144; t < c.length; ++t) x.push_back(x[t - 144]);
    if (c.length > 0) x.resize(c.length);
    for (double& v : x) v *= c.scale;
    preparedRun r(x, 12, 12, 24, c.model, 1, c.work);
    r.s->fatal = c.fatal ? 1 : 0;
    gSeriesFailed = c.fatal;
    r.run();
    const std::string text = r.host.logText();
    SCOPED_TRACE(text);
    const size_t first = text.find(c.text);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(c.text, first + 1), std::string::npos);  // once
    EXPECT_EQ(r.s->seatsResult, c.result);
    EXPECT_EQ(r.s->seatsRowCount, 5);
    const int b1 = r.in.b1, b2 = r.in.b2;
    const int b3 = r.in.b3;
    int set = 0;
    for (int j = 1; j <= b3; ++j) {
      if (c.seriesAsRead) {
        EXPECT_EQ(r.at(0, j), r.extended[j - 1]) << j;
      }
      set += !isMissing(r.at(1, j));
    }
    if (c.components != 2) {
      EXPECT_EQ(set == 0, c.components == 0);
      EXPECT_EQ(set == b3, c.components == 1);
    } else {  // values past the largest double are missing, others kept
      int missing = 0;
      for (int k = 0; k <= 4; ++k)
        for (int j = 1; j <= b3; ++j) missing += isMissing(r.at(k, j));
      EXPECT_GT(missing, 0);
      EXPECT_LT(missing, 5 * b3);
    }
    if (!c.seriesAsRead) {  // the series in levels over the span
      for (int j = b1; j <= b2; ++j)
        EXPECT_LT(rel(r.at(0, j), r.extended[j - 1]), 1e-12) << j;
    }
    if (c.components == 0) {
      for (int k = 2; k <= 4; ++k)
        for (int j = 1; j <= b3; ++j) EXPECT_TRUE(isMissing(r.at(k, j)));
    }
  }
}

// A failed allocation: return code 1016, no rows from the run; the driver
// pads the variable's five rows and the next variable keeps its own.
TEST(SeatsRun, AllocationFailure) {
  for (int which : {1, 17}) {  // a scratch array; the work area
    SCOPED_TRACE(which);
    preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
    r.s->analysisCount = 2;
    r.host.failAllocation(which);
    r.run();
    EXPECT_EQ(r.host.returnCode(), 1016);
    EXPECT_EQ(r.s->seatsRowCount, 0);
    EXPECT_EQ(r.host.logContains("No memory obtained for main SEATS"),
              which == 17);
    x12sdpad(*r.s, *r.s, 0);
    EXPECT_EQ(r.s->seatsRowCount, 5);
    r.run();  // the next variable
    EXPECT_EQ(r.s->seatsRowCount, 10);
    for (int k = 0; k < 5; ++k) {
      const std::vector<double> padded = r.fileRow(k);
      EXPECT_TRUE(std::all_of(padded.begin(), padded.end(), isMissing)) << k;
      const std::vector<double> own = r.fileRow(5 + k);
      EXPECT_EQ(own[12], r.at(k, 13)) << k;
      EXPECT_FALSE(isMissing(own[12])) << k;
    }
  }
}

// No series, or positions out of order: nothing is decomposed or written.
TEST(SeatsRun, UnsetInput) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  r.in.series = nullptr;
  r.run();
  r.in.series = r.extended.data();
  r.in.b1 = r.in.b2 + 1;
  r.run();
  EXPECT_EQ(r.s->seatsRowCount, 0);
  EXPECT_EQ(r.rows[0][20], -1.0);
}

// A backward model SEATS cannot treat: the forward rows stay, the series
// row takes its backcasts as read, the other rows have none.
TEST(SeatsRun, BackwardFailureKeepsForwardRows) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  r.run();
  std::vector<double> good[5];
  for (int k = 0; k < 5; ++k) good[k] = r.rows[k];
  r.in.backcastArma.bp = 1;
  r.in.backcastArma.bphi[0] = -0.3;
  r.run();
  EXPECT_EQ(r.s->seatsResult, -1004);
  EXPECT_TRUE(r.host.logContains("is -0.3"));
  for (int j = 1; j <= 12; ++j) {
    EXPECT_EQ(r.at(0, j), r.extended[j - 1]) << j;
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(isMissing(r.at(k, j))) << k;
  }
  for (int k = 0; k <= 4; ++k)
    for (int j = 13; j <= 180; ++j)
      EXPECT_EQ(std::memcmp(&r.rows[k][j - 1], &good[k][j - 1], 8), 0) << k;
}

// The row writer: filler rows for components not written, the internal
// error of a repeated component (the row is still written), places outside
// the row left alone, and a lost row reported.
TEST(SeatsRun, ComponentRows) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  const int L = r.s->seatsSeriesLength;  // 180
  std::vector<double> row(r.s->workArrayLength);
  for (size_t j = 0; j < row.size(); ++j) row[j] = 1000.0 + j;
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 180, 3);
  EXPECT_EQ(r.s->seatsRowCount, 4);
  EXPECT_TRUE(isMissing(r.fileRow(0)[0]));
  EXPECT_EQ(r.fileRow(3)[0], 1000.0);
  EXPECT_EQ(r.host.returnCode(), 0);
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 180, 1);
  EXPECT_EQ(r.s->seatsRowCount, 5);
  EXPECT_TRUE(r.host.logContains("Internal error in SDPUNCH (PROC X13)"));
  EXPECT_EQ(r.host.returnCode(), 9999);
  // A first backcast in period 6: off = -6, positions 1..5 fall before
  // the row; positions past it are not written either.
  r.in.bcstFirstPeriod = 6;
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 400, 0);
  const std::vector<double> shifted = r.fileRow(5);
  EXPECT_EQ(shifted[0], 1000.0 + 5);
  EXPECT_EQ(shifted[L - 1], 1000.0 + 5 + L - 1);
  EXPECT_TRUE(isMissing(r.scratch[L]));
  // A row the file does not take.
  r.host.newStep();
  ztFile file = r.s->seatsPair[0];
  r.s->seatsPair[0] = nullptr;
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 180, 1);
  r.s->seatsPair[0] = file;
  EXPECT_EQ(r.host.returnCode(), 9999);
}

// The regARIMA stage may extend the series further than the passes
// forecast (a FORECAST BACKCAST= beyond them):
// the component rows hold the passes' backcasts, and the places before
// them stay missing.  The utility file keeps the span, the backcasts
// SEATSDECOMP asks for and its forecasts.
TEST(SeatsRun, BackcastsBeyondThePassesStayMissing) {
  preparedRun r(readColumn("airline.csv", 1), 12, 30, 24, airlineModel());
  r.s->seatsDecomp.backcast = {1, 3};  // the passes make 24 backcasts
  r.run();
  ASSERT_EQ(r.s->seatsResult, 0);
  for (int k = 0; k <= 3; ++k) {
    for (int j = 1; j <= 6; ++j) EXPECT_TRUE(isMissing(r.at(k, j))) << k << j;
    for (int j = 7; j <= 30; ++j) EXPECT_FALSE(isMissing(r.at(k, j))) << k << j;
  }
  const std::vector<double> series = r.fileRow(0);
  for (int j = 1; j <= 30 + 144 + 24; ++j)
    EXPECT_EQ(isMissing(series[j - 1]), j <= 27) << j;
}

// A component that holds an infinity is written missing and fails the
// series.
TEST(SeatsRun, NonFiniteComponentIsWrittenMissing) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  std::strcpy(r.s->seriesName, "y");
  std::vector<double> row(r.s->workArrayLength, 1000.0);
  row[40] = -HUGE_VAL;
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 180, 0);
  row[40] = 1000.0;
  SDPUNCH(*r.s, *r.s, *r.s, *r.s, r.in, row.data(), 1, 180, 1);
  for (double v : r.fileRow(0)) EXPECT_TRUE(isMissing(v));
  EXPECT_EQ(r.fileRow(1)[0], 1000.0);
  EXPECT_TRUE(r.host.logContains(
      "ERROR: The SEATS component OS of the series y holds a value that is "
      "not a finite number"))
      << r.host.logText();
  EXPECT_EQ(r.s->fatal, 1);
  EXPECT_EQ(r.s->byGroupFailed, 1);
}

// The run does not rely on the memory the host gives for its work area:
// filled with a pattern, the same rows come out.
kernelWorkAreaObject* (*gHostWorkArea)(kernelVector*, kernelWorkAreaRequest*,
                                       int, const char*) = nullptr;
struct dirtyArea : kernelWorkAreaObject {
  kernelWorkAreaObject* inner = nullptr;
};
kernelWorkAreaObject* dirtyWorkArea(kernelVector* k, kernelWorkAreaRequest* r,
                                    int zero, const char* name) {
  auto* d = new dirtyArea;
  d->inner = gHostWorkArea(k, r, zero, name);
  d->allocate = [](kernelWorkAreaObject* self, std::size_t bytes,
                   std::uint32_t flags) -> void* {
    auto* me = static_cast<dirtyArea*>(self);
    void* p = me->inner->allocate(me->inner, bytes, flags);
    if (p != nullptr) std::memset(p, 0x7F, bytes);
    return p;
  };
  d->release = [](kernelWorkAreaObject* self) {
    auto* me = static_cast<dirtyArea*>(self);
    me->inner->release(me->inner);
    delete me;
  };
  return d;
}

TEST(SeatsRun, WorkAreaValueInitialised) {
  preparedRun r(readColumn("airline.csv", 1), 12, 12, 24, airlineModel());
  r.run();
  std::vector<double> clean[5];
  for (int k = 0; k < 5; ++k) clean[k] = r.rows[k];
  kernelVector dirty = *gModule.kernel;
  gHostWorkArea = dirty.kernelWorkArea;
  dirty.kernelWorkArea = &dirtyWorkArea;
  kernelVector* saved = gModule.kernel;
  gModule.kernel = &dirty;
  r.run();
  gModule.kernel = saved;
  EXPECT_EQ(r.s->seatsResult, 0);
  for (int k = 0; k < 5; ++k)
    for (int j = 1; j <= 180; ++j)
      EXPECT_EQ(std::memcmp(&r.rows[k][j - 1], &clean[k][j - 1], 8), 0) << k;
}

}  // namespace
}  // namespace zov
