// The SEATS stage end to end: the model SEATS decomposes is the model the
// regARIMA stage fitted, lag for lag.  A stored model may leave lags out of
// a factor (AR lags 1 and 3); SEATS must take each coefficient at its lag,
// so its component data set is that of the same model written densely with
// a coefficient 0 held fixed at each lag left out.  The cases are generated
// over the lag sets with gaps that SEATS's limits admit (three regular AR
// and MA lags, two seasonal), one ctest entry each; beyond the limits the
// refusal names the limit broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/entry/run_fixture.h"

namespace zov {
namespace {

using lagSet = std::vector<int>;

// A model of the log airline series with d = D = 1: the lags of its
// regular AR, regular MA, seasonal AR and seasonal MA factors (seasonal
// lags in years).
struct gapModel {
  lagSet ar, ma, sar, sma;
};

bool hasGap(const lagSet& lags) {
  return !lags.empty() && lags.back() != static_cast<int>(lags.size());
}

// 1..n.
lagSet dense(const lagSet& lags) {
  lagSet all;
  for (int l = 1; l <= (lags.empty() ? 0 : lags.back()); ++l) all.push_back(l);
  return all;
}

// The coefficient of a lag: small values that keep every factor
// stationary and invertible.
double coefficient(char kind, int lag) {
  switch (kind) {
    case 'a':
      return lag == 1 ? 0.3 : lag == 2 ? 0.15 : 0.2;
    case 'm':
      return lag == 1 ? 0.4 : lag == 2 ? 0.2 : 0.25;
    case 'P':
      return lag == 1 ? 0.3 : 0.2;
    default:
      return lag == 1 ? 0.5 : 0.2;
  }
}

// MDLINFOIN= rows of the model.  Written densely, each lag the factor
// leaves out gets a fixed 0; the other coefficients are fixed when
// `fixed`, else free (starting from their values).
std::string storedModel(const gapModel& m, bool densely, bool fixed) {
  std::string rows =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_LAG_,"
      "_FACTOR_,_NOEST_,_EST_\n"
      "y,ARIMA,FORECAST,TRANSFORM,LOG,y,,,,\n"
      "y,ARIMA,FORECAST,NONSEASONAL,DIF,y,1,,,\n"
      "y,ARIMA,FORECAST,SEASONAL,DIF,y,1,,,\n";
  auto factor = [&](const lagSet& lags, const char* component, const char* type,
                    int number, char kind) {
    for (int lag : densely ? dense(lags) : lags) {
      const bool given = std::find(lags.begin(), lags.end(), lag) != lags.end();
      rows += std::string("y,ARIMA,FORECAST,") + component + "," + type +
              ",y," + std::to_string(lag) + "," + std::to_string(number) + "," +
              (fixed || !given ? "1" : "0") + "," +
              (given ? std::to_string(coefficient(kind, lag)) : "0") + "\n";
    }
  };
  factor(m.ar, "NONSEASONAL", "AR", 1, 'a');
  factor(m.sar, "SEASONAL", "AR", m.ar.empty() ? 1 : 2, 'P');
  factor(m.ma, "NONSEASONAL", "MA", 1, 'm');
  factor(m.sma, "SEASONAL", "MA", m.ma.empty() ? 1 : 2, 'Q');
  return rows;
}

std::string nameOf(const gapModel& m) {
  std::string n;
  auto part = [&](const char* kind, const lagSet& lags) {
    if (lags.empty()) return;
    n += kind;
    for (int l : lags) n += std::to_string(l);
  };
  part("ar", m.ar);
  part("ma", m.ma);
  part("sar", m.sar);
  part("sma", m.sma);
  return n;
}

// The nonempty sets of lags 1..most.
std::vector<lagSet> lagSets(int most) {
  std::vector<lagSet> sets;
  for (int bits = 1; bits < 1 << most; ++bits) {
    lagSet lags;
    for (int l = 1; l <= most; ++l)
      if ((bits >> (l - 1)) & 1) lags.push_back(l);
    sets.push_back(lags);
  }
  return sets;
}

// Every model of the log airline series within the limits of SEATS (three
// regular AR and MA lags, two seasonal MA lags) with at least one gap: a
// regular AR factor of any set of lags 1..3 or none, a regular MA factor
// of any of them, and a seasonal MA factor of any set of lags 1..2.
std::vector<gapModel> generatedModels() {
  const std::vector<lagSet> regular = lagSets(3);
  std::vector<lagSet> ar = {{}};
  ar.insert(ar.end(), regular.begin(), regular.end());
  std::vector<gapModel> models;
  for (const lagSet& a : ar)
    for (const lagSet& q : regular)
      for (const lagSet& sq : lagSets(2)) {
        gapModel m{a, q, {}, sq};
        if (hasGap(a) || hasGap(q) || hasGap(sq)) models.push_back(m);
      }
  return models;
}

struct GapRun {
  testing::programFixture f;
  std::string log;

  // The SEATS data set of the model, stored with gaps or densely.
  std::vector<std::vector<std::string>> seats(const gapModel& m, bool densely,
                                              bool fixed) {
    f.csv("airline", "date,y\n" + airlineRows());
    f.csv("models", storedModel(m, densely, fixed));
    f.host().clearLog();
    f.run(
        "proc x13 data=t.airline date=date mdlinfoin=t.models;\n"
        "  var y;\n  estimate;\n  seatsdecomp out=t.c;\nrun;\n");
    log = f.logText();
    return testing::readCsv(f.folder() / "c.csv");
  }

