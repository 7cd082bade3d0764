// MDLINFOIN= and MDLINFOOUT= in a program: stored models read group by
// group and series by series, rows that cannot be used reported with their
// row, and the model-information output defined with the BY variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace zov {
namespace {

using testing::programFixture;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StoredModelProgram, ByGroupsReadTheirOwnModels) {
  programFixture f;
  f.csv("sales", testing::salesCsv({"east", "west"}));
  // East: no rows at all; west: an airline model with a length-of-month
  // prior adjustment and a row of an unsupported model type.
  f.csv("models",
        "region,_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
        "_DSVAR_,_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n"
        "west,\"sales\",\"ADJUST\",\"PREDEFINED\",\"DIV\",\"PRIOR\",\"LOM\","
        ".,.,.,.,.\n"
        "west,\"sales\",\"ESM\",\".\",\".\",\".\",\".\",.,.,.,.,.\n"
        "west,\"sales\",\"ARIMA\",\"FORECAST\",\"TRANSFORM\",\"LOG\","
        "\"sales\",.,.,.,.,.\n"
        "west,\"sales\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\","
        "\"sales\",.,.,1,.,.\n"
        "west,\"sales\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"DIF\","
        "\"sales\",.,.,1,.,.\n"
        "west,\"sales\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\","
        "\"sales\",.,1,1,0,0.4\n"
        "west,\"sales\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"MA\","
        "\"sales\",.,2,1,0,0.6\n");
  const auto out = f.run(
      "proc x12 data=t.sales date=date mdlinfoin=t.models "
      "mdlinfoout=t.fitted;\n"
      "  by region;\n  var sales;\nrun;\n");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_FALSE(f.logContains("Reading stored models")) << f.logText();
  // The row of the unsupported type is reported once, with its row.
  EXPECT_TRUE(f.logContains(
      f.host().rt().messageText(637, 5601, {msgArg::chars(3, "ESM"), 2})))
      << f.logText();
  ASSERT_EQ(f.statesCaptured(), 1u);
  // The prior adjustment of west stays converted after the step (the
  // ARIMA part and regressors are released after each group).
  const x12MainStructure& s = f.state();
  EXPECT_EQ(s.storedPrior.given, 1);
  EXPECT_EQ(s.storedPrior.kind, 2);
  EXPECT_EQ(s.storedPrior.priorOperation, kOperDiv);
  EXPECT_EQ(s.storedArima, nullptr);
  EXPECT_EQ(s.seriesModelSource, 0);
  // The output's first column is the BY variable.
  const std::string fitted = readFile(f.folder() / "fitted.csv");
  if (!fitted.empty()) {
    EXPECT_EQ(fitted.substr(0, 7), "region,") << fitted;
  }
}

// The values of one column of a CSV text, over the rows whose first field
// is `group` (every row when it is empty).
std::vector<std::string> csvColumn(const std::string& text,
                                   const std::string& group,
                                   const std::string& column) {
  std::vector<std::string> values;
  std::istringstream in(text);
  std::string line;
  int at = -1;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');)
      fields.push_back(cell);
    if (at < 0) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == column) at = static_cast<int>(i);
      if (at < 0) return values;
      continue;
    }
    if ((group.empty() || fields.at(0) == group) &&
        static_cast<std::size_t>(at) < fields.size())
      values.push_back(fields[static_cast<std::size_t>(at)]);
  }
  return values;
}

