// Every cell of a stored model (MDLINFOIN=) is used as written or named: a
// check generated from the description of the columns
// (tsdata/model_columns.h).  A model with a row of every kind is changed one
// cell, one column or one row at a time; each run's rows are each either
// in MDLINFOOUT= as they were given or named in a WARNING, and no
// coefficient is held at a value nobody gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/missing_value.h"
#include "tsdata/model_columns.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::csvTable;
using testing::scratchRun;
using Table = std::vector<std::vector<std::string>>;

// A model of every row kind on the airline passengers (named y): the prior
// adjustment for the length of month, a fixed Easter and an estimated AO,
// the constant, a Box-Cox power, both differences, an estimated MA and a
// fixed seasonal MA.
const Table& baseModel() {
  static const Table t = {
      {"_NAME_", "_MODELTYPE_", "_MODELPART_", "_COMPONENT_", "_PARMTYPE_",
       "_DSVAR_", "_VALUE_", "_FACTOR_", "_LAG_", "_SHIFT_", "_NOEST_",
       "_EST_", "_STDERR_", "_TVALUE_", "_PVALUE_", "_STATUS_", "_SCORE_",
       "_LABEL_"},
      {"y", "ADJUST", "PREDEFINED", "DIV", "PRIOR", "LOM"},
      {"y", "ADJUST", "PREDEFINED", "MULT", "FCST", "LOM"},
      {"y", "REG", "PREDEFINED", "SCALE", "EASTER", "EASTER", "8", "", "", "",
       "1", "-0.02"},
      {"y", "REG", "EVENT", "SCALE", "AO", "AO01MAY1951D", "", "", "", "", "0",
       "0.09"},
      {"y", "ARIMA", "FORECAST", "MODEL", "NOISEVAR", "y", "", "", "", "", "",
       "", "0.0013"},
      {"y", "ARIMA", "FORECAST", "CONSTANT", "SCALE", "y", "", "", "", "", "1",
       "0.0001"},
      {"y", "ARIMA", "FORECAST", "TRANSFORM", "BOXCOX", "y", "0.5"},
      {"y", "ARIMA", "FORECAST", "NONSEASONAL", "DIF", "y", "", "", "1"},
      {"y", "ARIMA", "FORECAST", "SEASONAL", "DIF", "y", "12", "", "1"},
      {"y", "ARIMA", "FORECAST", "NONSEASONAL", "MA", "y", "", "1", "1", "",
       "0", "0.4"},
      {"y", "ARIMA", "FORECAST", "SEASONAL", "MA", "y", "12", "2", "1", "",
       "1", "0.55"},
  };
  return t;
}

// The row of the base model of each kind.
int baseRow(modelRowKind k) {
  switch (k) {
    case modelRowKind::adjust:
      return 1;
    case modelRowKind::reg:
      return 3;
    case modelRowKind::noiseVariance:
      return 5;
    case modelRowKind::constant:
      return 6;
    case modelRowKind::boxCox:
      return 7;
    case modelRowKind::difference:
      return 8;
    case modelRowKind::seasonalDiff:
      return 9;
    case modelRowKind::arma:
      return 10;
    case modelRowKind::seasonalArma:
      return 11;
    case modelRowKind::transform:
      return -1;  // the kind has no numeric cell
  }
  return -1;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(c));
  return s;
}

std::string csv(const Table& t) {
  std::string text;
  for (const auto& row : t) {
    const std::size_t width = t[0].size();
    for (std::size_t c = 0; c < width; ++c) {
      if (c > 0) text += ',';
      if (c < row.size()) text += row[c];
    }
    text += '\n';
  }
  return text;
}

std::string at(const Table& t, std::size_t r, const std::string& column) {
  for (std::size_t c = 0; c < t[0].size(); ++c)
    if (upper(t[0][c]) == column) return c < t[r].size() ? t[r][c] : "";
  return "";
}

bool blank(const std::string& s) { return s.empty() || s == "."; }

// Whether `s` reads as the number v exactly.
bool holds(const std::string& s, double v) {
  return !blank(s) && std::strtod(s.c_str(), nullptr) == v;
}

