// A data value equal to a constant the engine uses to mark a missing or
// not-computed value is a value like any other.  The constants come from a
// search of the engine's code (the scan below fails on a new one, so that
// it is classified and, when a data value can reach it, planted); each one
// the reader accepts is planted as the first, a middle and the last
// observation of a monthly and of a quarterly series, which runs under
// X-11 alone, ARIMA and X-11, SEATS, AUTOMDL, IDENTIFY and forecasts beside
// the same series with that value moved by one part in 1e12.  A1 must hold
// the value, and every output (OUT=, OUTSTAT=, MDLINFOOUT=, the SEATS data
// set) must agree between the two series to 1e-9 of its column's largest
// magnitude.  The runs with a model also lack an observation (at the first
// or the last, kept by NOTRIMMISS), given once empty and once as a value
// above the reader's limit: both are the same missing value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace {

// The constants the search found that a data value can equal (the reader
// accepts numbers up to 1e13 in magnitude), with where they are or were.
struct standIn {
  const char* name;
  double value;
};
constexpr standIn kPlanted[] = {
    // The value that stood for a missing observation in the work series
    // (missingReplacement, and the missing-value regressor's estimate
    // shown as missing from it on): now the ordinary missing value.
    {"FormerMissingObservation", 1e9},
    {"FormerMissingObservationNegative", -1e9},
    // The moving seasonality ratio of a period where none is formed (a
    // formed ratio is at most 999): now the ordinary missing value.
    {"RatioNotFormed", 999.99},
    // The period SEATS gives a real root in its table of roots.
    {"RealRootPeriod", 999.989990234375},
    // The failure values of log gamma and log beta.
    {"LogGammaFailure", -99.0},
    {"LogBetaFailure", 99.0},
    // The largest magnitude the reader takes as a value.
    {"LargestValue", 1e13},
};

// Sentinel-shaped floating literals of the engine's code that mark
// nothing a data value can reach, or that a data value cannot equal (the
// reader takes magnitudes above 1e13 as missing), by file.  The scan fails
// on a literal of that shape that is in neither list.
struct knownLiteral {
  const char* file;
  double value;
  const char* why;
};
constexpr knownLiteral kKnown[] = {
    {"automdl/transform_choice.cc", 1e13, "the reader's limit"},
    {"regarima/series_prep.cc", 1e13, "the reader's limit"},
    {"common/series_settings.h", 1e9,
     "the fourth regARIMA setting, which nothing reads"},
    {"event/event_driver.cc", 1e9, "the largest count of event steps"},
    {"event/event_rules.cc", 1e307, "where a sum may overflow"},
    {"event/event_timing.cc", 1e8, "the largest count of timings"},
    {"numeric/normal.h", -9007199254740992.0,
     "ln 0 inside the normal mixture; beyond the reader's limit"},
    {"output/forecast_output.cc", 1e10, "a bound of the printed format"},
    {"output/forecast_output.cc", 1e9, "a bound of the printed format"},
    {"output/forecast_output.cc", 1e8, "a bound of the printed format"},
    {"output/forecast_output.cc", 1e7, "a bound of the printed format"},
    {"output/forecast_output.cc", 1e6, "a bound of the printed format"},
    {"regarima/hrstart.cc", 1e10, "a residual bound of the correction"},
    {"regarima/rgarma.cc", 1000000.0,
     "the penalty residual of a failed filter, not compared"},
    {"seats/spectral_factorisation.cc", 1e10, "the first best distance"},
    {"seats/roots.cc", 999.989990234375, "planted: the real root's period"},
    {"numeric/beta.h", -99.0, "planted: log gamma's failure"},
    {"numeric/beta.h", 99.0, "planted: log beta's failure"},
    {"x11/seasonal_step.cc", 1e17,
     "a replacement not made; beyond the reader's limit"},
};