// A series without a stored model of its own starts from its statements:
// the stored model that a BY group before it (with and without _NAME_) or a
// series before it read (here a length-of-month prior adjustment) must not
// reach it, nor the candidates of a series with several stored models.
// The series' D11 is compared with a run without MDLINFOIN=; the series
// that has the stored model differs, so the stored model is used.
TEST(StoredModelProgram, SeriesWithoutOwnStoredModelStartFromStatements) {
  const struct {
    const char* label;
    const char* models;
    const char* statements;
    const char* group;    // the rows compared, or all rows
    const char* column;   // the series compared
    const char* used;     // the column whose stored model is used
    const char* usedGroup;
    bool byRegion;  // the data hold both regions
  } cases[] = {
      {"BY group without rows, with _NAME_",
       "region,_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_\n"
       "east,sales,ADJUST,PREDEFINED,DIV,PRIOR,LOM\n",
       "  by region;\n  var sales;\n", "west", "sales_D11", "sales_D11",
       "east", true},
      {"BY group without rows, without _NAME_",
       "region,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_\n"
       "east,ADJUST,PREDEFINED,DIV,PRIOR,LOM\n",
       "  by region;\n  var sales;\n", "west", "sales_D11", "sales_D11",
       "east", true},
      {"a series with several stored candidates",
       "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
       "_DSVAR_,_LAG_\n"
       "sales,AIR,ADJUST,PREDEFINED,DIV,PRIOR,LOM,.\n"
       "cost,M1,ARIMA,FORECAST,NONSEASONAL,DIF,cost,1\n"
       "cost,M2,ARIMA,FORECAST,SEASONAL,DIF,cost,1\n",
       "  var sales cost;\n", "", "cost_D11", "sales_D11", "", false},
  };
  for (const auto& c : cases) {
    programFixture f;
    f.csv("sales", c.byRegion ? testing::salesCsv({"east", "west"})
                              : testing::salesCsv({"east"}));
    f.csv("models", c.models);
    const std::string step = std::string(c.statements) +
                             "  x11;\n  output out=t.";
    f.run("proc x12 data=t.sales date=date mdlinfoin=t.models;\n" + step +
          "stored d11;\nrun;\n"
          "proc x12 data=t.sales date=date;\n" +
          step + "plain d11;\nrun;\n");
    const std::string stored = readFile(f.folder() / "stored.csv");
    const std::string plain = readFile(f.folder() / "plain.csv");
    const auto series = csvColumn(stored, c.group, c.column);
    ASSERT_EQ(series.size(), 36u) << c.label << f.logText();
    EXPECT_EQ(series, csvColumn(plain, c.group, c.column)) << c.label;
    EXPECT_NE(csvColumn(stored, c.usedGroup, c.used),
              csvColumn(plain, c.usedGroup, c.used))
        << c.label;
  }
}

// PICKMDL over two stored models of the series (MDLINFOIN= with _MODEL_):
// (1 1 0)(0 1 1) listed first, the airline model second.  On log airline
// passengers both pass the Ljung-Box and overdifferencing checks; their
// mean errors of the last three years are 5.76 % and 5.63 %:
//   Rscript -e 'library(forecast); y <- log(AirPassengers); n <- 144;
//     for (o in list(c(1,1,0), c(0,1,1))) { fit <- Arima(y, order=o,
//     seasonal=c(0,1,1), method="ML"); a <- sapply(1:3, function(k) {
//     f <- forecast(Arima(head(y, n-12*k), model=fit), h=12);
//     x <- exp(y[(n-12*k+1):(n-12*k+12)]); mean(abs(x-exp(f$mean))/x)*100 });
//     print(mean(a)) }'          # 5.76, 5.63
// so METHOD=FIRST keeps the first stored model and METHOD=BEST the airline.
TEST(StoredModelProgram, PickmdlChoosesAmongStoredModels) {
  std::string models =
      "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,"
      "_DSVAR_,_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  auto row = [&](const char* model, const char* part, const char* type,
                 const char* factor) {
    models += std::string("passengers,") + model + ",ARIMA,FORECAST," + part +
              "," + type + ",passengers,.," + factor + ",1,.,.\n";
  };
  row("ARONE", "NONSEASONAL", "DIF", ".");
  row("ARONE", "SEASONAL", "DIF", ".");
  row("ARONE", "NONSEASONAL", "AR", "1");
  row("ARONE", "SEASONAL", "MA", "2");
  row("AIRLINE", "NONSEASONAL", "DIF", ".");
  row("AIRLINE", "SEASONAL", "DIF", ".");
  row("AIRLINE", "NONSEASONAL", "MA", "1");
  row("AIRLINE", "SEASONAL", "MA", "2");
  const struct {
    const char* method;
    const char* name;
    const char* text;
  } cases[] = {{"first", "ARONE", "(1 1 0)(0 1 1)"},
               {"best", "AIRLINE", "(0 1 1)(0 1 1)"}};
  for (const auto& c : cases) {
    programFixture f;
    f.csv("airline", readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                              "examples" / "data" / "airline.csv"));
    f.csv("models", models);
    f.run(std::string("proc x12 data=t.airline date=date mdlinfoin=t.models;\n"
                      "  var passengers;\n  transform function=log;\n"
                      "  pickmdl method=") +
          c.method + ";\n  estimate;\nrun;\n");
    ASSERT_EQ(f.statesCaptured(), 1u) << c.method << f.logText();
    const x12MainStructure& s = f.state();
    EXPECT_EQ(std::string(s.candidateName, s.candidateNameLength), c.name)
        << c.method;
    EXPECT_EQ(std::string(s.autoModelText, s.autoModelTextLength), c.text)
        << c.method;
    EXPECT_EQ(s.diffOrder, 1);
    EXPECT_EQ(s.seasDiffOrder, 1);
    EXPECT_FALSE(f.logContains("ERROR")) << f.logText();
  }
}