bool flagCell(const std::string& s) {
  return blank(s) || holds(s, 0) || holds(s, 1);
}

// Row r of the model given, named in a WARNING: by its number, by the
// regressor or adjustment it gives, or as part of an ARIMA part refused.
bool named(const std::string& log, const Table& given, std::size_t r) {
  if (log.find("Row " + std::to_string(r) + " of the MDLINFOIN=") !=
      std::string::npos)
    return true;
  const std::string type = upper(at(given, r, "_MODELTYPE_"));
  const std::string name = upper(at(given, r, "_DSVAR_"));
  const std::string up = upper(log);
  if (type == "REG" && !name.empty() &&
      (up.find("STORED REGRESSOR " + name) != std::string::npos ||
       up.find("THE EVENT " + name) != std::string::npos))
    return true;
  if (type == "ADJUST" &&
      ((!name.empty() &&
        up.find("STORED PRIOR ADJUSTMENT " + name) != std::string::npos) ||
       log.find("prior adjustments of the stored model cannot be used") !=
           std::string::npos))
    return true;
  return type == "ARIMA" &&
         log.find("The ARIMA part of the stored model") != std::string::npos;
}

// The row of MDLINFOOUT= that row r of the model given became; 0 when none.
std::size_t usedAs(const Table& given, std::size_t r, const csvTable& out) {
  const std::string type = upper(at(given, r, "_MODELTYPE_"));
  const std::string component = upper(at(given, r, "_COMPONENT_"));
  const std::string parm = upper(at(given, r, "_PARMTYPE_"));
  const std::string name = upper(at(given, r, "_DSVAR_"));
  for (std::size_t o = 1; o < out.size(); ++o) {
    const std::string oType = upper(at(out, o, "_MODELTYPE_"));
    const std::string oComponent = upper(at(out, o, "_COMPONENT_"));
    const std::string oParm = upper(at(out, o, "_PARMTYPE_"));
    const std::string oName = upper(at(out, o, "_DSVAR_"));
    if (type == "ARIMA" && component == "CONSTANT") {
      if (oType == "REG" && oName == "CONSTANT") return o;
      continue;
    }
    if (oType != type) continue;
    if (type == "ADJUST" && oName == name && oParm == parm) return o;
    if (type == "REG" && oName == name) {
      const std::string v = at(given, r, "_VALUE_");
      if (blank(v) || at(out, o, "_VALUE_") == v) return o;
      continue;
    }
    if (type != "ARIMA" || oComponent != component) continue;
    if (component == "MODEL" || component == "TRANSFORM") return o;
    if (oParm != parm) continue;
    // A lag is read as given, a blank lag as lag 1.  Factors are numbered
    // again as written (a factor skipped leaves no gap).
    const std::string lag = at(given, r, "_LAG_");
    if (!(blank(lag) ? holds(at(out, o, "_LAG_"), 1)
                     : at(out, o, "_LAG_") == lag))
      continue;
    return o;
  }
  return 0;
}

// The kind of row r of the model given, as its text cells name it; false
// for a row of no kind the table describes.
bool kindOf(const Table& given, std::size_t r, modelRowKind& kind) {
  const std::string type = upper(at(given, r, "_MODELTYPE_"));
  const std::string component = upper(at(given, r, "_COMPONENT_"));
  const std::string parm = upper(at(given, r, "_PARMTYPE_"));
  const bool armaParm = parm == "AR" || parm == "MA";
  if (type == "REG") kind = modelRowKind::reg;
  else if (type == "ADJUST") kind = modelRowKind::adjust;
  else if (type != "ARIMA") return false;
  else if (component == "MODEL") kind = modelRowKind::noiseVariance;
  else if (component == "CONSTANT") kind = modelRowKind::constant;
  else if (component == "TRANSFORM")
    kind = parm == "BOXCOX" ? modelRowKind::boxCox : modelRowKind::transform;
  else if (component == "NONSEASONAL" && parm == "DIF")
    kind = modelRowKind::difference;
  else if (component == "SEASONAL" && parm == "DIF")
    kind = modelRowKind::seasonalDiff;
  else if (component == "NONSEASONAL" && armaParm) kind = modelRowKind::arma;
  else if (component == "SEASONAL" && armaParm)
    kind = modelRowKind::seasonalArma;
  else return false;
  return true;
}

