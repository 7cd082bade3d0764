// Series no one has seen, made here, under the default X12 and X13
// programs (every stage with its statement's defaults, with and without
// SEATSDECOMP) and the shortest program: each run ends with exit status 0
// or with the documented message of its input, never with an internal
// message, and OUT= holds every observation of a series that ran, with the
// decomposition identities of its mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::agree;
using zov::testing::csvTable;
using zov::testing::kMissing;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

struct unseenSeries {
  const char* name;
  int period;
  std::function<std::vector<double>()> values;
  // The message of a series the procedure refuses (exit status 1); null
  // when every program adjusts it.
  const char* refusal;
  // The refusal of the shortest program alone (it has no model to fill
  // missing values).
  const char* shortRefusal;
  // Whether the seasonal factors must stay within the scale of the series.
  bool factorsInScale = true;
};

// Test names, not bytes, in the messages of a failed case.
void PrintTo(const unseenSeries& s, std::ostream* os) { *os << s.name; }

std::vector<double> withValue(std::vector<double> v, std::size_t at,
                              double value) {
  v[at] = value;
  return v;
}

std::vector<double> shifted(std::vector<double> v, double by) {
  for (double& x : v) x += by;
  return v;
}

const char* const kNoValue =
    "No observation read for these series has a value of an analysis variable";
const char* const kTooShort = "The series y is shorter than three years: its span holds";
const char* const kNeedsModel =
    "The series has missing values; a regARIMA model is needed";

const unseenSeries kSeries[] = {
    // Three years are the least the procedure adjusts: the automatic
    // search then meets candidates it cannot estimate and passes them over.
    {"walk_m36", 12, [] { return seasonalWalk(36, 12, 1); }, nullptr, nullptr},
    {"walk_m60", 12, [] { return seasonalWalk(60, 12, 2); }, nullptr, nullptr},
    {"walk_m144", 12, [] { return seasonalWalk(144, 12, 3); }, nullptr,
     nullptr},
    {"walk_m300", 12, [] { return seasonalWalk(300, 12, 4); }, nullptr,
     nullptr},
    {"walk_q12", 4, [] { return seasonalWalk(12, 4, 5); }, nullptr, nullptr},
    {"walk_q48", 4, [] { return seasonalWalk(48, 4, 6); }, nullptr, nullptr},
    {"walk_q100", 4, [] { return seasonalWalk(100, 4, 7); }, nullptr, nullptr},
    {"constant_m", 12, [] { return std::vector<double>(120, 50.0); }, nullptr,
     nullptr},
    {"constant_q", 4, [] { return std::vector<double>(40, 50.0); }, nullptr,
     nullptr},
    {"zeros_m", 12,
     [] {
       return withValue(withValue(seasonalWalk(120, 12, 8), 10, 0), 25, 0);
     },
     nullptr, nullptr},
    {"negative_m", 12, [] { return shifted(seasonalWalk(120, 12, 9), -100); },
     nullptr, nullptr},
    {"negative_q", 4, [] { return shifted(seasonalWalk(40, 4, 10), -100); },
     nullptr, nullptr},
    // A missing value inside: the model estimates it.
    {"missing_m", 12,
     [] { return withValue(seasonalWalk(120, 12, 11), 60, kMissing); }, nullptr,
     kNeedsModel},
    {"missing_q", 4,
     [] { return withValue(seasonalWalk(40, 4, 12), 20, kMissing); }, nullptr,
     kNeedsModel},
    {"huge_outlier_m", 12,
     [] {
       std::vector<double> v = seasonalWalk(120, 12, 13);
       return withValue(v, 40, v[40] * 1000);
     },
     nullptr, nullptr},
    {"all_missing_m", 12, [] { return std::vector<double>(48, kMissing); },
     kNoValue, kNoValue},
    {"two_years_m", 12, [] { return seasonalWalk(24, 12, 14); }, kTooShort,
     kTooShort},
    {"two_years_q", 4, [] { return seasonalWalk(8, 4, 15); }, kTooShort,
     kTooShort},
};