// A stored candidate brings its own regressors (six trading-day contrasts
// and the leap year, as MDLINFOOUT= writes them), which go again for a
// candidate without regressors: the model chosen first keeps them or has
// none, and with METHOD=BEST the airline model tried after the calendar
// one and chosen stands without the calendar regressors.
TEST(StoredModelProgram, PickmdlCandidatesBringTheirRegressors) {
  const std::string header =
      "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  std::string calendar;
  const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (const char* day : days)
    calendar += std::string("passengers,TDAIR,REG,PREDEFINED,SCALE,td,") + day +
                ",.,.,.,0,0.001\n";
  calendar +=
      "passengers,TDAIR,REG,PREDEFINED,SCALE,LPYEAR,LPYEAR,.,.,.,0,0.04\n";
  auto airline = [](const char* model) {
    std::string rows;
    for (const char* row :
         {"NONSEASONAL,DIF,passengers,.,.,1", "SEASONAL,DIF,passengers,.,.,1",
          "NONSEASONAL,MA,passengers,.,1,1", "SEASONAL,MA,passengers,.,2,1"})
      rows += std::string("passengers,") + model + ",ARIMA,FORECAST," + row +
              ",.,.\n";
    return rows;
  };
  const struct {
    std::string models;
    const char* method;
    const char* name;
    int regressors;
  } cases[] = {{header + calendar + airline("TDAIR") + airline("AIRLINE"),
                "first", "TDAIR", 7},
               {header + airline("AIRLINE") + calendar + airline("TDAIR"),
                "first", "AIRLINE", 0},
               {header + calendar + airline("TDAIR") + airline("AIRLINE"),
                "best", "AIRLINE", 0}};
  for (const auto& c : cases) {
    programFixture f;
    f.csv("airline", readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                              "examples" / "data" / "airline.csv"));
    f.csv("models", c.models);
    f.run(
        "proc x12 data=t.airline date=date mdlinfoin=t.models;\n"
        "  var passengers;\n  transform function=log;\n"
        "  pickmdl method=" +
        std::string(c.method) + ";\n  estimate;\nrun;\n");
    ASSERT_EQ(f.statesCaptured(), 1u) << c.name << f.logText();
    const x12MainStructure& s = f.state();
    EXPECT_EQ(std::string(s.candidateName, s.candidateNameLength), c.name);
    EXPECT_EQ(s.regressorCount, c.regressors) << c.name;
  }
}

