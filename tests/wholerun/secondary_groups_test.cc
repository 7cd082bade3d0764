// The data sets a step reads beside DATA= follow its BY groups: each group
// reads its own rows of AUXDATA= (the regressors of its model), found by
// their BY values wherever they stand, and gets the results it gets run
// alone with those rows.  A group without rows there is told why its
// regressor has no values; an AUXDATA= without the BY variables is refused
// before any group is read, and so is an MDLINFOIN= without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/isolation.h"
#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace secondary_groups {

namespace fs = std::filesystem;


// The rows "date,u" of a level shift of the regressor at `shift`, monthly
// from January of `first` to December of `last`.
std::vector<std::string> shiftRows(int first, int last,
                                   const std::string& shift) {
  std::vector<std::string> rows;
  for (int k = 0; k < (last - first + 1) * 12; ++k) {
    const std::string date = observationDate(12, k, first);
    rows.push_back(date + (date < shift ? ",0" : ",1"));
  }
  return rows;
}

const char* const kOutputs[] = {"out", "stat", "mdl"};

std::string step(const std::string& data, const std::string& aux,
                 const std::string& by) {
  return "proc x12 data=d." + data + " auxdata=d." + aux +
         " date=date outstat=d.stat mdlinfoout=d.mdl;\n" +
         (by.empty() ? "" : " by " + by + ";\n") +
         " var y;\n transform function=log;\n input u;\n"
         " arima model=((0,1,1)(0,1,1));\n x11;\n"
         " output out=d.out a1 b1 d10 d11 d12 d13;\nrun;\n";
}

// Runs `program` (earlier outputs removed first); the cells of series y in
// each of `groups` (one entry "" without BY), and the log.
std::vector<outputCells> runCells(const scratchRun& run,
                                  const std::string& program,
                                  const std::vector<std::string>& groups,
                                  std::string& log, int& exitStatus) {
  for (const char* member : kOutputs)
    fs::remove(run.folder() / (std::string(member) + ".csv"));
  exitStatus = run.run(program, log);
  std::vector<outputCells> cells(groups.size());
  for (const char* member : kOutputs) {
    if (!run.exists(member)) continue;
    const csvTable t = run.read(member);
    for (std::size_t i = 0; i < groups.size(); ++i)
      addSeriesCells(t, member, "y", "y", groups[i].empty() ? "" : "g",
                     groups[i], cells[i]);
  }
  return cells;
}

// Two groups of other dates (the airline series, then the accidental
// deaths), each with a regressor of its own: a level shift at another date,
// over rows that start before the group's series and end after its
// forecasts.  AUXDATA= holds group 2's rows before group 1's.
struct twoGroups {
  std::vector<std::string> ids = {"1", "2"};
  std::vector<datedSeries> series = {exampleSeries("airline.csv"),
                                     exampleSeries("usaccdeaths.csv")};
  std::vector<std::vector<std::string>> aux = {
      shiftRows(1949, 1962, "1955-01-01"), shiftRows(1971, 1980, "1975-06-01")};

  void write(const scratchRun& run) const {
    std::string data = "g,date,y\n", both = "g,date,u\n";
    for (std::size_t g = 0; g < 2; ++g) {
      std::string alone = "date,y\n", auxAlone = "date,u\n";
      for (std::size_t k = 0; k < series[g].dates.size(); ++k) {
        data += ids[g] + "," + series[g].dates[k] + "," +
                series[g].values[k] + "\n";
        alone += series[g].dates[k] + "," + series[g].values[k] + "\n";
      }
      for (const std::string& row : aux[g]) auxAlone += row + "\n";
      run.writeText("alone" + ids[g], alone);
      run.writeText("aux" + ids[g], auxAlone);
    }
    for (std::size_t g : {1, 0})
      for (const std::string& row : aux[g]) both += ids[g] + "," + row + "\n";
    run.writeText("grouped", data);
    run.writeText("auxgrouped", both);
  }
};