struct program {
  const char* name;
  const char* text;  // {S}: the member; OUT=, OUTSTAT= and SEATS members
                     // are {S}_out, {S}_stat and {S}_seats
  bool out, seats;
};

void PrintTo(const program& p, std::ostream* os) { *os << p.name; }

const program kPrograms[] = {
    {"x12_default",
     "proc x12 data=d.{S} date=date outstat=d.{S}_stat;\n var y;\n"
     " transform function=auto; automdl; outlier; check; x11;\n"
     " output out=d.{S}_out a1 b1 a8 d8 d10 d11 d12 d13 d16;\nrun;\n",
     true, false},
    {"x13_default",
     "proc x13 data=d.{S} date=date outstat=d.{S}_stat;\n var y;\n"
     " transform function=auto; automdl; outlier; check; x11;\n"
     " output out=d.{S}_out a1 b1 a8 d8 d10 d11 d12 d13 d16;\nrun;\n",
     true, false},
    {"x13_seats",
     "proc x13 data=d.{S} date=date outstat=d.{S}_stat;\n var y;\n"
     " transform function=auto; automdl; outlier; check;\n"
     " seatsdecomp out=d.{S}_seats;\nrun;\n",
     false, true},
    {"x13_shortest", "proc x13 data=d.{S} date=date; var y; run;\n", false,
     false},
};

std::string instantiate(std::string text, const std::string& member) {
  for (std::size_t at; (at = text.find("{S}")) != std::string::npos;)
    text.replace(at, 3, member);
  return text;
}

double number(const std::string& cell) {
  return cell.empty() ? NAN : std::stod(cell);
}

// OUT= of a series that ran: one row per observation, A1 the input, and
// D11 = B1 / D10, D13 = D11 / D12 (differences in the additive mode, which
// the automatic transformation test takes when it cannot fit the log, and
// so writes no Mode row).
void checkOut(const scratchRun& run, const std::string& member,
              const std::vector<double>& input, bool factorsInScale) {
  ASSERT_TRUE(run.exists(member + "_out"));
  const csvTable out = run.read(member + "_out");
  const csvTable stat = run.read(member + "_stat");
  const std::string mode = zov::testing::statistic(stat, "Mode");
  const bool mult = mode == "MULT";
  ASSERT_TRUE(mult || mode == "ADD" || mode.empty()) << mode;
  ASSERT_EQ(out.size(), input.size() + 1);
  std::vector<int> col;
  for (const char* t : {"A1", "B1", "D10", "D11", "D12", "D13", "D16", "A8"}) {
    col.push_back(zov::testing::columnOf(out, std::string("y_") + t));
    ASSERT_GE(col.back(), 0) << t;
  }
  double lo = INFINITY, hi = -INFINITY;
  for (double v : input)
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  for (std::size_t i = 1; i < out.size(); ++i) {
    SCOPED_TRACE(out[i][0]);
    double v[8];
    for (int c = 0; c < 8; ++c) v[c] = number(out[i][col[c]]);
    const double given = input[i - 1];
    if (std::isnan(given)) {
      EXPECT_TRUE(std::isnan(v[0]));
    } else {
      EXPECT_EQ(v[0], given);
    }
    for (int c = 1; c < 7; ++c) ASSERT_FALSE(std::isnan(v[c])) << c;
    // The outliers the model found (A8, missing when none) are out of B1;
    // the combined factors D16 (seasonal and the effects that go with it)
    // take A1 to D11; trend and irregular make up D11.  A missing value
    // of the input is replaced by the model's estimate in B1.
    const double a8 = std::isnan(v[7]) ? (mult ? 1.0 : 0.0) : v[7];
    const double a1 = mult ? v[1] * a8 : v[1] + a8;
    const double d16 = mult ? v[3] * v[6] : v[3] + v[6];
    const double d11 = mult ? v[4] * v[5] : v[4] + v[5];
    if (!std::isnan(given)) {
      EXPECT_TRUE(agree(a1, given, 1e-9)) << a1 << " " << given;
      EXPECT_TRUE(agree(d16, given, 1e-9)) << d16 << " " << given;
    }
    EXPECT_TRUE(agree(d11, v[3], 1e-9)) << d11 << " " << v[3];
    // The seasonal factors stay within the scale of the series.
    if (!factorsInScale) continue;
    if (mult)
      EXPECT_TRUE(v[2] > 0.2 && v[2] < 5) << v[2];
    else
      EXPECT_LE(std::fabs(v[2]), hi - lo + 1e-9) << v[2];
  }
}