// With outliers to identify, the chosen candidate is identified again from
// its own regressors: TDAIR (the airline model with the trading day and
// the leap year) chosen between two candidates without regressors keeps
// its seven calendar regressors, although the last candidate tried had
// none.
TEST(StoredModelProgram, PickmdlChosenCandidateIdentifiedWithItsOwnRegressors) {
  std::string models =
      "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  auto row = [&](const char* model, const std::string& rest) {
    models += std::string("passengers,") + model + "," + rest + "\n";
  };
  row("FLATA", "ARIMA,FORECAST,NONSEASONAL,DIF,passengers,.,.,1,.,.");
  for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
    row("TDAIR",
        std::string("REG,PREDEFINED,SCALE,td,") + day + ",.,.,.,0,0.001");
  row("TDAIR", "REG,PREDEFINED,SCALE,LPYEAR,LPYEAR,.,.,.,0,0.04");
  for (const char* arima :
       {"NONSEASONAL,DIF,passengers,.,.,1", "SEASONAL,DIF,passengers,.,.,1",
        "NONSEASONAL,MA,passengers,.,1,1", "SEASONAL,MA,passengers,.,2,1"})
    row("TDAIR", std::string("ARIMA,FORECAST,") + arima + ",.,.");
  row("FLATB", "ARIMA,FORECAST,NONSEASONAL,DIF,passengers,.,.,1,.,.");
  programFixture f;
  f.csv("airline", readFile(std::filesystem::path(ZOV_SOURCE_DIR) / "examples" /
                            "data" / "airline.csv"));
  f.csv("models", models);
  f.run(
      "proc x12 data=t.airline date=date mdlinfoin=t.models;\n"
      "  var passengers;\n  transform function=log;\n"
      "  pickmdl method=best;\n  outlier;\n  estimate;\nrun;\n");
  ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
  const x12MainStructure& s = f.state();
  EXPECT_EQ(std::string(s.candidateName, s.candidateNameLength), "TDAIR");
  EXPECT_GE(s.regressorCount, 7) << f.logText();
}

// The candidates of the group (MDLINFOIN= without _NAME_) for two series:
// the second series starts from the statements, not from the stored
// candidate the first series read last (here the leap-year model), so it
// gets the model it gets alone: the airline model without regressors.
TEST(StoredModelProgram, PickmdlGroupCandidatesForEachSeries) {
  const std::string airline = readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                                       "examples" / "data" / "airline.csv");
  std::string pair = "date,first,second\n";
  for (std::size_t at = airline.find('\n') + 1; at < airline.size();) {
    const std::size_t end = airline.find('\n', at);
    const std::string line = airline.substr(at, end - at);
    pair += line + "," + line.substr(line.find(',') + 1) + "\n";
    at = end == std::string::npos ? airline.size() : end + 1;
  }
  std::string models =
      "_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  auto arima = [&](const char* model) {
    for (const char* row : {"NONSEASONAL,DIF,x,.,.,1", "SEASONAL,DIF,x,.,.,1",
                            "NONSEASONAL,MA,x,.,1,1", "SEASONAL,MA,x,.,2,1"})
      models += std::string(model) + ",ARIMA,FORECAST," + row + ",.,.\n";
  };
  arima("AIRLINE");
  models += "LEAP,REG,PREDEFINED,SCALE,LPYEAR,LPYEAR,.,.,.,0,0.04\n";
  arima("LEAP");
  // The second series alone and after the first: the same choice.
  struct outcome {
    std::string name;
    int regressors = -1;
  };
  auto run = [&](const char* vars) {
    programFixture f;
    f.csv("pair", pair);
    f.csv("models", models);
    f.run(std::string("proc x12 data=t.pair date=date mdlinfoin=t.models;\n"
                      "  var ") +
          vars +
          ";\n  transform function=log;\n"
          "  pickmdl method=best;\n  estimate;\nrun;\n");
    EXPECT_EQ(f.statesCaptured(), 1u) << f.logText();
    if (f.statesCaptured() != 1u) return outcome{};
    const x12MainStructure& s = f.state();
    EXPECT_EQ(std::string(s.statName, s.statNameLength), "second");
    return outcome{std::string(s.candidateName, s.candidateNameLength),
                   s.regressorCount};
  };
  const outcome alone = run("second"), after = run("first second");
  EXPECT_EQ(after.name, alone.name);
  EXPECT_EQ(after.regressors, alone.regressors);
  EXPECT_EQ(alone.regressors, alone.name == "LEAP" ? 1 : 0) << alone.name;
}