TEST(SecondaryGroups, AuxdataRowsOfEachGroupAsAlone) {
  scratchRun run("aux-groups");
  const twoGroups t;
  t.write(run);
  std::string log;
  int status = 0;
  const auto grouped =
      runCells(run, step("grouped", "auxgrouped", "g"), t.ids, log, status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_FALSE(internalFault(log)) << log;
  for (std::size_t g = 0; g < 2; ++g) {
    SCOPED_TRACE("group " + t.ids[g]);
    std::string aloneLog;
    int aloneStatus = 0;
    const auto alone =
        runCells(run, step("alone" + t.ids[g], "aux" + t.ids[g], ""), {""},
                 aloneLog, aloneStatus);
    ASSERT_EQ(aloneStatus, 0) << aloneLog;
    ASSERT_FALSE(alone[0].empty());
    // The regressor's estimate is among the cells compared: MDLINFOOUT=
    // holds it.
    EXPECT_EQ(firstDifference(alone[0], grouped[g], "alone", "BY group"), "");
  }
}

// Group 2 has no AUXDATA= rows: its regressor's dates cannot be aligned
// (said as for an AUXDATA= too short to show its interval), it fails, and
// group 1 keeps the results it has alone.
TEST(SecondaryGroups, AuxdataWithoutRowsForAGroup) {
  scratchRun run("aux-none");
  const twoGroups t;
  t.write(run);
  std::string only1 = "g,date,u\n";
  for (const std::string& row : t.aux[0]) only1 += "1," + row + "\n";
  run.writeText("auxonly1", only1);
  std::string log, aloneLog;
  int status = 0, aloneStatus = 0;
  const auto grouped =
      runCells(run, step("grouped", "auxonly1", "g"), t.ids, log, status);
  EXPECT_EQ(status, 1) << log;
  const std::string group2 = log.substr(log.find("BY group g=2"));
  EXPECT_NE(group2.find("The AUXDATA= time ID variable date has fewer than "
                        "three values"),
            std::string::npos)
      << log;
  EXPECT_NE(group2.find("The dates of the AUXDATA= variable date cannot be "
                        "aligned with the series"),
            std::string::npos)
      << log;
  EXPECT_NE(group2.find("The series y is not adjusted"), std::string::npos)
      << log;
  const auto alone =
      runCells(run, step("alone1", "aux1", ""), {""}, aloneLog, aloneStatus);
  ASSERT_EQ(aloneStatus, 0) << aloneLog;
  EXPECT_EQ(firstDifference(alone[0], grouped[0], "alone", "BY group"), "");
}

// An AUXDATA= without the BY variable cannot tell one group's rows from
// another's: the step is refused with the host's reason, before any group
// is read, and writes no data set.
TEST(SecondaryGroups, AuxdataWithoutTheByVariableIsRefused) {
  scratchRun run("aux-noby");
  const twoGroups t;
  t.write(run);
  std::string log;
  int status = 0;
  runCells(run, step("grouped", "aux1", "g"), t.ids, log, status);
  EXPECT_EQ(status, 3) << log;
  EXPECT_NE(log.find("ERROR: The BY variable g is not in the data set D.AUX1"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("BY group g=1"), std::string::npos) << log;
  for (const char* member : kOutputs) EXPECT_FALSE(run.exists(member));
}

// So is an MDLINFOIN= without the BY variable: no group is modelled
// without its stored model.
TEST(SecondaryGroups, MdlinfoinWithoutTheByVariableIsRefused) {
  scratchRun run("mdl-noby");
  const twoGroups t;
  t.write(run);
  run.writeText("stored",
                "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_LAG_\n"
                "y,ARIMA,FORECAST,NONSEASONAL,DIF,1\n"
                "y,ARIMA,FORECAST,SEASONAL,DIF,1\n"
                "y,ARIMA,FORECAST,NONSEASONAL,MA,1\n"
                "y,ARIMA,FORECAST,SEASONAL,MA,1\n");
  std::string log;
  int status = 0;
  runCells(run,
           "proc x12 data=d.grouped date=date outstat=d.stat "
           "mdlinfoin=d.stored mdlinfoout=d.mdl;\n by g;\n var y;\n"
           " x11;\n output out=d.out d11;\nrun;\n",
           t.ids, log, status);
  EXPECT_EQ(status, 3) << log;
  EXPECT_NE(log.find("ERROR: The BY variable g is not in the data set D.STORED"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("return code 1012"), std::string::npos) << log;
  EXPECT_EQ(log.find("BY group g=1"), std::string::npos) << log;
  for (const char* member : kOutputs) EXPECT_FALSE(run.exists(member));
}

}  // namespace secondary_groups
}  // namespace zov::testing