  static std::string airlineRows() {
    const auto data = testing::readCsv(std::filesystem::path(ZOV_SOURCE_DIR) /
                                       "examples" / "data" / "airline.csv");
    std::string rows;
    for (std::size_t i = 1; i < data.size(); ++i)
      rows += data[i][0] + "," + data[i][1] + "\n";
    return rows;
  }
};

// The cells of two data sets: the same names, the same texts, numbers
// within 1e-9 relative.
void expectSameDataSet(const std::vector<std::vector<std::string>>& a,
                       const std::vector<std::vector<std::string>>& b) {
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << "row " << i;
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      char* endA = nullptr;
      char* endB = nullptr;
      const double x = std::strtod(a[i][j].c_str(), &endA);
      const double y = std::strtod(b[i][j].c_str(), &endB);
      if (i > 0 && !a[i][j].empty() && *endA == '\0' && !b[i][j].empty() &&
          *endB == '\0')
        EXPECT_NEAR(x, y, 1e-9 * std::max(std::fabs(x), std::fabs(y)))
            << a[0][j] << " row " << i;
      else
        EXPECT_EQ(a[i][j], b[i][j]) << "row " << i << " column " << j;
    }
  }
}

// Named by its lags in test messages (ar13ma1sma1).
void PrintTo(const gapModel& m, std::ostream* os) { *os << nameOf(m); }

class SeatsLagGaps : public ::testing::TestWithParam<gapModel> {};

// The SEATS messages of a log: its lines that name SEATS.
std::vector<std::string> seatsLines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.find("SEATS") != std::string::npos) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The SEATS data set of the model with its gaps equals that of the same
// model written densely, and so do the SEATS messages.  SEATS decomposes
// the model, or refuses both forms alike: a seasonal MA at lag 24 alone
// with a seasonal difference has no admissible decomposition, where the
// packed model (the same coefficient at lag 12) has one.  The coefficients
// are held fixed, so that both runs hand SEATS the same coefficients and
// only its intake of them is tested.
void expectDecomposedAsDense(const gapModel& m, bool fixed) {
  GapRun run;
  const auto withGaps = run.seats(m, false, fixed);
  const std::string log = run.log;
  const auto densely = run.seats(m, true, fixed);
  ASSERT_GT(withGaps.size(), 100u) << log;
  EXPECT_EQ(seatsLines(log), seatsLines(run.log));
  const auto& header = withGaps[0];
  const auto sc = std::find(header.begin(), header.end(), "y_SC");
  ASSERT_NE(sc, header.end()) << log;
  const auto k = static_cast<std::size_t>(sc - header.begin());
  if (log.find("SEATS components of the series are missing") ==
      std::string::npos) {
    EXPECT_FALSE(withGaps[50][k].empty()) << log;
    EXPECT_NE(withGaps[50][k], "1") << log;
  }
  expectSameDataSet(withGaps, densely);
}

TEST_P(SeatsLagGaps, DecomposedAsTheDenseModel) {
  expectDecomposedAsDense(GetParam(), true);
}

// The model of the reproducer, AR lags 1 and 3, estimated: the fit of the
// model with its gap and of the dense model with a fixed 0 at lag 2 reach
// the same estimates, and SEATS decomposes them alike.
TEST(SeatsLagGapsEstimated, DecomposedAsTheDenseModel) {
  expectDecomposedAsDense({{1, 3}, {1}, {}, {1}}, false);
}

INSTANTIATE_TEST_SUITE_P(Generated, SeatsLagGaps,
                         ::testing::ValuesIn(generatedModels()),
                         [](const ::testing::TestParamInfo<gapModel>& info) {
                           return nameOf(info.param);
                         });

// Beyond SEATS's limits the gaps count up to the longest lag: the refusal
// names the limit the model breaks, and the model written densely gets the
// same refusal and the same data set.
TEST(SeatsLagGapsRefused, TheLimitBrokenIsNamed) {
  const struct {
    gapModel model;
    const char* limit;
  } cases[] = {
      {{{1, 4}, {1}, {}, {1}},
       "has regular AR lags up to 4, and SEATS treats at most 3"},
      {{{}, {2, 4}, {}, {1}},
       "has regular MA lags up to 4, and SEATS treats at most 3"},
      {{{}, {}, {}, {3}},
       "has seasonal MA lags up to 3, and SEATS treats at most 2"},
      // Seasonal AR lag 2 alone: with d = D = 1 the AR part and the
      // differences reach lag 1 + 3 * 12 = 37.
      {{{}, {1}, {2}, {}}, "reaches lag 37 with its AR part and differences"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(nameOf(c.model));
    GapRun run;
    const auto withGaps = run.seats(c.model, false, true);
    const std::string log = run.log;
    const auto densely = run.seats(c.model, true, true);
    EXPECT_NE(log.find(c.limit), std::string::npos) << log;
    EXPECT_NE(run.log.find(c.limit), std::string::npos) << run.log;
    expectSameDataSet(withGaps, densely);
  }
}

}  // namespace
}  // namespace zov