// Why row r of the model given cannot be used as written, or "" when it
// can: a cell that breaks the rule of its column for the row's kind.
std::string broken(const Table& given, std::size_t r) {
  modelRowKind kind{};
  if (!kindOf(given, r, kind)) return "";
  for (const modelCellRule& rule : kModelCellRules) {
    if (rule.row != kind) continue;
    const char* column = rule.name;
    const std::string cell = at(given, r, column);
    char* end = nullptr;
    const double v =
        blank(cell) ? kMissing : std::strtod(cell.c_str(), &end);
    if (!blank(cell) && (*end != '\0' || !std::isfinite(v)))
      return std::string(column) + " " + cell + " no number";
    switch (judgeCell(rule, v)) {
      case cellVerdict::taken:
        continue;
      case cellVerdict::blank:
        if (rule.blank == blankMeans::rowSkipped)
          return std::string(column) + " blank";
        continue;
      case cellVerdict::outOfRange:
        return std::string(column) + " " + cell + " out of range";
      default:
        return std::string(column) + " " + cell;
    }
  }
  if (modelFixedNeedsValue(kind) && holds(at(given, r, "_NOEST_"), 1) &&
      blank(at(given, r, "_EST_")))
    return "_NOEST_ 1 without _EST_";
  return "";
}

struct runResult {
  int status = 0;
  std::string log;
  csvTable out;
};

runResult runModel(const scratchRun& run, const std::string& model) {
  run.writeText("m", model);
  std::filesystem::remove(run.folder() / "o.csv");
  runResult r;
  r.status = run.run(
      "proc x12 data=d.air date=date mdlinfoin=d.m mdlinfoout=d.o;\n"
      "  var y; estimate; run;\n",
      r.log);
  if (run.exists("o")) r.out = run.read("o");
  return r;
}

// Each row given is used as written or named, and every coefficient held
// fixed in MDLINFOOUT= holds the _EST_ of a row given with _NOEST_ 1.
void expectEachRowUsedOrNamed(const Table& given, const runResult& r,
                              const std::string& what) {
  SCOPED_TRACE(what + "\n" + csv(given) + r.log);
  EXPECT_FALSE(testing::internalFault(r.log));
  std::set<double> fixedGiven;
  for (std::size_t i = 1; i < given.size(); ++i)
    if (holds(at(given, i, "_NOEST_"), 1) && !blank(at(given, i, "_EST_")))
      fixedGiven.insert(std::strtod(at(given, i, "_EST_").c_str(), nullptr));
  for (std::size_t i = 1; i < given.size(); ++i) {
    if (named(r.log, given, i)) continue;
    const std::string why = broken(given, i);
    EXPECT_EQ(why, "") << "row " << i << " is not named";
    if (!why.empty()) continue;
    // A row of another series is no row of this model.
    const std::string series = upper(at(given, i, "_NAME_"));
    if (!blank(series) && series != "Y") continue;
    // A series that fails says so in an ERROR, and writes no model; one
    // left without an ARIMA model by rows named says that nothing is
    // estimated.
    if (r.out.empty() &&
        (r.log.find("ERROR:") != std::string::npos ||
         (r.log.find("No ARIMA model is given") != std::string::npos &&
          r.log.find("WARNING: Row ") != std::string::npos)))
      continue;
    const std::size_t o = r.out.empty() ? 0 : usedAs(given, i, r.out);
    EXPECT_NE(o, 0u) << "row " << i << " is neither used nor named";
    if (o == 0) continue;
    const std::string noest = at(given, i, "_NOEST_");
    const std::string kind = upper(at(given, i, "_PARMTYPE_"));
    if (kind == "DIF" || kind == "NOISEVAR" ||
        upper(at(given, i, "_COMPONENT_")) == "TRANSFORM" ||
        upper(at(given, i, "_MODELTYPE_")) == "ADJUST")
      continue;
    EXPECT_EQ(holds(at(r.out, o, "_NOEST_"), 1), holds(noest, 1))
        << "row " << i << " _NOEST_ " << noest;
    if (holds(noest, 1)) {
      EXPECT_TRUE(holds(at(r.out, o, "_EST_"),
                        std::strtod(at(given, i, "_EST_").c_str(), nullptr)))
          << "row " << i << " is held at " << at(r.out, o, "_EST_");
    }
  }
  for (std::size_t o = 1; o < r.out.size(); ++o) {
    if (holds(at(r.out, o, "_NOEST_"), 1)) {
      EXPECT_TRUE(fixedGiven.count(
          std::strtod(at(r.out, o, "_EST_").c_str(), nullptr)))
          << "MDLINFOOUT= row " << o << " holds " << at(r.out, o, "_EST_")
          << ", which no row gave";
    }
  }
}

