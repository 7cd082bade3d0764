// Every stored PREDEFINED row a MDLINFOIN= table can hold, generated from
// the names x12mdprd reads (storedPredefinedKinds), with its _VALUE_ missing,
// inside, at and beyond its limits, on a monthly and a quarterly series, and
// the pairs of calendar rows that cannot stand together, each in a run of
// its own: every row is in the fitted model (a row of MDLINFOOUT=) or named
// in a WARNING whose words fit the row (a value it quotes is the row's, a
// range it gives leaves the row's value out), and a WARNING that says the
// other regressors of the stored model are used is followed by an adjusted
// series.  The cases are split into shards that ctest runs side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "regarima/stored_models.h"
#include "tests/common/files.h"

namespace zov {
namespace {

using table = std::vector<std::vector<std::string>>;

struct storedRow {
  std::string name, type;
  double value;  // NaN: _VALUE_ empty
};

struct rowCase {
  std::vector<storedRow> rows;
  int period;
  std::string label;
};

std::string number(double v) {
  if (std::isnan(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The cases, in a fixed order: each name of the table with the values of
// its kind, on both periods; then ordered pairs of the calendar rows.
std::vector<rowCase> allCases() {
  int count = 0;
  const storedPredefinedKind* kinds = storedPredefinedKinds(count);
  std::vector<rowCase> cases;
  for (int period : {12, 4}) {
    for (int i = 0; i < count; ++i) {
      const storedPredefinedKind& k = kinds[i];
      std::vector<double> values = {NAN};
      switch (k.value) {
        case storedValueUse::kNone:
          break;
        case storedValueUse::kWindow:
        case storedValueUse::kDay:
          values = {NAN, k.low - 1.0, double(k.low), double(k.high),
                    k.high + 1.0};
          break;
        case storedValueUse::kFrequency:
          // Both periods' limits (sine 1 to 5 and 1, cosine 1 to 6 and 2)
          // and beyond.
          values = {NAN, 0, 1, 2, 3, 5, 6, 7};
          break;
      }
      const std::string type = k.typeName != nullptr ? k.typeName : k.name;
      for (double v : values)
        cases.push_back({{{k.name, type, v}},
                         period,
                         std::string(k.name) + "/" + type + "(" + number(v) +
                             ") s=" + std::to_string(period)});
    }
    // Names outside the table: a day of the week of another type, and a
    // name no regressor has.
    cases.push_back({{{"MON", "USER", NAN}}, period, "MON/USER"});
    cases.push_back({{{"SUN", "TD", NAN}}, period, "SUN/TD"});
    const storedRow calendar[] = {{"TD", "TD", NAN},
                                  {"TDNOLPYEAR", "TDNOLPYEAR", NAN},
                                  {"TD1COEF", "TD1COEF", NAN},
                                  {"WEEKDAY", "WEEKDAY", NAN},
                                  {"TDSTOCK", "TDSTOCK", 15},
                                  {"LOM", "LOM", NAN},
                                  {"LOQ", "LOQ", NAN},
                                  {"LPYEAR", "LPYEAR", NAN},
                                  {"LOMSTOCK", "LOMSTOCK", NAN}};
    for (const storedRow& a : calendar)
      for (const storedRow& b : calendar)
        if (&a != &b)
          cases.push_back(
              {{a, b},
               period,
               a.name + "+" + b.name + " s=" + std::to_string(period)});
  }
  return cases;
}

int columnOf(const table& t, const std::string& name) {
  if (t.empty()) return -1;
  for (std::size_t c = 0; c < t[0].size(); ++c)
    if (t[0][c] == name) return static_cast<int>(c);
  return -1;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(c));
  return s;
}

// The names under which MDLINFOOUT= writes what a row adds to the model.
std::set<std::string> writtenNames(const storedRow& row, int period) {
  const std::string n = row.name;
  const std::set<std::string> months = {"JAN", "FEB", "MAR", "APR",
                                        "MAY", "JUN", "JUL", "AUG",
                                        "SEP", "OCT", "NOV", "DEC"};
  const std::set<std::string> quarters = {
      "QTR_1ST", "QTR_2ND", "QTR_3RD", "QTR_4TH", "Q1", "Q2", "Q3", "Q4"};
  const std::set<std::string> days = {"MON", "TUE", "WED", "THU", "FRI", "SAT"};
  if (n == "SEASONAL" || months.count(n) || quarters.count(n))
    return period == 12 ? months : quarters;
  if (n == "TD" || n == "TDNOLPYEAR" || n == "TDSTOCK" || days.count(n))
    return days;
  if (n == "SINCOS") return {"SIN", "COS"};
  if (n == "TD1COEF" || n == "TD1NOLPYEAR") return {"WEEKDAY"};
  if (n == "LOM" || n == "LOQ") return {"LOM", "LOQ"};
  return {n};
}

// Whether MDLINFOOUT= holds a PREDEFINED row of what `row` adds (with its
// window or frequency when it has one).
bool inModel(const table& out, const storedRow& row, int period) {
  const int part = columnOf(out, "_MODELPART_"), var = columnOf(out, "_DSVAR_"),
            value = columnOf(out, "_VALUE_");
  if (part < 0 || var < 0) return false;
  const std::set<std::string> names = writtenNames(row, period);
  const bool valued = row.name == "EASTER" || row.name == "SCEASTER" ||
                      row.name == "LABOR" || row.name == "THANK" ||
                      row.name == "SIN" || row.name == "COS";
  for (std::size_t r = 1; r < out.size(); ++r) {
    if (upper(out[r][static_cast<std::size_t>(part)]) != "PREDEFINED") continue;
    if (!names.count(upper(out[r][static_cast<std::size_t>(var)]))) continue;
    if (!valued) return true;
    const std::string& cell = out[r][static_cast<std::size_t>(value)];
    if (!cell.empty() && !std::isnan(row.value) &&
        std::strtod(cell.c_str(), nullptr) == std::trunc(row.value))
      return true;
  }
  return false;
}

// The WARNING lines of the log that name `name` as a word.
std::vector<std::string> warningsNaming(const std::string& log,
                                        const std::string& name) {
  std::vector<std::string> found;
  const std::regex word("(^|[^A-Z0-9_])" + name + "([^A-Z0-9_]|$)");
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("WARNING:", 0) == 0 && std::regex_search(line, word))
      found.push_back(line);
  return found;
}

// Whether a WARNING's words fit the row: the value it quotes after the name
// is the row's, and a range "a to b" it gives does not hold the row's value.
::testing::AssertionResult fits(const std::string& line, const storedRow& row) {
  std::smatch m;
  const std::regex quoted(row.name + "\\((-?[0-9.eE+]+)\\)");
  if (std::regex_search(line, m, quoted)) {
    if (std::isnan(row.value) ||
        std::strtod(m[1].str().c_str(), nullptr) != std::trunc(row.value))
      return ::testing::AssertionFailure()
             << "quotes a value the row does not have: " << line;
  }
  if (!std::isnan(row.value)) {
    const std::regex range("(-?[0-9]+) to (-?[0-9]+)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), range);
         it != std::sregex_iterator(); ++it) {
      const double a = std::stod((*it)[1]), b = std::stod((*it)[2]);
      const double v = std::trunc(row.value);
      if (v >= a && v <= b)
        return ::testing::AssertionFailure()
               << "gives a range that holds the row's value: " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

class StoredRows : public ::testing::TestWithParam<int> {
 public:
  static constexpr int kShards = 16;
};

TEST_P(StoredRows, EachRowIsInTheModelOrNamedTruly) {
  const std::vector<rowCase> cases = allCases();
  const auto folder = std::filesystem::temp_directory_path() /
                      ("zov-stored-rows-" + std::to_string(GetParam()) + "-" +
                       std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path data =
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples" / "data";
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < cases.size();
       i += kShards) {
    const rowCase& c = cases[i];
    SCOPED_TRACE(c.label);
    // The series and a stored model of its own: (0 1 1) without seasonal
    // differencing, so that seasonal rows can enter it, and no
    // transformation, so that the length-of-period rows stay regressors.
    const std::string series = c.period == 12 ? "passengers" : "gas";
    std::string model =
        "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
        "_VALUE_,_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n";
    for (const storedRow& r : c.rows)
      model += series + ",REG,PREDEFINED,SCALE," + r.type + "," + r.name + "," +
               number(r.value) + ",,,,0,\n";
    model += series + ",ARIMA,FORECAST,NONSEASONAL,DIF," + series +
             ",,,1,,,\n" + series + ",ARIMA,FORECAST,NONSEASONAL,MA," + series +
             ",,1,1,,0,0.4\n";
    std::ofstream(folder / "model.csv") << model;
    std::filesystem::remove(folder / "out.csv");
    std::filesystem::remove(folder / "mo.csv");
    std::ofstream(folder / "prog.zov")
        << "libname e \"" << data.string() << "\";\nlibname d \""
        << folder.string() << "\";\nproc x12 data=e."
        << (c.period == 12 ? "airline" : "ukgas")
        << " date=date mdlinfoin=d.model mdlinfoout=d.mo;\n var " << series
        << ";\n estimate;\n x11 mode=add;\n output out=d.out d11;\nrun;\n";
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder / "prog.zov").string() +
        " --log " + (folder / "prog.log").string() + " >/dev/null 2>&1";
    std::system(command.c_str());
    const std::string log = testing::readFile(folder / "prog.log");
    const table out = std::filesystem::exists(folder / "mo.csv")
                          ? testing::readCsv(folder / "mo.csv")
                          : table{};
    for (const storedRow& r : c.rows) {
      const std::vector<std::string> warned = warningsNaming(log, r.name);
      for (const std::string& line : warned) EXPECT_TRUE(fits(line, r));
      EXPECT_TRUE(inModel(out, r, c.period) || !warned.empty())
          << r.name << " is neither in the model nor named in a WARNING\n"
          << log;
    }
    if (log.find("the other regressors of the stored model are used") !=
        std::string::npos) {
      const table adjusted = std::filesystem::exists(folder / "out.csv")
                                 ? testing::readCsv(folder / "out.csv")
                                 : table{};
      const int d11 = columnOf(adjusted, series + "_D11");
      ASSERT_GE(d11, 0) << "no adjusted series after the WARNING\n" << log;
      ASSERT_GT(adjusted.size(), 1u);
      EXPECT_FALSE(adjusted[1][static_cast<std::size_t>(d11)].empty()) << log;
      EXPECT_EQ(log.find("not adjusted"), std::string::npos) << log;
    }
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Shards, StoredRows,
                         ::testing::Range(0, StoredRows::kShards));

}  // namespace
}  // namespace zov
