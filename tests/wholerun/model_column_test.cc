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

}  // namespace