const char* const kEngineFolders[] = {
    "common",   "numeric", "interval", "tsdata", "event",  "output", "diag",
    "regarima", "automdl", "x11",      "seats",  "stages", "entry"};

// Whether a floating literal has the shape of a stand-in: a power of ten
// of 1e6 or more, nines only (99.0, 999.99), or 2^53.
bool sentinelShaped(const std::string& text, double v) {
  const double a = std::fabs(v);
  if (a >= 1e6 && std::pow(10.0, std::round(std::log10(a))) == a) return true;
  if (a == 9007199254740992.0) return true;
  if (a < 99 || text.find_first_of("eE") != std::string::npos) return false;
  // The digits of the integer part and of the fraction without its
  // trailing zeros (99.0 is 99, 999.990 is 999.99).
  const std::size_t point = text.find('.');
  std::string fraction =
      point == std::string::npos ? std::string() : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string digits;
  for (char c : text.substr(0, point) + fraction)
    if (c >= '0' && c <= '9') digits += c;
  return !digits.empty() && digits.find_first_not_of('9') == std::string::npos;
}

TEST(StandInValues, EverySentinelShapedConstantOfTheEngineIsClassified) {
  const std::filesystem::path root(ZOV_SOURCE_DIR);
  // A floating literal (a point or an exponent), with its sign.
  const std::regex literal(
      R"((^|[^\w.])(-?\s*(\d+\.\d*|\.\d+|\d+[eE][+-]?\d+|\d+\.\d*[eE][+-]?\d+)))");
  // An equality with a floating literal of magnitude 10 or more.
  const std::regex equality(R"([=!]=\s*(-?(\d+\.\d*|\d+[eE][+-]?\d+)))");
  std::vector<std::string> unknown;
  int files = 0;
  for (const char* folder : kEngineFolders) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cc" && ext != ".h") continue;
      ++files;
      const std::string rel =
          std::filesystem::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string code = line.substr(0, line.find("//"));
        // Only a line with a floating literal can hold one (the regular
        // expressions are slow on every line of the tree).
        bool floating = false;
        for (std::size_t i = 0; i + 1 < code.size() && !floating; ++i)
          floating =
              code[i] >= '0' && code[i] <= '9' &&
              (code[i + 1] == '.' || code[i + 1] == 'e' || code[i + 1] == 'E');
        if (!floating) continue;
        for (std::sregex_iterator m(code.begin(), code.end(), equality), end;
             m != end; ++m)
          if (std::fabs(std::strtod((*m)[1].str().c_str(), nullptr)) >= 10)
            unknown.push_back(rel + ":" + std::to_string(number) +
                              ": equality with " + (*m)[1].str());
        for (std::sregex_iterator m(code.begin(), code.end(), literal), end;
             m != end; ++m) {
          std::string text = (*m)[2].str();
          text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
          const double v = std::strtod(text.c_str(), nullptr);
          if (!sentinelShaped(text, v)) continue;
          bool known = false;
          for (const knownLiteral& k : kKnown)
            known = known || (rel == k.file && k.value == v);
          if (!known)
            unknown.push_back(rel + ":" + std::to_string(number) + ": " + text);
        }
      }
    }
  }
  EXPECT_GT(files, 300);
  // Each one found here is a constant that may mark a missing or
  // not-computed value: make it a missing value (a NaN payload) where it
  // marks one, plant it in kPlanted when a data value can reach it, and
  // list it in kKnown with the reason.
  for (const std::string& u : unknown) ADD_FAILURE() << u;
}