// The SEATS components over the observations: the series column is the
// input, and SA with the seasonal gives it back, as a product or a sum.  A
// step none of whose SEATS runs wrote a row (no model was fitted, as for a
// constant series) writes no component data set: it would hold no result.
void checkSeats(const scratchRun& run, const std::string& member,
                const std::vector<double>& input, bool modelled) {
  ASSERT_EQ(run.exists(member + "_seats"), modelled);
  if (!modelled) return;
  const csvTable t = run.read(member + "_seats");
  ASSERT_GE(t.size(), input.size() + 1);
  const int os = zov::testing::columnOf(t, "y_OS"),
            sc = zov::testing::columnOf(t, "y_SC"),
            sa = zov::testing::columnOf(t, "y_SA");
  ASSERT_TRUE(os >= 0 && sc >= 0 && sa >= 0);
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i][sa].empty()) continue;  // no admissible decomposition
    const double o = number(t[i][os]), s = number(t[i][sc]),
                 a = number(t[i][sa]);
    EXPECT_TRUE(agree(a * s, o, 1e-8) || agree(a + s, o, 1e-8))
        << t[i][0] << ": " << o << " " << s << " " << a;
  }
}

class UnseenSeries
    : public ::testing::TestWithParam<std::tuple<unseenSeries, program>> {};

TEST_P(UnseenSeries, RunsOrSaysWhy) {
  const auto& [series, prog] = GetParam();
  const std::string member = series.name;
  scratchRun run(member + "-" + prog.name);
  const std::vector<double> input = series.values();
  run.writeSeries(member, series.period, input);
  std::string log;
  const int status = run.run(instantiate(prog.text, member), log);
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  const bool shortest = std::string(prog.name) == "x13_shortest";
  const char* refusal = shortest && series.shortRefusal != nullptr
                            ? series.shortRefusal
                            : series.refusal;
  if (refusal != nullptr) {
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
    return;
  }
  ASSERT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  if (prog.out) checkOut(run, member, input, series.factorsInScale);
  if (prog.seats)
    checkSeats(run, member, input,
               log.find("it has no ARIMA model fitted by the regARIMA stage") ==
                   std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Default, UnseenSeries,
                         ::testing::Combine(::testing::ValuesIn(kSeries),
                                            ::testing::ValuesIn(kPrograms)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  "_" + std::get<1>(info.param).name;
                         });

}  // namespace

namespace {

// The estimate of a missing observation's regressor is shown: the value
// that stands in for the observation in the model series (the observation
// before it) less the model's estimate of it, never a missing value.
TEST(UnseenSeriesEstimates, MissingObservationRegressorShowsItsEstimate) {
  scratchRun run("missing-estimate");
  std::vector<double> v = seasonalWalk(120, 12, 11);
  const double observed = v[60];
  v[60] = kMissing;  // January 1995
  run.writeSeries("series", 12, v);
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.series date=date; var y;\n"
                    " arima model=((0,1,1)(0,1,1)); x11 mode=add;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::size_t at = listing.find("AOJAN1995");
  ASSERT_NE(at, std::string::npos) << listing;
  std::istringstream row(listing.substr(at, listing.find('\n', at) - at));
  std::string label, fixed, estimate;
  row >> label >> fixed >> estimate;
  EXPECT_EQ(fixed, "0");
  ASSERT_NE(estimate, ".");
  EXPECT_NEAR(v[59] - std::stod(estimate), observed, 20.0) << estimate;
}

}  // namespace