// A series' stored model without a model name (no _MODEL_ column, as
// MDLINFOOUT= writes it) is the series' one candidate: PICKMDL does not try
// its default models in its place, and AUTOMDL warns that the stored model
// is used.  The stored (1 1 0)(0 1 1) is none of the default models.
TEST(StoredModelProgram, UnnamedStoredModelIsTheOneCandidate) {
  std::string models =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  auto row = [&](const char* part, const char* type, const char* factor) {
    models += std::string("passengers,ARIMA,FORECAST,") + part + "," + type +
              ",passengers,.," + factor + ",1,.,.\n";
  };
  row("NONSEASONAL", "DIF", ".");
  row("SEASONAL", "DIF", ".");
  row("NONSEASONAL", "AR", "1");
  row("SEASONAL", "MA", "2");
  for (const char* statement : {"pickmdl", "automdl"}) {
    programFixture f;
    f.csv("airline", readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                              "examples" / "data" / "airline.csv"));
    f.csv("models", models);
    f.run(std::string("proc x12 data=t.airline date=date mdlinfoin=t.models;\n"
                      "  var passengers;\n  transform function=log;\n  ") +
          statement + ";\n  estimate;\nrun;\n");
    ASSERT_EQ(f.statesCaptured(), 1u) << statement << f.logText();
    const x12MainStructure& s = f.state();
    EXPECT_EQ(s.candidateCount, 1) << statement;
    EXPECT_STREQ(s.arimaText, "(1 1 0)(0 1 1)") << statement;
    EXPECT_EQ(f.logContains(f.host().rt().messageText(637, 2698, {})),
              std::string(statement) == "automdl")
        << statement << f.logText();
    EXPECT_FALSE(f.logContains("ERROR")) << statement << f.logText();
  }
}

}  // namespace
}  // namespace zov

namespace zov {
namespace {

// A stored model the ARIMA statement would refuse (differencing beyond 3 and
// 2, a Box-Cox power beyond 3) is not used: its reason, then 637/9481, and the
// series is modelled without it, its outputs finite.
TEST(StoredModelProgram, ModelsTheStatementsRefuseAreNotUsed) {
  struct Case {
    const char* name;
    const char* rows;
    const char* reason;
  };
  const char* kAirline =
      "\"y\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\",.,.,1,.,.\n"
      "\"y\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"DIF\",.,.,1,.,.\n"
      "\"y\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"MA\",.,1,1,0,0.4\n"
      "\"y\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"MA\",.,2,1,0,0.55\n";
  const std::string dif =
      "\"y\",\"ARIMA\",\"FORECAST\",\"NONSEASONAL\",\"DIF\",.,.,1,.,.\n";
  const std::string sdif =
      "\"y\",\"ARIMA\",\"FORECAST\",\"SEASONAL\",\"DIF\",.,.,1,.,.\n";
  const std::string d4 = dif + dif + dif;
  const std::string sd3 = sdif + sdif;
  const std::string power =
      "\"y\",\"ARIMA\",\"FORECAST\",\"TRANSFORM\",\"BOXCOX\",3.5,.,.,.,.\n";
  const Case kCases[] = {
      {"d = 4", d4.c_str(), "differences the series 4 times at lag 1"},
      {"D = 3", sd3.c_str(), "and 3 times at the seasonal period"},
      {"power 3.5", power.c_str(), "The stored Box-Cox power 3.5 is not used"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    programFixture f;
    f.csv("a", "date,y\n" + testing::monthlyCsvRows(72, 2000, "",
                                                     testing::seasonalValue));
    f.csv("m",
          "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_VALUE_,"
          "_FACTOR_,_LAG_,_NOEST_,_EST_\n" +
              std::string(kAirline) + c.rows);
    const auto out = f.run(
        "proc x12 data=t.a date=date mdlinfoin=t.m; var y; estimate; x11;"
        " output out=t.o d11; run;");
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    EXPECT_TRUE(f.logContains(c.reason)) << f.logText();
    // The part is refused for that reason, not for factors or lags (86).
    EXPECT_TRUE(f.logContains(f.host().rt().messageText(637, 9481, {})))
        << f.logText();
    EXPECT_FALSE(f.logContains(f.host().rt().messageText(637, 86, {})))
        << f.logText();
    const std::string o = readFile(f.folder() / "o.csv");
    EXPECT_EQ(o.find("nan"), std::string::npos) << o;
    EXPECT_EQ(o.find("inf"), std::string::npos) << o;
  }
}

}  // namespace
}  // namespace zov

namespace zov {
namespace {

// The stored coefficients are the series' starting values, checked as they
// are before its first estimation: a free MA factor with a root on the unit
// circle fails the series with its roots shown, and one just inside is
// estimated from where it stands.
TEST(StoredModelProgram, StoredMaOnTheUnitCircleFailsTheSeries) {
  const struct {
    const char* ma;
    int returnCode;
    bool unitRoot;
  } kCases[] = {{"1.0", 1008, true}, {"0.95", 0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ma);
    programFixture f;
    f.csv("a", readFile(std::filesystem::path(ZOV_SOURCE_DIR) / "examples" /
                        "data" / "airline.csv"));
    const std::string arima = "\"passengers\",\"ARIMA\",\"FORECAST\",";
    f.csv("m",
          "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_VALUE_,"
          "_FACTOR_,_LAG_,_NOEST_,_EST_\n" +
              arima + "\"NONSEASONAL\",\"DIF\",.,.,1,.,.\n" + arima +
              "\"SEASONAL\",\"DIF\",.,.,1,.,.\n" + arima +
              "\"NONSEASONAL\",\"MA\",.,1,1,0," + c.ma + "\n");
    const auto out = f.run(
        "proc x12 data=t.a date=date mdlinfoin=t.m; var passengers; estimate;"
        " run;");
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, c.returnCode) << f.logText();
    EXPECT_EQ(f.logContains(
                  "The Nonseasonal MA factor has a root on the unit circle"),
              c.unitRoot)
        << f.logText();
  }
}

}  // namespace
}  // namespace zov