// The configurations each series runs under: the steps of one program.
// Those with a model also run the series with a missing observation
// elsewhere (vg and wg), which the model estimates.  {mode} is the additive
// mode for a negative series, {transform} the log for a positive one (no
// transformation for a negative one): the missing-value regressor is an
// effect a multiplicative decomposition removes only from a log model.
struct configuration {
  const char* tag;
  const char* statements;  // between VAR and OUTPUT
  const char* tables;      // the OUT= tables
  bool seats;
  bool model;
  bool positiveOnly;  // a log model with a prior adjustment
  // The agreement asked: 1e-9 where the outputs are formed from the data by
  // filters and tests; 1e-6 where an estimated model stands between, whose
  // iterations stop within their tolerance (the estimates of the two runs
  // differ by some 1e-8 of their size, their standard errors, formed by
  // differences, a little more).
  double tolerance;
};
constexpr configuration kConfigurations[] = {
    {"x11", "  x11{mode};\n", "a1 b1 d8 d10 d11 d12 d13 e5 e6 e7 e8", false,
     false, false, 1e-9},
    {"arima",
     "  transform function=none;\n  arima model=((0,1,1)(0,1,1));\n"
     "  estimate;\n  x11;\n",
     "a1 b1 mv1 d8 d10 d11 d12 d13 e5 e6 e7 e8", false, true, false, 1e-6},
    {"prior",
     "  transform function=log;\n  adjust predefined=lom;\n"
     "  arima model=((0,1,1)(0,1,1));\n  x11 mode=mult;\n",
     "a1 a2 b1 mv1 d10 d11 e5 e6 e7 e8", false, true, true, 1e-6},
    {"seats",
     "{transform}  arima model=((0,1,1)(0,1,1));\n"
     "  seatsdecomp out=o.{tag}_seats;\n",
     "a1 b1", true, true, false, 1e-6},
    {"automdl", "{transform}  automdl;\n  x11;\n", "a1 b1 d10 d11 d12 d13",
     false, true, false, 1e-6},
    {"identify", "  identify diff=(1) sdiff=(1);\n", "a1", false, false, false,
     1e-9},
    {"forecast",
     "{transform}  arima model=((0,1,1)(0,1,1));\n"
     "  forecast lead=12 outfcst;\n  x11;\n",
     "a1 b1 d10 d11 d12 d13", false, true, false, 1e-6},
};

// The pairs of series that must agree: the planted value and the value
// moved, without and with a missing observation elsewhere; and that
// observation empty and above the reader's limit.
const char* const kPairs[][2] = {{"v", "w"}, {"vg", "wg"}, {"vg", "vx"}};

// A value the reader takes as missing: above its largest magnitude 1e13.
constexpr double kBeyondReader = 2e13;

