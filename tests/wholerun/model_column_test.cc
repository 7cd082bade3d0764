// PICKMDL MDLVAR= names the column of MDLINFOIN= that names each candidate;
// MDLINFOOUT= then writes the model column under that name, so the data set
// can be read back with the same statement.  Without MDLVAR= the column is
// _MODEL_.  Each row of a series names the stored candidate that PICKMDL
// chose for it, with that candidate's label.
#include <gtest/gtest.h>

#include <string>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// Two candidate models of the log airline series (the airline model and
// one with a nonseasonal AR factor) with their names in column `column`.
std::string candidates(const std::string& column) {
  std::string text =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_," +
      column + "\n";
  for (const bool ar : {false, true}) {
    const std::string name = ar ? "B" : "A";
    const std::string head = "y,ARIMA,FORECAST,";
    const std::string tail = ",y,,";
    text += head + "TRANSFORM,LOG" + tail + ",,,,," + name + "\n";
    text += head + "NONSEASONAL,DIF" + tail + ",1,,,," + name + "\n";
    text += head + "SEASONAL,DIF" + tail + ",1,,,," + name + "\n";
    text += head + "NONSEASONAL," + (ar ? "AR" : "MA") + tail + "1,1,,0,0.4," +
            name + "\n";
    text += head + "SEASONAL,MA" + tail + (ar ? "1" : "2") + ",1,,0,0.55," +
            name + "\n";
  }
  return text;
}

TEST(ModelColumn, MdlvarNamesTheColumnOfMdlinfoout) {
  const struct {
    const char* column;
    const char* pickmdl;
  } cases[] = {{"MDL", "pickmdl mdlvar=mdl;"}, {"_MODEL_", "pickmdl;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pickmdl);
    scratchRun run("model-column");
    run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
    run.writeText("cand", candidates(c.column));
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoin=d.cand"
                      " mdlinfoout=d.out; var y;\n transform function=log;\n " +
                          std::string(c.pickmdl) + "\n x11;\nrun;\n",
                      log),
              0)
        << log;
    const zov::testing::csvTable out = run.read("out");
    ASSERT_FALSE(out.empty()) << log;
    ASSERT_GT(out[0].size(), 1u);
    EXPECT_EQ(out[0][1], c.column);
  }
}

// Of the two stored candidates the first acceptable one, A (the airline
// model), is chosen: the rows of the model written carry its name and
// label.
TEST(ModelColumn, RowsNameTheCandidateChosen) {
  scratchRun run("model-chosen");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  std::string cand = candidates("_MODEL_");
  // The label of each candidate after its name.
  std::string labelled;
  std::size_t at = 0;
  for (std::size_t end; (end = cand.find('\n', at)) != std::string::npos;
       at = end + 1) {
    const std::string line = cand.substr(at, end - at);
    labelled += line + (at == 0 ? ",_LABEL_" : ",model " + line.substr(
                                                    line.rfind(',') + 1)) +
                "\n";
  }
  run.writeText("cand", labelled);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoin=d.cand"
                    " mdlinfoout=d.out; var y;\n transform function=log;\n"
                    " pickmdl method=first;\n x11;\nrun;\n",
                    log),
            0)
      << log;
  const zov::testing::csvTable out = run.read("out");
  ASSERT_GT(out.size(), 1u) << log;
  const int model = zov::testing::columnOf(out, "_MODEL_");
  const int label = zov::testing::columnOf(out, "_LABEL_");
  ASSERT_GE(model, 0);
  ASSERT_GE(label, 0);
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_EQ(out[i][static_cast<std::size_t>(model)], "A") << i;
    EXPECT_EQ(out[i][static_cast<std::size_t>(label)], "model A") << i;
  }
}

// The name of the candidate PICKMDL MDLVAR= chose stays with the model
// through steps that read it back without PICKMDL: ESTIMATE, then no model
// statement, then PICKMDL MDLVAR= again.  Each step writes the name in
// _MODEL_ and gives the same D11.
TEST(ModelColumn, ChosenNameSurvivesEveryRoundTrip) {
  scratchRun run("model-roundtrip");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  run.writeText("cand", candidates("MDL"));
  const char* statements[] = {
      " transform function=log;\n pickmdl mdlvar=mdl method=first;",
      " estimate;", " x11;", " transform function=log;\n pickmdl mdlvar=mdl;",
      " estimate;"};
  std::string steps;
  std::string in = "cand";
  for (int i = 0; i < 5; ++i) {
    const std::string out = "m" + std::to_string(i);
    steps += "proc x12 data=d.air date=date mdlinfoin=d." + in +
             " mdlinfoout=d." + out + "; var y;\n" + statements[i] +
             "\n x11;\n output out=d.o" + std::to_string(i) + " d11;\nrun;\n";
    in = out;
  }
  std::string log;
  ASSERT_EQ(run.run(steps, log), 0) << log;
  const zov::testing::csvTable first = run.read("o0");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(statements[i]);
    const zov::testing::csvTable m = run.read("m" + std::to_string(i));
    ASSERT_GT(m.size(), 1u) << log;
    const int model = zov::testing::columnOf(m, "_MODEL_");
    ASSERT_GE(model, 0);
    for (std::size_t r = 1; r < m.size(); ++r)
      EXPECT_EQ(m[r][static_cast<std::size_t>(model)], "A") << r;
    EXPECT_EQ(run.read("o" + std::to_string(i)), first);
  }
}

// The rows of the leap-year prior adjustment of stored model `name` (its
// prior and forecast uses), in the columns of candidates().
std::string leapYearRows(const std::string& name) {
  std::string text;
  for (const char* use : {"DIV,PRIOR", "MULT,FCST"})
    text += std::string("y,ADJUST,PREDEFINED,") + use + ",LPYEAR,,,,,,," +
            name + "\n";
  return text;
}

// Two stored candidates, each stored with the log, A also with the
// leap-year prior adjustment: every candidate is fitted to the series as
// the statements give it, and a WARNING names what a candidate brings that
// is not used.  Given by the statements, the same adjustment makes the D11
// of A read alone.
TEST(ModelColumn, StoredCandidateSaysWhatIsNotUsed) {
  const std::string unusedLog = "transformation stored with the candidate";
  const std::string unusedPrior = "without the leap-year adjustment";
  const struct {
    const char* statements;
    bool log, prior;
  } cases[] = {
      {"", true, true},
      {" transform function=log;", false, true},
      {" transform function=log; adjust predefined=lpyear;", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    scratchRun run("model-unused");
    run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
    const std::string both = candidates("_MODEL_");
    run.writeText("cand", both + leapYearRows("A"));
    // A alone: its own rows.
    std::string alone = both.substr(0, both.find('\n') + 1);
    for (std::size_t at = alone.size(), end;
         (end = both.find('\n', at)) != std::string::npos; at = end + 1)
      if (both.compare(end - 2, 2, ",A") == 0)
        alone += both.substr(at, end - at + 1);
    run.writeText("alone", alone + leapYearRows("A"));
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoin=d.cand; var y;"
                      "\n" + std::string(c.statements) +
                          " pickmdl method=first;\n x11;\n"
                          " output out=d.two d11;\nrun;\n"
                          "proc x12 data=d.air date=date mdlinfoin=d.alone;"
                          " var y;\n x11;\n output out=d.one d11;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(log.find(unusedLog) != std::string::npos, c.log) << log;
    EXPECT_EQ(log.find(unusedPrior) != std::string::npos, c.prior) << log;
    if (!c.log && !c.prior) {
      EXPECT_EQ(run.read("two"), run.read("one"));
    }
  }
}

}  // namespace