class StoredColumns : public ::testing::Test {
 protected:
  StoredColumns() : run_("stored-columns") {
    std::filesystem::copy_file(
        std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
        run_.folder() / "air0.csv");
    std::string text = testing::readFile(run_.folder() / "air0.csv");
    text.replace(0, text.find('\n'), "date,y");
    run_.writeText("air", text);
  }
  void check(const Table& given, const std::string& what) {
    expectEachRowUsedOrNamed(given, runModel(run_, csv(given)), what);
  }
  scratchRun run_;
};

int columnIndex(const std::string& name) {
  const auto& h = baseModel()[0];
  return static_cast<int>(std::find(h.begin(), h.end(), name) - h.begin());
}

Table withCell(int row, int column, const std::string& value) {
  Table t = baseModel();
  t[static_cast<std::size_t>(row)].resize(t[0].size());
  t[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
  return t;
}

std::string number(double v) { return columnCellText(v); }

TEST_F(StoredColumns, BaseModelIsUsedAsWritten) {
  const runResult r = runModel(run_, csv(baseModel()));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("WARNING: Row"), std::string::npos) << r.log;
  expectEachRowUsedOrNamed(baseModel(), r, "base");
}

// Every numeric cell of every row kind: blank, below and above its range,
// a fraction where a whole number goes, a flag other than 0 and 1, and a
// fixed coefficient without its value.
TEST_F(StoredColumns, EveryNumericCellOfEveryRowKind) {
  for (const modelCellRule& rule : kModelCellRules) {
    const int row = baseRow(rule.row);
    ASSERT_GT(row, 0) << modelRowKindName(rule.row)
                      << " has no row in the model of this test";
    const std::string column = rule.name;
    EXPECT_EQ(column, modelInfoColumns[rule.column].name);
    const int c = columnIndex(column);
    std::vector<std::string> values = {""};
    if (rule.holds != cellHolds::real || rule.low > -kAnyReal) {
      values.push_back(number(rule.low - 1));
      if (rule.high < kAnyReal) values.push_back(number(rule.high + 1));
    }
    if (rule.holds == cellHolds::whole) values.push_back(number(rule.low + 0.5));
    if (rule.holds == cellHolds::flag)
      for (const char* v : {"0.5", "2", "-1", "1.000000000001", "0", "1"})
        values.push_back(v);
    for (const std::string& v : values)
      check(withCell(row, c, v), std::string(modelRowKindName(rule.row)) +
                                     " " + column + "=\"" + v + "\"");
    if (modelFixedNeedsValue(rule.row) && rule.column == kColNoEst) {
      Table t = withCell(row, c, "1");
      for (const char* e : {"", "."}) {
        t[static_cast<std::size_t>(row)][static_cast<std::size_t>(
            columnIndex("_EST_"))] = e;
        check(t, std::string(modelRowKindName(rule.row)) +
                     " fixed without _EST_ \"" + e + "\"");
      }
    }
  }
}