std::string replaceAll(std::string s, const std::string& from,
                       const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos;
       at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

bool number(const std::string& cell, double& v) {
  if (cell.empty()) return false;
  char* end = nullptr;
  v = std::strtod(cell.c_str(), &end);
  return end != nullptr && *end == 0;
}

// Column-by-column agreement of the columns <a>_X and <b>_X of an OUT= or
// SEATS data set (to 1e-9 of the largest magnitude of the two columns).
void compareSeriesColumns(const csvTable& t, const std::string& a,
                          const std::string& b, double tolerance,
                          const std::string& what) {
  ASSERT_FALSE(t.empty()) << what;
  int pairs = 0;
  for (std::size_t c = 0; c < t[0].size(); ++c) {
    const std::string& name = t[0][c];
    if (name.rfind(a + "_", 0) != 0) continue;
    const int d = columnOf(t, b + "_" + name.substr(a.size() + 1));
    ASSERT_GE(d, 0) << what << ": no " << b << " column beside " << name;
    ++pairs;
    double scale = 0;
    for (std::size_t r = 1; r < t.size(); ++r)
      for (std::size_t k : {c, static_cast<std::size_t>(d)}) {
        double v = 0;
        if (number(t[r][k], v)) scale = std::max(scale, std::fabs(v));
      }
    for (std::size_t r = 1; r < t.size(); ++r) {
      double a = 0, b = 0;
      const bool na = number(t[r][c], a), nb = number(t[r][d], b);
      ASSERT_EQ(na, nb) << what << " " << name << " row " << r << ": '"
                        << t[r][c] << "' against '" << t[r][d] << "'";
      if (na) {
        EXPECT_LE(std::fabs(a - b), tolerance * scale)
            << what << " " << name << " row " << r << ": " << t[r][c]
            << " against " << t[r][d];
      }
    }
  }
  EXPECT_GT(pairs, 0) << what;
}

// Row-by-row agreement of the rows of series a and of series b of a data
// set keyed by the series name in column `key` (OUTSTAT=, MDLINFOOUT=).
void compareSeriesRows(const csvTable& t, const std::string& key,
                       const std::string& a, const std::string& b,
                       double tolerance, const std::string& what) {
  ASSERT_FALSE(t.empty()) << what;
  const int k = columnOf(t, key);
  ASSERT_GE(k, 0) << what << ": no column " << key;
  std::vector<std::size_t> v, w;
  for (std::size_t r = 1; r < t.size(); ++r) {
    std::string name = t[r][static_cast<std::size_t>(k)];
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == a) v.push_back(r);
    if (name == b) w.push_back(r);
  }
  ASSERT_EQ(v.size(), w.size()) << what;
  EXPECT_FALSE(v.empty()) << what;
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t c = 0; c < t[0].size(); ++c) {
      if (static_cast<int>(c) == k) continue;
      const std::string &x = t[v[i]][c], &y = t[w[i]][c];
      double p = 0, q = 0;
      const bool np = number(x, p), nq = number(y, q);
      ASSERT_EQ(np, nq) << what << " " << t[0][c] << " row " << v[i] << ": '"
                        << x << "' against '" << y << "'";
      if (!np) {
        // Texts agree, but for the series' own names.
        if (!(x == a && y == b)) {
          EXPECT_EQ(x, y) << what << " " << t[0][c] << " row " << v[i];
        }
        continue;
      }
      // To 1e-9 relative (absolute below 1: p-values and the like).
      EXPECT_TRUE(agree(p, q, tolerance))
          << what << " " << t[0][c] << " row " << v[i] << ": " << x
          << " against " << y;
    }
}

// Where the constant is planted: the first observation, the largest one
// (in the last year but one of the series), the last observation.
enum class plantAt { kFirst, kMiddle, kLast };

struct plantCase {
  standIn constant;
  int period;
  plantAt position;
};

class StandInValues : public ::testing::TestWithParam<plantCase> {};