namespace zov {
namespace {

// Two stored candidates of a series: without a model statement they are
// picked from (637/2699); with AUTOMDL the automatic choice runs in their
// place, as it runs without MDLINFOIN=, and the WARNING says so (637/9567)
// rather than that a candidate is picked or used (637/2699, 637/2698).
TEST(StoredModelProgram, AutomdlBesideSeveralCandidatesSaysWhatRuns) {
  std::string models =
      "_NAME_,_MODEL_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n";
  auto row = [&](const char* model, const char* part, const char* type,
                 const char* factor, const char* estimate) {
    models += std::string("passengers,") + model + ",ARIMA,FORECAST," + part +
              "," + type + ",passengers,.," + factor + ",1,0," + estimate +
              "\n";
  };
  for (const char* model : {"AIRLINE", "AR2"}) {
    row(model, "TRANSFORM", "LOG", ".", ".");
    row(model, "NONSEASONAL", "DIF", ".", ".");
    row(model, "SEASONAL", "DIF", ".", ".");
    row(model, "SEASONAL", "MA", "2", "0.56");
  }
  row("AIRLINE", "NONSEASONAL", "MA", "1", "0.4");
  row("AR2", "NONSEASONAL", "AR", "1", "-0.36");
  const std::string airline = readFile(std::filesystem::path(ZOV_SOURCE_DIR) /
                                       "examples" / "data" / "airline.csv");
  struct Outcome {
    std::string model;
    int transform = 0;
    std::string log;
  };
  auto run = [&](const char* option, const char* statements) {
    programFixture f;
    f.csv("airline", airline);
    f.csv("models", models);
    f.run(std::string("proc x12 data=t.airline date=date") + option +
          ";\n  var passengers;\n" + statements + "run;\n");
    EXPECT_EQ(f.statesCaptured(), 1u) << f.logText();
    if (f.statesCaptured() != 1u) return Outcome{};
    const x12MainStructure& s = f.state();
    const std::string names[] = {
        f.host().rt().messageText(637, 2698, {}),
        f.host().rt().messageText(637, 2699,
                                  {msgArg::chars(10, "passengers")}),
        f.host().rt().messageText(637, 9567,
                                  {msgArg::chars(10, "passengers"), 2})};
    std::string said;
    for (int i = 0; i < 3; ++i)
      if (f.logContains(names[i])) said += std::to_string(i);
    return Outcome{std::string(s.arimaText, static_cast<std::size_t>(std::max(
                                               s.arimaTextLength, 0))),
                   static_cast<int>(s.transformCode), said};
  };
  const Outcome alone = run("", "  automdl;\n  x11;\n");
  const Outcome beside = run(" mdlinfoin=t.models", "  automdl;\n  x11;\n");
  EXPECT_EQ(beside.log, "2");  // 637/9567 only
  EXPECT_EQ(beside.model, alone.model);
  EXPECT_EQ(beside.transform, alone.transform);
  const Outcome picked = run(" mdlinfoin=t.models", "  x11;\n");
  EXPECT_EQ(picked.log, "1");  // 637/2699 only
}

}  // namespace
}  // namespace zov