// A numeric column read as text (every cell quoted, where the file writes
// numbers bare) is bound as numbers: a cell of every row kind written as
// no number (a text, a number no value holds, a decimal comma) skips its
// row, named with the column, the text as written and what the column
// holds.
TEST_F(StoredColumns, CellsWrittenAsNoNumberOfATextColumnNamed) {
  for (const modelCellRule& rule : kModelCellRules) {
    const int row = baseRow(rule.row);
    const auto c = static_cast<std::size_t>(columnIndex(rule.name));
    for (const char* text : {"abc", "1e999", "12,5", "NaN"}) {
      const Table given = withCell(row, static_cast<int>(c), text);
      Table quoted = given;
      for (std::size_t r = 1; r < quoted.size(); ++r) {
        quoted[r].resize(quoted[0].size());
        quoted[r][c] = "\"" + quoted[r][c] + "\"";
      }
      const std::string what = std::string(modelRowKindName(rule.row)) + " " +
                               rule.name + "=\"" + text + "\" quoted";
      const runResult r = runModel(run_, csv(quoted));
      // A column whose only value is 1e999 reads its quotes as no mark of
      // text: the reading refuses the data set, naming the field.
      if (r.log.find(std::string(text) + " is written as a number that no "
                                         "value can hold") != std::string::npos)
        continue;
      EXPECT_NE(r.log.find("Row " + std::to_string(row) +
                           " of the MDLINFOIN= group is skipped: " +
                           rule.name + "=" + text + " is no number, and on a "
                           "row of the kind " +
                           modelRowKindName(rule.row) + " the column holds " +
                           columnRuleText(rule) + "."),
                std::string::npos)
          << what << "\n"
          << r.log;
      expectEachRowUsedOrNamed(given, r, what);
    }
  }
}

// Every text cell of every row: blank, in lower case, a name no row has.
TEST_F(StoredColumns, EveryTextCellOfEveryRow) {
  for (int row = 1; row < static_cast<int>(baseModel().size()); ++row)
    for (const char* column : {"_NAME_", "_MODELTYPE_", "_MODELPART_",
                               "_COMPONENT_", "_PARMTYPE_", "_DSVAR_"}) {
      const int c = columnIndex(column);
      const std::string given =
          baseModel()[static_cast<std::size_t>(row)][static_cast<std::size_t>(
              c)];
      std::string lower = given;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
      for (const std::string& v : {std::string(), lower, std::string("NOSUCH")})
        check(withCell(row, c, v), "row " + std::to_string(row) + " " +
                                       column + "=\"" + v + "\"");
    }
}

// Every column dropped, blank in every row, its header in lower case;
// the columns in reverse order; a column given twice.
TEST_F(StoredColumns, EveryColumnDroppedBlankOrRenamed) {
  const std::size_t width = baseModel()[0].size();
  for (std::size_t c = 0; c < width; ++c) {
    const std::string column = baseModel()[0][c];
    Table dropped = baseModel();
    for (auto& row : dropped) {
      row.resize(width);
      row.erase(row.begin() + static_cast<long>(c));
    }
    check(dropped, column + " dropped");
    Table empty = baseModel();
    for (std::size_t r = 1; r < empty.size(); ++r) {
      empty[r].resize(width);
      empty[r][c] = "";
    }
    check(empty, column + " blank in every row");
    Table lower = baseModel();
    for (char& ch : lower[0][c]) ch = static_cast<char>(std::tolower(ch));
    const runResult r = runModel(run_, csv(lower));
    expectEachRowUsedOrNamed(lower, r, column + " in lower case");
    ASSERT_FALSE(r.out.empty()) << r.log;
    for (const std::string& name : r.out[0])
      EXPECT_EQ(name, upper(name)) << column << " written back as " << name;
  }
  Table reversed = baseModel();
  for (auto& row : reversed) {
    row.resize(width);
    std::reverse(row.begin(), row.end());
  }
  check(reversed, "columns in reverse order");
  Table twice = baseModel();
  for (auto& row : twice) {
    row.resize(width);
    row.push_back(row[static_cast<std::size_t>(columnIndex("_EST_"))]);
  }
  const runResult r = runModel(run_, csv(twice));
  EXPECT_NE(r.log.find("_EST_ appears twice"), std::string::npos) << r.log;
}

// Every row given twice, the copy right after it.
TEST_F(StoredColumns, EveryRowRepeated) {
  for (std::size_t row = 1; row < baseModel().size(); ++row) {
    Table t = baseModel();
    t.insert(t.begin() + static_cast<long>(row) + 1, t[row]);
    check(t, "row " + std::to_string(row) + " twice");
  }
}

}  // namespace
}  // namespace zov