TEST_P(StandInValues, PlantedValueIsAValueEverywhere) {
  const plantCase& p = GetParam();
  const double value = p.constant.value;
  // The airline series, monthly or summed to quarters (in reverse when the
  // constant is planted at the first observation, so that it is near the
  // level there), scaled so that its largest observation is the constant;
  // the constant is planted at the position asked (the other observations
  // are smaller in magnitude, so the limit 1e13 is kept).  The other
  // series has that observation moved by one part in 1e12 toward zero.
  const std::vector<double> months = airlineSeries(144, 0.4, 0.6, 0.05, 7);
  std::vector<double> base;
  if (p.period == 12) {
    base = months;
  } else {
    for (std::size_t k = 0; k + 2 < months.size(); k += 3)
      base.push_back(months[k] + months[k + 1] + months[k + 2]);
  }
  if (p.position == plantAt::kFirst) std::reverse(base.begin(), base.end());
  const std::size_t largest = static_cast<std::size_t>(
      std::max_element(base.begin(), base.end()) - base.begin());
  const std::size_t at = p.position == plantAt::kFirst  ? 0
                         : p.position == plantAt::kLast ? base.size() - 1
                                                        : largest;
  ASSERT_TRUE(p.position != plantAt::kMiddle || (at > 0 && at + 1 < base.size()));
  const double factor = value / base[largest];
  // The observation that vg, wg and vx lack: the first, or the last when
  // the constant is planted at the first.
  const std::size_t gap = at == 0 ? base.size() - 1 : 0;
  std::string data = "date,v,w,vg,wg,vx\n";
  for (std::size_t k = 0; k < base.size(); ++k) {
    const double v = k == at ? value : base[k] * factor;
    const double w = k == at ? value * (1 - 1e-12) : v;
    const std::string vw = cell(v) + ',' + cell(w);
    data += observationDate(p.period, static_cast<int>(k)) + ',' + vw + ',' +
            (k == gap ? ",," + cell(kBeyondReader) : vw + ',' + cell(v)) +
            '\n';
  }
  scratchRun run(std::string("standin-") + p.constant.name + "-" +
                 std::to_string(p.period) + "-" +
                 std::to_string(static_cast<int>(p.position)));
  run.writeText("series", data);
  const bool negative = value < 0;
  std::string steps = "libname o \"" + run.folder().string() + "\";\n";
  for (const configuration& c : kConfigurations) {
    if (c.positiveOnly && negative) continue;
    std::string statements =
        replaceAll(c.statements, "{mode}", negative ? " mode=add" : "");
    statements = replaceAll(statements, "{transform}",
                            negative ? "  transform function=none;\n"
                                     : "  transform function=log;\n");
    statements = replaceAll(statements, "{tag}", c.tag);
    // NOTRIMMISS keeps an empty first or last observation in the series,
    // as the value above the reader's limit is kept.
    steps += "proc x12 data=d.series date=date notrimmiss outstat=o." +
             std::string(c.tag) + "_stat" +
             (c.model ? " mdlinfoout=o." + std::string(c.tag) + "_mdl" : "") +
             (c.model ? ";\n  var v w vg wg vx;\n" : ";\n  var v w;\n") +
             statements + "  output out=o." + c.tag + "_out " + c.tables +
             ";\nrun;\n";
  }
  std::string log;
  const int status = run.run(steps, log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_FALSE(internalFault(log)) << log;
  for (const configuration& c : kConfigurations) {
    if (c.positiveOnly && negative) continue;
    SCOPED_TRACE(c.tag);
    const std::string tag = c.tag;
    ASSERT_TRUE(run.exists(tag + "_out")) << log;
    const csvTable out = run.read(tag + "_out");
    const csvTable stat =
        run.exists(tag + "_stat") ? run.read(tag + "_stat") : csvTable{};
    for (const auto& pair : kPairs) {
      const std::string a = pair[0], b = pair[1];
      if (!c.model && a == "vg") continue;
      // A1 of the planted observation holds the value itself.
      EXPECT_EQ(numberAt(out, at + 1, a + "_A1"), value) << a << ": " << log;
      compareSeriesColumns(out, a, b, c.tolerance, tag + "_out");
      if (c.seats) {
        ASSERT_TRUE(run.exists(tag + "_seats")) << log;
        compareSeriesColumns(run.read(tag + "_seats"), a, b, c.tolerance,
                             tag + "_seats");
      }
      if (stat.size() > 1)
        compareSeriesRows(stat, "NAME", a, b, c.tolerance, tag + "_stat");
      if (c.model) {
        ASSERT_TRUE(run.exists(tag + "_mdl")) << log;
        compareSeriesRows(run.read(tag + "_mdl"), "_NAME_", a, b, c.tolerance,
                          tag + "_mdl");
      }
    }
  }
}

std::vector<plantCase> cases() {
  std::vector<plantCase> all;
  for (const standIn& s : kPlanted)
    for (int period : {12, 4})
      for (plantAt at : {plantAt::kFirst, plantAt::kMiddle, plantAt::kLast})
        all.push_back({s, period, at});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Constants, StandInValues, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<plantCase>& info) {
                           const plantAt at = info.param.position;
                           return std::string(info.param.constant.name) +
                                  (info.param.period == 12 ? "Monthly"
                                                           : "Quarterly") +
                                  (at == plantAt::kFirst    ? "AtFirst"
                                   : at == plantAt::kMiddle ? "AtMiddle"
                                                            : "AtLast");
                         });

}  // namespace
}  // namespace zov::testing
